// XML object tree (XO): the inner form and the producer calls.
#include <atomic>
#include <limits>
#include <string>

#include "platform/xo_tree.h"

namespace xo {

namespace {

std::atomic<uint32_t> g_stampSource{0x584F0001u};

uint32_t nextStamp() {
  uint32_t s = g_stampSource.fetch_add(1);
  return s != 0 ? s : g_stampSource.fetch_add(1);
}

// String attributes (type code 50) are sized in 16-bit units, all others in bytes.
constexpr uint32_t STRING_TYPE = 50;


}  // namespace

XoTree::XoTree() : stamp_(nextStamp()) {}

uint32_t XoTree::indexOf(const XONODEID_tag *id) const {
  if (id == nullptr || id->w2 != stamp_ || id->w1 >= nodes_.size()) return NONE;
  return id->w1;
}

uint32_t XoTree::findId(uint32_t id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? NONE : it->second;
}

uint32_t XoTree::newNode(uint8_t type, uint32_t parent) {
  uint32_t index = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back(XoNode{type, 0, 0, parent, NONE, NONE, 0, 0});
  if (parent != NONE) {
    // New nodes go under the current element (or the document), whose last
    // child the open elements keep.
    XoFragment &f = fragments_[active_];
    uint32_t &last = !f.stack.empty() && f.stack.back() == parent ? f.last.back() : documentLast_;
    if (last == NONE) {
      nodes_[parent].firstChild = index;
    } else {
      nodes_[last].next = index;
    }
    last = index;
  }
  return index;
}

uint32_t XoTree::fragmentOf(uint32_t index) const {
  auto it = fragmentRoots_.find(index);
  return it == fragmentRoots_.end() ? NONE : it->second;
}

uint32_t XoTree::current() const {
  const XoFragment &f = fragments_[active_];
  if (!f.stack.empty()) return f.stack.back();
  return active_ == 0 ? 0 : NONE;
}

uint32_t XoTree::startDocument() {
  if (started_) return BAD_STATE;
  started_ = true;
  uint32_t doc = newNode(XO_NODE_DOCUMENT, NONE);
  nodes_[doc].open = 1;
  fragments_.push_back(XoFragment{doc, false, {}, {}});
  return OK;
}

uint32_t XoTree::endDocument() {
  if (!started_ || ended_) return BAD_STATE;
  // Every element and every fragment must have been ended first: a document
  // closed around open content would silently lose their ends.
  for (const XoFragment &f : fragments_) {
    if (!f.stack.empty()) return BAD_STATE;
  }
  nodes_[0].open = 0;
  ended_ = true;
  return OK;
}

uint32_t XoTree::startElement(uint32_t elementId, XONODEID_tag *out) {
  if (out == nullptr) return BAD_ARGUMENT;
  if (!started_ || ended_) return BAD_STATE;
  uint32_t parent = current();
  if (parent == NONE) return BAD_STATE;
  uint32_t index = newNode(XO_NODE_ELEMENT, parent);
  XoNode &n = nodes_[index];
  n.open = 1;
  n.a = elementId;
  n.b = NONE;
  fragments_[active_].stack.push_back(index);
  fragments_[active_].last.push_back(NONE);
  *out = idOf(index);
  return OK;
}

uint32_t XoTree::startFragment(uint32_t elementId, XONODEID_tag *out, uint32_t *fragmentId) {
  if (out == nullptr || fragmentId == nullptr) return BAD_ARGUMENT;
  if (!started_ || ended_) return BAD_STATE;
  uint32_t parent = current();
  if (parent == NONE) return BAD_STATE;
  uint32_t index = newNode(XO_NODE_ELEMENT, parent);
  uint32_t id = static_cast<uint32_t>(fragments_.size());
  XoNode &n = nodes_[index];
  n.open = 1;
  n.a = elementId;
  n.b = NONE;
  fragmentRoots_[index] = id;
  fragments_.push_back(XoFragment{index, false, {index}, {NONE}});
  *out = idOf(index);
  *fragmentId = id;
  return OK;
}

uint32_t XoTree::endElement() {
  if (!started_ || ended_) return BAD_STATE;
  XoFragment &f = fragments_[active_];
  // A fragment's root is ended by XOEndFragment, never by XOEndElement.
  if (f.stack.empty() || (active_ != 0 && f.stack.size() == 1)) return BAD_STATE;
  nodes_[f.stack.back()].open = 0;
  f.stack.pop_back();
  f.last.pop_back();
  return OK;
}

uint32_t XoTree::endFragment(uint32_t fragmentId) {
  if (!started_ || ended_) return BAD_STATE;
  if (fragmentId == 0 || fragmentId >= fragments_.size()) return NOT_FOUND;
  XoFragment &f = fragments_[fragmentId];
  if (f.ended || f.stack.size() != 1) return BAD_STATE;
  nodes_[f.root].open = 0;
  f.stack.clear();
  f.last.clear();
  f.ended = true;
  return OK;
}

uint32_t XoTree::setActiveFragment(uint32_t fragmentId) {
  if (!started_ || ended_) return BAD_STATE;
  if (fragmentId >= fragments_.size() || fragments_[fragmentId].ended) return NOT_FOUND;
  active_ = fragmentId;
  return OK;
}

uint32_t XoTree::element(const XONODEID_tag *id, uint32_t *index) const {
  if (id == nullptr) return BAD_ARGUMENT;
  if (!started_ || ended_) return BAD_STATE;
  uint32_t i = indexOf(id);
  if (i == NONE || nodes_[i].type != XO_NODE_ELEMENT) return NOT_FOUND;
  *index = i;
  return OK;
}

uint32_t XoTree::addAttr(uint32_t index, const XoAttr &attr) {
  XoNode &n = nodes_[index];
  // A second value for the same attribute replaces the first in its place:
  // an element cannot carry one attribute twice.  The walk that checks this
  // also finds the last attribute, where a new one is chained.
  uint32_t last = NONE;
  for (uint32_t a = n.b; a != NONE; a = attrs_[a].next) {
    if (attrs_[a].id == attr.id) {
      uint32_t next = attrs_[a].next;
      attrs_[a] = attr;
      attrs_[a].next = next;
      return OK;
    }
    last = a;
  }
  uint32_t a = static_cast<uint32_t>(attrs_.size());
  attrs_.push_back(attr);
  if (last == NONE) {
    n.b = a;
  } else {
    attrs_[last].next = a;
  }
  return OK;
}

uint32_t XoTree::addValue(const XONODEID_tag *element, uint32_t attributeId, const void *data, uint32_t size) {
  uint32_t index = 0;
  uint32_t st = this->element(element, &index);
  if (st != OK) return st;
  uint64_t bytes = size;
  if ((attributeId >> 24) == STRING_TYPE) bytes *= 2;
  if (bytes > 0 && data == nullptr) return BAD_ARGUMENT;
  uint32_t off = 0;
  if (bytes > 0xFFFFFFFFull || !bytes_.append(static_cast<const uint8_t *>(data), static_cast<uint32_t>(bytes), &off))
    return BAD_ARGUMENT;
  return addAttr(index, XoAttr{attributeId, XO_ATTR_VALUE, off, static_cast<uint32_t>(bytes), NONE});
}

uint32_t XoTree::addId(const XONODEID_tag *element, uint32_t attributeId, uint32_t id) {
  uint32_t index = 0;
  uint32_t st = this->element(element, &index);
  if (st != OK) return st;
  // One number names one element; giving it to a second one would make every
  // IDREF to it ambiguous.
  auto it = ids_.find(id);
  if (it != ids_.end() && it->second != index) return BAD_STATE;
  // A new ID of the same element replaces the old one, which then names nothing.
  for (uint32_t a = nodes_[index].b; a != NONE; a = attrs_[a].next) {
    if (attrs_[a].kind == XO_ATTR_ID && attrs_[a].id == attributeId && attrs_[a].number() != id) {
      ids_.erase(attrs_[a].number());
    }
  }
  ids_[id] = index;
  return addAttr(index, XoAttr{attributeId, XO_ATTR_ID, id, 0, NONE});
}

uint32_t XoTree::addIdRef(const XONODEID_tag *element, uint32_t attributeId, uint32_t id) {
  uint32_t index = 0;
  uint32_t st = this->element(element, &index);
  if (st != OK) return st;
  return addAttr(index, XoAttr{attributeId, XO_ATTR_IDREF, id, 0, NONE});
}

uint32_t XoTree::addCharacterData(uint8_t type, const XOSIZEDSTRINGtag *text) {
  if (text == nullptr || (text->length > 0 && text->text == nullptr)) return BAD_ARGUMENT;
  if (!started_ || ended_) return BAD_STATE;
  uint32_t parent = current();
  if (parent == NONE) return BAD_STATE;
  uint32_t off = 0;
  if (!text_.append(text->text, text->length, &off)) return BAD_ARGUMENT;
  uint32_t index = newNode(type, parent);
  nodes_[index].a = off;
  nodes_[index].b = text->length;
  return OK;
}

uint32_t XoTree::queryBreak(uint16_t *flag) {
  if (flag == nullptr) return BAD_ARGUMENT;
  uint32_t n = ++queries_;
  bool hit = false;
  if (breakFirst_ != 0 && n >= breakFirst_) {
    uint32_t past = n - breakFirst_;
    hit = past == 0 || (breakPeriod_ != 0 && past % breakPeriod_ == 0);
  }
  *flag = hit ? 1 : 0;
  return OK;
}

void XoTree::trace(uint32_t status, const std::string &line) {
  trace_ += line;
  if (status != OK) trace_ += " = " + std::to_string(status);
  trace_ += '\n';
}

void XoTree::setBreakSchedule(uint32_t first, uint32_t period) {
  breakFirst_ = first == 0 ? 0 : queries_ + first;
  breakPeriod_ = period;
}

}  // namespace xo

using xo::XoTree;

namespace {

XoTree *tree(void *xo) { return static_cast<XoTree *>(xo); }

std::string hex(uint32_t v) {
  std::string s;
  xo::hex32(s, v);
  return s;
}

std::string textLine(const char *call, const XOSIZEDSTRINGtag *text) {
  std::string s = call;
  s += ' ';
  if (text == nullptr || (text->length > 0 && text->text == nullptr)) {
    s += "(bad)";
  } else {
    xo::quoted(s, text->text, text->length);
  }
  return s;
}

}  // namespace

PLAT_API void *XOCreateTree(void) { return new XoTree(); }

PLAT_API void XODestroyTree(void *xo) { delete tree(xo); }

PLAT_API void XOSetBreakSchedule(void *xo, uint32_t first, uint32_t period) {
  if (xo != nullptr) tree(xo)->setBreakSchedule(first, period);
}

PLAT_API void XOSetCallTrace(void *xo, uint32_t on) {
  if (xo != nullptr) tree(xo)->setTracing(on != 0);
}

PLAT_API uint32_t XOGetQueryCount(void *xo) { return xo == nullptr ? 0 : tree(xo)->queryCount(); }

PLAT_API uint32_t XOStartDocument(void *xo, uint32_t kind) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->startDocument();
  if (tree(xo)->tracing()) tree(xo)->trace(st, "StartDocument " + std::to_string(kind));
  return st;
}

PLAT_API uint32_t XOEndDocument(void *xo) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->endDocument();
  if (tree(xo)->tracing()) tree(xo)->trace(st, "EndDocument");
  return st;
}

PLAT_API uint32_t XOStartElement(void *xo, uint32_t elementId, XONODEID_tag *out) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->startElement(elementId, out);
  if (tree(xo)->tracing()) tree(xo)->trace(st, "StartElement " + hex(elementId));
  return st;
}

PLAT_API uint32_t XOStartFragment(void *xo, uint32_t elementId, XONODEID_tag *out, uint32_t *fragmentId) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->startFragment(elementId, out, fragmentId);
  if (tree(xo)->tracing()) {
    tree(xo)->trace(st, "StartFragment " + hex(elementId) + (st == 0 ? " -> " + std::to_string(*fragmentId) : ""));
  }
  return st;
}

PLAT_API uint32_t XOEndElement(void *xo) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->endElement();
  if (tree(xo)->tracing()) tree(xo)->trace(st, "EndElement");
  return st;
}

PLAT_API uint32_t XOEndFragment(void *xo, uint32_t fragmentId) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->endFragment(fragmentId);
  if (tree(xo)->tracing()) tree(xo)->trace(st, "EndFragment " + std::to_string(fragmentId));
  return st;
}

PLAT_API uint32_t XOSetActiveFragment(void *xo, uint32_t fragmentId) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->setActiveFragment(fragmentId);
  if (tree(xo)->tracing()) tree(xo)->trace(st, "SetActiveFragment " + std::to_string(fragmentId));
  return st;
}

PLAT_API uint32_t XOAddAttributeAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                          const void *data, uint32_t size) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->addValue(element, attributeId, data, size);
  if (tree(xo)->tracing()) tree(xo)->trace(st, "AddAttribute " + hex(attributeId));
  return st;
}

PLAT_API uint32_t XOAddIdAttrAsValueAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                              uint32_t id) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->addId(element, attributeId, id);
  if (tree(xo)->tracing()) tree(xo)->trace(st, "AddId " + hex(attributeId) + " " + std::to_string(id));
  return st;
}

PLAT_API uint32_t XOAddIdRefAttrAsValueAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                                 uint32_t targetId) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->addIdRef(element, attributeId, targetId);
  if (tree(xo)->tracing()) {
    tree(xo)->trace(st, "AddIdRef " + hex(attributeId) + " " + std::to_string(targetId));
  }
  return st;
}

PLAT_API uint32_t XOCharacters(void *xo, const XOSIZEDSTRINGtag *text) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->addCharacterData(XO_NODE_TEXT, text);
  if (tree(xo)->tracing()) tree(xo)->trace(st, textLine("Characters", text));
  return st;
}

PLAT_API uint32_t XOAddCData(void *xo, const XOSIZEDSTRINGtag *text) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->addCharacterData(XO_NODE_CDATA, text);
  if (tree(xo)->tracing()) tree(xo)->trace(st, textLine("CData", text));
  return st;
}

PLAT_API uint32_t XOAddComment(void *xo, const XOSIZEDSTRINGtag *text) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->addCharacterData(XO_NODE_COMMENT, text);
  if (tree(xo)->tracing()) tree(xo)->trace(st, textLine("Comment", text));
  return st;
}

PLAT_API uint32_t XOQueryBreak(void *xo, uint16_t *breakFlag) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->queryBreak(breakFlag);
  if (tree(xo)->tracing()) {
    tree(xo)->trace(st, st == 0 && *breakFlag != 0 ? "QueryBreak -> break" : "QueryBreak");
  }
  return st;
}
