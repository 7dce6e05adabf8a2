#include "engine/state/sheet/LineInfo.h"

#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/state/AttributeFactory.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

void RowInfo::setRowProperties(uint32_t flags) { hidden_ = (flags & 0x1u) != 0; }

void RowInfo::setRowHeight(uint32_t flags, uint32_t twips) {
  height_.reset(new PhysicalLength(AttributeFactory::getPhysicalLength(static_cast<int32_t>(twips))));
  if (flags & 0x2u) heightRestriction_ = &EValueRestriction::AT_LEAST;
}

void ColumnInfo::setColumnInfo(int32_t twips, const WString *name, uint32_t charset, int32_t flags) {
  if (name != nullptr) {
    name_.setValue(*name);
    nameCharset_ = charset;
  }
  if (twips >= 0) {
    width_.setValue(AttributeFactory::getPhysicalLength(twips));
    if (flags & 0x10) widthRestriction_ = &EValueRestriction::AT_LEAST;
  }
  hidden_ = (flags & 0x4) != 0;
}

namespace {

bool isRowMajor(const ContextStack &stack) { return stack.isContextStarted(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION) != 0; }

// A free node of the element appended to the open (or new) parent; null
// when the parent cannot be had here.
template <class T>
T *appendLineNode(ContextStack &stack, const XNodeInfo &parentElement) {
  XNode *parent = stack.openNode(parentElement);
  if (parent == nullptr) return nullptr;
  XNode *node = stack.createXNode(T::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  if (node == nullptr) return nullptr;
  try {
    parent->appendChild(*node);
  } catch (...) {
    delete node;
    throw;
  }
  return static_cast<T *>(node);
}

void markComplete(XNode &node) {
  node.attributesDone();
  node.allChildrenAttached();
}

}  // namespace

XNode *RowInfo::getRowNode() {
  if (node_ != nullptr) return node_;
  const bool rowMajor = isRowMajor(stack_);
  SsAbstractRow *row = rowMajor ? static_cast<SsAbstractRow *>(appendLineNode<SsDataRow>(stack_, SsDataRows::NODE_INFO))
                                : appendLineNode<SsRow>(stack_, SsRows::NODE_INFO);
  if (row == nullptr) return nullptr;
  node_ = row;
  row->setIndex(index_ + 1);
  if (height_ != nullptr) row->setHeight(*height_);
  if (heightRestriction_ != nullptr) row->setHeightRestriction(*heightRestriction_);
  // A description is complete; a data row waits for its cells.
  if (!rowMajor) markComplete(*row);
  return node_;
}

void RowInfo::releaseRowNode() {
  if (node_ != nullptr) markComplete(*node_);
}

XNode *ColumnInfo::getColumnNode() {
  if (node_ != nullptr) return node_;
  const bool rowMajor = isRowMajor(stack_);
  SsAbstractCol *column = rowMajor ? static_cast<SsAbstractCol *>(appendLineNode<SsCol>(stack_, SsCols::NODE_INFO))
                                   : appendLineNode<SsDataCol>(stack_, SsDataCols::NODE_INFO);
  if (column == nullptr) return nullptr;
  node_ = column;
  column->setIndex(index_ + 1);
  column->setWidth(width_);
  if (widthRestriction_ != nullptr) column->setWidthRestriction(*widthRestriction_);
  WString name;
  convertName(name);
  column->setName(name);
  if (rowMajor) markComplete(*column);
  return node_;
}

void ColumnInfo::releaseColumnNode() {
  if (node_ != nullptr) markComplete(*node_);
}

void ColumnInfo::convertName(WString &out) const {
  if (nameCharset_ == UNICODE_CHARSET || name_.length() == 0) {
    out.setValue(name_);
    return;
  }
  // Only the engine's stack knows the source's character sets.
  ChunkerContextStack *engineStack = dynamic_cast<ChunkerContextStack *>(&stack_);
  if (engineStack == nullptr) {
    out.setValue(name_);
    return;
  }
  // A name without a charset of its own is in the document's default one.
  uint32_t charset = nameCharset_;
  if (charset == 0) {
    ChunkerStateTracker *state = engineStack->getChunkerStateTracker();
    charset = state != nullptr ? state->getServices().getDefaultCharset() : StyleRegistry::FALLBACK_CHARSET;
  }
  engineStack->convertToUnicode(name_, charset, out);
}
