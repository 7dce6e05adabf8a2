#include "xtree/XTextNode.h"

#include <cstring>

#include "util/TextOps.h"
#include "xtree/Namespace.h"
#include "xtree/NodePool.h"
#include "xtree/XTree.h"

const wchar16 XTextNode::TAG_NAME[] = {'#', 't', 'e', 'x', 't', 0};
const wchar16 XCDataNode::TAG_NAME[] = {'#', 'c', 'd', 'a', 't', 'a', 0};
const wchar16 XCommentNode::TAG_NAME[] = {'#', 'c', 'o', 'm', 'm', 'e', 'n', 't', 0};

const XNodeInfo XTextNode::NODE_INFO = {&Namespace::UNKNOWN_NAMESPACE, TAG_NAME, 0, XNodeInfo::EMPTY,
                                        nullptr, nullptr, 0};
const XNodeInfo XCDataNode::NODE_INFO = {&Namespace::UNKNOWN_NAMESPACE, TAG_NAME, 0, XNodeInfo::EMPTY,
                                         nullptr, nullptr, 0};
const XNodeInfo XCommentNode::NODE_INFO = {&Namespace::UNKNOWN_NAMESPACE, TAG_NAME, 0, XNodeInfo::EMPTY,
                                           nullptr, nullptr, 0};

XAbstractTextNode::XAbstractTextNode(XTree &tree, uint32_t id) : XNode(tree, id) {}

XAbstractTextNode::XAbstractTextNode(XTree &tree, uint32_t id, const WString &text) : XNode(tree, id) {
  setTextValue(text);
}

XAbstractTextNode::XAbstractTextNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t length)
    : XNode(tree, id) {
  setTextValue(text, length);
}

XAbstractTextNode::XAbstractTextNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t offset,
                                     int32_t length)
    : XNode(tree, id) {
  setTextValue(text, offset, length);
}

void XAbstractTextNode::copyAscii(const uint8_t *ascii, uint32_t length) {
  ascii_ = static_cast<uint8_t *>(nodepool::allocate(length));
  std::memcpy(ascii_, ascii, length);
  asciiLength_ = length;
}

XAbstractTextNode::~XAbstractTextNode() {
  delete value_;
  if (loan_ != nullptr) {
    loan_->borrower_ = nullptr;
  } else if (ascii_ != nullptr) {
    nodepool::release(ascii_, asciiLength_);
  }
}

void XAbstractTextNode::copyBorrowedAscii() {
  auto *copy = static_cast<uint8_t *>(nodepool::allocate(asciiLength_));
  std::memcpy(copy, ascii_, asciiLength_);
  ascii_ = copy;
  loan_->borrower_ = nullptr;
  loan_ = nullptr;
}

void XAbstractTextNode::releaseAscii() {
  if (ascii_ == nullptr) return;
  if (loan_ != nullptr) {
    loan_->borrower_ = nullptr;
    loan_ = nullptr;
  } else {
    nodepool::release(ascii_, asciiLength_);
  }
  ascii_ = nullptr;
  asciiLength_ = 0;
}

void TextLoan::recallFromBorrower() { borrower_->copyBorrowedAscii(); }

void TextLoan::end() noexcept {
  // The lender goes while the node stays: it keeps a copy.  Should the copy
  // find no memory, the node would point at freed bytes; it keeps none then.
  if (borrower_ == nullptr) return;
  try {
    recall();
  } catch (...) {
    XAbstractTextNode *node = borrower_;
    node->releaseAscii();
  }
}

void XAbstractTextNode::widenAscii() {
  // Bytes below 0x80 widen to themselves.
  madeValue().setValue(reinterpret_cast<const char *>(ascii_), 0, static_cast<int32_t>(asciiLength_));
  releaseAscii();
}

XAbstractTextNode::PooledText::~PooledText() {
  // Text kept as bytes never had a buffer: no trip to the pool for it.
  if (m_buffer != nullptr) nodepool::release(m_buffer, static_cast<size_t>(m_capacity) * sizeof(wchar16));
  // The base destructor finds nothing left to free.
  m_buffer = nullptr;
}

void XAbstractTextNode::PooledText::insureCapacity(int32_t n) {
  // Grows as every other string does, only the buffers come from the pool.
  int32_t grownTo = textops::grownCapacity(n, m_capacity);
  if (grownTo == m_capacity) return;
  auto *grown = static_cast<wchar16 *>(nodepool::allocate(static_cast<size_t>(grownTo) * sizeof(wchar16)));
  if (m_buffer != nullptr) {
    std::memset(grown, 0, static_cast<size_t>(grownTo) * sizeof(wchar16));
    std::memcpy(grown, m_buffer, (static_cast<size_t>(m_length) + 1) * sizeof(wchar16));
    nodepool::release(m_buffer, static_cast<size_t>(m_capacity) * sizeof(wchar16));
  } else {
    grown[0] = 0;
  }
  m_buffer = grown;
  m_capacity = grownTo;
}

WString &XAbstractTextNode::getTextValue() {
  if (ascii_ != nullptr) widenAscii();
  WString &value = madeValue();
  if (value.length() == 0) createStringValue(value);
  return value;
}

void XAbstractTextNode::setTextValue(const WString &text) {
  releaseAscii();
  madeValue().setValue(text);
  stringValueChanged();
}

void XAbstractTextNode::setTextValue(const wchar16 *text, int32_t length) { setTextValue(text, 0, length); }

void XAbstractTextNode::setTextValue(const wchar16 *text, int32_t offset, int32_t length) {
  releaseAscii();
  madeValue().setValue(text, offset, length);
  stringValueChanged();
}

void XAbstractTextNode::createStringValue(WString &out) {
  if (&out != value_) out.setValue(value_ != nullptr ? *value_ : WString::EMPTY_STRING);
}

void XAbstractTextNode::stringValueChanged() {}

void XAbstractTextNode::externalValueChanged() {
  if (value_ != nullptr) value_->setLength(0);
}

// getTextValue may rebuild the value from another form of the content; that
// leaves what the node holds unchanged, so comparing and hashing stay const.
bool XAbstractTextNode::dataEquals(const XNode &other) const {
  // XNode::equals has made sure both are of the same class.
  auto &self = const_cast<XAbstractTextNode &>(*this);
  auto &text = const_cast<XAbstractTextNode &>(static_cast<const XAbstractTextNode &>(other));
  return self.getTextValue().equals(text.getTextValue()) && XNode::dataEquals(other);
}

uint32_t XAbstractTextNode::dataHashCode() const {
  auto &self = const_cast<XAbstractTextNode &>(*this);
  return XNode::dataHashCode() ^ self.getTextValue().hashCode();
}

const wchar16 *XAbstractTextNode::textUnits() {
  // value() already stands in the shared empty text for a missing buffer.
  return getTextValue().value();
}

uint32_t XAbstractTextNode::writeText(void *xo, uint32_t (*call)(void *, const XOSIZEDSTRINGtag *)) {
  // One look at the value serves both fields: a value still empty after it
  // is rebuilt would be rebuilt empty again.
  const WString &value = getTextValue();
  XOSIZEDSTRINGtag text = {static_cast<uint32_t>(value.length()), const_cast<uint16_t *>(value.value())};
  return call(xo, &text);
}

uint32_t XTextNode::writeAttributes(void *xo, const XONODEID_tag &nodeId) {
  return isAsciiText() ? writeAsciiText(xo) : writeText(xo, XOCharacters);
}

uint32_t XCDataNode::writeAttributes(void *xo, const XONODEID_tag &nodeId) { return writeText(xo, XOAddCData); }

uint32_t XCommentNode::writeAttributes(void *xo, const XONODEID_tag &nodeId) {
  return writeText(xo, XOAddComment);
}

XNode *XTextNode::clone() {
  if (isAsciiText()) return getTree().createAsciiTextNode(asciiText(), asciiLength());
  return getTree().createTextNode(textUnits(), static_cast<uint32_t>(getTextValue().length()));
}

XNode *XCDataNode::clone() {
  return getTree().createCDataNode(textUnits(), static_cast<uint32_t>(getTextValue().length()));
}

XNode *XCommentNode::clone() {
  return getTree().createCommentNode(textUnits(), static_cast<uint32_t>(getTextValue().length()));
}
