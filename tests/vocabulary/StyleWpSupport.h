// Helpers shared by the tests of the style, counter and word-processing
// elements: values to set, and a runner for tables of write-order cases.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "VocabularyFixture.h"
#include "XoFailureInjector.h"
#include "xtree/XTextNode.h"

inline PhysicalLength pt(float v) { return PhysicalLength(v, ELinearUnits::POINTS); }
inline HorizontalOffset fromLeftMargin(float v) { return HorizontalOffset(EHorizontalOrigin::LEFT_MARGIN, pt(v)); }
inline VerticalOffset fromTopMargin(float v) { return VerticalOffset(EVerticalOrigin::TOP_MARGIN, pt(v)); }

inline std::string tagOf(const XNodeInfo &info) {
  std::string s;
  for (const wchar16 *p = info.tagName; *p; ++p) s += static_cast<char>(*p);
  return s;
}

inline std::vector<std::string> tagsOf(const XNodeInfo *const *list) {
  std::vector<std::string> tags;
  for (; list != nullptr && *list != nullptr; ++list) tags.push_back(tagOf(**list));
  return tags;
}

// One element's type record as the vocabulary gives it.
struct RecordCase {
  const XNodeInfo &info;
  const char *tag;
  uint32_t index;
  uint32_t flags;
  std::vector<std::string> children;
};

inline void expectRecords(const std::vector<RecordCase> &cases) {
  for (const RecordCase &c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(c.tag, tagOf(c.info));
    EXPECT_EQ(c.index, c.info.index);
    EXPECT_EQ(0x01010000u + c.index, c.info.elementId);
    EXPECT_EQ(c.flags, c.info.flags);
    EXPECT_EQ(c.children, tagsOf(c.info.children));
  }
}

// An element with every attribute set, and the attribute ids it must write,
// in order.
struct OrderCase {
  const char *element;
  std::function<XNode &()> build;
  std::vector<uint32_t> ids;
};

class StyleWpFixture : public VocabularyFixture {
 protected:
  ~StyleWpFixture() override { failAttributeCall(0, 0); }

  // A reference to a node that does not exist; IDREFs write its id anyway.
  NodeReference &ref(uint32_t id = 9001) { return *tree_->createNodeReference(id); }

  void expectWriteOrders(const std::vector<OrderCase> &cases) {
    for (const OrderCase &c : cases) {
      SCOPED_TRACE(c.element);
      XNode &node = c.build();
      ASSERT_EQ(0u, write(node));
      EXPECT_EQ(c.ids, writtenIds());
    }
  }

  // Gives a node made by make<T>() over to whoever it is attached to or
  // deletes it.
  void disown(XNode &node) {
    for (auto &n : nodes_) {
      if (n.get() == &node) n.release();
    }
  }
};

// Two nodes built and set up alike or not, and whether they must be equal;
// equal ones must hash alike.
struct PairCase {
  const char *what;
  std::function<std::pair<XNode *, XNode *>()> build;
  bool equal;
};

inline void expectPairs(const std::vector<PairCase> &cases) {
  for (const PairCase &c : cases) {
    SCOPED_TRACE(c.what);
    std::pair<XNode *, XNode *> p = c.build();
    EXPECT_EQ(c.equal, p.first->equals(*p.second));
    EXPECT_EQ(c.equal, p.second->equals(*p.first));
    if (c.equal) {
      EXPECT_EQ(p.first->hashCode(), p.second->hashCode());
    }
  }
}
