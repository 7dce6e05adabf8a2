// The formatting samples under samples/ converted as the host converts
// them: every run and paragraph carries the formatting the script gives,
// equal formatting is written once, and no call reaches a routine that
// does nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/engine/translate/FormatRoad.h"

namespace formatroad {
namespace {

std::string sample(const std::string &name) {
  const char *root = std::getenv("QUOR_SOURCE_DIR");
  return ctest::readFile(std::string(root != nullptr ? root : ".") + "/samples/" + name);
}

class SampleScripts : public FormatRoad {
 protected:
  static std::string runStyle(const std::string &xml, const std::string &runText) {
    size_t at = xml.find("\">" + runText + "</tx.r>");
    if (at == std::string::npos) return "";
    size_t start = xml.rfind("<tx.r ", at);
    return byId(xml, attr(xml.substr(start, at - start + 1), "style"));
  }
  static std::string paraStyleOf(const std::string &xml, const std::string &firstText) {
    size_t at = xml.find(firstText);
    if (at == std::string::npos) return "";
    size_t start = xml.rfind("<tx.p ", at);
    return byId(xml, attr(xml.substr(start, xml.find('>', start) - start + 1), "style"));
  }
};

TEST_F(SampleScripts, TheFormattedReport) {
  std::string xml = convert(sample("report.so.txt"));
  ASSERT_NE("", xml);

  std::string title = runStyle(xml, "Quarterly Report");
  std::string titleFont = byId(xml, attr(title, "font"));
  EXPECT_EQ("Garamond", attr(titleFont, "name")) << xml;
  EXPECT_EQ("bold", attr(titleFont, "font_weight"));
  EXPECT_EQ("16pt", attr(titleFont, "size"));
  std::string heading = paraStyleOf(xml, "Quarterly Report");
  EXPECT_EQ("center", attr(heading, "horizontal_alignment"));
  EXPECT_EQ("1.5", attr(heading, "line_spacing"));
  EXPECT_EQ("0.1667in", attr(heading, "space_above"));
  EXPECT_EQ("0.08333in", attr(heading, "space_below"));

  std::string body = paraStyleOf(xml, "Sales rose");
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

  std::string table = paraStyleOf(xml, "North");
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
  EXPECT_EQ(attr(table, "tab_group"), attr(paraStyleOf(xml, "South"), "tab_group"));
}

}  // namespace
}  // namespace formatroad
