// The settings of a worksheet that are not cells: its view, its hidden and
// locked state, the default cell style, row heights and flags, and the
// attributes of the cell style being edited for the next cell.
#include "engine/translate/SheetAccess.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/intake/VChunker.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/sheet/SpreadsheetStateTracker.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "types/CellValues.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"

namespace {

SsViewProps *openViewProps(const SheetScope &scope) {
  return static_cast<SsViewProps *>(scope.stack->openNode(SsViewProps::NODE_INFO));
}

// The row the row settings go to: before the first cell, row 0.
RowInfo *currentRowInfo(const SheetScope &scope) {
  SpreadsheetStateTracker *sheet = scope.sheet();
  if (sheet == nullptr) return nullptr;
  if (sheet->getCurrentRow() < 0) sheet->setCurrentRow(0);
  return &sheet->getRowInfo(sheet->getCurrentRow());
}

}  // namespace

void XlSheetInfo(VChunker &chunker, uint32_t flags) {
  SheetScope scope(chunker);
  if (!scope.valid() || (flags & 0x19) == 0x19) return;
  SsViewProps *view = openViewProps(scope);
  if (view == nullptr) return;
  if (!(flags & 0x1)) view->setHideGridlines(1);
  if (!(flags & 0x8)) view->setHideRowHeader(1);
  if (!(flags & 0x10)) view->setHideColHeader(1);
}

void XlRowHeight(VChunker &chunker, uint32_t flags, uint32_t height) {
  SheetScope scope(chunker);
  if (RowInfo *row = currentRowInfo(scope)) row->setRowHeight(flags, height);
}

void XlRowProperties(VChunker &chunker, uint32_t flags) {
  SheetScope scope(chunker);
  if (RowInfo *row = currentRowInfo(scope)) row->setRowProperties(flags);
}

void XlHCellAlign(VChunker &chunker, uint32_t code) {
  SheetScope scope(chunker);
  SsCellStyle *style = scope.valid() ? scope.editCellStyle() : nullptr;
  if (style == nullptr) return;
  static const EHorizontalAlignment *const ALIGNMENTS[] = {
      nullptr,
      &EHorizontalAlignment::LEFT,
      &EHorizontalAlignment::RIGHT,
      &EHorizontalAlignment::CENTER,
      &EHorizontalAlignment::WORD_JUSTIFY,
      &EHorizontalAlignment::GENERAL,
      &EHorizontalAlignment::LEFT,
      &EHorizontalAlignment::LEFT,
      &EHorizontalAlignment::RIGHT,
      &EHorizontalAlignment::CENTER,
      &EHorizontalAlignment::WORD_JUSTIFY,
      &EHorizontalAlignment::FILL,
  };
  const bool known = code < sizeof(ALIGNMENTS) / sizeof(ALIGNMENTS[0]);
  const EHorizontalAlignment *alignment = known ? ALIGNMENTS[code] : nullptr;
  // Codes 6 to 10 align across merged cells.
  const bool merged = code >= 6 && code <= 10;
  if (alignment != nullptr) {
    style->setHorizontalAlignment(*alignment);
  } else {
    style->removeHorizontalAlignment();
  }
  style->setMergeAlignment(merged ? 1 : 0);
}

void XlVCellAlign(VChunker &chunker, uint32_t code) {
  SheetScope scope(chunker);
  SsCellStyle *style = scope.valid() ? scope.editCellStyle() : nullptr;
  if (style == nullptr) return;
  switch (code) {
    case 0x10000: style->setVerticalAlignment(EVerticalAlignment::TOP); break;
    case 0x20000: style->setVerticalAlignment(EVerticalAlignment::BOTTOM); break;
    case 0x30000: style->setVerticalAlignment(EVerticalAlignment::MIDDLE); break;
    case 0x40000: style->setVerticalAlignment(EVerticalAlignment::JUSTIFIED); break;
    default: style->removeVerticalAlignment(); break;
  }
}

void XlCellOrientation(VChunker &chunker, uint32_t code) {
  SheetScope scope(chunker);
  SsCellStyle *style = scope.valid() ? scope.editCellStyle() : nullptr;
  if (style == nullptr) return;
  int32_t tenths = 0;
  switch (code) {
    case 1: tenths = 900; break;
    case 2: tenths = 1800; break;
    case 3: tenths = 2700; break;
    default: break;
  }
  style->setBaselineAngle(scope.stack->createNormalizedAngle(tenths));
  style->setTextDirection(code == 4 ? ETextDirection::TTB : ETextDirection::LTR);
}

void XlCellWrap(VChunker &chunker, uint32_t value) {
  SheetScope scope(chunker);
  if (SsCellStyle *style = scope.valid() ? scope.editCellStyle() : nullptr) style->setWrapText(value == 1 ? 1 : 0);
}

void XlCellProtection(VChunker &chunker, uint32_t flags) {
  SheetScope scope(chunker);
  if (SsCellStyle *style = scope.valid() ? scope.editCellStyle() : nullptr) style->setLocked((flags & 0x2) ? 1 : 0);
}

void XlCellFgColor(VChunker &chunker, uint32_t color) {
  SheetScope scope(chunker);
  CharStyleEditor *chars = scope.valid() ? scope.charEditor() : nullptr;
  BrushFactory *brushes = scope.valid() ? scope.engine->getBrushFactory() : nullptr;
  if (chars == nullptr || brushes == nullptr) return;
  NodeReference *brush = brushes->createSolidBrush(color);
  if (brush == nullptr) return;
  if (TxCharStyle *style = chars->editStyle()) style->setTextBrush(*brush);
}

void XlCellBkColor(VChunker &chunker, uint32_t color) {
  SheetScope scope(chunker);
  if (SpreadsheetStateTracker *sheet = scope.sheet()) sheet->setCellBackColor(color);
}

void XlCellBkPattern(VChunker &chunker, uint32_t pattern, uint32_t percentage) {
  SheetScope scope(chunker);
  if (SpreadsheetStateTracker *sheet = scope.sheet()) {
    sheet->setCellPattern(static_cast<int32_t>(pattern), static_cast<int32_t>(percentage));
  }
}

void XlCellBorder(VChunker &chunker, const SORECTBORDERtag &border) {
  SheetScope scope(chunker);
  BorderFactory *borders = scope.valid() ? scope.engine->getBorderFactory() : nullptr;
  SsCellStyle *style = borders != nullptr ? scope.editCellStyle() : nullptr;
  if (style == nullptr) return;
  NodeReference *reference = borders->createBorder(&border.left, &border.top, &border.right, &border.bottom, 0, 0, 0, 0);
  if (reference != nullptr) style->setBorder(*reference);
}

void XlActiveCell(VChunker &chunker, uint32_t, uint32_t row, uint32_t column) {
  SheetScope scope(chunker);
  SsViewProps *view = scope.valid() ? openViewProps(scope) : nullptr;
  if (view == nullptr) return;
  view->setActiveCell(SpreadsheetCellReference(static_cast<int32_t>(row), true, static_cast<int32_t>(column), true));
}

void XlSectionProperties(VChunker &chunker, uint32_t flags) {
  SheetScope scope(chunker);
  if (!scope.valid()) return;
  static const struct {
    uint32_t context;
    const XNodeInfo *element;
  } SECTIONS[] = {
      {CONTEXT_BITMAP_SECTION, &DrImage::NODE_INFO},
      {CONTEXT_ROW_MAJOR_WORKSHEET_SECTION, &SsWorksheet::NODE_INFO},
      {CONTEXT_COLUMN_MAJOR_WORKSHEET_SECTION, &SsColMajorWorksheet::NODE_INFO},
      {CONTEXT_PRESENTATION_SECTION, &PrSlide::NODE_INFO},
      {CONTEXT_VECTOR_SECTION, &DrDrawing::NODE_INFO},
  };
  for (const auto &section : SECTIONS) {
    if (!scope.inContext(section.context)) continue;
    XNode *root = scope.stack->openNode(*section.element);
    if (root == nullptr || root->areAttributesDone()) return;
    auto &object = static_cast<AbstractObject &>(*root);
    if (flags & 0x4) object.setHidden(1);
    if (flags & 0x8) object.setLocked(1);
    return;
  }
}

void XlRowHeadings(VChunker &chunker, uint32_t, uint32_t, uint32_t value) {
  SheetScope scope(chunker);
  if (SsViewProps *view = scope.valid() ? openViewProps(scope) : nullptr) view->setFreezeAboveRow(static_cast<int32_t>(value));
}

void XlColumnHeadings(VChunker &chunker, uint32_t, uint32_t, uint32_t value) {
  SheetScope scope(chunker);
  if (SsViewProps *view = scope.valid() ? openViewProps(scope) : nullptr) {
    view->setFreezeLeftOfCol(static_cast<int32_t>(value));
  }
}

void XlSheetStyle(VChunker &chunker, uint32_t styleId, uint32_t) {
  SheetScope scope(chunker);
  StyleRegistry *registry = scope.valid() ? scope.engine->getStyleRegistry() : nullptr;
  if (registry != nullptr) registry->setDefaultCellStyle(styleId);
}
