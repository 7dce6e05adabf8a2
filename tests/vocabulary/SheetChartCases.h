// Shared pieces of the spreadsheet, chart and presentation element tests:
// the sizes of the packed forms they expect and a few fixture helpers.
#pragma once
#include <gtest/gtest.h>

#include "ElementBuilding.h"

// Byte sizes of what an attribute pass writes, by kind (-1: the ID and IDREF
// calls, which carry a number).
namespace packed {
constexpr int32_t REF = -1;
constexpr int32_t BOOL = 2;
constexpr int32_t INT = 4;
constexpr int32_t FLOAT = 4;
constexpr int32_t ENUM = 4;
constexpr int32_t PERCENT = 4;
constexpr int32_t WIDE = 8;  // double, 64-bit count, length, angle
constexpr int32_t CELL_REF = 16;
constexpr int32_t CELL_OR_VALUE = 24;
// A string of n units.
constexpr int32_t text(int32_t n) { return 2 * n; }
}  // namespace packed

constexpr Written ID_WRITTEN = {0x4A010000, packed::REF};

class SheetChartCases : public ElementCases {
 protected:
  // A reference to a node id that needs no node behind it.
  NodeReference &ref(uint32_t id) { return *tree_->createNodeReference(id); }

  XNode &fresh(const XNodeInfo &info) {
    XNode *n = tree_->createNode(info, tree_->allocateNodeId());
    nodes_.emplace_back(n);
    return *n;
  }

  // The attribute the last write() stored under id; fails when absent.
  WrittenAttribute attribute(uint32_t id) {
    for (const WrittenAttribute &a : written()) {
      if (a.id == id) return a;
    }
    ADD_FAILURE() << std::hex << "attribute 0x" << id << " not written";
    return WrittenAttribute{id, 0, {}, 0};
  }
};

// A pair case's fill from one setup per node.
inline std::function<void(XNode &, XNode &)> fillEach(std::function<void(XNode &)> a, std::function<void(XNode &)> b) {
  return [a, b](XNode &x, XNode &y) {
    a(x);
    b(y);
  };
}
