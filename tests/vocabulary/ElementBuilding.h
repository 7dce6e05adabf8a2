// Helpers to build small subtrees under fixture-owned elements and to stand
// in for the streaming writer when a test needs a subtree in the XO tree.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xo.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XTextNode.h"
#include "xtree/XTree.h"

// A new element of class T appended to parent; the parent owns it.
template <typename T>
T &appendNew(XNode &parent) {
  XTree &tree = parent.getTree();
  XNode *n = tree.createNode(T::NODE_INFO, tree.allocateNodeId());
  parent.appendChild(*n);
  return static_cast<T &>(*n);
}

inline void appendText(XNode &parent, const char16_t *text) {
  uint32_t n = 0;
  while (text[n] != 0) ++n;
  parent.appendChild(*parent.getTree().createTextNode(reinterpret_cast<const wchar16 *>(text), n));
}

// Writes node and its subtree, depth first, the way the writer's passes end
// up calling the nodes; answers the first non-zero status.
inline uint32_t writeSubtree(void *xo, XNode &node) {
  uint32_t st = node.writeStartNode(xo);
  if (st == 0) st = node.writeAttributes(xo, node.getNodeId());
  for (int32_t i = 0; st == 0 && i < node.getChildCount(); ++i) st = writeSubtree(xo, *node.getChildNode(i));
  if (st == 0) st = node.writeFinishNode(xo);
  return st;
}

inline std::string dumpTree(void *xo) {
  uint32_t needed = 0;
  EXPECT_EQ(46u, XODumpTree(xo, nullptr, 0, &needed));
  std::string s(needed, '\0');
  EXPECT_EQ(0u, XODumpTree(xo, &s[0], needed, &needed));
  s.resize(needed - 1);
  return s;
}

// Ids and byte sizes of what an attribute pass wrote; a size of -1 stands
// for the ID and IDREF calls, which carry a number instead of bytes.
struct Written {
  uint32_t id;
  int32_t size;
  bool operator==(const Written &o) const { return id == o.id && size == o.size; }
};
inline std::ostream &operator<<(std::ostream &os, const Written &w) {
  return os << std::hex << "0x" << w.id << std::dec << "/" << w.size;
}
