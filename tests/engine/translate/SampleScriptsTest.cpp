// The formatting samples under samples/ converted as the host converts
// them: every run and paragraph carries the formatting the script gives,
// equal formatting is written once, and no call reaches a routine that
// does nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/engine/translate/FormatRoad.h"

namespace formatroad {
namespace {

std::string sample(const std::string &name) {
  const char *root = std::getenv("QUOR_SOURCE_DIR");
  return ctest::readFile(std::string(root != nullptr ? root : ".") + "/samples/" + name);
}

using SampleScripts = FormatRoad;

TEST_F(SampleScripts, TheFormattedReport) {
  std::string xml = convert(sample("report.so.txt"));
  ASSERT_NE("", xml);

  std::string title = runStyle(xml, "Quarterly Report");
  std::string titleFont = byId(xml, attr(title, "font"));
  EXPECT_EQ("Garamond", attr(titleFont, "name")) << xml;
  EXPECT_EQ("bold", attr(titleFont, "font_weight"));
  EXPECT_EQ("16pt", attr(titleFont, "size"));
  std::string heading = paragraphStyle(xml, "Quarterly Report");
  EXPECT_EQ("center", attr(heading, "horizontal_alignment"));
  EXPECT_EQ("1.5", attr(heading, "line_spacing"));
  EXPECT_EQ("0.1667in", attr(heading, "space_above"));
  EXPECT_EQ("0.08333in", attr(heading, "space_below"));

  std::string body = paragraphStyle(xml, "Sales rose");
  EXPECT_EQ("word-justify", attr(body, "horizontal_alignment"));
  EXPECT_EQ("left-margin 0.5in", attr(body, "left_indent"));
  EXPECT_EQ("left-margin -0.25in", attr(body, "first_line_indent"));
  EXPECT_EQ("at-least", attr(body, "line_spacing_restriction"));
  EXPECT_EQ("italic", attr(byId(xml, attr(runStyle(xml, "Most"), "font")), "font_style"));
  EXPECT_EQ("single", attr(byId(xml, attr(runStyle(xml, "new"), "underline")), "predefined"));
  EXPECT_EQ("double", attr(byId(xml, attr(runStyle(xml, "returns"), "underline")), "predefined"));
  EXPECT_EQ("dot", attr(byId(xml, attr(runStyle(xml, "forecast"), "underline")), "predefined"));
  std::string mono = runStyle(xml, "monospace");
  EXPECT_EQ("Courier New", attr(byId(xml, attr(mono, "font")), "name"));
  EXPECT_EQ("rgb(0,51,153)", attr(byId(xml, attr(mono, "text_brush")), "fore_color"));
  // Equal formatting is one style.
  EXPECT_EQ(runStyle(xml, "Bold"), runStyle(xml, "bold again"));
  EXPECT_EQ(1u, count(xml, "font_weight=\"bold\" name=\"Garamond\" size=\"11pt\"")) << xml;

  std::string table = paragraphStyle(xml, "North");
  std::string box = byId(xml, attr(table, "border"));
  EXPECT_EQ("0.02778in", attr(byId(xml, attr(box, "bottom_pen")), "width"));
  EXPECT_EQ("rgb(240,240,224)", attr(byId(xml, attr(table, "back_brush")), "fore_color"));
  std::vector<std::string> stops = tags(xml, "tx.tab_set");
  ASSERT_EQ(4u, stops.size());
  EXPECT_EQ("4in", attr(stops[1], "position"));
  EXPECT_EQ(".", attr(stops[1], "leader_char"));
  EXPECT_EQ("-", attr(stops[2], "leader_char"));
  EXPECT_EQ("", attr(stops[3], "leader_char"));
  // The same stops for both rows: one group.
  EXPECT_EQ(1u, count(xml, "<tx.tab_group id=\"" + attr(table, "tab_group") + "\">"));
  EXPECT_EQ(attr(table, "tab_group"), attr(paragraphStyle(xml, "South"), "tab_group"));
}

// Two levels of a numbered list, its restart and the footnote numbers: the
// counters, their shared number layouts, the list style of both levels and
// the paragraphs tied to its levels.
TEST_F(SampleScripts, TheNumberedListAndFootnoteCounter) {
  std::string xml = convert(sample("list.so.txt"));
  ASSERT_NE("", xml);
  std::vector<std::string> counters = tags(xml, "tx.counter");
  ASSERT_EQ(3u, counters.size()) << xml;
  EXPECT_EQ("paragraph", attr(counters[0], "type"));
  EXPECT_EQ("paragraph", attr(counters[1], "type"));
  EXPECT_EQ("footnote", attr(counters[2], "type"));
  // Start and increment 1 are the defaults and are not written.
  EXPECT_EQ("", attr(counters[0], "start"));

  std::vector<std::string> formats = tags(xml, "tx.counter_format");
  ASSERT_EQ(3u, formats.size());
  EXPECT_EQ("left-margin 0.25in", attr(formats[0], "left_indent"));
  EXPECT_EQ("0.125in", attr(formats[0], "min_gap"));
  EXPECT_EQ("true", attr(formats[0], "ordered"));
  EXPECT_EQ("left-margin 0.5in", attr(formats[1], "left_indent"));
  std::vector<std::string> inserts = tags(xml, "tx.insert_counter");
  ASSERT_EQ(3u, inserts.size());
  EXPECT_EQ("decimal", attr(inserts[0], "numbering_style"));
  EXPECT_EQ("lower-alpha", attr(inserts[1], "numbering_style"));
  EXPECT_EQ("lower-roman", attr(inserts[2], "numbering_style"));
  EXPECT_EQ(attr(counters[0], "id"), attr(inserts[0], "counter"));
  EXPECT_NE(std::string::npos, xml.find("numbering_style=\"decimal\"/>\n.</tx.field_run>")) << xml;

  std::vector<std::string> styles = tags(xml, "tx.counter_style");
  ASSERT_EQ(2u, styles.size());
  EXPECT_EQ("footnote", attr(styles[0], "type"));
  EXPECT_EQ("paragraph", attr(styles[1], "type"));
  std::vector<std::string> levels = tags(xml, "tx.counter_level");
  ASSERT_EQ(3u, levels.size());
  EXPECT_EQ(attr(formats[2], "id"), attr(levels[0], "format"));
  EXPECT_EQ(attr(counters[0], "id"), attr(levels[1], "counter"));
  EXPECT_EQ(attr(formats[0], "id"), attr(levels[1], "format"));
  EXPECT_EQ(attr(counters[1], "id"), attr(levels[2], "counter"));

  std::string first = paragraphStyle(xml, "Gather the figures");
  EXPECT_EQ("0", attr(first, "counter_level"));
  EXPECT_EQ(attr(styles[1], "id"), attr(first, "counter_style"));
  std::string second = paragraphStyle(xml, "by region");
  EXPECT_EQ("1", attr(second, "counter_level"));
  EXPECT_EQ(attr(styles[1], "id"), attr(second, "counter_style"));
  EXPECT_EQ(attr(second, "id"), attr(paragraphStyle(xml, "by product"), "id"));
  EXPECT_EQ("", attr(paragraphStyle(xml, "Then a second list"), "counter_style"));
  // The second list starts again at 1.
  size_t review = xml.find("Review</tx.p>");
  ASSERT_NE(std::string::npos, review);
  std::string restart = tagWith(xml.substr(0, review), "<tx.counter_mod ");
  EXPECT_EQ(attr(counters[0], "id"), attr(restart, "counter"));
  EXPECT_EQ("1", attr(restart, "value"));
  EXPECT_EQ(attr(first, "id"), attr(paragraphStyle(xml, "Review"), "id"));
  EXPECT_EQ("", attr(paragraphStyle(xml, "Done"), "counter_level"));
}

// Named styles defined by style tags and taken into use: each is written
// once under its name, and equal formatting without the name stays apart.
TEST_F(SampleScripts, NamedStylesAreDefinedOnceAndNeverMerged) {
  std::string xml = convert(sample("styles.so.txt"));
  ASSERT_NE("", xml);
  std::string emphasis = tagWith(xml, "name=\"Emphasis\"");
  ASSERT_NE("", emphasis) << xml;
  EXPECT_EQ(0u, emphasis.find("<tx.char_style "));
  std::string emphasisFont = byId(xml, attr(emphasis, "font"));
  EXPECT_EQ("bold", attr(emphasisFont, "font_weight"));
  EXPECT_EQ("italic", attr(emphasisFont, "font_style"));
  std::string heading = tagWith(xml, "name=\"Heading\"");
  EXPECT_EQ(0u, heading.find("<tx.para_style "));
  EXPECT_EQ("heading-1", attr(heading, "predefined"));
  EXPECT_EQ("center", attr(heading, "horizontal_alignment"));
  EXPECT_EQ("0.1667in", attr(heading, "space_above"));
  EXPECT_EQ(1u, count(xml, "name=\"Heading\""));
  std::string stops = byId(xml, attr(heading, "tab_group"));
  ASSERT_EQ(0u, stops.find("<tx.tab_group ")) << xml;
  std::string stop = tagWith(xml.substr(xml.find(stops)), "<tx.tab_set ");
  EXPECT_EQ("6in", attr(stop, "position"));
  EXPECT_EQ("right", attr(stop, "tab_alignment"));
  EXPECT_EQ(".", attr(stop, "leader_char"));

  EXPECT_EQ(heading, paragraphStyle(xml, "Results"));
  EXPECT_EQ(tagWith(xml, "name=\"Body\""), paragraphStyle(xml, "An "));
  EXPECT_EQ(emphasis, runStyle(xml, "important"));
  // The same bold italic, not named: a style of its own on the same font.
  std::string stressed = runStyle(xml, "stressed");
  EXPECT_NE(emphasis, stressed);
  EXPECT_EQ("", attr(stressed, "name"));
  EXPECT_EQ(attr(emphasis, "font"), attr(stressed, "font"));
  // One attribute taken from the named style, then switched to its opposite.
  EXPECT_EQ("italic", attr(byId(xml, attr(runStyle(xml, "italic"), "font")), "font_style"));
  EXPECT_EQ("normal", attr(byId(xml, attr(runStyle(xml, " upright."), "font")), "font_style"));
}

// The properties' values as the engine renders them, and the same document in
// every time zone: a serial day number is a day, not a moment of the
// machine's zone.
TEST_F(SampleScripts, TheDocumentPropertiesInEveryZone) {
  const char *saved = std::getenv("TZ");
  const std::string before = saved != nullptr ? saved : "";
  std::string first;
  // The process's own zone first, then three others.
  for (const char *zone : {static_cast<const char *>(nullptr), "America/New_York", "Asia/Tokyo", "UTC0"}) {
    SCOPED_TRACE(zone != nullptr ? zone : before.c_str());
    if (zone != nullptr) {
      setenv("TZ", zone, 1);
      tzset();
    }
    std::string xml = convert(sample("properties.so.txt"));
    ASSERT_NE("", xml);
    std::vector<std::string> properties = tags(xml, "doc_property");
    ASSERT_EQ(6u, properties.size()) << xml;
    EXPECT_NE(std::string::npos, xml.find("name=\"title\">Quarterly Memo</doc_property>")) << xml;
    EXPECT_NE(std::string::npos, xml.find("name=\"primary-author\">A. Writer</doc_property>"));
    EXPECT_NE(std::string::npos, xml.find("name=\"creation-date\">01/01/2000 at 06:00</doc_property>"));
    EXPECT_NE(std::string::npos, xml.find("name=\"revision-date\">Tue, Feb 1, 2000</doc_property>"));
    EXPECT_NE(std::string::npos, xml.find("name=\"page-count\">12</doc_property>"));
    EXPECT_NE(std::string::npos, xml.find("user_defined_name=\"Reviewer\">B. Checker</doc_property>"));
    EXPECT_EQ("", attr(properties[5], "name"));
    // The property text stays out of the body.
    EXPECT_EQ(std::string::npos, xml.find("Quarterly Memo</tx."));
    if (first.empty()) {
      first = xml;
    } else {
      EXPECT_EQ(first, xml);
    }
  }
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace formatroad
