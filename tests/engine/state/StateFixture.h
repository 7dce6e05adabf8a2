// A vocabulary tree with a context stack whose document context (type 2)
// declares the document element and the style tables, a style registry, and
// an environment whose shared resources are plain references the tests can
// recognise.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/Context.h"
#include "engine/contexts/ContextStack.h"
#include "engine/state/StyleEnvironment.h"
#include "engine/state/StylePropertyEditor.h"
#include "engine/state/registry/StyleRegistry.h"
#include "../contexts/ContextFixture.h"
#include "util/Exception.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XTree.h"

namespace statetest {

// Context types the stack knows besides the document context.
constexpr uint32_t DOCUMENT = CONTEXT_DOCUMENT;
constexpr uint32_t INHERITING = 4;    // inherits elements and style
constexpr uint32_t TERMINATING = 26;  // nothing is produced inside
constexpr uint32_t PLAIN = 15;        // inherits nothing

class Stack : public ContextStack {
 public:
  explicit Stack(XTree &tree) : ContextStack(tree) {}
  Context *createContext(uint32_t type, uint32_t id, Context *parent) override;
};

class Environment : public StyleEnvironment {
 public:
  explicit Environment(XTree &tree);
  ContextStack &getContextStack() override { return *stack; }
  StyleRegistry &getStyleRegistry() override { return *registry; }
  NodeReference *createNullBrush() override { return nullBrush; }
  NodeReference *createSolidRGBBrush(uint8_t red, uint8_t green, uint8_t blue) override;
  NodeReference *createNullPen() override { return nullPen; }
  NodeReference *createPen(NodeReference *brush, NodeReference *lineType, int32_t width) override;
  NodeReference *createPredefinedLinetype(const EPredefinedLineType &type) override;
  NodeReference *createNullBorder() override { return nullBorder; }
  NodeReference *createPredefinedUnderline(const EPredefinedUnderline &type, bool spaces, bool tabs) override;
  Angle createNormalizedAngle(int32_t tenths) override { return Angle(tenths / 10.0f + angleShift, EAngularUnits::DEGREES); }

  Stack *stack = nullptr;
  StyleRegistry *registry = nullptr;
  // Unbound references standing for the resources.
  NodeReference *nullBrush, *nullPen, *nullBorder, *blackBrush, *solidLine, *blackPen, *noUnderline;
  float angleShift = 0.0f;
  // What the pen was asked to be made of.
  NodeReference *penBrush = nullptr;
  NodeReference *penLineType = nullptr;
  int32_t penWidth = -1;
  bool underlineSpaces = false, underlineTabs = false;
};

// The document context is started and the document element attached to the
// root; the root's writing is suspended so released nodes stay alive.
struct Fixture : ::testing::Test {
  Fixture();
  ~Fixture() override;
  // The open node of a document-level element, or null.
  XNode *open(const XNodeInfo &element) { return env->stack->openNode(element); }
  // Children of a node, in order.
  static std::vector<XNode *> children(const XNode &node);

  void *xo;
  XTree *tree;
  Environment *env;
  StyleRegistry &registry() { return *env->registry; }
  ContextStack &stack() { return *env->stack; }
};

// Checks the status and message of a thrown error.
using ctest::expectError;

}  // namespace statetest
