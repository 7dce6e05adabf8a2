// The spreadsheet state on a live engine: cells placed by reading order,
// empty runs merged along a line and deepened across lines, rows and
// columns described, and the limits of the sheet.
#include "engine/state/sheet/SpreadsheetStateTracker.h"

#include <gtest/gtest.h>

#include "engine/state/trackers/ChunkerStateTracker.h"
#include "tests/engine/state/sheet/LiveSheet.h"
#include "util/Exception.h"

namespace {

using sheettest::ATTR_COL;
using sheettest::ATTR_COL_COUNT;
using sheettest::ATTR_COL_NAME;
using sheettest::ATTR_CELL_STYLE;
using sheettest::ATTR_HEIGHT;
using sheettest::ATTR_LINE_INDEX_COL;
using sheettest::ATTR_LINE_INDEX_ROW;
using sheettest::ATTR_ROW;
using sheettest::ATTR_ROW_COUNT;
using sheettest::ATTR_WIDTH;
using sheettest::Element;

class SheetTracker : public sheettest::LiveSheet {
 protected:
  SpreadsheetStateTracker &sheet() {
    ChunkerStateTracker *state = stack().getChunkerStateTracker();
    EXPECT_NE(nullptr, state);
    auto *tracker = dynamic_cast<SpreadsheetStateTracker *>(state->getSpreadsheetStateTracker());
    EXPECT_NE(nullptr, tracker);
    return *tracker;
  }
  static std::vector<const Element *> rows(const Element &tree) { return tree.all(SsDataRow::NODE_INFO); }
};

TEST_F(SheetTracker, EmptyCellsOfOneStyleMergeAlongTheRow) {
  columns({1440, 1440, 1440, 1440});
  textCell("K1");
  emptyCell();  // K2, style S
  emptyCell();  // K3, style S: joins K2
  emptyCell();  // K4 ...
  XlCellWrap(engine, 1);  // ... with a style of its own, T
  auto tree = finish();

  ASSERT_EQ(1u, rows(*tree).size()) << dump;
  auto cells = rows(*tree)[0]->childrenOf(SsCell::NODE_INFO);
  ASSERT_EQ(3u, cells.size()) << dump;
  EXPECT_EQ("K1", cells[0]->allText());
  EXPECT_FALSE(cells[0]->has(ATTR_COL_COUNT));
  EXPECT_EQ(2, cells[1]->number(ATTR_COL_COUNT));
  EXPECT_FALSE(cells[2]->has(ATTR_COL_COUNT));
  ASSERT_TRUE(cells[1]->has(ATTR_CELL_STYLE) && cells[2]->has(ATTR_CELL_STYLE)) << dump;
  EXPECT_NE(*cells[1]->attr(ATTR_CELL_STYLE), *cells[2]->attr(ATTR_CELL_STYLE));
  // Every cell names its column description and its row.
  for (const Element *cell : cells) {
    EXPECT_EQ(SsCol::NODE_INFO.elementId, cell->target(ATTR_COL)) << dump;
    EXPECT_EQ(SsDataRow::NODE_INFO.elementId, cell->target(ATTR_ROW)) << dump;
  }
}

TEST_F(SheetTracker, AnEmptyCellRepeatedBelowDeepensTheCellAbove) {
  columns({1440});
  emptyCell();
  emptyCell();
  auto tree = finish();
  ASSERT_EQ(1u, rows(*tree).size()) << dump;
  auto cells = tree->all(SsCell::NODE_INFO);
  ASSERT_EQ(1u, cells.size()) << dump;
  EXPECT_EQ(2, cells[0]->number(ATTR_ROW_COUNT));
  EXPECT_EQ(1, rows(*tree)[0]->number(ATTR_LINE_INDEX_ROW));
}

TEST_F(SheetTracker, ContentBelowAnEmptyCellEndsIt) {
  columns({1440});
  emptyCell();
  textCell("below");
  auto tree = finish();
  auto lines = rows(*tree);
  ASSERT_EQ(2u, lines.size()) << dump;
  auto first = lines[0]->childrenOf(SsCell::NODE_INFO);
  auto second = lines[1]->childrenOf(SsCell::NODE_INFO);
  ASSERT_EQ(1u, first.size());
  ASSERT_EQ(1u, second.size());
  EXPECT_FALSE(first[0]->has(ATTR_ROW_COUNT));
  EXPECT_EQ("below", second[0]->allText());
  EXPECT_EQ(2, lines[1]->number(ATTR_LINE_INDEX_ROW));
}

TEST_F(SheetTracker, ANarrowerEmptyCellBelowAMergedRunEndsTheRun) {
  columns({1440, 1440});
  emptyCell(2);
  emptyCell();
  textCell("x");
  emptyCell(2);
  auto tree = finish();
  auto lines = rows(*tree);
  ASSERT_EQ(3u, lines.size()) << dump;
  auto first = lines[0]->childrenOf(SsCell::NODE_INFO);
  ASSERT_EQ(1u, first.size());
  EXPECT_EQ(2, first[0]->number(ATTR_COL_COUNT));
  EXPECT_FALSE(first[0]->has(ATTR_ROW_COUNT));
  EXPECT_EQ(2u, lines[1]->childrenOf(SsCell::NODE_INFO).size());
}

TEST_F(SheetTracker, EqualRunsOfSeveralLinesBecomeOneCell) {
  columns({1440, 1440, 1440});
  for (int row = 0; row < 3; ++row) {
    textCell("a");
    emptyCell(2);
  }
  auto tree = finish();
  auto cells = tree->all(SsCell::NODE_INFO);
  ASSERT_EQ(4u, cells.size()) << dump;
  EXPECT_EQ(2, cells[1]->number(ATTR_COL_COUNT));
  EXPECT_EQ(3, cells[1]->number(ATTR_ROW_COUNT));
  EXPECT_EQ(3u, rows(*tree).size());
}

TEST_F(SheetTracker, ColumnMajorSheetsHoldTheirCellsInColumns) {
  XlCellLayout(engine, 1, 2);
  textCell("A1");
  textCell("A2");
  textCell("B1");
  emptyCell();
  auto tree = finish();
  ASSERT_EQ(1u, tree->all(SsColMajorWorksheet::NODE_INFO).size()) << dump;
  EXPECT_TRUE(tree->all(SsWorksheet::NODE_INFO).empty());
  auto columnsWritten = tree->all(SsDataCol::NODE_INFO);
  ASSERT_EQ(2u, columnsWritten.size()) << dump;
  auto first = columnsWritten[0]->childrenOf(SsCell::NODE_INFO);
  ASSERT_EQ(2u, first.size());
  EXPECT_EQ("A1", first[0]->allText());
  EXPECT_EQ("A2", first[1]->allText());
  EXPECT_EQ(SsRow::NODE_INFO.elementId, first[0]->target(ATTR_ROW));
  EXPECT_EQ(SsDataCol::NODE_INFO.elementId, first[0]->target(ATTR_COL));
  EXPECT_EQ(2, columnsWritten[1]->number(ATTR_LINE_INDEX_COL));
  EXPECT_EQ(2u, tree->all(SsRow::NODE_INFO).size());
  EXPECT_TRUE(tree->all(SsDataRow::NODE_INFO).empty());
}

TEST_F(SheetTracker, ColumnsAreAlwaysDescribedWithWidthAndName) {
  // The second column's width is never given.
  columns({2880, 0xFFFFFFFFu});
  XlRowHeight(engine, 0, 720);
  textCell("a");
  textCell("b");
  textCell("c");
  auto tree = finish();
  auto described = tree->all(SsCol::NODE_INFO);
  ASSERT_EQ(2u, described.size()) << dump;
  for (const Element *column : described) {
    EXPECT_TRUE(column->has(ATTR_WIDTH));
    EXPECT_TRUE(column->has(ATTR_COL_NAME));
  }
  EXPECT_NE(*described[0]->attr(ATTR_WIDTH), *described[1]->attr(ATTR_WIDTH));
  auto lines = rows(*tree);
  ASSERT_EQ(2u, lines.size()) << dump;
  EXPECT_TRUE(lines[0]->has(ATTR_HEIGHT));
  EXPECT_FALSE(lines[1]->has(ATTR_HEIGHT));
}

TEST_F(SheetTracker, RowAndColumnIndexesStopAtTheSheetLimit) {
  SpreadsheetStateTracker &tracker = sheet();
  EXPECT_EQ(65536, tracker.getRowInfo(65536).getIndex());
  EXPECT_EQ(65537, tracker.getRowInfoCount());
  struct Case {
    bool rows;
    int32_t index;
    uint32_t code;
  } cases[] = {{true, 65537, 0xC1020005u}, {false, 65537, 0xC1020005u}, {true, -1, 0xC1020007u}, {false, -1, 0xC1020007u}};
  for (const Case &c : cases) {
    try {
      if (c.rows) {
        tracker.getRowInfo(c.index);
      } else {
        tracker.getColumnInfo(c.index);
      }
      ADD_FAILURE() << "no error for " << c.index;
    } catch (const Exception &e) {
      EXPECT_EQ(c.code, e.getCode()) << c.index;
      if (c.code == 0xC1020005u) {
        EXPECT_NE(nullptr, std::strstr(e.getMessageText(), c.rows ? "Spreadsheet row count exceeds maximum"
                                                                    : "Spreadsheet column count exceeds maximum"));
      }
    }
  }
  EXPECT_EQ(65537, tracker.getRowInfoCount());
  EXPECT_EQ(0, tracker.getColumnInfoCount());
}

TEST_F(SheetTracker, AChangedBackgroundGivesTheNextStyleANewBrush) {
  SpreadsheetStateTracker &tracker = sheet();
  // Without a pattern the cell has the null brush, whatever its colour.
  NodeReference *none = tracker.getCellBrush();
  EXPECT_EQ(none, tracker.getCellBrush());
  tracker.setCellBackColor(0x0000FF);
  EXPECT_EQ(none, tracker.getCellBrush());
  tracker.setCellPattern(2, 50);
  EXPECT_EQ(2, tracker.getCellPattern());
  NodeReference *hatched = tracker.getCellBrush();
  ASSERT_NE(nullptr, hatched);
  EXPECT_NE(none, hatched);
  EXPECT_EQ(hatched, tracker.getCellBrush());
  tracker.setCellBackColor(0x00FF00);
  EXPECT_NE(hatched, tracker.getCellBrush());
}

TEST_F(SheetTracker, NothingToFinishDoesNothing) {
  SpreadsheetStateTracker &tracker = sheet();
  tracker.finishCell();
  tracker.finishRow();
  tracker.finishColumn();
  tracker.finishSheet();
  EXPECT_EQ(-1, tracker.getCurrentRow());
  EXPECT_EQ(-1, tracker.getCurrentColumn());
}

}  // namespace
