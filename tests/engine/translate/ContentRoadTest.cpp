// Texts, table cells, tags and locators the whole way a host converts them:
// content-stream scripts through the replay filter, the engine, the XO tree
// and the writer to XML files, each valid against the vocabulary's schema,
// read back to the same bytes, with no call reaching a routine that does
// nothing and no text dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/translate/WrittenTags.h"
#include "tests/support/RoadCheck.h"

namespace {

using writtentags::Tag;
using writtentags::tags;

const char WP[] = "SOPutSectionInfo 0 0 0\n";
const char END[] = "SOPutBreak 1 0\nSOPutBreak 2 0\n";

std::string convert(const std::string &script) {
  roadcheck::Road road = roadcheck::runScript(script);
  EXPECT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  return road.ok() ? road.main() : "";
}

// ------------------------------------------------------------------ long texts

// A text the letters a to z over and over: a piece lost, doubled or out of
// order shows.
std::string letters(size_t n) {
  std::string text(n, ' ');
  for (size_t k = 0; k < n; ++k) text[k] = static_cast<char>('a' + k % 26);
  return text;
}

struct LongText {
  const char *name;
  size_t units;
  // The script around the text: @TEXT is the quoted text, @N its count.
  const char *script;
};

void PrintTo(const LongText &c, std::ostream *out) { *out << c.name; }

class LongTextRoad : public ::testing::TestWithParam<LongText> {};

// The engine takes a text's count in 16 bits: the replay filter hands a
// longer text over in calls of at most 65,535 units, as a source filter
// does, and the whole text arrives in order.
TEST_P(LongTextRoad, ArrivesWhole) {
  const LongText &c = GetParam();
  const std::string text = letters(c.units);
  std::string script = c.script;
  for (const auto &[mark, value] : {std::pair<std::string, std::string>{"@TEXT", text}, {"@N", std::to_string(c.units)}}) {
    for (size_t at = script.find(mark); at != std::string::npos; at = script.find(mark, at + value.size()))
      script.replace(at, mark.size(), value);
  }
  std::string xml = convert(script);
  EXPECT_NE(std::string::npos, xml.find(text)) << xml.size() << " bytes written";
}

INSTANTIATE_TEST_SUITE_P(
    Routines, LongTextRoad,
    ::testing::Values(
        LongText{"StringAOfOneUnitMore", 65536, "SOPutSectionInfo 0 0 0\nSOPutStringA \"@TEXT\" @N\nSOPutBreak 1 0\nSOPutBreak 2 0\n"},
        LongText{"StringAInFourPieces", 200000, "SOPutSectionInfo 0 0 0\nSOPutStringA \"@TEXT\" @N\nSOPutBreak 1 0\nSOPutBreak 2 0\n"},
        LongText{"StringW", 65536, "SOPutSectionInfo 0 0 0\nSOPutStringW u\"@TEXT\" @N\nSOPutBreak 1 0\nSOPutBreak 2 0\n"},
        LongText{"MoreText", 70000, "SOPutSectionInfo 0 0 0\nSOPutMoreText @N \"@TEXT\" 1\nSOPutBreak 1 0\nSOPutBreak 2 0\n"},
        LongText{"TextCell", 70000, "SOPutSectionInfo 1 0 0\nSOPutTextCell TEXTCELL{} @N \"@TEXT\" 0\nSOPutBreak 4 0\nSOPutBreak 2 0\n"},
        // An archive field's text in pieces is one name.
        LongText{"VarField", 70000,
                 "SOPutSectionInfo 5 0 0\nSOStartFieldInfo\nSOPutFieldInfoEx 0 0x10113 4\nSOEndFieldInfo\n"
                 "SOPutVarField \"@TEXT\" @N 0\nSOPutBreak 5 0\nSOPutBreak 2 0\n"}),
    [](const ::testing::TestParamInfo<LongText> &info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ tables

// The short cell record's colour is the cell's colour (0x00BBGGRR); no
// colour, the brush of no shading.
TEST(CellShadingRoad, AShortCellRecordShadesTheCellInItsColour) {
  struct Case {
    const char *colour;
    const char *brush;  // the back brush's fore colour; empty: no back brush
  } cases[] = {{"0x0000FF", "rgb(255,0,0)"}, {"0x00FF00", "rgb(0,255,0)"}, {"0x123456", "rgb(86,52,18)"}, {"0", "<none>"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.colour);
    std::string xml = convert(std::string(WP) + "SOBeginTable\nSOPutTableCellInfo TABLECELLINFO{width=1440 shadeColor=" +
                              c.colour + "}\nSOPutStringA \"x\" 1\nSOPutBreak 20 0\nSOPutBreak 19 0\nSOEndTable\n" + END);
    std::vector<Tag> styles = tags(xml, "tx.cell_style");
    ASSERT_EQ(1u, styles.size()) << xml;
    std::string brush = "no brush";
    for (const Tag &b : tags(xml, "brush"))
      if (b["id"] == styles[0]["back_brush"]) brush = b["fore_color"];
    EXPECT_EQ(c.brush, brush) << xml;
  }
}

// ------------------------------------------------------------------ tags

// A kind whose begin reads no record begins the same with a null record as
// with one, whatever record size the kind names: the terminating kind
// 0x201E000C drops its text either way (counted as dropped text).
TEST(TagRecordRoad, ATerminatingKindDropsItsTextAlsoWithANullRecord) {
  for (const char *record : {"null", "hex:000000000000000000000000"}) {
    SCOPED_TRACE(record);
    roadcheck::Road road = roadcheck::runScript(std::string(WP) + "SOPutStringA \"before \" 7\nSOBeginTag 0x201E000C 1 " +
                                                record + "\nSOPutStringA \"dropped\" 7\nSOEndTag 0x201E000C 1\n"
                                                "SOPutStringA \"after\" 5\n" + END);
    ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
    EXPECT_TRUE(roadcheck::fileIsSound(road.dir, road.mainName));
    std::vector<Tag> paragraphs = tags(road.main(), "tx.p");
    ASSERT_EQ(1u, paragraphs.size()) << road.main();
    EXPECT_EQ("before after", paragraphs[0].text);
    ASSERT_TRUE(road.notBuilt.available);
    EXPECT_EQ(7u, road.notBuilt.droppedText);
  }
}

// ------------------------------------------------------------------ locators

// A locator holding a segment that makes no element (a compression of
// value 4) appends nothing at all where it is used: its other segments alone
// would name another target.  The same locator without that segment is
// appended whole.
TEST(LocatorRoad, ALocatorWithASegmentThatMakesNoElementAppendsNothing) {
  for (bool unknown : {false, true}) {
    SCOPED_TRACE(unknown);
    std::string xml = convert(std::string(WP) + "SOPutPropertyString u\"report.doc\" 0x14B00000 10 &\n"
                              "SOBeginLocator &\n"  // 0x10003
                              "SOPutChange 193 2 0x10002 0\nSOPutChange 193 8 16 32\n" +
                              (unknown ? "SOPutChange 193 8192 4 0\n" : "") +
                              "SOPutChange 194 0 0 0\n"
                              "SOBeginTag 0x8003000C 2 HYPERLINKINFO{locatorId=0x10003}\nSOPutStringA \"see\" 3\n"
                              "SOEndTag 0x8003000C 2\n" + END);
    ASSERT_EQ(1u, tags(xml, "tx.hyperlink").size()) << xml;
    EXPECT_EQ(unknown ? 0u : 1u, tags(xml, "locator_file").size()) << xml;
    EXPECT_EQ(unknown ? 0u : 1u, tags(xml, "locator_range").size()) << xml;
  }
}

}  // namespace
