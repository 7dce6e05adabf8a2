// A tree with the vocabulary's factory over a fresh XO stand-in, and helpers
// to create elements, write their attributes and read them back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/xo.h"
#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/XTree.h"

struct WrittenAttribute {
  uint32_t id;
  uint32_t kind;  // XO_ATTR_*
  std::vector<uint8_t> bytes;
  uint32_t number;

  std::u16string text() const {  // a string attribute's units
    std::u16string s(bytes.size() / 2, u'\0');
    std::memcpy(&s[0], bytes.data(), s.size() * 2);
    return s;
  }
  template <typename T>
  T as() const {
    T v{};
    std::memcpy(&v, bytes.data(), bytes.size() < sizeof(T) ? bytes.size() : sizeof(T));
    return v;
  }
};

class VocabularyFixture : public ::testing::Test {
 protected:
  VocabularyFixture() : xo_(XOCreateTree()), tree_(new XTree(xo_)) {
    tree_->addNodeFactory(new QuorlandocNodeFactory());
    XOStartDocument(xo_, 8);
  }
  ~VocabularyFixture() override {
    nodes_.clear();
    tree_.reset();
    XODestroyTree(xo_);
  }

  // An element of the given class, unattached; the fixture frees it.
  template <typename T>
  T &make() {
    XNode *n = tree_->createNode(T::NODE_INFO, tree_->allocateNodeId());
    nodes_.emplace_back(n);
    return static_cast<T &>(*n);
  }

  // Starts an XO element for the node, runs its attribute pass and returns
  // the pass's status.
  uint32_t write(XNode &node) {
    XONODEID_tag id{};
    uint32_t st = XOStartElement(xo_, node.getNodeInfo().elementId, &id);
    EXPECT_EQ(0u, st);
    lastElement_ = id;
    st = node.writeAttributes(xo_, id);
    XOEndElement(xo_);
    return st;
  }

  // The attributes the last write() stored, in call order.
  std::vector<WrittenAttribute> written() {
    XONODEINFOtag info{};
    EXPECT_EQ(0u, XOWalkNodeInfo(xo_, &lastElement_, &info));
    std::vector<WrittenAttribute> out;
    for (uint32_t i = 0; i < info.attributeCount; ++i) {
      XOATTRINFOtag a{};
      EXPECT_EQ(0u, XOWalkAttribute(xo_, &lastElement_, i, &a));
      WrittenAttribute w{a.attributeId, a.kind, {}, a.number};
      if (a.data != nullptr) {
        const uint8_t *p = static_cast<const uint8_t *>(a.data);
        w.bytes.assign(p, p + a.size);
      }
      out.push_back(w);
    }
    return out;
  }

  std::vector<uint32_t> writtenIds() {
    std::vector<uint32_t> ids;
    for (const WrittenAttribute &a : written()) ids.push_back(a.id);
    return ids;
  }

  void *xo_;
  std::unique_ptr<XTree> tree_;
  std::vector<std::unique_ptr<XNode>> nodes_;
  XONODEID_tag lastElement_{};
};

inline WString wstr(const char *s) { return WString(s); }
