// A vocabulary tree whose document context declares a canvas with the
// drawing primitives, a run, the cell styles (unique) and a graph; a chart
// section that inherits them; a context where nothing is produced.  The
// engine services are stand-ins that record what they are asked for.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../../contexts/ContextFixture.h"
#include "../StateFixture.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/resources/maps/FontServices.h"
#include "engine/state/StyleEnvironment.h"
#include "engine/state/editors/CharStyleServices.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/trackers/StateTrackerServices.h"
#include "types/Enumerations.h"
#include "util/DateFactory.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XTree.h"

namespace trackertest {

constexpr uint32_t DOCUMENT = 2;
constexpr uint32_t CHART = 9;
constexpr uint32_t BARE = 26;  // nothing is produced inside

class Services : public StateTrackerServices,
                 public StyleEnvironment,
                 public CharStyleServices,
                 public FontServices {
 public:
  explicit Services(XTree &tree) : tree_(tree) {}
  ~Services() override { delete registry_; }
  ContextStack &getContextStack() override { return *stack; }
  uint32_t getDefaultCharset() override { return defaultCharset; }
  NodeReference *createTransform(const SOTRANSFORMtag *records, int32_t count, float x, float y,
                                 float angle) override;
  NodeReference *createBrush(const SOLOGBRUSHtag &brush, uint32_t backColor, int32_t backMode) override;
  NodeReference *createPalette(const uint32_t *colors, const uint8_t *alpha, int32_t sourceCount,
                               int32_t entryCount) override;

  // The editors' environment: resources are fresh references.
  StyleEnvironment &getStyleEnvironment() override { return *this; }
  CharStyleServices &getCharStyleServices() override { return *this; }
  void setCounterStyle(const ECounterType &type, NodeReference *style) override {
    counterStyles.push_back({type.getValue(), style});
  }
  const DateFactory *getDateFactory() override { return &dates_; }
  SpreadsheetState *createSpreadsheetState(ChunkerStateTracker &) override { return nullptr; }
  StyleRegistry &getStyleRegistry() override {
    if (registry_ == nullptr) registry_ = new StyleRegistry(*this);
    return *registry_;
  }
  NodeReference *createNullBrush() override { return fresh(); }
  NodeReference *createSolidRGBBrush(uint8_t, uint8_t, uint8_t) override { return fresh(); }
  NodeReference *createNullPen() override { return fresh(); }
  NodeReference *createPen(NodeReference *, NodeReference *, int32_t) override { return fresh(); }
  NodeReference *createPredefinedLinetype(const EPredefinedLineType &) override { return fresh(); }
  NodeReference *createNullBorder() override { return fresh(); }
  NodeReference *createPredefinedUnderline(const EPredefinedUnderline &, bool, bool) override { return fresh(); }
  Angle createNormalizedAngle(int32_t tenths) override { return Angle(tenths / 10.0f, EAngularUnits::DEGREES); }
  FontServices &getFontServices() override { return *this; }
  bool isFullStyleAttribution() override { return false; }
  void onEditCharStyle() override {}
  void convertToUnicode(const WString &source, uint32_t, WString &target) override { target.setValue(source); }
  bool areFontGroupsSuppressed() override { return true; }

  ContextStack *stack = nullptr;
  uint32_t defaultCharset = 1252;
  struct CounterStyleCall {
    uint32_t type;
    NodeReference *style;
  };
  std::vector<CounterStyleCall> counterStyles;
  struct TransformCall {
    std::vector<int32_t> rotations;  // one per record
    float x, y, angle;
  };
  std::vector<TransformCall> transforms;
  struct BrushCall {
    uint32_t color, backColor;
    int32_t backMode;
  };
  std::vector<BrushCall> brushes;
  struct PaletteCall {
    std::vector<uint32_t> colors;
    std::vector<uint8_t> alpha;  // empty when none was given
    int32_t sourceCount, entryCount;
  };
  std::vector<PaletteCall> palettes;

 private:
  NodeReference *fresh() { return tree_.createNodeReference(nextId_++); }
  XTree &tree_;
  uint32_t nextId_ = 800000;
  StyleRegistry *registry_ = nullptr;
  DateFactory dates_;
};

// The document context is started, the document element attached to the
// root and the root's writing suspended, so released nodes stay alive.
struct Fixture : ::testing::Test {
  Fixture();
  ~Fixture() override;
  static std::vector<XNode *> children(const XNode &node) { return statetest::Fixture::children(node); }
  // A node of the element, attached under parent (left loose for null).
  template <class T>
  T &make(XNode *parent) {
    T &node = static_cast<T &>(*stack->createXNode(T::NODE_INFO, XTree::ALLOCATE_NODE_ID));
    if (parent != nullptr) parent->appendChild(node);
    return node;
  }

  void *xo;
  XTree *tree;
  ctest::TestStack *stack;
  Services *services;
  ChunkerStateTracker *tracker;
  XNode *document;
};

using ctest::expectError;

}  // namespace trackertest
