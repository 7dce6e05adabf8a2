// Text tables: a table context lets rows, cells and paragraphs open on
// demand as text arrives; the row formats become shared row styles and the
// cell formats shared cell styles, which the state tracker hands to the rows
// and cells as they are created.
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/state/AttributeFactory.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/FormatState.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

namespace {

enum : uint32_t {
  ROW_HEADER = 0x1,
  HEIGHT_AT_LEAST = 2,
  HEIGHT_EXACT = 3,
  CELL_WIDTH_IN_CHARACTERS = 0x4,
  MERGE_LEFT = 0x1,
  MERGE_RIGHT = 0x2,
  MERGE_UP = 0x4,
  MERGE_DOWN = 0x8,
};

const EHorizontalAlignment *rowAlignment(uint32_t code) {
  switch (code) {
    case 1: return &EHorizontalAlignment::LEFT;
    case 2: return &EHorizontalAlignment::RIGHT;
    case 3: return &EHorizontalAlignment::CENTER;
    case 4: return &EHorizontalAlignment::WORD_JUSTIFY;
    default: return nullptr;
  }
}

// Left alignment is the cell's default and is not written.
const EHorizontalAlignment *cellAlignment(uint32_t code) { return code == 1 ? nullptr : rowAlignment(code); }

RelativeLength twipsLength(int32_t twips) { return RelativeLength(AttributeFactory::getPhysicalLength(twips)); }

// The cell style of the record, not yet attached anywhere.
TxCellStyle *buildCellStyle(QuorChunker &engine, ChunkerContextStack &stack, const SOTABLECELLINFOEXtag &info) {
  TxCellStyle *style = static_cast<TxCellStyle *>(stack.createXNode(TxCellStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  if (style == nullptr) return nullptr;
  if (BorderFactory *borders = engine.getBorderFactory()) {
    if (NodeReference *border =
            borders->createBorder(&info.left, &info.top, &info.right, &info.bottom, info.leftMargin, 0, info.rightMargin, 0)) {
      style->setBorder(*border);
    }
  }
  if (BrushFactory *brushes = engine.getBrushFactory()) {
    if (NodeReference *brush = brushes->createBrush(info.shade)) style->setBackBrush(*brush);
  }
  if (const EHorizontalAlignment *alignment = cellAlignment(info.alignment)) style->setHorizontalAlignment(*alignment);
  if ((info.flags & CELL_WIDTH_IN_CHARACTERS) != 0) {
    style->setWidth(RelativeLength(PhysicalLength(static_cast<float>(info.width), ELinearUnits::CHARACTERS)));
  } else {
    style->setWidth(twipsLength(static_cast<int32_t>(info.width)));
  }
  if ((info.mergeFlags & MERGE_LEFT) != 0) style->setMergeLeft(1);
  if ((info.mergeFlags & MERGE_RIGHT) != 0) style->setMergeRight(1);
  if ((info.mergeFlags & MERGE_UP) != 0) style->setMergeUp(1);
  if ((info.mergeFlags & MERGE_DOWN) != 0) style->setMergeDown(1);
  return style;
}

}  // namespace

void XlBeginTable(VChunker &chunker) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr) return;
  stack->createNode(TxTable::NODE_INFO);
  stack->startContext(CONTEXT_TABLE, 0);
  if (ChunkerStateTracker *tracker = stack->getChunkerStateTracker()) tracker->beginTable();
}

void XlEndTable(VChunker &chunker) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr) return;
  if (stack->isNodeOpen(TxCell::NODE_INFO, CONTEXT_TABLE)) {
    stack->openNode(TxCell::NODE_INFO, CONTEXT_TABLE);
    stack->suspendNode(TxCell::NODE_INFO, CONTEXT_TABLE);
    stack->releaseNode(TxRow::NODE_INFO);
  }
  if (ChunkerStateTracker *tracker = stack->getChunkerStateTracker()) tracker->endTable();
  if (Context *table = stack->getContext(CONTEXT_TABLE)) stack->finishContext(table);
  stack->releaseNode(TxTable::NODE_INFO);
  stack->releaseNode(TxP::NODE_INFO);
}

void XlRowFormat(VChunker &chunker, const SOTABLEROWINFOtag *info) {
  ChunkerContextStack *stack = fmt::stackOf(chunker);
  if (stack == nullptr || info == nullptr) return;
  TxRowStyle *style = static_cast<TxRowStyle *>(stack->createNode(TxRowStyle::NODE_INFO));
  if (style == nullptr) return;
  if ((info->flags & ROW_HEADER) != 0) style->setHeaderRow(1);
  if (info->heightKind == HEIGHT_AT_LEAST || info->heightKind == HEIGHT_EXACT) {
    style->setHeight(twipsLength(static_cast<int32_t>(info->height)));
    if (info->heightKind == HEIGHT_AT_LEAST) style->setHeightRestriction(EValueRestriction::AT_LEAST);
  }
  if (info->leftOffset != 0) {
    style->setHorizontalOffset(AttributeFactory::createHorizontalOffset(info->leftOffset, EHorizontalOrigin::CURRENT));
  }
  if (const EHorizontalAlignment *alignment = rowAlignment(info->alignment)) style->setHorizontalAlignment(*alignment);
  NodeReference *reference = stack->releaseNode(TxRowStyle::NODE_INFO);
  if (ChunkerStateTracker *tracker = stack->getChunkerStateTracker()) tracker->setTableRowStyle(reference);
}

void XlCellFormat(VChunker &chunker, const SOTABLECELLINFOEXtag *info) {
  QuorChunker *engine = fmt::engineOf(chunker);
  if (engine == nullptr || info == nullptr) return;
  ChunkerContextStack &stack = *engine->getContextStack();
  XNode *container = stack.openNode(TxCellStyleTable::NODE_INFO);
  if (container == nullptr) return;
  TxCellStyle *style = buildCellStyle(*engine, stack, *info);
  if (style == nullptr) return;
  ChunkerStateTracker *tracker = stack.getChunkerStateTracker();
  UniqueNodeMap &shared = *stack.getUniqueNodeMap(TxCellStyle::NODE_INFO);
  if (NodeReference *equal = shared.get(style)) {
    if (XNode *earlier = equal->getNode()) {
      delete style;
      if (tracker != nullptr) tracker->addTableCellStyle(*static_cast<TxCellStyle *>(earlier));
      return;
    }
    // The equal style has gone already: this one takes its place, so the
    // cell still gets its formatting.
    shared.remove(style);
  }
  try {
    container->appendChild(*style);
  } catch (...) {
    delete style;
    throw;
  }
  shared.put(style, style->getNodeReference());
  style->attributesDone();
  style->allChildrenAttached();
  if (tracker != nullptr) tracker->addTableCellStyle(*style);
}

void XlTableBorder(VChunker &chunker, const SORECTBORDERtag *record) {
  QuorChunker *engine = fmt::engineOf(chunker);
  if (engine == nullptr || record == nullptr) return;
  TxTable *table = static_cast<TxTable *>(engine->getContextStack()->openNode(TxTable::NODE_INFO));
  if (table == nullptr || table->areAttributesDone()) return;
  NodeReference *border = engine->getBorderFactory() != nullptr ? engine->getBorderFactory()->createBorder(*record) : nullptr;
  if (border != nullptr) {
    table->setBorder(*border);
  } else {
    table->removeBorder();
  }
}
