// Character data: text, CDATA sections and comments.  Leaves that the tree
// creates without hooks; the writer sends their text in the step in which
// it writes an element's attributes.
#pragma once
#include <cstdint>

#include "util/WString.h"
#include "xtree/XNode.h"

class XAbstractTextNode : public XNode {
 public:
  XAbstractTextNode(XTree &tree, uint32_t id);
  XAbstractTextNode(XTree &tree, uint32_t id, const WString &text);
  XAbstractTextNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t length);
  XAbstractTextNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t offset, int32_t length);
  ~XAbstractTextNode() override;

  bool dataEquals(const XNode &other) const override;
  uint32_t dataHashCode() const override;

  // The value, rebuilt through createStringValue when it is empty.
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

 private:
  WString value_;
};

class XTextNode : public XAbstractTextNode {
 public:
  static const wchar16 TAG_NAME[];
  static const XNodeInfo NODE_INFO;

  XTextNode(XTree &tree, uint32_t id) : XAbstractTextNode(tree, id) {}
  XTextNode(XTree &tree, uint32_t id, const WString &text) : XAbstractTextNode(tree, id, text) {}
  XTextNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t length)
      : XAbstractTextNode(tree, id, text, length) {}
  XTextNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t offset, int32_t length)
      : XAbstractTextNode(tree, id, text, offset, length) {}

  const XNodeInfo &getNodeInfo() const override { return NODE_INFO; }
  XNode *clone() override;
  uint32_t writeStartNode(void *xo) override { return 0; }
  uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override;
  uint32_t writeFinishNode(void *xo) override { return 0; }
};

class XCDataNode : public XAbstractTextNode {
 public:
  static const wchar16 TAG_NAME[];
  static const XNodeInfo NODE_INFO;

  XCDataNode(XTree &tree, uint32_t id) : XAbstractTextNode(tree, id) {}
  XCDataNode(XTree &tree, uint32_t id, const WString &text) : XAbstractTextNode(tree, id, text) {}
  XCDataNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t length)
      : XAbstractTextNode(tree, id, text, length) {}
  XCDataNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t offset, int32_t length)
      : XAbstractTextNode(tree, id, text, offset, length) {}

  const XNodeInfo &getNodeInfo() const override { return NODE_INFO; }
  XNode *clone() override;
  uint32_t writeStartNode(void *xo) override { return 0; }
  uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override;
  uint32_t writeFinishNode(void *xo) override { return 0; }

  WString &getCDataValue() { return getTextValue(); }
  void setCDataValue(const WString &text) { setTextValue(text); }
};

class XCommentNode : public XAbstractTextNode {
 public:
  static const wchar16 TAG_NAME[];
  static const XNodeInfo NODE_INFO;

  XCommentNode(XTree &tree, uint32_t id) : XAbstractTextNode(tree, id) {}
  XCommentNode(XTree &tree, uint32_t id, const WString &text) : XAbstractTextNode(tree, id, text) {}
  XCommentNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t length)
      : XAbstractTextNode(tree, id, text, length) {}
  XCommentNode(XTree &tree, uint32_t id, const wchar16 *text, int32_t offset, int32_t length)
      : XAbstractTextNode(tree, id, text, offset, length) {}

  const XNodeInfo &getNodeInfo() const override { return NODE_INFO; }
  XNode *clone() override;
  uint32_t writeStartNode(void *xo) override { return 0; }
  uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override;
  uint32_t writeFinishNode(void *xo) override { return 0; }

  WString &getCommentValue() { return getTextValue(); }
  void setCommentValue(const WString &text) { setTextValue(text); }
};
