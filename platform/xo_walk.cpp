// XML object tree (XO): the consumer-side walk and the text dump.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/xo_tree.h"

using xo::NONE;
using xo::XoAttr;
using xo::XoNode;
using xo::XoTree;
using xo::hex32;
using xo::quoted;

namespace xo {

void hex32(std::string &s, uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  s += buf;
}

void quoted(std::string &s, const uint16_t *units, size_t n) {
  s += '"';
  for (size_t i = 0; i < n; ++i) {
    uint16_t u = units[i];
    if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\') {
      s += static_cast<char>(u);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      s += buf;
    }
  }
  s += '"';
}

uint32_t copyOut(const std::string &s, char *buf, uint32_t cap, uint32_t *needed) {
  if (s.size() + 1 > UINT32_MAX) return BAD_ARGUMENT;
  *needed = static_cast<uint32_t>(s.size() + 1);
  if (buf == nullptr || cap < *needed) return TOO_SMALL;
  std::memcpy(buf, s.c_str(), s.size() + 1);
  return OK;
}

}  // namespace xo

namespace {

XoTree *tree(void *xo) { return static_cast<XoTree *>(xo); }

// A tree a consumer reads while it is made lets go of what has been read:
// these calls, which may go anywhere, are not for it.
bool streams(void *xo) { return tree(xo)->stream() != nullptr; }

// Resolves a handle for the walk; answers a status.
uint32_t lookup(void *xo, const XONODEID_tag *node, uint32_t *index) {
  if (xo == nullptr || node == nullptr) return xo::BAD_ARGUMENT;
  if (streams(xo)) return xo::BAD_STATE;
  uint32_t i = tree(xo)->indexOf(node);
  if (i == NONE) return xo::NOT_FOUND;
  *index = i;
  return xo::OK;
}

uint32_t answer(XoTree *t, uint32_t index, XONODEID_tag *out) {
  if (out == nullptr) return xo::BAD_ARGUMENT;
  if (index == NONE) return xo::NOT_FOUND;
  *out = t->idOf(index);
  return xo::OK;
}

void dumpAttr(const XoTree &t, const XoAttr &a, std::string &s) {
  s += "attr ";
  hex32(s, a.id);
  switch (a.kind()) {
    case XO_ATTR_ID:
      s += " id " + std::to_string(a.number());
      break;
    case XO_ATTR_IDREF: {
      s += " idref " + std::to_string(a.number()) + " -> ";
      uint32_t target = t.findId(a.number());
      if (target == NONE) {
        s += "unresolved";
      } else {
        hex32(s, t.node(target).a);
      }
      break;
    }
    default:
      if ((a.id >> 24) == 50) {
        // String values are stored as their 16-bit units.
        std::vector<uint16_t> units(a.size / 2);
        if (!units.empty()) std::memcpy(units.data(), t.valueData(a), units.size() * 2);
        s += " string ";
        quoted(s, units.data(), units.size());
      } else {
        s += " bytes";
        const uint8_t *p = static_cast<const uint8_t *>(t.valueData(a));
        for (uint32_t i = 0; i < a.size; ++i) {
          char buf[4];
          std::snprintf(buf, sizeof buf, " %02x", p[i]);
          s += buf;
        }
      }
      break;
  }
  s += '\n';
}

void dumpNode(const XoTree &t, uint32_t index, size_t depth, std::string &s, std::vector<uint16_t> &units) {
  const XoNode &n = t.node(index);
  s.append(depth * 2, ' ');
  switch (n.type) {
    case XO_NODE_DOCUMENT:
      s += "document";
      break;
    case XO_NODE_ELEMENT:
      s += "element ";
      hex32(s, n.a);
      if (t.fragmentOf(index) != NONE) s += " fragment " + std::to_string(t.fragmentOf(index));
      break;
    default:
      s += n.type == XO_NODE_TEXT ? "text " : n.type == XO_NODE_CDATA ? "cdata " : "comment ";
      t.copyUnits(index, units);
      quoted(s, units.data(), units.size());
      break;
  }
  s += '\n';
  if (n.type == XO_NODE_ELEMENT) {
    for (uint32_t a = n.b; a != NONE; a = t.attr(a).next()) {
      s.append(depth * 2 + 2, ' ');
      dumpAttr(t, t.attr(a), s);
    }
  }
}

}  // namespace

PLAT_API uint32_t XOWalkDocument(void *xo, XONODEID_tag *out) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  if (streams(xo)) return xo::BAD_STATE;
  if (!tree(xo)->started()) return xo::NOT_FOUND;
  return answer(tree(xo), 0, out);
}

PLAT_API uint32_t XOWalkFirstChild(void *xo, const XONODEID_tag *node, XONODEID_tag *out) {
  uint32_t i = 0;
  uint32_t st = lookup(xo, node, &i);
  if (st != xo::OK) return st;
  XoTree *t = tree(xo);
  const XoNode &n = t->node(i);
  bool container = n.type == XO_NODE_ELEMENT || n.type == XO_NODE_DOCUMENT;
  return answer(t, container ? t->firstChild(i) : NONE, out);
}

PLAT_API uint32_t XOWalkNextSibling(void *xo, const XONODEID_tag *node, XONODEID_tag *out) {
  uint32_t i = 0;
  uint32_t st = lookup(xo, node, &i);
  if (st != xo::OK) return st;
  return answer(tree(xo), tree(xo)->nextSibling(i), out);
}

PLAT_API uint32_t XOWalkParent(void *xo, const XONODEID_tag *node, XONODEID_tag *out) {
  uint32_t i = 0;
  uint32_t st = lookup(xo, node, &i);
  if (st != xo::OK) return st;
  return answer(tree(xo), tree(xo)->node(i).parent, out);
}

PLAT_API uint32_t XOWalkNodeInfo(void *xo, const XONODEID_tag *node, XONODEINFOtag *out) {
  uint32_t i = 0;
  uint32_t st = lookup(xo, node, &i);
  if (st != xo::OK) return st;
  if (out == nullptr) return xo::BAD_ARGUMENT;
  const XoTree &t = *tree(xo);
  const XoNode &n = t.node(i);
  static const uint16_t empty[1] = {0};
  *out = XONODEINFOtag{n.type, 0, NONE, 0, nullptr, 0};
  if (n.type == XO_NODE_ELEMENT) {
    out->elementId = n.a;
    out->fragmentId = t.fragmentOf(i);
    for (uint32_t a = n.b; a != NONE; a = t.attr(a).next()) ++out->attributeCount;
  } else if (n.type != XO_NODE_DOCUMENT) {
    const uint16_t *units = t.units(i, &out->length);
    out->text = units != nullptr ? units : empty;
  }
  return xo::OK;
}

PLAT_API uint32_t XOWalkAttribute(void *xo, const XONODEID_tag *node, uint32_t index, XOATTRINFOtag *out) {
  uint32_t i = 0;
  uint32_t st = lookup(xo, node, &i);
  if (st != xo::OK) return st;
  if (out == nullptr) return xo::BAD_ARGUMENT;
  const XoTree &t = *tree(xo);
  const XoNode &n = t.node(i);
  if (n.type != XO_NODE_ELEMENT) return xo::NOT_FOUND;
  uint32_t a = n.b;
  for (uint32_t k = 0; a != NONE && k < index; ++k) a = t.attr(a).next();
  if (a == NONE) return xo::NOT_FOUND;
  const XoAttr &at = t.attr(a);
  *out = XOATTRINFOtag{at.id, at.kind(), nullptr, 0, at.kind() == XO_ATTR_VALUE ? 0 : at.number()};
  if (at.kind() == XO_ATTR_VALUE) {
    out->data = t.valueData(at);
    out->size = at.size;
  }
  return xo::OK;
}

PLAT_API uint32_t XOResolveId(void *xo, uint32_t id, XONODEID_tag *out) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  if (streams(xo)) return xo::BAD_STATE;
  return answer(tree(xo), tree(xo)->findId(id), out);
}

PLAT_API uint32_t XODumpTree(void *xo, char *buf, uint32_t cap, uint32_t *needed) {
  if (xo == nullptr || needed == nullptr) return xo::BAD_ARGUMENT;
  if (streams(xo)) return xo::BAD_STATE;
  const XoTree &t = *tree(xo);
  std::string s;
  if (t.started()) {
    // Depth-first without recursion: deep documents must not exhaust the stack.
    std::vector<std::pair<uint32_t, size_t>> todo{{0, 0}};
    std::vector<uint16_t> units;
    while (!todo.empty()) {
      auto [index, depth] = todo.back();
      todo.pop_back();
      dumpNode(t, index, depth, s, units);
      const XoNode &n = t.node(index);
      if (n.type != XO_NODE_ELEMENT && n.type != XO_NODE_DOCUMENT) continue;
      size_t mark = todo.size();
      for (uint32_t c = t.firstChild(index); c != NONE; c = t.nextSibling(c)) todo.emplace_back(c, depth + 1);
      std::reverse(todo.begin() + static_cast<std::ptrdiff_t>(mark), todo.end());
    }
  }
  return xo::copyOut(s, buf, cap, needed);
}

PLAT_API uint32_t XOGetCallTrace(void *xo, char *buf, uint32_t cap, uint32_t *needed) {
  if (xo == nullptr || needed == nullptr) return xo::BAD_ARGUMENT;
  return xo::copyOut(tree(xo)->traceText(), buf, cap, needed);
}
