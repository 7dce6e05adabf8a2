// Well-formed but hostile calls, the whole way a host converts them (replay
// filter, engine, XO tree, writer, files): counts as large as a word holds,
// sums of lengths at the limits of their words, angles at the edge of
// theirs, documents left unfinished in the middle of a table or before any
// paragraph.  Under the sanitizer build a wrapped sum, a node freed twice or
// never freed fails the test.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RoadCheck.h"

namespace {

size_t countOf(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A column set of 2^31 - 1 columns in a six-line script: the style takes
// as many empty columns as a page may hold, in time that grows with them.
TEST(HostileRoad, AColumnCountAsLargeAsAWordIsCutToWhatAPageHolds) {
  roadcheck::Road road = roadcheck::runScript(
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginWPColumnInfo WPCOLUMNINFO{count=2147483647}\n"
      "SOEndWPColumnInfo\n"
      "SOPutStringA \"x\" 1\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_EQ(65536u, countOf(road.main(), "<wp.column_def"));
}

// A cell margin of 2^31 - 1 twips and a border spacing of 1 more: the
// padding is the largest length a word gives, not a negative one.
TEST(HostileRoad, ACellMarginAndItsBorderSpacingAddUpWithoutWrapping) {
  roadcheck::Road road = roadcheck::runScript(
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTable\n"
      "SOPutTableRowFormat 0 0 0 0 0 1\n"
      "SOPutTableCellInfoEx TABLECELLINFOEX{leftMargin=2147483647 left={width=20 style=1 innerSpacing=1} "
      "rightMargin=-2147483648 right={width=20 style=1 innerSpacing=-1}}\n"
      "SOPutStringA \"c\" 1\n"
      "SOPutBreak 20 0\n"
      "SOPutBreak 19 0\n"
      "SOEndTable\n"
      "SOPutBreak 2 0\n");
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  const std::string doc = road.main();
  // Both sides at the ends of the 32-bit range, in inches (as floats).
  EXPECT_NE(std::string::npos, doc.find("padding=\"0in -1491308.125in 0in 1491308.125in\"")) << doc;
}

// A frame's rotation of -2^31 tenths of a degree, mirrored as the drawing's
// axes ask: 3600 - (-2^31) is no 32-bit number, and wrapped it would turn
// the frame the other way.
TEST(HostileRoad, AFrameRotationOfTheSmallestWordIsMirroredWithoutWrapping) {
  roadcheck::Road road = roadcheck::runScript(
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA0260000 4 null\nSOPutStringA \"boxed\" 5\nSOPutBreak 1 0\nSOEndTag 0xA0260000 4\n"
      "SOPutStringA \"body\" 4\n"
      "SOPutFrameEx 0 4 FRAME_EX{location={page={flags=0x20}} width=1440 rotation=-2147483648}\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  EXPECT_NE(std::string::npos, road.main().find("rotation=\"214748720deg\"")) << road.main();
}

// A document left unfinished lets go of every node it made: a note slot
// waiting for its paragraph, a cell that the end of a read found open.
TEST(HostileRoad, AnUnfinishedDocumentFreesWhatWaitedForMore) {
  const struct {
    const char *name;
    const char *script;
  } cases[] = {
      {"a note slot before any paragraph", "SOPutSectionInfo 0 0 0\nSOPutPageNoteFormat 1 NOTEFORMAT{} 0\n"},
      // The paragraph's end ends the read: the row's attributes are closed
      // while its cell is still open in the table's context.
      {"a table cell open when a read ends",
       "SOPutSectionInfo 0 0 0\nSOBeginTextCell 0 0 0\nSOPutCharHeight 24\nSOPutTableRowFormat 0 0 0 0 0 1\n"
       "SOPutBreak 5 0\nSOPutBreak 1 0\nSOBeginTable\nSOPutBreak 1 0\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    roadcheck::Road road = roadcheck::runScript(c.script);
    EXPECT_EQ("engine read", road.stage) << road.error;
    EXPECT_EQ("engine read: the engine did not complete the document", road.error);
  }
}

// An object queued for the embedding output at the end of the read lies in
// a frame's text that the next section throws away, object and all: the
// queue holds it through a watch, and what is gone is not processed.
TEST(HostileRoad, AnObjectThrownAwayWithItsTextBeforeTheReadEndsIsLetGo) {
  roadcheck::Road road = roadcheck::runScript(
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA0260000 4 null\n"
      "SOPutStringA \"x\" 1\n"
      "SOPutEmbeddedObject EMBEDDEDOBJECT{flags=1 naturalWidth=1440 naturalHeight=1440 pictureLocatorId=7}\n"
      "SOPutSectionInfo 0 0 0\n"
      "SOPutBreak 2 0\n");
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  EXPECT_EQ(std::string::npos, road.main().find("<linked_object")) << road.main();
}

const char VECTOR_START[] =
    "SOPutSectionInfo 6 0 0\n"
    "SOPutVectorHeader VECTORHEADER{left=0 top=0 right=4000 bottom=3000 hUnitsPerInch=1000 vUnitsPerInch=1000 "
    "bkColor=0xFFFFFF}\n";

// 2,000 groups nested in a drawing: past 128 they are not opened, and what
// the innermost holds is drawn into the deepest one kept.  The file reads
// back through the XML source, which refuses files nested deeper than the
// writer writes.
TEST(HostileRoad, DeeplyNestedDrawingGroupsAreWrittenAsTheSourceReadsThem) {
  std::string script = VECTOR_START;
  for (int i = 0; i < 2000; ++i) script += "SOVectorObject 0x30E 24 GROUPINFO{left=0 top=0 right=100 bottom=100}\n";
  script += "SOVectorObject 0x305 16 POINT[{x=1 y=2} {x=30 y=40}]\n";
  for (int i = 0; i < 2000; ++i) script += "SOVectorObject 0x30F 0 null\n";
  roadcheck::Road road = roadcheck::runScript(script + "SOPutBreak 2 0\n");
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  const std::string doc = road.main();
  EXPECT_EQ(128u, countOf(doc, "<dr.group "));
  EXPECT_EQ(1u, countOf(doc, "<dr.line "));
  EXPECT_LT(doc.rfind("<dr.group "), doc.find("<dr.line ")) << "the line lies in the innermost group kept";
}

// A group with a chain of n transforms: each record's element lies in the
// next one's, three levels below the document.
std::string transformChain(int n) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string hex;
  auto word = [&](uint32_t w) {
    for (int b = 0; b < 4; ++b, w >>= 8) {
      hex += DIGITS[(w >> 4) & 15];
      hex += DIGITS[w & 15];
    }
  };
  for (uint32_t w : {0u, 0u, 0u, 100u, 100u, static_cast<uint32_t>(n)}) word(w);
  // An offset record each, all of them different.
  for (int i = 0; i < n; ++i)
    for (uint32_t w : {2u, 0u, 0u, static_cast<uint32_t>(i + 1), 0u, 0u, 0u, 0u, 0u, 0u}) word(w);
  return std::string(VECTOR_START) + "SOVectorObject 0x30E " + std::to_string(24 + 40 * n) + " hex:" + hex +
         "\nSOVectorObject 0x30F 0 null\nSOPutBreak 2 0\n";
}

// Whatever nests the elements (a chain of transforms, folders of an
// archive), the writer writes no file the XML source would refuse: 1,024
// levels are written and read back, 1,025 are refused, and no file is left.
TEST(HostileRoad, TheWriterWritesNoDeeperThanTheSourceReads) {
  roadcheck::Road deepest = roadcheck::runScript(transformChain(1021));
  ASSERT_TRUE(deepest.ok()) << deepest.stage << ": " << deepest.error;
  // Read back by the XML source (the schema check's parser stops at 256 levels).
  EXPECT_TRUE(roadcheck::readsBackTheSame(deepest.dir, deepest.mainName));
  EXPECT_EQ(1021u, countOf(deepest.main(), "<dr.affine_transform "));
  roadcheck::Road deeper = roadcheck::runScript(transformChain(1022));
  EXPECT_EQ("writer", deeper.stage) << deeper.error;
  EXPECT_EQ(19u, deeper.status) << deeper.error;
  EXPECT_TRUE(deeper.files.empty()) << deeper.files.front();
}

}  // namespace
