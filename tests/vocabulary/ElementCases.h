// Tables of element cases: what a configured element writes, and whether
// two configured elements of one class are equal and hash alike.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "VocabularyFixture.h"

constexpr uint32_t ID_ATTR = 0x4A010000;

class ElementCases : public VocabularyFixture {
 protected:
  struct WriteCase {
    const char *what;
    std::function<XNode &()> build;
    std::vector<uint32_t> ids;  // attribute ids in the order written
  };

  // Two fresh elements of one class, configured by a and b.
  struct PairCase {
    const char *what;
    const XNodeInfo &info;
    std::function<void(XNode &)> a;
    std::function<void(XNode &)> b;
    bool equal;
    bool hashAlike;  // checked only when true: unequal hashes may still collide
  };

  XNode &fresh(const XNodeInfo &info) {
    XNode *n = tree_->createNode(info, tree_->allocateNodeId());
    nodes_.emplace_back(n);
    return *n;
  }

  // A reference to a node id that needs no node behind it.
  NodeReference &ref(uint32_t id) { return *tree_->createNodeReference(id); }

  void expectWrites(const std::vector<WriteCase> &cases) {
    for (const WriteCase &c : cases) {
      SCOPED_TRACE(c.what);
      XNode &n = c.build();
      ASSERT_EQ(0u, write(n));
      EXPECT_EQ(c.ids, writtenIds());
    }
  }

  void expectPairs(const std::vector<PairCase> &cases) {
    for (const PairCase &c : cases) {
      SCOPED_TRACE(c.what);
      XNode &a = fresh(c.info);
      XNode &b = fresh(c.info);
      c.a(a);
      c.b(b);
      EXPECT_EQ(c.equal, a.equals(b));
      EXPECT_EQ(c.equal, b.equals(a));
      if (c.hashAlike) EXPECT_EQ(a.hashCode(), b.hashCode());
    }
  }

  // The attribute written under id by the last write(); fails when absent.
  WrittenAttribute attribute(uint32_t id) {
    for (const WrittenAttribute &a : written()) {
      if (a.id == id) return a;
    }
    ADD_FAILURE() << std::hex << "attribute 0x" << id << " not written";
    return WrittenAttribute{id, 0, {}, 0};
  }
};

template <typename T>
T &as(XNode &n) {
  return static_cast<T &>(n);
}
