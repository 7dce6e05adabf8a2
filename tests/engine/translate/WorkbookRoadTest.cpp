// The workbook sample and short sheet scripts replayed through the engine:
// every call reaches a built routine, and the sheets hold the cells,
// formats, rows, columns and views the stream describes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/QuorChunker.h"
#include "tests/engine/chunker/EngineSupport.h"
#include "tests/engine/state/sheet/LiveSheet.h"
#include "util/Exception.h"

namespace {

namespace fs = std::filesystem;
using sheettest::Element;

const std::string SAMPLES = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "samples";

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replays a script through a fresh engine until the document is complete
// or a read fails; answers the failing read's status (0 when none).
struct Replay {
  explicit Replay(const std::string &script) : session(script) {
    if (session.filter == nullptr) return;
    open = engine.componentOpen(nullptr, session.filter, 0, 0);
    for (int reads = 0; open == 0 && reads < 1000 && !engine.isDocumentComplete(); ++reads) {
      try {
        status = engine.componentRead(session.filter, session.xo);
      } catch (const Exception &e) {
        error = e.getMessageText();
        status = e.getCode();
      }
      if (status != 0) break;
    }
    dump = engine_test::dumpTree(session.xo);
    tree = sheettest::parseDump(dump);
  }
  engine_test::Session session;
  QuorChunker engine;
  uint32_t open = 0;
  uint32_t status = 0;
  std::string error;
  std::string dump;
  std::unique_ptr<Element> tree;
};

TEST(WorkbookRoad, TheSampleReachesOnlyBuiltRoutines) {
  Replay replay(readFile(SAMPLES + "/workbook.so.txt"));
  ASSERT_NE(nullptr, replay.session.filter);
  EXPECT_EQ(0u, replay.status) << replay.error << " after call " << FLTGetCallCount(replay.session.filter);
  EXPECT_TRUE(replay.engine.isDocumentComplete());
  EXPECT_EQ(0u, replay.engine.getUnbuiltCallCount());
  EXPECT_EQ(0u, replay.engine.getDroppedTextCount());
  const Element &tree = *replay.tree;
  auto sheets = tree.all(SsWorksheet::NODE_INFO);
  ASSERT_EQ(2u, sheets.size()) << replay.dump;
  ASSERT_TRUE(sheets[0]->has(0x32010012) && sheets[1]->has(0x32010012)) << replay.dump;
  EXPECT_EQ("string \"Sales\"", *sheets[0]->attr(0x32010012));
  EXPECT_EQ("string \"Notes\"", *sheets[1]->attr(0x32010012));
  EXPECT_EQ(2415019, tree.all(SsWorkbook::NODE_INFO).at(0)->number(0x40010002));

  // Sales: a header row, two rows of values and one empty cell spanning the
  // last two rows.
  auto rows = sheets[0]->all(SsDataRow::NODE_INFO);
  ASSERT_EQ(4u, rows.size()) << replay.dump;
  EXPECT_EQ("ItemPriceCodeSold on", rows[0]->allText());
  EXPECT_TRUE(rows[0]->has(sheettest::ATTR_HEIGHT));
  auto values = rows[1]->childrenOf(SsCell::NODE_INFO);
  ASSERT_EQ(4u, values.size());
  for (size_t i = 1; i < values.size(); ++i) EXPECT_TRUE(values[i]->has(sheettest::ATTR_FLOAT_VALUE)) << i;
  auto spanning = rows[3]->childrenOf(SsCell::NODE_INFO);
  ASSERT_EQ(1u, spanning.size());
  EXPECT_EQ(4, spanning[0]->number(sheettest::ATTR_COL_COUNT));
  EXPECT_EQ(2, spanning[0]->number(sheettest::ATTR_ROW_COUNT));
  auto columns = sheets[0]->all(SsCol::NODE_INFO);
  ASSERT_EQ(4u, columns.size());
  EXPECT_EQ("string \"Price\"", *columns[1]->attr(sheettest::ATTR_COL_NAME));
  auto view = sheets[0]->all(SsView::NODE_INFO);
  ASSERT_EQ(1u, view.size());
  EXPECT_TRUE(view[0]->has(0x4D01002F));  // the hidden column
  const Element *props = view[0]->all(SsViewProps::NODE_INFO).at(0);
  EXPECT_EQ(1, props->number(0x40010004));
  EXPECT_EQ(1, props->number(0x40010005));

  // Each value format is written once and named by its cell's style.
  std::string formats;
  for (const Element *code : tree.all(SsNumberFormatCode::NODE_INFO)) formats += *code->attr(0x32010007) + ";";
  for (const Element *code : tree.all(SsDateFormatCode::NODE_INFO)) formats += *code->attr(0x32010006) + ";";
  for (const char *expected : {"\"$#,###,###,###,##0.00\"", "\"($#,###,###,###,##0.00)\"", "\"$############0.00\"",
                               "\"[Boolean]\"", "\"mm-dd-yyyy\""}) {
    EXPECT_NE(std::string::npos, formats.find(expected)) << expected << " in " << formats;
  }

  // Notes: no grid and no headers, the second row hidden.
  auto notes = sheets[1]->all(SsView::NODE_INFO);
  ASSERT_EQ(1u, notes.size());
  EXPECT_TRUE(notes[0]->has(0x4D010030));
  EXPECT_EQ(1, notes[0]->all(SsViewProps::NODE_INFO).at(0)->number(0x2A010019));
}

// A sheet of four columns: a text cell, two empty cells of one style and
// one of another; then two rows of one empty cell each.
TEST(WorkbookRoad, EmptyCellsMergeAlongAndAcrossRows) {
  Replay replay(
      sheettest::sheetScript(4) +
      "SOBeginTextCell 0 0 0\n"
      "SOPutStringA \"K1\" 2\n"
      "SOPutEmptyCells 1 0 0 0\n"
      "SOPutEmptyCells 1 0 0 0\n"
      "SOPutChange 84 2415019 0 0\n"  // delivers the run before the next one
      "SOPutEmptyCells 1 0 0 0\n"
      "SOPutChange 150 1 0 0\n"  // K4 wraps its text: a style of its own
      "SOPutBreak 3 0\n" +
      sheettest::sheetScript(1) +
      "SOPutEmptyCells 1 0 0 0\n"
      "SOPutChange 145 0 360 0\n"
      "SOPutEmptyCells 1 0 0 0\n"
      "SOPutBreak 2 0\n");
  ASSERT_EQ(0u, replay.status) << replay.error;
  EXPECT_EQ(0u, replay.engine.getUnbuiltCallCount());
  EXPECT_EQ(0u, replay.engine.getDroppedTextCount());
  auto sheets = replay.tree->all(SsWorksheet::NODE_INFO);
  ASSERT_EQ(2u, sheets.size()) << replay.dump;
  auto first = sheets[0]->all(SsCell::NODE_INFO);
  ASSERT_EQ(3u, first.size()) << replay.dump;
  EXPECT_EQ("K1", first[0]->allText());
  EXPECT_EQ(2, first[1]->number(sheettest::ATTR_COL_COUNT));
  EXPECT_FALSE(first[2]->has(sheettest::ATTR_COL_COUNT));
  EXPECT_NE(*first[1]->attr(sheettest::ATTR_CELL_STYLE), *first[2]->attr(sheettest::ATTR_CELL_STYLE));
  auto rows = sheets[1]->all(SsDataRow::NODE_INFO);
  ASSERT_EQ(1u, rows.size()) << replay.dump;
  auto second = sheets[1]->all(SsCell::NODE_INFO);
  ASSERT_EQ(1u, second.size());
  EXPECT_EQ(2, second[0]->number(sheettest::ATTR_ROW_COUNT));
}

// The intake joins consecutive runs of empty cells, so a run reaches past
// the end of a line: it goes on in the next lines.
TEST(WorkbookRoad, ARunOfEmptyCellsLongerThanTheLineGoesOnBelow) {
  Replay replay(
      sheettest::sheetScript(4) +
      "SOBeginTextCell 0 0 0\n"
      "SOPutStringA \"a\" 1\n"
      "SOPutEmptyCells 3 0 0 0\n"   // the rest of the first row
      "SOPutEmptyCells 4 0 0 0\n"   // two rows more, joined with it
      "SOPutEmptyCells 4 0 0 0\n"
      "SOPutEmptyCells 2 0 0 0\n"   // half of the fourth row
      "SOBeginTextCell 0 0 0\n"
      "SOPutStringA \"b\" 1\n"
      "SOPutBreak 2 0\n");
  ASSERT_EQ(0u, replay.status) << replay.error;
  auto rows = replay.tree->all(SsDataRow::NODE_INFO);
  ASSERT_EQ(3u, rows.size()) << replay.dump;
  auto first = rows[0]->childrenOf(SsCell::NODE_INFO);
  ASSERT_EQ(2u, first.size()) << replay.dump;
  EXPECT_EQ(3, first[1]->number(sheettest::ATTR_COL_COUNT));
  EXPECT_FALSE(first[1]->has(sheettest::ATTR_ROW_COUNT));
  auto second = rows[1]->childrenOf(SsCell::NODE_INFO);
  ASSERT_EQ(1u, second.size());
  EXPECT_EQ(4, second[0]->number(sheettest::ATTR_COL_COUNT));
  EXPECT_EQ(2, second[0]->number(sheettest::ATTR_ROW_COUNT));
  EXPECT_EQ(4, rows[2]->number(sheettest::ATTR_LINE_INDEX_ROW));
  auto last = rows[2]->childrenOf(SsCell::NODE_INFO);
  ASSERT_EQ(2u, last.size());
  EXPECT_EQ(2, last[0]->number(sheettest::ATTR_COL_COUNT));
  EXPECT_EQ("b", last[1]->allText());
}

// A column-major sheet reaches row index 65536 (counted from 0) with one
// run of empty cells; the next row is beyond the sheet.
std::string tallColumn(int cellsAfterRun) {
  std::string script =
      "SOPutSectionInfo 1 0 0\n"
      "SOCellLayoutInfo CELLLAYOUT{layout=1 rowsPerColumn=70000}\n"
      "SOBeginTextCell 0 0 0\n"
      "SOPutStringA \"top\" 3\n"
      "SOPutEmptyCells 65535 0 0 0\n";
  for (int i = 0; i < cellsAfterRun; ++i) script += "SOBeginTextCell 0 0 0\nSOPutStringA \"x\" 1\n";
  return script + "SOPutBreak 2 0\n";
}

TEST(WorkbookRoad, RowIndex65536IsTheLastOne) {
  Replay fits(tallColumn(1));
  EXPECT_EQ(0u, fits.status) << fits.error;
  EXPECT_TRUE(fits.engine.isDocumentComplete());
  auto cells = fits.tree->all(SsCell::NODE_INFO);
  ASSERT_EQ(3u, cells.size());
  EXPECT_EQ(65535, cells[1]->number(sheettest::ATTR_ROW_COUNT));

  Replay beyond(tallColumn(2));
  EXPECT_EQ(0xC1020005u, beyond.status);
  EXPECT_NE(std::string::npos, beyond.error.find("Spreadsheet row count exceeds maximum")) << beyond.error;
}

// In a column-major sheet the columns hold the cells, with their names and
// widths, and the rows are described apart.
TEST(WorkbookRoad, ColumnMajorColumnsCarryTheirNames) {
  Replay replay(
      "SOPutSectionInfo 1 0 0\n"
      "SOCellLayoutInfo CELLLAYOUT{layout=1 rowsPerColumn=2}\n"
      "SOStartColumnInfo\n"
      "SOPutColumnInfo COLUMN{width=2880 name=\"Left\"}\n"
      "SOPutColumnInfo COLUMN{width=1440 name=\"Right\"}\n"
      "SOEndColumnInfo\n"
      "SOBeginTextCell 0 0 0\nSOPutStringA \"a\" 1\n"
      "SOPutChange 145 0 720 0\n"
      "SOBeginTextCell 0 0 0\nSOPutStringA \"b\" 1\n"
      "SOBeginTextCell 0 0 0\nSOPutStringA \"c\" 1\n"
      "SOPutEmptyCells 1 0 0 0\n"
      "SOPutBreak 2 0\n");
  ASSERT_EQ(0u, replay.status) << replay.error;
  EXPECT_EQ(0u, replay.engine.getUnbuiltCallCount());
  auto columns = replay.tree->all(SsDataCol::NODE_INFO);
  ASSERT_EQ(2u, columns.size()) << replay.dump;
  EXPECT_EQ("string \"Left\"", *columns[0]->attr(sheettest::ATTR_COL_NAME));
  EXPECT_EQ("string \"Right\"", *columns[1]->attr(sheettest::ATTR_COL_NAME));
  EXPECT_NE(*columns[0]->attr(sheettest::ATTR_WIDTH), *columns[1]->attr(sheettest::ATTR_WIDTH));
  EXPECT_EQ("ab", columns[0]->allText());
  EXPECT_EQ("c", columns[1]->allText());
  EXPECT_EQ(2u, replay.tree->all(SsRow::NODE_INFO).size()) << replay.dump;
}

// A layout the engine does not know leaves the sheet row-major.
TEST(WorkbookRoad, AnUnknownCellLayoutIsNotFatal) {
  Replay replay(
      "SOPutSectionInfo 1 0 0\n"
      "SOCellLayoutInfo CELLLAYOUT{layout=7 rowsPerColumn=3}\n"
      "SOBeginTextCell 0 0 0\n"
      "SOPutStringA \"kept\" 4\n"
      "SOPutBreak 2 0\n");
  EXPECT_EQ(0u, replay.status) << replay.error;
  EXPECT_TRUE(replay.engine.isDocumentComplete());
  EXPECT_EQ(1u, replay.tree->all(SsWorksheet::NODE_INFO).size()) << replay.dump;
  EXPECT_EQ("kept", replay.tree->all(SsCell::NODE_INFO).at(0)->allText());
}

}  // namespace
