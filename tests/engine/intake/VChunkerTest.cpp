// The base chunker's buffering, breaks, change dispatch, empty cells,
// bitmaps and palettes, observed through a recording change-item table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/utbail.h"
#include "tests/engine/intake/IntakeRecorder.h"

using intake_test::lastTile;
using intake_test::log;
using intake_test::RecordingChunker;

namespace {

typedef std::vector<std::string> Lines;

void putChars(VChunker &c, const char *text) { c.SOPutStringA(text, static_cast<uint32_t>(std::strlen(text)), nullptr); }

uint32_t bailCode(const std::function<void()> &f) {
  try {
    f();
  } catch (const UTBailOutError &e) {
    return e.code;
  }
  return 0;
}

tagSOBITMAPHEADER header(uint32_t width, uint32_t height, uint32_t tileWidth, uint32_t tileHeight, uint32_t bits,
                         uint32_t flags = 0) {
  tagSOBITMAPHEADER h{};
  h.structSize = sizeof h;
  h.imageFlags = flags;
  h.imageWidth = width;
  h.imageHeight = height;
  h.tileWidth = tileWidth;
  h.tileHeight = tileHeight;
  h.bitsPerPixel = bits;
  return h;
}

TEST(VChunkerText, CharactersCollectUntilAnotherChangeArrives) {
  RecordingChunker c;
  putChars(c, "ab");
  c.SOPutChar('c', nullptr);
  const uint16_t wide[] = {'d', 0x263A};
  c.SOPutStringW(wide, 2, nullptr);
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(0u, c.changes()) << "no change is counted before the buffer is written";
  c.SOPutChange(8, 2, 1, 0, nullptr);
  EXPECT_EQ((Lines{"Text 5 abcd\\u263a", "CharAttribute 2 1"}), log());
  EXPECT_EQ(2u, c.changes());
  EXPECT_EQ(5u, c.getCurrentTextOffset());
  EXPECT_EQ(5u, c.getCurrentTextItemId());
}

TEST(VChunkerText, EightBitCharactersAreWidenedWithoutSign) {
  RecordingChunker c;
  const char text[] = {'\xE9', 'x'};
  c.SOPutStringA(text, 2, nullptr);
  c.flushTextBuffer();
  ASSERT_EQ((Lines{"Text 2 \\u00e9x"}), log());
}

TEST(VChunkerText, AFullBufferIsWrittenAtOnceAndTheNextCharacterStartsANewOne) {
  RecordingChunker c;
  std::string block(VChunker::TEXT_BUFFER_UNITS, 'x');
  c.SOPutStringA(block.data(), 0xFFFF & static_cast<uint32_t>(block.size()), nullptr);
  EXPECT_EQ((Lines{"Text 32768"}), log());
  c.SOPutChar('y', nullptr);
  EXPECT_EQ(1u, c.getBufferedTextLength());
  c.flushBuffers();
  EXPECT_EQ((Lines{"Text 32768", "Text 1 y"}), log());
  EXPECT_EQ(32769u, c.getCurrentTextOffset());
}

std::vector<uint16_t> &deliveredUnits() {
  static std::vector<uint16_t> units;
  return units;
}

void keepUnits(VChunker &, uint16_t *text, uint32_t count) {
  deliveredUnits().insert(deliveredUnits().end(), text, text + count);
}

TEST(VChunkerText, EveryByteOfAStringOfAnyLengthArrivesAsItsUnitBehindWhatWasBuffered) {
  CHANGEITEMMAPtag table = intake_test::recordingTable();
  table.XlText = &keepUnits;
  // The last two fill the buffer on the way, so that the string is split.
  for (uint32_t before : {0u, 1u, 2u, 3u, VChunker::TEXT_BUFFER_UNITS - 20, VChunker::TEXT_BUFFER_UNITS - 5}) {
    for (uint32_t length = 0; length <= 72; ++length) {
      SCOPED_TRACE(testing::Message() << before << " units buffered, a string of " << length);
      VChunker c(table);
      deliveredUnits().clear();
      std::vector<uint16_t> expected;
      for (uint32_t i = 0; i < before; ++i) expected.push_back(static_cast<uint16_t>(0x2500 + (i & 0xFF)));
      c.SOPutStringW(expected.data(), before, nullptr);
      // Every byte value turns up somewhere over the lengths, the high
      // ones included, and no two neighbours are equal.
      std::string bytes;
      for (uint32_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>((length * 7 + i * 37 + 1) & 0xFF));
      for (char b : bytes) expected.push_back(static_cast<uint8_t>(b));
      c.SOPutStringA(bytes.data(), length, nullptr);
      c.flushTextBuffer();
      EXPECT_EQ(expected, deliveredUnits());
    }
  }
}

// Text that came in one-byte units alone is offered as those bytes; a
// chunker that declines, or a 16-bit unit among them, has them widened for
// the text slot, in order.
TEST(VChunkerText, TextOfBytesAloneIsOfferedAsItsBytes) {
  struct ByteTaker : RecordingChunker {
    bool writeByteText(const uint8_t *bytes, uint32_t count, bool printable, uint16_t *) override {
      offered.emplace_back(reinterpret_cast<const char *>(bytes), count);
      printables.push_back(printable);
      return takes;
    }
    std::vector<std::string> offered;
    std::vector<bool> printables;
    bool takes = true;
  };
  ByteTaker c;
  putChars(c, "ab");
  putChars(c, "c");
  c.flushTextBuffer();
  EXPECT_EQ((Lines{"ab" "c"}), c.offered);
  EXPECT_TRUE(log().empty());
  // Whether every byte is in 0x20..0x7F, told at every length and place.
  for (uint32_t length : {1u, 15u, 16u, 17u, 32u, 40u, 64u, 80u, 97u}) {
    for (uint32_t at = 0; at < length; ++at) {
      for (char odd : {'\x1F', '\x80', '\xE9', '\0'}) {
        std::string text(length, 'a');
        text[at] = odd;
        c.printables.clear();
        c.SOPutStringA(text.data(), length, nullptr);
        putChars(c, "\x7F ~");
        c.flushTextBuffer();
        ASSERT_EQ(std::vector<bool>{false}, c.printables) << length << " " << at;
      }
    }
    c.printables.clear();
    c.SOPutStringA(std::string(length, '~').data(), length, nullptr);
    c.flushTextBuffer();
    EXPECT_EQ(std::vector<bool>{true}, c.printables) << length;
  }
  c.offered.clear();
  putChars(c, "ab");
  c.SOPutChar('c', nullptr);
  putChars(c, "de");
  c.flushTextBuffer();
  EXPECT_TRUE(c.offered.empty());
  EXPECT_EQ((Lines{"Text 5 abcde"}), log());
  c.takes = false;
  putChars(c, "xyz");
  c.flushTextBuffer();
  EXPECT_EQ((Lines{"Text 5 abcde", "Text 3 xyz"}), log());
  c.takes = true;
  c.offered.clear();
  std::string block(VChunker::TEXT_BUFFER_UNITS + 3, 'x');
  const uint32_t offset = c.getCurrentTextOffset();
  c.SOPutStringA(block.data(), static_cast<uint32_t>(block.size()), nullptr);
  c.flushTextBuffer();
  EXPECT_EQ((Lines{std::string(VChunker::TEXT_BUFFER_UNITS, 'x'), "xxx"}), c.offered);
  EXPECT_EQ(offset + block.size(), c.getCurrentTextOffset());
}

TEST(VChunkerText, StringCountsAreSixteenBitsAndNullTextIsIgnored) {
  RecordingChunker c;
  c.SOPutStringA("abc", 0x10002, nullptr);  // only the low half counts
  c.SOPutStringA(nullptr, 5, nullptr);
  c.SOPutStringW(nullptr, 5, nullptr);
  c.flushBuffers();
  EXPECT_EQ((Lines{"Text 2 ab"}), log());
}

struct BreakCase {
  uint16_t type;
  bool flushes;           // the buffered text goes out first
  const char *slot;       // the break slot's line, or "" when it is not called
  uint32_t textItems;     // characters counted
  uint16_t answer;
};

TEST(VChunkerBreaks, EachTypeFlushesCallsAndCountsAsTabled) {
  const BreakCase cases[] = {
      {1, true, "Break 1 13", 1, 0},   {2, true, "Break 2 13", 1, 1},   {3, true, "Break 3 13", 1, 1},
      {19, true, "Break 19 13", 1, 0}, {20, true, "Break 20 13", 1, 0}, {5, true, "Break 5 10", 1, 0},
      {10, true, "", 0, 0},            {11, true, "", 0, 0},            {254, false, "Break 254 0", 0, 0},
      {9, false, "Break 9 0", 0, 1},   {7, false, "Break 7 0", 0, 0},
  };
  for (const BreakCase &k : cases) {
    SCOPED_TRACE(k.type);
    RecordingChunker c;
    putChars(c, "x");
    uint16_t answer = c.SOPutBreak(k.type, 0, nullptr);
    Lines expected;
    if (k.flushes) expected.push_back("Text 1 x");
    if (*k.slot != 0) expected.push_back(k.slot);
    EXPECT_EQ(expected, log());
    EXPECT_EQ(k.answer, answer);
    EXPECT_EQ((k.flushes ? 1u : 0u) + k.textItems, c.getCurrentTextOffset());
    EXPECT_EQ((k.flushes ? 1u : 0u) + (*k.slot != 0 ? 1u : 0u), c.changes());
    EXPECT_EQ(k.flushes ? 0u : 1u, c.getBufferedTextLength());
  }
}

TEST(VChunkerBreaks, TypeFourDeliversTextAndTileButLeavesEmptyCellsPending) {
  RecordingChunker c;
  c.SOPutEmptyCells(3, 0, 7, 8, nullptr);
  putChars(c, "ab");  // delivers the run first
  c.SOPutEmptyCells(2, 0, 7, 8, nullptr);
  c.SOPutBreak(4, 0, nullptr);
  EXPECT_EQ((Lines{"EmptyCells 3 0 7 8", "Text 2 ab"}), log());
  putChars(c, "z");
  c.SOPutBreak(4, 0, nullptr);
  EXPECT_EQ((Lines{"EmptyCells 3 0 7 8", "Text 2 ab", "EmptyCells 2 0 7 8", "Text 1 z"}), log());
}

TEST(VChunkerBreaks, RowAndChangeLimitsEndTheReadUnderTheDefaultRule) {
  RecordingChunker c;
  EXPECT_EQ(0u, c.SOPutBreak(1, 0, nullptr));
  for (int i = 0; i < 1024; ++i) c.SOPutChange(10, 0, 0, 0, nullptr);
  EXPECT_EQ(1u, c.SOPutBreak(1, 0, nullptr)) << "more than 1,024 changes in the run";
  EXPECT_EQ(1u, c.SOPutBreak(5, 0, nullptr));
  c.incrementRunNumber();
  EXPECT_EQ(0u, c.SOPutBreak(1, 0, nullptr)) << "a new run starts counting afresh";
}

TEST(VChunkerChanges, RunNumbersRestartBothIdsButNotTheTextOffset) {
  RecordingChunker c;
  putChars(c, "abc");
  c.flushBuffers();
  c.incrementRunNumber();
  c.incrementRunNumber();
  EXPECT_EQ(2u << 16, c.getCurrentChangeItemId());
  EXPECT_EQ(2u << 16, c.getCurrentTextItemId());
  EXPECT_EQ(3u, c.getCurrentTextOffset());
}

TEST(VChunkerChanges, IdsReachTheirSlotsAndEveryChangeIsCounted) {
  RecordingChunker c;
  c.SOPutChange(10, 1, 2, 3, nullptr);   // no slot
  c.SOPutChange(56, 1, 2, 3, nullptr);   // the empty slot 55
  c.SOPutChange(7, 1, 2, 3, nullptr);    // below the range
  c.SOPutChange(195, 1, 2, 3, nullptr);  // above it
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(4u, c.changes());
  c.SOPutChange(23, 9, 9, 9, nullptr);
  c.SOPutChange(103, 5, 0x100, 0, nullptr);
  c.SOPutChange(103, 5, 0, 0, nullptr);
  c.SOPutChange(193, 2, 17, 4, nullptr);
  EXPECT_EQ((Lines{"EndTabstops", "ParaCharPerLine 5 1", "ParaCharPerLine 5 0", "Locator 2 17 4"}), log());
  EXPECT_EQ(8u, c.changes());
}

TEST(VChunkerChanges, AnEmptySlotCountsLikeAFilledOne) {
  CHANGEITEMMAPtag table = intake_test::recordingTable();
  table.XlCharAttribute = nullptr;
  VChunker c(table);
  c.SOPutChange(8, 1, 1, 0, nullptr);
  EXPECT_EQ(1u, c.getCurrentChangeItemId());
}

TEST(VChunkerChanges, CallsWhoseWorkIsNotBuiltStillFlushAndCount) {
  RecordingChunker c;
  putChars(c, "ab");
  c.SOPutTabStop(nullptr, nullptr);
  EXPECT_EQ((Lines{"Text 2 ab"}), log());
  EXPECT_EQ(2u, c.changes());
}

TEST(VChunkerEmptyCells, RunsWithTheSameStyleWordsMerge) {
  RecordingChunker c;
  c.SOPutEmptyCells(10, 1, 5, 6, nullptr);
  c.SOPutEmptyCells(20, 2, 5, 6, nullptr);  // w2 differs: the run keeps the first
  EXPECT_TRUE(log().empty());
  c.SOPutEmptyCells(4, 0, 5, 7, nullptr);   // w4 differs: a new run
  c.SOPutChange(10, 0, 0, 0, nullptr);
  EXPECT_EQ((Lines{"EmptyCells 30 1 5 6", "EmptyCells 4 0 5 7"}), log());
  EXPECT_EQ(34u, c.getCellCount());
  EXPECT_EQ(3u, c.changes());
}

TEST(VChunkerEmptyCells, ARunIsDeliveredOnceItReachesTheLimit) {
  RecordingChunker c;
  c.SOPutEmptyCells(30000, 0, 1, 1, nullptr);
  c.SOPutEmptyCells(2767, 0, 1, 1, nullptr);
  EXPECT_TRUE(log().empty());
  c.SOPutEmptyCells(1, 0, 1, 1, nullptr);
  EXPECT_EQ((Lines{"EmptyCells 32768 0 1 1"}), log());
  c.SOPutEmptyCells(30000, 0, 1, 1, nullptr);
  c.SOPutEmptyCells(0xFFFF, 0, 1, 1, nullptr);  // the sum passes 16 bits
  EXPECT_EQ((Lines{"EmptyCells 32768 0 1 1", "EmptyCells 65535 0 1 1"}), log());
  c.flushBuffers();
  EXPECT_EQ((Lines{"EmptyCells 32768 0 1 1", "EmptyCells 65535 0 1 1", "EmptyCells 30000 0 1 1"}), log());
  EXPECT_EQ(32768u + 30000u + 65535u, c.getCellCount());
}

TEST(VChunkerEmptyCells, ACharacterAfterBufferedCellsDeliversThemFirst) {
  RecordingChunker c;
  c.SOPutEmptyCells(2, 0, 1, 1, nullptr);
  putChars(c, "a");
  c.flushBuffers();
  EXPECT_EQ((Lines{"EmptyCells 2 0 1 1", "Text 1 a"}), log());
}

TEST(VChunkerPalettes, EntriesArePackedAndAnEmptyPaletteIsDropped) {
  RecordingChunker c;
  c.SOStartPalette(nullptr);
  c.SOEndPalette(nullptr);
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(0u, c.changes());
  c.SOStartPalette(nullptr);
  c.SOPutPaletteEntry(0x11, 0x22, 0x33, nullptr);
  c.SOPutPaletteEntry(0xFF, 0, 0, nullptr);
  c.SOEndPalette(nullptr);
  c.SOStartAlphaPalette(nullptr);
  c.SOPutAlphaPaletteEntry(1, 2, 3, nullptr);
  c.SOEndAlphaPalette(nullptr);
  EXPECT_EQ((Lines{"Palette 3351057 255", "AlphaPalette 1"}), log());
  EXPECT_EQ(2u, c.changes());
}

struct GeometryCase {
  uint32_t imageWidth, tileWidth, tileHeight, bits;
  uint32_t rowSize, padded, rowsPerTile;
};

TEST(VChunkerBitmaps, TileGeometryFollowsRowSizeAndTileHeight) {
  const GeometryCase cases[] = {
      {100, 100, 10, 24, 300, 300, 120},      // 128 rows fit: cut to a multiple of 10
      {100, 100, 200, 24, 300, 300, 200},     // fewer rows fit than a tile has: the tile height
      {9, 9, 1, 1, 2, 4, 9600},
      {10, 10, 7, 4, 5, 8, 4795},
      {33, 33, 7, 16, 66, 68, 560},
      {12800, 12800, 4, 24, 38400, 38400, 1},  // a row of 38,400 bytes: one row a tile
      {200, 100, 16, 8, 100, 100, 16},         // two tiles across: the tile height
      {3, 3, 2, 32, 12, 12, 3200},
  };
  for (const GeometryCase &k : cases) {
    SCOPED_TRACE(k.tileWidth * 100 + k.bits);
    csbmdata g{};
    VChunker::setupBitmapControl(header(k.imageWidth, 50, k.tileWidth, k.tileHeight, k.bits), g);
    EXPECT_EQ(k.rowSize, g.rowSize);
    EXPECT_EQ(k.padded, g.paddedRowSize);
    EXPECT_EQ(k.rowsPerTile, g.rowsPerTile);
    EXPECT_EQ(k.rowsPerTile * k.padded, g.tileSize);
    EXPECT_EQ(k.rowsPerTile, g.tileRows);
  }
}

TEST(VChunkerBitmaps, RowsTooWideForAnyTileEndTheConversion) {
  csbmdata g{};
  // 70,000 bytes a row; cut to 16 bits it would pass as a narrow row.
  EXPECT_EQ(43u, bailCode([&] { VChunker::setupBitmapControl(header(70000, 1, 70000, 1, 8), g); }));
  EXPECT_EQ(43u, bailCode([&] { VChunker::setupBitmapControl(header(200, 1, 100, 0xFFFFFFF, 24), g); }));
}

TEST(VChunkerBitmaps, ScanLinesFillATileAndBreakEightEndsIt) {
  RecordingChunker c;
  // Two tiles across: a tile holds the tile height of rows.
  tagSOBITMAPHEADER h = header(4, 4, 2, 2, 24, SO_BITMAP_REVERSED);
  c.SOPutBitmapHeader(&h, nullptr);
  EXPECT_EQ((Lines{"BitmapHeader 4"}), log());
  ASSERT_EQ(2u, c.getBitmapControl().rowsPerTile);
  const uint8_t row1[] = {1, 2, 3, 4, 5, 6};
  const uint8_t row2[] = {7, 8, 9, 10, 11, 12};
  c.SOPutScanLineData(row1, nullptr);
  c.SOPutScanLineData(row2, nullptr);
  EXPECT_EQ(2u, c.getBitmapControl().rowsStored);
  EXPECT_EQ(43u, bailCode([&] { c.SOPutScanLineData(row1, nullptr); })) << "a third row does not fit the tile";
  EXPECT_EQ(1u, c.SOPutBreak(8, 0, nullptr));
  EXPECT_EQ(0u, c.getBitmapControl().rowsStored);
  // Top-down: the row stored last is at the top; colour bytes reversed.
  // The whole tile goes out, both rows.
  EXPECT_EQ((Lines{"BitmapHeader 4", "Tile 16 2 2"}), log());
  EXPECT_EQ((std::vector<uint8_t>{9, 8, 7, 12, 11, 10, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0}), lastTile());
}

TEST(VChunkerBitmaps, BottomUpRowsAreStoredInArrivalOrder) {
  RecordingChunker c;
  tagSOBITMAPHEADER h = header(1, 2, 1, 2, 8, SO_BITMAP_BOTTOM_UP);
  c.SOPutBitmapHeader(&h, nullptr);
  const uint8_t a[] = {0xAA}, b[] = {0xBB};
  c.SOPutScanLineData(a, nullptr);
  c.SOPutScanLineData(b, nullptr);
  c.SOPutChange(10, 0, 0, 0, nullptr);
  EXPECT_EQ((std::vector<uint8_t>{0xAA, 0, 0, 0, 0xBB, 0, 0, 0}), lastTile());
}

TEST(VChunkerBitmaps, ACharacterAfterTileRowsDeliversTheTileFirst) {
  RecordingChunker c;
  tagSOBITMAPHEADER h = header(1, 4, 1, 4, 8);
  c.SOPutBitmapHeader(&h, nullptr);
  const uint8_t a[] = {1};
  c.SOPutScanLineData(a, nullptr);
  putChars(c, "q");
  c.flushBuffers();
  EXPECT_EQ((Lines{"BitmapHeader 1", "Tile 4 1 1", "Text 1 q"}), log());
}

// The alpha plane sits behind the whole colour plane of the tile buffer; a
// tile goes out as its stored colour rows with their alpha rows right
// behind them, whichever way the rows run.
TEST(VChunkerBitmaps, ATileCarriesItsAlphaRowsBehindItsColourRows) {
  for (uint32_t flags : {0u, uint32_t{SO_BITMAP_BOTTOM_UP}}) {
    SCOPED_TRACE(flags);
    RecordingChunker c;
    tagSOBITMAPHEADER h = header(1, 3, 1, 3, 8, flags);
    c.SOPutBitmapHeader(&h, nullptr);
    const uint8_t a[] = {0xA1}, b[] = {0xB1}, alphaA[] = {0x0A}, alphaB[] = {0x0B};
    c.SOPutScanLineDataWithAlpha(a, alphaA, 1, nullptr);
    c.SOPutScanLineDataWithAlpha(b, alphaB, 1, nullptr);
    c.flushBuffers();
    EXPECT_EQ((Lines{"BitmapHeader 1", "Tile 16 1 2"}), log());
    std::vector<uint8_t> expected = flags != 0 ? std::vector<uint8_t>{0xA1, 0, 0, 0, 0xB1, 0, 0, 0,  //
                                                                      0x0A, 0, 0, 0, 0x0B, 0, 0, 0}
                                               : std::vector<uint8_t>{0xB1, 0, 0, 0, 0xA1, 0, 0, 0,  //
                                                                      0x0B, 0, 0, 0, 0x0A, 0, 0, 0};
    EXPECT_EQ(expected, lastTile());
  }
}

TEST(VChunkerBitmaps, AlphaRowsCountApartFromColourRows) {
  RecordingChunker c;
  tagSOBITMAPHEADER h = header(2, 1, 1, 1, 8);
  c.SOPutBitmapHeader(&h, nullptr);
  const uint8_t a[] = {5};
  c.SOPutScanLineData(a, nullptr);
  c.SOPutAlphaScanLineData(a, nullptr);
  EXPECT_EQ(1u, c.getBitmapControl().alphaRowsStored);
  EXPECT_EQ(43u, bailCode([&] { c.SOPutAlphaScanLineData(a, nullptr); }));
  EXPECT_EQ(1u, c.SOPutBreak(8, 0, nullptr));
  EXPECT_EQ(0u, c.getBitmapControl().alphaRowsStored);
}

TEST(VChunkerQueries, InfoAndBailOut) {
  RecordingChunker c;
  c.setCharacterSpacing(0x12345);
  uint32_t out = 0;
  c.SOGetInfo(3, &out, nullptr);
  EXPECT_EQ(0x12345u, out);
  out = 7;
  c.SOGetInfo(9, &out, nullptr);
  EXPECT_EQ(7u, out);
  c.SOGetInfo(1, nullptr, nullptr);
  EXPECT_EQ(36u, bailCode([&] { c.SOBailOut(5, nullptr); }));
}

}  // namespace
