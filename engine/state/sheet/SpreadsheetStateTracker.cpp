#include "engine/state/sheet/SpreadsheetStateTracker.h"

#include <memory>

#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "util/Exception.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"

namespace {

QuorChunker &chunkerOf(ChunkerStateTracker &owner) {
  ChunkerContextStack *stack = dynamic_cast<ChunkerContextStack *>(&owner.getServices().getContextStack());
  if (stack == nullptr) throw QelErrException(15, "Spreadsheet state needs the engine's context stack");
  return stack->getChunker();
}

bool hasContent(const SsCell &cell) { return cell.getChildCount() > 0 || cell.isFloatValueSet(); }

// Made for every missing index up to this one.
template <class Info>
Info &infoAt(ArrayList<Info *> &infos, ContextStack &stack, int32_t index, const char *tooMany) {
  if (index > SpreadsheetStateTracker::MAX_SS_ROW_COUNT) throw Exception(QUOR_ERR_MISSING, tooMany);
  // A negative index is refused by the list itself, before anything is made.
  if (index < 0) return *infos.get(index);
  while (infos.size() <= index) {
    std::unique_ptr<Info> info(new Info(stack, infos.size()));
    infos.add(info.get());
    info.release();
  }
  return *infos.get(index);
}

template <class Info>
Info *findInfo(const ArrayList<Info *> &infos, int32_t index) {
  return index >= 0 && index < infos.size() ? infos.get(index) : nullptr;
}

template <class Info>
void deleteAll(ArrayList<Info *> &infos) {
  for (int32_t i = 0; i < infos.size(); ++i) delete infos.get(i);
  infos.clear();
}

void releaseToWriter(SsCell &cell) {
  if (!cell.isProducerReleased()) cell.producerRelease();
}

}  // namespace

SpreadsheetStateTracker::SpreadsheetStateTracker(ChunkerStateTracker &owner)
    : QuorChunkerComponent(chunkerOf(owner)), owner_(owner) {}

SpreadsheetStateTracker::SpreadsheetStateTracker(const SpreadsheetStateTracker &other)
    : QuorChunkerComponent(other.getChunker()), owner_(other.owner_) {}

SpreadsheetStateTracker::~SpreadsheetStateTracker() {
  // Cells of a line that never ended (a conversion given up half way) have
  // joined no row, so nothing else owns them.  The cell being filled is its
  // context's; cells of the open spans are in the tree.
  for (const Entry &entry : line_) {
    if (entry.cell != nullptr && !entry.cell->isNodeAttached()) delete entry.cell;
  }
  if (pending_.cell != nullptr && !pending_.cell->isNodeAttached()) delete pending_.cell;
  deleteAll(rowInfos_);
  deleteAll(columnInfos_);
}

ContextStack &SpreadsheetStateTracker::stack() const { return owner_.getServices().getContextStack(); }

CellStyleEditor *SpreadsheetStateTracker::cellStyleEditor() const { return &owner_.getCellStyleEditor(); }

bool SpreadsheetStateTracker::isRowMajor() const {
  return stack().isContextStarted(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION) != 0;
}

RowInfo &SpreadsheetStateTracker::getRowInfo(int32_t index) {
  return infoAt(rowInfos_, stack(), index, "Spreadsheet row count exceeds maximum");
}

ColumnInfo &SpreadsheetStateTracker::getColumnInfo(int32_t index) {
  return infoAt(columnInfos_, stack(), index, "Spreadsheet column count exceeds maximum");
}

RowInfo *SpreadsheetStateTracker::findRowInfo(int32_t index) const { return findInfo(rowInfos_, index); }

ColumnInfo *SpreadsheetStateTracker::findColumnInfo(int32_t index) const { return findInfo(columnInfos_, index); }

template <class Info>
void collectHidden(const ArrayList<Info *> &infos, DataBuffer<uint32_t> &numbers) {
  for (int32_t i = 0; i < infos.size(); ++i) {
    if (infos.get(i)->isHidden()) numbers.append(static_cast<uint32_t>(infos.get(i)->getIndex()));
  }
}

void SpreadsheetStateTracker::getHiddenColumns(DataBuffer<uint32_t> &numbers) { collectHidden(columnInfos_, numbers); }

void SpreadsheetStateTracker::getHiddenRows(DataBuffer<uint32_t> &numbers) { collectHidden(rowInfos_, numbers); }

// Cell background.

void SpreadsheetStateTracker::setCellBackColor(uint32_t color) {
  backColor_ = color;
  cellBrush_ = nullptr;
  if (CellStyleEditor *editor = cellStyleEditor()) editor->editStyle();
}

void SpreadsheetStateTracker::setCellPattern(int32_t pattern, int32_t percentage) {
  pattern_ = pattern;
  patternPercentage_ = percentage;
  cellBrush_ = nullptr;
  if (CellStyleEditor *editor = cellStyleEditor()) editor->editStyle();
}

NodeReference *SpreadsheetStateTracker::getCellBrush() {
  if (cellBrush_ == nullptr) {
    BrushFactory *brushes = getChunker().getBrushFactory();
    if (brushes != nullptr) cellBrush_ = brushes->createHatchBrush(0xFFFFFFFFu, backColor_, pattern_, patternPercentage_);
  }
  return cellBrush_;
}

// Cells.

void SpreadsheetStateTracker::beforeCellNodeCreated() {
  if (isRowMajor()) {
    if (currentColumn_ + 1 >= columnCount_) finishRow();
  } else if (currentRow_ + 1 >= rowCount_) {
    finishColumn();
  }
}

void SpreadsheetStateTracker::cellNodeCreated(SsCell &cell) {
  if (isRowMajor()) {
    ++currentColumn_;
    if (currentRow_ == -1) currentRow_ = 0;
    if (XNode *column = getColumnInfo(currentColumn_).getColumnNode()) cell.setCol(column->makeNodeReference());
  } else {
    ++currentRow_;
    if (currentColumn_ == -1) currentColumn_ = 0;
    if (XNode *row = getRowInfo(currentRow_).getRowNode()) cell.setRow(row->makeNodeReference());
  }
  current_ = {&cell, currentRow_ + 1, currentColumn_ + 1};
}

int32_t SpreadsheetStateTracker::position(const Entry &entry, bool rowMajor) const {
  return rowMajor ? entry.column : entry.row;
}

uint64_t SpreadsheetStateTracker::span(const SsCell &cell, bool rowMajor) {
  if (rowMajor) return cell.isColCountSet() ? cell.getColCount() : 1;
  return cell.isRowCountSet() ? cell.getRowCount() : 1;
}

uint64_t SpreadsheetStateTracker::depth(const SsCell &cell, bool rowMajor) { return span(cell, !rowMajor); }

void SpreadsheetStateTracker::setSpan(SsCell &cell, bool rowMajor, uint64_t value) {
  if (rowMajor) {
    cell.setColCount(value);
  } else {
    cell.setRowCount(value);
  }
}

void SpreadsheetStateTracker::setDepth(SsCell &cell, bool rowMajor, uint64_t value) { setSpan(cell, !rowMajor, value); }

void SpreadsheetStateTracker::markSheetStarted() {
  ContextStack &nodes = stack();
  XNode *workbook = nodes.openNode(SsWorkbook::NODE_INFO);
  if (workbook != nullptr && !workbook->areAttributesDone()) workbook->attributesDone();
  XNode *sheet = nodes.openNode(isRowMajor() ? SsWorksheet::NODE_INFO : SsColMajorWorksheet::NODE_INFO);
  if (sheet != nullptr && !sheet->areAttributesDone()) sheet->attributesDone();
}

void SpreadsheetStateTracker::finishCell() {
  if (current_.cell == nullptr) return;
  Entry cell = current_;
  current_ = {nullptr, -1, -1};
  stack().suspendNode(SsCell::NODE_INFO);

  CellStyleEditor *editor = cellStyleEditor();
  if (FormatSpecMap *formats = getChunker().getFormatSpecMap()) {
    NodeReference *local = formats->getLocalFormatSpec();
    if (local != nullptr && editor != nullptr) editor->editStyle()->setFormatSpec(*local);
    formats->clearLocalFormatSpecs();
  }
  if (editor != nullptr) {
    if (NodeReference *style = editor->getActiveStyle()) cell.cell->setStyle(*style);
  }

  const bool rowMajor = isRowMajor();
  const bool content = hasContent(*cell.cell);
  if (!content && pending_.cell != nullptr && pending_.cell->getStyle() == cell.cell->getStyle()) {
    setSpan(*pending_.cell, rowMajor, span(*pending_.cell, rowMajor) + span(*cell.cell, rowMajor));
    delete cell.cell;
  } else {
    if (pending_.cell != nullptr) {
      line_.push_back(pending_);
      pending_ = {nullptr, -1, -1};
    }
    if (content) {
      line_.push_back(cell);
    } else {
      pending_ = cell;
    }
  }
  markSheetStarted();
}

void SpreadsheetStateTracker::finishRow() { finishLine(true); }

void SpreadsheetStateTracker::finishColumn() { finishLine(false); }

void SpreadsheetStateTracker::finishLine(bool rowMajor) {
  const int32_t index = rowMajor ? currentRow_ : currentColumn_;
  if (index < 0) return;
  RowInfo *row = rowMajor ? &getRowInfo(index) : nullptr;
  ColumnInfo *column = rowMajor ? nullptr : &getColumnInfo(index);
  if (pending_.cell != nullptr) {
    line_.push_back(pending_);
    pending_ = {nullptr, -1, -1};
  }
  lengthenSpans(rowMajor);

  // The line gets its node only when a cell is left to go in it.
  XNode *lineNode = nullptr;
  for (const Entry &entry : line_) {
    if (entry.cell != nullptr) {
      lineNode = rowMajor ? row->getRowNode() : column->getColumnNode();
      break;
    }
  }
  attachLine(lineNode, rowMajor);
  updateOpenSpans(rowMajor);

  line_.clear();
  if (rowMajor) {
    row->releaseRowNode();
    ++currentRow_;
    currentColumn_ = -1;
  } else {
    column->releaseColumnNode();
    ++currentColumn_;
    currentRow_ = -1;
  }
}

// Each open cell of the lines before either continues into an identical
// empty cell of this line, which it then absorbs, or is complete.
void SpreadsheetStateTracker::lengthenSpans(bool rowMajor) {
  size_t j = 0;
  for (Entry &open : openSpans_) {
    if (open.cell == nullptr) continue;
    if (open.cell->areAttributesDone()) {
      releaseToWriter(*open.cell);
      open.cell = nullptr;
      continue;
    }
    const int64_t first = position(open, rowMajor);
    const int64_t last = first + static_cast<int64_t>(span(*open.cell, rowMajor)) - 1;
    while (j < line_.size()) {
      Entry &next = line_[j];
      if (next.cell == nullptr) {
        ++j;
        continue;
      }
      const int64_t nextFirst = position(next, rowMajor);
      const int64_t nextLast = nextFirst + static_cast<int64_t>(span(*next.cell, rowMajor)) - 1;
      if (nextFirst > last) break;  // stays open
      if (nextLast < first) {
        ++j;
        continue;
      }
      if (nextFirst != first || nextLast != last || next.cell->getStyle() != open.cell->getStyle() ||
          hasContent(*open.cell) || hasContent(*next.cell)) {
        releaseToWriter(*open.cell);
        open.cell = nullptr;
        break;
      }
      setDepth(*open.cell, rowMajor, depth(*open.cell, rowMajor) + depth(*next.cell, rowMajor));
      delete next.cell;
      next.cell = nullptr;
      ++j;
    }
  }
}

void SpreadsheetStateTracker::attachLine(XNode *lineNode, bool rowMajor) {
  if (lineNode == nullptr) {
    // The sheet cannot take the line: its cells have nowhere to go.
    for (Entry &entry : line_) {
      delete entry.cell;
      entry.cell = nullptr;
    }
    return;
  }
  NodeReference &reference = lineNode->makeNodeReference();
  for (const Entry &entry : line_) {
    if (entry.cell == nullptr) continue;
    if (rowMajor) {
      entry.cell->setRow(reference);
    } else {
      entry.cell->setCol(reference);
    }
    // The cell may still absorb the equal empty cells of the lines after
    // it: held back from the writer until it is released, or the end of a
    // read would close its attributes and so the span.
    entry.cell->suspendWrite();
    lineNode->appendChild(*entry.cell);
  }
}

void SpreadsheetStateTracker::updateOpenSpans(bool rowMajor) {
  auto withCell = [](std::vector<Entry> &entries) {
    std::vector<Entry> kept;
    kept.reserve(entries.size());
    for (const Entry &entry : entries) {
      if (entry.cell != nullptr) kept.push_back(entry);
    }
    entries.swap(kept);
  };
  withCell(line_);
  if (openSpans_.empty()) {
    openSpans_ = line_;
    return;
  }
  withCell(openSpans_);
  if (line_.empty()) return;
  std::vector<Entry> merged;
  merged.reserve(openSpans_.size() + line_.size());
  size_t a = 0, b = 0;
  while (a < openSpans_.size() || b < line_.size()) {
    if (b == line_.size() ||
        (a < openSpans_.size() && position(openSpans_[a], rowMajor) < position(line_[b], rowMajor))) {
      merged.push_back(openSpans_[a++]);
    } else {
      merged.push_back(line_[b++]);
    }
  }
  openSpans_.swap(merged);
}

void SpreadsheetStateTracker::finishSheet() {
  finishCell();
  finishLine(isRowMajor());
  for (Entry &open : openSpans_) {
    if (open.cell != nullptr) releaseToWriter(*open.cell);
  }
  openSpans_.clear();
}

void SpreadsheetStateTracker::restartSheet() {
  finishSheet();
  for (int32_t i = 0; i < rowInfos_.size(); ++i) rowInfos_.get(i)->forgetRowNode();
  for (int32_t i = 0; i < columnInfos_.size(); ++i) columnInfos_.get(i)->forgetColumnNode();
  currentRow_ = -1;
  currentColumn_ = -1;
}
