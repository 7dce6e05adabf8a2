// Character data: text, CDATA sections and comments.  Leaves that the tree
// creates without hooks; the writer sends their text in the step in which
// it writes an element's attributes.
#pragma once
#include <cstdint>

#include "util/WString.h"
#include "xtree/TextLoan.h"
#include "xtree/XNode.h"

class XAbstractTextNode : public XNode {
 public:
  XAbstractTextNode(XTree &tree, uint32_t id);
  XAbstractTextNode(XTree &tree, uint32_t id, const WString &text);
  XAbstractTextNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t length);
  XAbstractTextNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t offset, int32_t length);
  // Text of ASCII characters only, given as its bytes.
  // Inline: every plain paragraph makes one, most often empty (to borrow).
  XAbstractTextNode(XTree &tree, uint32_t id, const uint8_t *ascii, uint32_t length) : XNode(tree, id) {
    if (length != 0) copyAscii(ascii, length);
  }
  ~XAbstractTextNode() override;

  // Takes the ASCII bytes as the node's text without copying them: they stay
  // the lender's, who recalls them before changing them.  For a node made
  // without text.
  void borrowAscii(const uint8_t *ascii, uint32_t length, TextLoan &loan);

  bool dataEquals(const XNode &other) const override;
  uint32_t dataHashCode() const override;
  // Character data has no start or end of its own; its text goes out in the
  // attribute step.
  uint32_t writeStartNode(void *xo) override { return 0; }
  uint32_t writeFinishNode(void *xo) override { return 0; }

  // The value, rebuilt through createStringValue when it is empty.  Text
  // kept as ASCII bytes takes its 16-bit form here, for good: the caller
  // may change the value.
  virtual WString &getTextValue();
  virtual void setTextValue(const WString &text);
  virtual void setTextValue(const wchar16 *text, int32_t length);
  virtual void setTextValue(const wchar16 *text, int32_t offset, int32_t length);
  // Fills out from the node's content; a node that keeps its content in
  // another form overrides it.
  virtual void createStringValue(WString &out);
  virtual void stringValueChanged();
  // The content changed behind the value's back: rebuild it on next use.
  virtual void externalValueChanged();

 protected:
  // Hands the value as an XO string record to one of the character calls.
  uint32_t writeText(void *xo, uint32_t (*call)(void *, const XOSIZEDSTRINGtag *));
  // The text's units, never null.
  const wchar16 *textUnits();
  // Whether the text is kept as ASCII bytes, one a character; they then go
  // to the XO tree as they are.
  bool isAsciiText() const { return ascii_ != nullptr; }
  uint32_t writeAsciiText(void *xo) { return XOAsciiCharacters(xo, ascii_, asciiLength_); }
  const uint8_t *asciiText() const { return ascii_; }
  uint32_t asciiLength() const { return asciiLength_; }

 private:
  // The value and its buffer come from the node pool, as the node does.
  class PooledText : public WString {
   public:
    PooledText() noexcept {}
    PooledText(const PooledText &) = delete;
    PooledText &operator=(const PooledText &) = delete;
    ~PooledText() override;
    void insureCapacity(int32_t n) override;
    static void *operator new(size_t size) { return nodepool::allocate(size); }
    static void operator delete(void *block, size_t size) noexcept { nodepool::release(block, size); }
  };

  friend class TextLoan;

  // Gives the ASCII bytes' text to the value and lets the bytes go.
  void widenAscii();
  void releaseAscii();
  // The borrowed bytes become a copy of the node's own.
  void copyBorrowedAscii();
  void copyAscii(const uint8_t *ascii, uint32_t length);

  // The value, made on first use: text kept as ASCII bytes (every plain
  // paragraph's) never needs one.
  WString &madeValue() {
    if (value_ == nullptr) value_ = new PooledText();
    return *value_;
  }

  PooledText *value_ = nullptr;
  // The text, while it is kept as ASCII bytes (then the value is empty):
  // a block of the node pool, as the node is, or bytes borrowed on a loan.
  uint8_t *ascii_ = nullptr;
  uint32_t asciiLength_ = 0;
  TextLoan *loan_ = nullptr;
};

// Every text of a plain paragraph passes here: inline.
inline void XAbstractTextNode::borrowAscii(const uint8_t *ascii, uint32_t length, TextLoan &loan) {
  if (ascii_ != nullptr) releaseAscii();
  if (length == 0) return;
  // One borrower a loan: the one before keeps its text as a copy.
  loan.recall();
  ascii_ = const_cast<uint8_t *>(ascii);
  asciiLength_ = length;
  loan_ = &loan;
  loan.borrower_ = this;
}

class XTextNode : public XAbstractTextNode {
 public:
  static const wchar16 TAG_NAME[];
  static const XNodeInfo NODE_INFO;

  // (tree, id), (tree, id, text), (tree, id, units, length), (tree, id, units, offset, length).
  using XAbstractTextNode::XAbstractTextNode;

  const XNodeInfo &getNodeInfo() const override { return NODE_INFO; }
  XNode *clone() override;
  uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override;
};

class XCDataNode : public XAbstractTextNode {
 public:
  static const wchar16 TAG_NAME[];
  static const XNodeInfo NODE_INFO;

  // (tree, id), (tree, id, text), (tree, id, units, length), (tree, id, units, offset, length).
  using XAbstractTextNode::XAbstractTextNode;

  const XNodeInfo &getNodeInfo() const override { return NODE_INFO; }
  XNode *clone() override;
  uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override;

  WString &getCDataValue() { return getTextValue(); }
  void setCDataValue(const WString &text) { setTextValue(text); }
};

class XCommentNode : public XAbstractTextNode {
 public:
  static const wchar16 TAG_NAME[];
  static const XNodeInfo NODE_INFO;

  // (tree, id), (tree, id, text), (tree, id, units, length), (tree, id, units, offset, length).
  using XAbstractTextNode::XAbstractTextNode;

  const XNodeInfo &getNodeInfo() const override { return NODE_INFO; }
  XNode *clone() override;
  uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override;

  WString &getCommentValue() { return getTextValue(); }
  void setCommentValue(const WString &text) { setTextValue(text); }
};
