#include "engine/resources/numfmt/FormatSpecParts.h"

#include <cstring>
#include <new>

#include "engine/contexts/ContextStack.h"
#include "engine/resources/numfmt/FormatSpecOwner.h"
#include "util/WString.h"
#include "vocabulary/sheet/SheetElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

namespace {

const wchar16 FILL_PLACEHOLDER[] = {'*', 0};

void deleteItem(FormatSpecItem *item) {
  delete[] item->text;
  delete item->node;
  delete item;
}

// The code node classes share no base that holds the format, so each kind
// is reached through its own class.
template <class Code>
void extendFormat(XNode &node, const WString &code) {
  Code &c = static_cast<Code &>(node);
  WString joined(c.getFormat());
  joined.append(code);
  c.setFormat(joined);
}

template <class Code>
void setFormat(XNode &node, const WString &code) {
  static_cast<Code &>(node).setFormat(code);
}

void extendCode(XNode &node, const WString &code) {
  const XNodeInfo *info = &node.getNodeInfo();
  if (info == &SsNumberFormatCode::NODE_INFO) extendFormat<SsNumberFormatCode>(node, code);
  if (info == &SsDateFormatCode::NODE_INFO) extendFormat<SsDateFormatCode>(node, code);
  if (info == &SsTimeFormatCode::NODE_INFO) extendFormat<SsTimeFormatCode>(node, code);
}

void startCode(XNode &node, const WString &code) {
  const XNodeInfo *info = &node.getNodeInfo();
  if (info == &SsNumberFormatCode::NODE_INFO) setFormat<SsNumberFormatCode>(node, code);
  if (info == &SsDateFormatCode::NODE_INFO) setFormat<SsDateFormatCode>(node, code);
  if (info == &SsTimeFormatCode::NODE_INFO) setFormat<SsTimeFormatCode>(node, code);
}

}  // namespace

FormatSpecRun::FormatSpecRun(FormatSpecOwner &owner) : owner_(&owner), style_(owner.getActiveCharStyle()) {}

FormatSpecRun::~FormatSpecRun() {
  for (int32_t i = 0; i < items_.size(); ++i) deleteItem(items_.get(i));
}

void FormatSpecRun::addNode(XNode *node) {
  FormatSpecItem *item = new FormatSpecItem{FormatSpecItem::NODE, nullptr, node, 1};
  try {
    items_.add(item);
  } catch (...) {
    deleteItem(item);
    throw;
  }
}

void FormatSpecRun::appendText(const wchar16 *text, uint32_t length) {
  if (text == nullptr) length = 0;
  // A fill code waiting for its character takes the first unit.
  if (lastCode_ != nullptr && &lastCode_->getNodeInfo() == &SsFillFormatCode::NODE_INFO && length > 0) {
    const wchar16 fill[] = {text[0], 0};
    static_cast<SsFillFormatCode *>(lastCode_)->setText(fill);
    lastCode_ = nullptr;
    ++text;
    --length;
  }
  wchar16 *copy = new wchar16[length + 1];
  if (length > 0) std::memcpy(copy, text, length * sizeof(wchar16));
  copy[length] = 0;
  FormatSpecItem *item = new (std::nothrow) FormatSpecItem{FormatSpecItem::TEXT, copy, nullptr, length};
  if (item == nullptr) {
    delete[] copy;
    throw std::bad_alloc();
  }
  try {
    items_.add(item);
  } catch (...) {
    deleteItem(item);
    throw;
  }
}

void FormatSpecRun::appendCode(const XNodeInfo &kind, const WString &code) {
  if (lastCode_ != nullptr && &lastCode_->getNodeInfo() == &kind) {
    extendCode(*lastCode_, code);
    return;
  }
  XNode *node = owner_->getContextStack().createXNode(kind, XTree::ALLOCATE_NODE_ID);
  if (node == nullptr) return;
  try {
    startCode(*node, code);
  } catch (...) {
    delete node;
    throw;
  }
  addNode(node);
  lastCode_ = node;
}

void FormatSpecRun::appendNumberFormatCode(const WString &code) { appendCode(SsNumberFormatCode::NODE_INFO, code); }
void FormatSpecRun::appendDateFormatCode(const WString &code) { appendCode(SsDateFormatCode::NODE_INFO, code); }
void FormatSpecRun::appendTimeFormatCode(const WString &code) { appendCode(SsTimeFormatCode::NODE_INFO, code); }

XNode *FormatSpecRun::appendFill(const wchar16 *text, bool repeat) {
  XNode *node = owner_->getContextStack().createXNode(SsFillFormatCode::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  if (node == nullptr) return nullptr;
  SsFillFormatCode &fill = static_cast<SsFillFormatCode &>(*node);
  try {
    fill.setText(text);
    if (repeat) fill.setRepeatToFill(1);
  } catch (...) {
    delete node;
    throw;
  }
  addNode(node);
  return node;
}

void FormatSpecRun::appendFillFormatCode(const WString &text, bool repeat) {
  appendFill(text.value(), repeat);
  lastCode_ = nullptr;
}

void FormatSpecRun::appendFillFormatCode(bool repeat) { lastCode_ = appendFill(FILL_PLACEHOLDER, repeat); }

bool FormatSpecRun::equals(const FormatSpecRun &other) const {
  if (this == &other) return true;
  if (owner_ != other.owner_) return false;
  if ((style_ == nullptr) != (other.style_ == nullptr)) return false;
  if (style_ != nullptr && !style_->equals(*other.style_)) return false;
  if (items_.size() != other.items_.size()) return false;
  for (int32_t i = 0; i < items_.size(); ++i) {
    const FormatSpecItem &a = *items_.get(i);
    const FormatSpecItem &b = *other.items_.get(i);
    if (a.kind != b.kind || a.length != b.length) return false;
    if (a.kind == FormatSpecItem::TEXT) {
      if (a.length > 0 && std::memcmp(a.text, b.text, a.length * sizeof(wchar16)) != 0) return false;
    } else if (!a.node->equals(*b.node)) {
      return false;
    }
  }
  return true;
}

uint32_t FormatSpecRun::hashCode() const {
  uint32_t h = static_cast<uint32_t>(items_.size());
  if (style_ != nullptr) h ^= style_->hashCode();
  for (int32_t i = 0; i < items_.size(); ++i) {
    const FormatSpecItem &item = *items_.get(i);
    h ^= item.kind ^ item.length;
  }
  return h;
}

FormatSpecCondition::FormatSpecCondition(XNode &node, uint32_t criterionId, uint32_t criterionFlags, uint32_t word,
                                         uint32_t targetId)
    : node_(&node), criterionId_(criterionId), criterionFlags_(criterionFlags), word_(word), targetId_(targetId) {}

FormatSpecCondition::~FormatSpecCondition() { delete node_; }

bool FormatSpecCondition::equals(const FormatSpecCondition &other) const {
  return this == &other || node_->equals(*other.node_);
}

bool FormatSpecCondition::checkValue(double v) const {
  switch (criterionId_) {
    case 1: return v < value_;
    case 2: return v > value_;
    case 3: return v == value_;
    case 4: return v <= value_;
    case 5: return v >= value_;
    case 6: return v != value_;
    case 8: return true;
    default: return false;  // error and empty values never reach a number
  }
}
