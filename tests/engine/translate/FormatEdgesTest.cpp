// Formatting calls where the Parts give them no effect, or a different one:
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

}  // namespace
}  // namespace formatroad
