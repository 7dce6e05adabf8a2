// Formatting calls that have no effect where they stand, or a different one:
// counters outside word processing, counter-format changes, style tags in a
// workbook, document properties after the first section, attributes taken
// from styles that do not have them.
#include <gtest/gtest.h>

#include "tests/engine/translate/FormatRoad.h"

namespace formatroad {
namespace {

using FormatEdges = FormatRoad;

TEST_F(FormatEdges, CounterFormatChangesReachTheOpenFormatOnly) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA0120000 100 null\n"
      "SOPutChange 120 3 2 0\n"
      "SOPutChange 120 4 360 0\n"
      "SOPutChange 120 5 720 0\n"
      "SOPutChange 120 7 144 0\n"
      "SOPutChange 120 6 999 0\n"
      "SOPutChange 31 10 0 0\n"
      "SOEndTag 0xA0120000 100\n"
      "SOCreateCounter 10 0 COUNTER{start=3 increment=2 numberingStyle=0x10003 formatTagId=100}\n"
      "SOPutChange 120 3 9 0\n"
      "SOPutStringA \"text\" 4\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  std::string format = tagWith(xml, "<tx.counter_format ");
  ASSERT_NE("", format) << xml;
  EXPECT_EQ("2", attr(format, "frequency"));
  EXPECT_EQ("0.25in", attr(format, "min_width"));
  EXPECT_EQ("left-margin 0.5in", attr(format, "left_indent"));
  EXPECT_EQ("0.1in", attr(format, "min_gap"));
  std::string counter = tagWith(xml, "<tx.counter ");
  EXPECT_EQ("3", attr(counter, "start"));
  EXPECT_EQ("2", attr(counter, "increment"));
  EXPECT_EQ("upper-roman", attr(tagWith(xml, "<tx.insert_counter "), "numbering_style"));
}

// A reference to a document property, in the number layout of a counter
// (where a field run takes it), names the property element; an id without a
// property makes none.
TEST_F(FormatEdges, DocumentPropertyReferences) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA0010004 1 DOCPROP{propertyId=6}\n"
      "SOPutStringA \"Title\" 5\n"
      "SOEndTag 0xA0010004 1\n"
      "SOBeginTag 0xA0120000 100 null\n"
      "SOPutChange 89 0 1 0\n"
      "SOPutChange 89 0 7 0\n"
      "SOPutChange 31 10 0 0\n"
      "SOEndTag 0xA0120000 100\n"
      "SOCreateCounter 10 0 COUNTER{start=1 increment=1 numberingStyle=1 formatTagId=100}\n"
      "SOPutStringA \"x\" 1\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  std::vector<std::string> references = tags(xml, "tx.insert_doc_property");
  ASSERT_EQ(1u, references.size()) << xml;
  EXPECT_EQ(attr(tagWith(xml, "name=\"title\""), "id"), attr(references[0], "doc_property"));
}

// A list style: its tag gathers the counters created inside it into one
// named counter style, which the style routine then gives the paragraphs.
TEST_F(FormatEdges, AListStyleDefinedByItsTagAndTakenIntoUse) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOPutPropertyString u\"Outline\" 0x14B00000 7 &\n"
      "SOBeginTag 0xA008001C 9 STYLEINFO{styleId=20 styleKind=4 predefinedIndex=99 nameChangeItem=0x10002 "
      "basedOnStyleId=0xFFFFFFFF}\n"
      "SOCreateCounter 10 0 COUNTER{start=1 increment=1 numberingStyle=3}\n"
      "SOCreateCounter 10 1 COUNTER{start=1 increment=1 numberingStyle=0x20002}\n"
      "SOEndTag 0xA008001C 9\n"
      "SOPutChange 28 0 9 0\n"
      "SOPutStringA \"outlined\" 8\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  std::string outline = tagWith(xml, "name=\"Outline\"");
  ASSERT_EQ(0u, outline.find("<tx.counter_style ")) << xml;
  EXPECT_EQ("paragraph", attr(outline, "type"));
  EXPECT_EQ(2u, tags(xml, "tx.counter_level").size());
  EXPECT_EQ(attr(outline, "id"), attr(paragraphStyle(xml, "outlined"), "counter_style"));
}

// Counters belong to word processing: in a workbook they change nothing,
// and a character-style tag there defines a cell style.
TEST_F(FormatEdges, AWorkbookHasNoCountersAndItsStyleTagsMakeCellStyles) {
  std::string xml = convert(
      "SOPutSectionInfo 1 0 0\n"
      "SOPutPropertyString u\"Money\" 0x14B00000 5 &\n"
      "SOBeginTag 0xA008001C 1 STYLEINFO{styleId=3 styleKind=0 predefinedIndex=99 nameChangeItem=0x10002 "
      "basedOnStyleId=0xFFFFFFFF}\n"
      "SOEndTag 0xA008001C 1\n"
      "SOCreateCounter 10 0 COUNTER{start=1 increment=1 numberingStyle=1}\n"
      "SOPutChange 93 10 0 1\n"
      "SOPutChange 122 2 0 0\n"
      "SOPutBreak 2 0\n");
  EXPECT_EQ("", tagWith(xml, "<tx.counter ")) << xml;
  EXPECT_EQ("", tagWith(xml, "<tx.counter_style "));
  std::string money = tagWith(xml, "name=\"Money\"");
  EXPECT_EQ(0u, money.find("<ss.cell_style ")) << xml;
  EXPECT_EQ(0u, count(xml, "<tx.char_style name=\"Money\""));
}

// A document property after the first section has no table to go to: its
// text is dropped with it, and the properties of the first section stay.
TEST_F(FormatEdges, PropertiesAfterTheFirstSectionAreDropped) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA0010004 1 DOCPROP{propertyId=5}\n"
      "SOPutStringA \"Sales\" 5\n"
      "SOEndTag 0xA0010004 1\n"
      "SOPutStringA \"one\" 3\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 3 0\n"
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA0010004 2 DOCPROP{propertyId=62}\n"
      "SOEndTag 0xA0010004 2\n"
      "SOPutStringA \"two\" 3\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  EXPECT_NE(std::string::npos, xml.find("<doc_property id=\"")) << xml;
  EXPECT_NE(std::string::npos, xml.find("name=\"subject\">Sales</doc_property>"));
  EXPECT_EQ(1u, count(xml, "<doc_property "));
  EXPECT_NE(std::string::npos, xml.find(">two</tx.p>"));
}

// Attributes taken from a style: a style whose chain has no weight answers
// with the default paragraph style's normal weight, so bold toggled against
// it is bold; the revision ids act only with modes 0 and 2; an unknown
// style tag or mode 3 changes nothing.
TEST_F(FormatEdges, AttributesFromStylesWithoutTheAttribute) {
  std::string xml = convert(
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA008001C 1 STYLEINFO{styleId=3 styleKind=0 predefinedIndex=99 basedOnStyleId=0xFFFFFFFF}\n"
      "SOPutChange 8 12 1 0\n"
      "SOEndTag 0xA008001C 1\n"
      "SOPutChange 8 2 1 0\n"
      "SOPutStringA \"bold\" 4\n"
      "SOPutChange 95 2 1 4\n"
      "SOPutStringA \"still\" 5\n"
      "SOPutChange 95 33 1 1\n"
      "SOPutChange 95 2 77 4\n"
      "SOPutChange 95 12 1 3\n"
      "SOPutStringA \"same\" 4\n"
      "SOPutChange 95 12 1 2\n"
      "SOPutStringA \"struck\" 6\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  std::string bold = runStyle(xml, "boldstillsame");
  EXPECT_EQ("bold", attr(byId(xml, attr(bold, "font")), "font_weight")) << xml;
  EXPECT_EQ("", attr(bold, "text_strikethrough"));
  EXPECT_EQ("single", attr(runStyle(xml, "struck"), "text_strikethrough"));
}

// Each family of attributes taken from a named style (mode 2) and switched
// against it (mode 4), for a style that has the attribute on.
TEST_F(FormatEdges, AttributeFamiliesTakenFromAStyleAndSwitchedAgainstIt) {
  struct Case {
    uint32_t id;
    const char *where;  // "style", "font" or "underline"
    const char *name;
    const char *taken;
    const char *switched;
  } cases[] = {
      {3, "font", "font_style", "italic", "normal"},
      {9, "font", "text_case", "uppercase", "normal"},
      {4, "underline", "predefined", "double", "none"},
      {7, "style", "text_effect", "outline", "normal"},
      {11, "style", "text_position", "superscript", "normal"},
      {40, "style", "text_strikethrough", "double", "none"},
      {15, "style", "text_hidden", "true", "false"},
      {18, "style", "text_protected", "true", "false"},
  };
  std::string script =
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA008001C 1 STYLEINFO{styleId=3 styleKind=0 predefinedIndex=99 basedOnStyleId=0xFFFFFFFF}\n"
      "SOPutChange 8 3 1 0\nSOPutChange 8 9 1 0\nSOPutChange 8 5 1 0\nSOPutChange 8 7 1 0\n"
      "SOPutChange 8 11 1 0\nSOPutChange 8 40 1 0\nSOPutChange 8 15 1 0\nSOPutChange 8 18 1 0\n"
      "SOEndTag 0xA008001C 1\n";
  for (const Case &c : cases) {
    const std::string id = std::to_string(c.id);
    script += "SOPutChange 95 " + id + " 1 2\nSOPutStringA \"take" + id + "\" " + std::to_string(4 + id.size()) +
              "\nSOPutChange 95 " + id + " 1 4\nSOPutStringA \"switch" + id + "\" " +
              std::to_string(6 + id.size()) + "\nSOPutBreak 1 0\n";
  }
  script += "SOPutBreak 2 0\n";
  std::string xml = convert(script);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute " << c.id);
    for (int take = 1; take >= 0; --take) {
      std::string style = runStyle(xml, (take ? "take" : "switch") + std::to_string(c.id));
      ASSERT_NE("", style) << xml;
      const std::string where = c.where;
      std::string holder = where == "font"        ? byId(xml, attr(style, "font"))
                           : where == "underline" ? byId(xml, attr(style, "underline"))
                                                  : style;
      EXPECT_EQ(take ? c.taken : c.switched, attr(holder, c.name)) << style;
    }
  }
}

}  // namespace
// A conversion cut short before the document ends still frees its counter
// formats: one only laid out, one shared by two counters, and an end tag with
// no format open.  (Under the sanitizer build a leak fails the test.)
TEST(FormatCutShort, CounterFormatsOfAnUnfinishedDocumentAreFreed) {
  const char *const scripts[] = {
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA0120000 100 null\n"
      "SOPutChange 31 10 0 0\n"
      "SOEndTag 0xA0120000 100\n",
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA0120000 100 null\n"
      "SOPutChange 31 10 0 0\n"
      "SOEndTag 0xA0120000 100\n"
      "SOCreateCounter 10 0 COUNTER{start=1 increment=1 numberingStyle=1 formatTagId=100}\n"
      "SOCreateCounter 10 1 COUNTER{start=1 increment=1 numberingStyle=1 formatTagId=100}\n"
      "SOPutStringA \"x\" 1\n"
      "SOPutBreak 1 0\n",
      "SOPutSectionInfo 0 0 0\n"
      "SOEndTag 0xA0120000 0\n",
  };
  for (const char *script : scripts) {
    SCOPED_TRACE(script);
    roadcheck::Road road = roadcheck::runScript(script);
    EXPECT_EQ("engine read", road.stage) << road.error;
    EXPECT_EQ("engine read: the engine did not complete the document", road.error);
  }
}

// An insert counter laid out in a counter format waits for its counter to be
// finished.  When the format goes unwritten first (its tag never ended, ended
// over a level or a style left open inside it, or shared away as equal to a
// format already kept) the insert goes with it, and finishing the counter
// later must not reach it.  The road ends with a document, or with the
// engine's status when the document itself is cut short; under the
// sanitizer build a freed node reached fails the test.
TEST(FormatCutShort, InsertCountersOfAFormatDroppedUnwrittenAreLetGo) {
  const std::string paraStyle =
      "SOBeginTag 0xA008001C 9 STYLEINFO{styleId=20 styleKind=1 predefinedIndex=99 nameChangeItem=0x10002 "
      "basedOnStyleId=0xFFFFFFFF}\n";
  const std::string counter = "SOCreateCounter 1 1 COUNTER{start=1 increment=1 numberingStyle=1}\n";
  const std::string text = "SOPutStringA \"x\" 1\nSOPutBreak 1 0\n";
  struct Case {
    const char *name;
    std::string script;
    bool completes;
  };
  const Case cases[] = {
      {"the tag never ended",
       "SOBeginTag 0xA0120000 0 null\n"
       "SOPutChange 31 1 1 0\n"
       "SOPutBreak 2 0\n",
       true},
      {"the tag never ended, its counter finished in a later section",
       "SOBeginTag 0xA0120000 0 null\n"
       "SOPutChange 31 1 1 0\n"
       "SOPutBreak 3 0\n"
       "SOPutSectionInfo 0 0 0\n" +
           counter + text + "SOPutBreak 2 0\n",
       true},
      {"the tag never ended, the document cut short",
       "SOBeginTag 0xA0120000 0 null\n"
       "SOPutChange 31 1 1 0\n",
       false},
      {"the tag ended after the change",
       "SOBeginTag 0xA0120000 0 null\n"
       "SOPutChange 31 1 1 0\n"
       "SOEndTag 0xA0120000 0\n" +
           counter + text + "SOPutBreak 2 0\n",
       true},
      {"two levels, neither ended",
       "SOBeginTag 0xA0120000 0 null\n"
       "SOPutChange 31 1 1 0\n"
       "SOBeginTag 0xA0120000 1 null\n"
       "SOPutChange 31 1 2 0\n"
       "SOPutBreak 2 0\n",
       true},
      {"two levels, the inner one ended",
       "SOBeginTag 0xA0120000 0 null\n"
       "SOPutChange 31 1 1 0\n"
       "SOBeginTag 0xA0120000 1 null\n"
       "SOPutChange 31 1 2 0\n"
       "SOEndTag 0xA0120000 1\n"
       "SOPutBreak 2 0\n",
       true},
      {"two levels, the outer one ended over the inner",
       "SOBeginTag 0xA0120000 0 null\n"
       "SOPutChange 31 1 1 0\n"
       "SOBeginTag 0xA0120000 1 null\n"
       "SOPutChange 31 1 2 0\n"
       "SOEndTag 0xA0120000 0\n" +
           counter + text + "SOPutBreak 2 0\n",
       true},
      {"the tag ended over a paragraph style begun inside it",
       "SOBeginTag 0xA0120000 0 null\n"
       "SOPutChange 31 1 1 0\n" +
           paraStyle + "SOEndTag 0xA0120000 0\n" + counter + text + "SOPutBreak 2 0\n",
       true},
      {"the format shared away as equal to one a paragraph style keeps",
       paraStyle + "SOEndTag 0xA008001C 9\n"
                   "SOBeginTag 0xA0120000 0 null\n"
                   "SOPutChange 31 1 1 0\n"
                   "SOPutChange 12 1 0 0\n"
                   "SOPutChange 95 33 9 0\n"
                   "SOPutChange 31 1 1 0\n"
                   "SOPutChange 12 2 0 0\n"
                   "SOPutChange 95 33 9 0\n"
                   "SOEndTag 0xA0120000 0\n" +
           counter + text + "SOPutBreak 2 0\n",
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    roadcheck::Road road = roadcheck::runScript("SOPutSectionInfo 0 0 0\n" + c.script);
    if (!c.completes) {
      EXPECT_EQ("engine read: the engine did not complete the document", road.error);
      continue;
    }
    ASSERT_TRUE(road.ok()) << road.error;
    EXPECT_TRUE(roadcheck::isSound(road));
    EXPECT_NE(std::string::npos, road.main().find("<tx.counter ")) << road.main();
  }
}

}  // namespace formatroad
