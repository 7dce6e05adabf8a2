// Helpers shared by the tests of the style, counter and word-processing
// elements: values to set, type-record tables, and a fixture over the
// element case runners.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ElementBuilding.h"
#include "XoFailureInjector.h"

// Kept apart from the other element tests' helpers.
namespace stylewp {

// Packed sizes of the value types these elements hold.
constexpr int32_t LENGTH = 8;    // PhysicalLength, Angle
constexpr int32_t OFFSET = 12;   // HorizontalOffset, VerticalOffset
constexpr int32_t RELATIVE = 12; // RelativeLength
constexpr int32_t MARGIN = 32;
constexpr uint32_t ID = 0x4A010000;

inline PhysicalLength points(float v) { return PhysicalLength(v, ELinearUnits::POINTS); }
inline HorizontalOffset fromLeftMargin(float v) { return HorizontalOffset(EHorizontalOrigin::LEFT_MARGIN, points(v)); }
inline VerticalOffset fromTopMargin(float v) { return VerticalOffset(EVerticalOrigin::TOP_MARGIN, points(v)); }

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

class StyleWpFixture : public ElementCases {
 protected:
  ~StyleWpFixture() override { failAttributeCall(0, 0); }

  // A reference to a node that does not exist; IDREFs write its id anyway.
  NodeReference &ref(uint32_t id = 9001) { return *tree_->createNodeReference(id); }

  // Hands a node made by make<T>() over to the parent it is attached to, or
  // to the test that deletes it.
  void disown(XNode &node) {
    for (auto &n : nodes_) {
      if (n.get() == &node) n.release();
    }
  }
};

}  // namespace stylewp
