#include "engine/state/editors/ColumnStyleEditor.h"

#include "engine/contexts/ContextStack.h"
#include "engine/state/AttributeFactory.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XTree.h"

void ColumnStyleEditor::startColumn() {
  if (column_ != nullptr) return;
  ContextStack &stack = environment_->getContextStack();
  XNode *style = stack.openNode(WpColumnStyle::NODE_INFO);
  if (style == nullptr) return;
  XNode *column = stack.createXNode(WpColumnDef::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  if (column == nullptr) return;
  try {
    style->appendChild(*column);
  } catch (...) {
    delete column;
    throw;
  }
  column_ = static_cast<WpColumnDef *>(column);
}

void ColumnStyleEditor::setColumnWidth(int32_t twips) {
  if (column_ != nullptr) column_->setWidth(AttributeFactory::getPhysicalLength(twips));
}

void ColumnStyleEditor::setColumnLeftGutter(int32_t twips) {
  if (column_ != nullptr) column_->setLeftGutter(AttributeFactory::getPhysicalLength(twips));
}

void ColumnStyleEditor::setColumnRightGutter(int32_t twips) {
  if (column_ != nullptr) column_->setRightGutter(AttributeFactory::getPhysicalLength(twips));
}

void ColumnStyleEditor::endColumn() {
  if (column_ == nullptr) return;
  if (border_ != nullptr) column_->setBorder(*border_);
  if (separatorPen_ != nullptr) column_->setSeparatorBorderPen(*separatorPen_);
  if (backgroundBrush_ != nullptr) column_->setBackBrush(*backgroundBrush_);
  // The definition is a free node of this editor's, which no element
  // tracker holds: released here, or it would never be finished.
  column_->producerRelease();
  column_ = nullptr;
  ++columnsDefined_;
}

void ColumnStyleEditor::finish() {
  while (columnsDefined_ < columnCount_) {
    int32_t before = columnsDefined_;
    startColumn();
    endColumn();
    if (columnsDefined_ == before) return;
  }
}
