// Helpers to build small subtrees under fixture-owned elements, to read the
// XO tree back, and to run tables of write and equality cases.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VocabularyFixture.h"
#include "platform/xo.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XRootNode.h"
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

// The engine's side of the writer: a tree over a fresh XO tree whose
// document is open, as after the engine's first read, so that each node
// streams into the XO tree as soon as its state allows and frees itself
// once written.
class StreamFixture : public ::testing::Test {
 protected:
  StreamFixture() : xo_(XOCreateTree()), tree_(new XTree(xo_)) {
    tree_->addNodeFactory(new QuorlandocNodeFactory());
    tree_->getRootNode().attributesDone();
  }
  ~StreamFixture() override {
    tree_.reset();
    XODestroyTree(xo_);
  }

  // Text appended to parent and released at once.
  void text(XNode &parent, const char16_t *units) {
    appendText(parent, units);
    parent.getChildNode(parent.getChildCount() - 1)->producerRelease();
  }

  // The end of the document: the forced passes, the root's release and the
  // tree's completion.
  void closeDocument() {
    XRootNode &root = tree_->getRootNode();
    ASSERT_TRUE(root.finishDocument());
    root.producerRelease();
    tree_->producerComplete();
  }

  void *xo_;
  std::unique_ptr<XTree> tree_;
};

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

// Two fresh nodes of one element, filled by the case, and whether they are
// equal.  Equal nodes must hash alike; hashAlike states it for unequal ones
// whose hashes collide by design.
struct PairCase {
  const char *what;
  const XNodeInfo &info;
  std::function<void(XNode &a, XNode &b)> fill;
  bool equal;
  bool hashAlike = false;
};

// A node built by the case and the attributes its pass writes.
struct WriteCase {
  const char *what;
  std::function<XNode &()> build;
  std::vector<Written> expected;
};

class ElementCases : public VocabularyFixture {
 protected:
  std::vector<Written> writtenSized() {
    std::vector<Written> out;
    for (const WrittenAttribute &a : written()) {
      out.push_back({a.id, a.kind == XO_ATTR_VALUE ? static_cast<int32_t>(a.bytes.size()) : -1});
    }
    return out;
  }

  template <size_t N>
  void checkWrites(WriteCase (&cases)[N]) {
    for (WriteCase &c : cases) {
      SCOPED_TRACE(c.what);
      ASSERT_EQ(0u, write(c.build()));
      EXPECT_EQ(c.expected, writtenSized());
    }
  }

  template <size_t N>
  void checkPairs(PairCase (&cases)[N]) {
    for (PairCase &c : cases) {
      SCOPED_TRACE(c.what);
      XNode &a = *tree_->createNode(c.info, tree_->allocateNodeId());
      nodes_.emplace_back(&a);
      XNode &b = *tree_->createNode(c.info, tree_->allocateNodeId());
      nodes_.emplace_back(&b);
      c.fill(a, b);
      EXPECT_EQ(c.equal, a.equals(b));
      EXPECT_EQ(c.equal, b.equals(a));
      if (c.equal || c.hashAlike) {
        EXPECT_EQ(a.hashCode(), b.hashCode());
      }
    }
  }
};
