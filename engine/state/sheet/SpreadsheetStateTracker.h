// The position of the current cell of a worksheet, what is known about its
// rows and columns, the cell background, and the compression of empty
// cells.  Cells arrive in reading order (row after row in a row-major sheet,
// column after column in a column-major one) without coordinates.  A run of
// empty cells of one style along a line becomes one cell with a span; an
// empty cell that repeats the empty cell of the line before (same place,
// same span, same style) deepens that cell instead of being written again.
// Cells stay open until no later line can deepen them, then go to the
// writer attached to their row (or column).
//
// Below, a line is a row of a row-major sheet or a column of a
// column-major one; a cell's position is its place along the line, its span
// its count along the line and its depth its count across lines.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/QuorChunker.h"
#include "engine/state/sheet/LineInfo.h"
#include "engine/state/trackers/SpreadsheetState.h"
#include "util/ArrayList.h"

class CellStyleEditor;
class ChunkerStateTracker;
class ContextStack;
class NodeReference;
class SsCell;

class SpreadsheetStateTracker : public QuorChunkerComponent, public SpreadsheetState {
 public:
  // The highest row or column index a sheet may use.
  static constexpr int32_t MAX_SS_ROW_COUNT = 65536;

  explicit SpreadsheetStateTracker(ChunkerStateTracker &owner);
  // Same owner, nothing else.
  SpreadsheetStateTracker(const SpreadsheetStateTracker &other);
  ~SpreadsheetStateTracker() override;
  SpreadsheetStateTracker &operator=(const SpreadsheetStateTracker &) = delete;

  int32_t getRowCount() const { return rowCount_; }
  void setRowCount(int32_t count) { rowCount_ = count; }
  int32_t getColumnCount() const { return columnCount_; }
  void setColumnCount(int32_t count) { columnCount_ = count; }
  int32_t getCurrentRow() const { return currentRow_; }
  void setCurrentRow(int32_t row) { currentRow_ = row; }
  int32_t getCurrentColumn() const { return currentColumn_; }
  void setCurrentColumn(int32_t column) { currentColumn_ = column; }
  int32_t getRowInfoCount() const { return rowInfos_.size(); }
  int32_t getColumnInfoCount() const { return columnInfos_.size(); }

  // Made for every missing index up to this one.  Above MAX_SS_ROW_COUNT:
  // Exception 0xC1020005; negative: Exception 0xC1020007.
  RowInfo &getRowInfo(int32_t index);
  ColumnInfo &getColumnInfo(int32_t index);
  // Null for an index never asked for.
  RowInfo *findRowInfo(int32_t index) const;
  ColumnInfo *findColumnInfo(int32_t index) const;

  // The next cell style takes a changed background.
  uint32_t getCellBackColor() const { return backColor_; }
  void setCellBackColor(uint32_t color);
  int32_t getCellPattern() const { return pattern_; }
  int32_t getCellPatternPercentage() const { return patternPercentage_; }
  void setCellPattern(int32_t pattern, int32_t percentage);
  // Made on first use after a change; null when no brush can be made.
  NodeReference *getCellBrush() override;
  // The indexes of the columns and rows marked hidden, in index order.
  void getHiddenColumns(DataBuffer<uint32_t> &numbers) override;
  void getHiddenRows(DataBuffer<uint32_t> &numbers) override;

  // Around the creation of every ss.cell node.
  void beforeCellNodeCreated() override;
  void cellNodeCreated(SsCell &cell) override;

  // Ends the current cell: its style and inline format are settled, and it
  // joins the line (or the run of empty cells it continues).
  void finishCell();
  void finishRow();
  void finishColumn();
  // The last line ends and every cell still open goes to the writer.
  void finishSheet() override;
  // The sheet changes its layout: the cells so far end the sheet they were
  // made in, and the next one starts the new sheet's first line.  The rows
  // and columns keep what was said of them, not their nodes.
  void restartSheet();

  // The cell being filled, or null.
  SsCell *getCurrentCell() const { return current_.cell; }
  bool isRowMajor() const;

 private:
  struct Entry {
    SsCell *cell;
    int32_t row;     // 1-based
    int32_t column;  // 1-based
  };

  ContextStack &stack() const;
  CellStyleEditor *cellStyleEditor() const;
  int32_t position(const Entry &entry, bool rowMajor) const;
  static uint64_t span(const SsCell &cell, bool rowMajor);
  static uint64_t depth(const SsCell &cell, bool rowMajor);
  static void setSpan(SsCell &cell, bool rowMajor, uint64_t value);
  static void setDepth(SsCell &cell, bool rowMajor, uint64_t value);
  // The same line procedure for rows and columns.
  void finishLine(bool rowMajor);
  void lengthenSpans(bool rowMajor);
  void attachLine(XNode *lineNode, bool rowMajor);
  void updateOpenSpans(bool rowMajor);
  void markSheetStarted();

  ChunkerStateTracker &owner_;
  int32_t currentRow_ = -1;
  int32_t currentColumn_ = -1;
  int32_t rowCount_ = -1;
  int32_t columnCount_ = -1;
  ArrayList<RowInfo *> rowInfos_;
  ArrayList<ColumnInfo *> columnInfos_;
  uint32_t backColor_ = 0xFFFFFFFFu;
  int32_t pattern_ = 0;
  int32_t patternPercentage_ = 0;
  NodeReference *cellBrush_ = nullptr;
  Entry current_{nullptr, -1, -1};
  Entry pending_{nullptr, -1, -1};
  std::vector<Entry> openSpans_;
  std::vector<Entry> line_;
};
