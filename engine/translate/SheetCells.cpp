// The cell routines of a worksheet: the sheet's layout and column set, each
// cell with its style and number format, and the numbers that reach cells,
// format conditions and archive fields.  Cells come without coordinates;
// the spreadsheet state counts them, closes lines and merges empty runs.
#include "engine/translate/SheetAccess.h"
#include "engine/translate/DocPropertyValues.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/intake/PropertyString.h"
#include "engine/intake/VChunker.h"
#include "engine/resources/fields/FieldMap.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/resources/maps/FontMap.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/sheet/SpreadsheetStateTracker.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "platform/fmt.h"
#include "util/DateFactory.h"
#include "types/Enumerations.h"
#include "util/Exception.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"

namespace {

constexpr uint32_t STYLE_ID_VALID = 0x1;
constexpr uint32_t FORMAT_ID_VALID = 0x2;

// The cell starts from the source's style when it names a cell style, else
// from the default cell style.
void applyCellStyle(const SheetScope &scope, uint32_t flags, uint32_t styleId) {
  CellStyleEditor *editor = scope.cellEditor();
  if (editor == nullptr) return;
  SsCellStyle *style = nullptr;
  StyleRegistry *registry = scope.engine->getStyleRegistry();
  if ((flags & STYLE_ID_VALID) && registry != nullptr) {
    NodeReference *reference = registry->getStyleByTagId(styleId);
    XNode *node = reference != nullptr ? reference->getNode() : nullptr;
    if (node != nullptr && &node->getNodeInfo() == &SsCellStyle::NODE_INFO) style = static_cast<SsCellStyle *>(node);
  }
  editor->applyStyle(style);
}

void setFormatSpec(const SheetScope &scope, NodeReference *format) {
  if (format == nullptr) return;
  if (SsCellStyle *style = scope.editCellStyle()) style->setFormatSpec(*format);
}

// The previous cell is finished before the next one is made; the node hooks
// count the new cell's place.  Null where the context makes no cell.
SsCell *startCell(const SheetScope &scope) {
  if (SpreadsheetStateTracker *sheet = scope.sheet()) sheet->finishCell();
  return static_cast<SsCell *>(scope.stack->createNode(SsCell::NODE_INFO));
}

void setCharacterAttributes(const SheetScope &scope, uint32_t attributes) {
  if (attributes == 0) return;
  CharStyleEditor *chars = scope.charEditor();
  if (chars == nullptr) return;
  if (FontMap *fonts = chars->getFontMap()) {
    fonts->setFontWeight((attributes & 0x1) ? EFontWeight::BOLD : EFontWeight::NORMAL);
    fonts->setFontStyle((attributes & 0x2) ? EFontStyle::ITALIC : EFontStyle::NORMAL);
  }
  chars->setSingleUnderline((attributes & 0x4) != 0);
  if (TxCharStyle *style = chars->editStyle()) {
    style->setTextStrikethrough((attributes & 0x8) ? ETextStrikethrough::SINGLE : ETextStrikethrough::NONE);
  }
}

void setOldAlignment(const SheetScope &scope, uint32_t code) {
  const EHorizontalAlignment *alignment = nullptr;
  switch (code) {
    case 1: alignment = &EHorizontalAlignment::LEFT; break;
    case 2: alignment = &EHorizontalAlignment::RIGHT; break;
    case 3: alignment = &EHorizontalAlignment::CENTER; break;
    case 11: alignment = &EHorizontalAlignment::FILL; break;
    default: return;
  }
  if (SsCellStyle *style = scope.editCellStyle()) style->setHorizontalAlignment(*alignment);
}

void oldStyleCell(VChunker &chunker, uint32_t alignment, uint32_t attributes, const SODATACELLtag *data) {
  SheetScope scope(chunker);
  if (!scope.valid()) return;
  startCell(scope);
  setCharacterAttributes(scope, attributes);
  setOldAlignment(scope, alignment);
  if (data == nullptr) return;
  if (FormatSpecMap *formats = scope.engine->getFormatSpecMap()) {
    setFormatSpec(scope, formats->createFormatSpec(data->formatKind, data->formatDetail, data->formatDetail));
  }
}

}  // namespace

void XlDataCell35(VChunker &chunker, const SODATACELLtag &cell) {
  oldStyleCell(chunker, cell.alignment, cell.attributes, &cell);
}

void XlTextCell35(VChunker &chunker, const SOTEXTCELLtag &cell) {
  oldStyleCell(chunker, cell.alignment, cell.attributes, nullptr);
}

namespace {

// A cell of the current forms: its style and the custom format it names.
void styledCell(const SheetScope &scope, uint32_t flags, uint32_t styleId, uint32_t formatId) {
  startCell(scope);
  applyCellStyle(scope, flags, styleId);
  FormatSpecMap *formats = scope.engine->getFormatSpecMap();
  if ((flags & FORMAT_ID_VALID) && formats != nullptr) setFormatSpec(scope, formats->getGlobalFormatSpec(formatId));
}

}  // namespace

void XlDataCell(VChunker &chunker, uint32_t flags, uint32_t styleId, uint32_t formatId) {
  SheetScope scope(chunker);
  if (!scope.valid()) return;
  // Document-property values: DataCellInDocumentProperty takes over here.
  if (DataCellInDocumentProperty(*scope.engine, flags, formatId)) return;
  styledCell(scope, flags, styleId, formatId);
}

void XlTextCell(VChunker &chunker, uint32_t flags, uint32_t styleId, uint32_t formatId) {
  SheetScope scope(chunker);
  if (scope.valid()) styledCell(scope, flags, styleId, formatId);
}

namespace {

// One empty cell standing for count cells along the line.
void emptyRun(const SheetScope &scope, uint32_t count, uint16_t flags, uint32_t styleId, uint32_t formatId) {
  SsCell *cell = startCell(scope);
  SpreadsheetStateTracker *sheet = scope.sheet();
  if (cell != nullptr && sheet != nullptr && count > 1) {
    if (scope.inContext(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION)) {
      sheet->setCurrentColumn(sheet->getCurrentColumn() + static_cast<int32_t>(count - 1));
      cell->setColCount(count);
    } else {
      sheet->setCurrentRow(sheet->getCurrentRow() + static_cast<int32_t>(count - 1));
      cell->setRowCount(count);
    }
  }
  applyCellStyle(scope, flags, styleId);
  if (flags & FORMAT_ID_VALID) setFormatSpec(scope, scope.stack->getRegisteredNodeReference(SsFormatSpec::NODE_INFO, formatId));
}

// The cells left in the current line for a run, or 0 when the line's length
// is not known.
uint32_t cellsLeftInLine(const SheetScope &scope) {
  SpreadsheetStateTracker *sheet = scope.sheet();
  if (sheet == nullptr) return 0;
  const bool rowMajor = scope.inContext(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION);
  const int32_t length = rowMajor ? sheet->getColumnCount() : sheet->getRowCount();
  if (length <= 0) return 0;
  const int32_t used = (rowMajor ? sheet->getCurrentColumn() : sheet->getCurrentRow()) + 1;
  // A full line ends before the next cell.
  return static_cast<uint32_t>(used >= length || used < 0 ? length : length - used);
}

}  // namespace

// The source sends runs of empty cells that go on past the end of a line
// (the intake joins consecutive runs), so a run is cut at each line end:
// the pieces then merge with the equal empty cells of the lines around them
// as any empty cells do, instead of one cell reaching past the sheet's side.
void XlEmptyCells(VChunker &chunker, uint16_t count, uint16_t flags, uint32_t styleId, uint32_t formatId) {
  SheetScope scope(chunker);
  if (!scope.valid()) return;
  uint32_t remaining = count > 0 ? count : 1;
  while (remaining > 0) {
    const uint32_t left = cellsLeftInLine(scope);
    const uint32_t piece = left > 0 && left < remaining ? left : remaining;
    emptyRun(scope, piece, flags, styleId, formatId);
    remaining -= piece;
  }
}

// Only the column-major layout is announced.  Any other layout is not
// something this engine can honour, but the cells still read as a
// row-major sheet, so the call is ignored rather than ending the
// conversion.
void XlCellLayout(VChunker &chunker, uint32_t layout, uint32_t rowsPerColumn) {
  SheetScope scope(chunker);
  if (!scope.valid() || layout != 1) return;
  if (Context *rowMajor = scope.stack->getContext(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION)) {
    // Cells made before the change are the row-major sheet's: they go with
    // it, not with the cell its context releases under the sheet's state.
    if (SpreadsheetStateTracker *sheet = scope.sheet()) sheet->restartSheet();
    scope.stack->finishContext(rowMajor);
    scope.stack->startContext(CONTEXT_COLUMN_MAJOR_WORKSHEET_SECTION, 0);
    scope = SheetScope(chunker);
  }
  if (SpreadsheetStateTracker *sheet = scope.sheet()) sheet->setRowCount(static_cast<int32_t>(rowsPerColumn));
}

void XlStartColumnInfo(VChunker &chunker) {
  SheetScope scope(chunker);
  if (SpreadsheetStateTracker *sheet = scope.sheet()) sheet->setCurrentColumn(-1);
}

void XlColumnInfo(VChunker &chunker, uint32_t width, uint32_t nameId, uint32_t flags) {
  SheetScope scope(chunker);
  SpreadsheetStateTracker *sheet = scope.sheet();
  if (sheet == nullptr) return;
  sheet->setCurrentColumn(sheet->getCurrentColumn() + 1);
  const PropertyString *name = chunker.getPropertyStringByChangeItem(nameId);
  sheet->getColumnInfo(sheet->getCurrentColumn())
      .setColumnInfo(static_cast<int32_t>(width), name, static_cast<int32_t>(flags));
}

void XlEndColumnInfo(VChunker &chunker) {
  SheetScope scope(chunker);
  SpreadsheetStateTracker *sheet = scope.sheet();
  if (sheet == nullptr) return;
  sheet->setColumnCount(sheet->getCurrentColumn() + 1);
  sheet->setCurrentColumn(-1);
}

void XlDateBase(VChunker &chunker, uint32_t base, uint32_t flags) {
  SheetScope scope(chunker);
  if (!scope.valid()) return;
  if (DateFactory *dates = scope.engine->getDateFactory()) {
    dates->setDateBase(static_cast<int32_t>(base));
    dates->setLotus1900Bug((flags & 0x1) != 0);
  }
  XNode *workbook = scope.stack->openNode(SsWorkbook::NODE_INFO);
  if (workbook == nullptr || workbook->areAttributesDone()) return;
  auto &book = static_cast<SsWorkbook &>(*workbook);
  book.setDateBase(static_cast<int32_t>(base));
  if (flags & 0x1) book.setLeapYear1900(1);
}

void XlNumberFormatRef(VChunker &chunker, uint32_t, uint32_t formatId) {
  SheetScope scope(chunker);
  if (!scope.valid()) return;
  setFormatSpec(scope, scope.stack->getRegisteredNodeReference(SsFormatSpec::NODE_INFO, formatId));
}

void XlCriterionId(VChunker &chunker, uint32_t criterion, uint32_t word, uint32_t targetId) {
  SheetScope scope(chunker);
  if (!scope.valid()) return;
  FormatSpecMap *formats = scope.engine->getFormatSpecMap();
  if (formats == nullptr || !formats->inFormatSpec()) return;
  formats->applyCriterionId(criterion & 0xFFFFu, criterion & 0xFFFF0000u, word, targetId);
}

void XlNumber(VChunker &chunker, const uint8_t *data, uint16_t type, uint16_t flags) {
  SheetScope scope(chunker);
  if (!scope.valid()) return;
  double value = 0.0;
  FMTDataValFromUnion(data, flags, type, &value);
  FormatSpecMap *formats = scope.engine->getFormatSpecMap();
  if (formats != nullptr && formats->inFormatSpec()) {
    formats->applyCriterionValue(value);
    return;
  }
  // Document-property values: NumberInDocumentProperty takes over here.
  if (NumberInDocumentProperty(*scope.engine, value)) return;
  if (scope.stack->isNodeOpen(SsCell::NODE_INFO)) {
    if (XNode *cell = scope.stack->openNode(SsCell::NODE_INFO)) static_cast<SsCell *>(cell)->setFloatValue(value);
    return;
  }
  if (scope.inContext(CONTEXT_ARCHIVE_DOCUMENT) && scope.state != nullptr) {
    scope.state->getFieldMap().processNumber(value);
  }
}
