// A context stack over a tree of the real vocabulary whose resource context
// declares the resource elements under their tables, and the services the
// factories ask for, answered by the test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>

#include "engine/contexts/Context.h"
#include "engine/contexts/ContextStack.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/factories/GradientFactory.h"
#include "engine/resources/factories/HatchFactory.h"
#include "engine/resources/factories/LinetypeFactory.h"
#include "engine/resources/factories/MarkerFactory.h"
#include "engine/resources/factories/PaletteFactory.h"
#include "engine/resources/factories/PenFactory.h"
#include "engine/resources/factories/ResourceServices.h"
#include "engine/resources/factories/UnderlineFactory.h"
#include "types/Colors.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XTree.h"

namespace rtest {

// Context types: the bottom declares the document element only; the
// resource context declares every resource; a plain context inherits
// nothing; a terminating one makes nothing.
constexpr uint32_t BOTTOM = 0;
constexpr uint32_t RESOURCES = 1;
constexpr uint32_t PLAIN = 2;
constexpr uint32_t TERMINATING = 3;

class Stack : public ContextStack {
 public:
  Stack(XTree &tree, bool unique) : ContextStack(tree), unique_(unique) {}
  Context *createContext(uint32_t type, uint32_t id, Context *parent) override;

 private:
  bool unique_;
};

class Services : public ResourceServices {
 public:
  // unique: resources are de-duplicated by the stack as in a document;
  // without it every node made is a node of its own, which shows what the
  // factories cache themselves.
  explicit Services(bool unique = true);
  ~Services() override;

  ContextStack &getContextStack() override { return *stack; }
  uint32_t getDrawingMode() override { return drawingMode; }
  Angle createNormalizedAngle(int32_t tenths) override;
  const SOGRADIENTtag *getGradientById(uint32_t id) override;
  NodeReference *getVectorSaveTagObject(uint32_t id) override;
  PenFactory &getPenFactory() override { return *pens; }
  BrushFactory &getBrushFactory() override { return *brushes; }
  HatchFactory &getHatchFactory() override { return *hatches; }
  LinetypeFactory &getLinetypeFactory() override { return *linetypes; }
  GradientFactory &getGradientFactory() override { return *gradients; }

  void *xo;
  XTree *tree;
  Stack *stack;
  uint32_t drawingMode = 13;
  bool clockwise = false;
  std::map<uint32_t, SOGRADIENTtag> gradientRecords;
  std::map<uint32_t, NodeReference *> savedObjects;

  std::unique_ptr<PenFactory> pens;
  std::unique_ptr<BrushFactory> brushes;
  std::unique_ptr<HatchFactory> hatches;
  std::unique_ptr<LinetypeFactory> linetypes;
  std::unique_ptr<GradientFactory> gradients;
  std::unique_ptr<MarkerFactory> markers;
  std::unique_ptr<PaletteFactory> palettes;
  std::unique_ptr<BorderFactory> borders;
  std::unique_ptr<UnderlineFactory> underlines;
};

class FactoryTest : public ::testing::Test {
 protected:
  explicit FactoryTest(bool unique = true) : s(unique) {}
  Services s;
};

// Resources are not de-duplicated: what the factories hand out twice they
// kept themselves.
class UncachedStackTest : public FactoryTest {
 protected:
  UncachedStackTest() : FactoryTest(false) {}
};

// The node a reference stands for, as its element class; null when there
// is none or it is of another element.  Nodes that are not kept for
// de-duplication no longer answer through their reference once released;
// they are found by id in the document, whose writing is held back.
XNode *findNode(Services &s, NodeReference *reference);
template <class T>
T *nodeOf(Services &s, NodeReference *reference) {
  XNode *node = findNode(s, reference);
  if (node == nullptr || &node->getNodeInfo() != &T::NODE_INFO) return nullptr;
  return static_cast<T *>(node);
}

// Channels of an RGB colour as 0xBBGGRR, or -1 for any other colour.
int64_t rgbOf(const ColorValue *color);
// The palette index of a palette colour, or -1.
int64_t paletteIndexOf(const ColorValue *color);
// Inches of a length.
float inches(const PhysicalLength &length);

}  // namespace rtest
