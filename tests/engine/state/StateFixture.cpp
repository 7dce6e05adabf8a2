#include "StateFixture.h"

#include "platform/xo.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/XRootNode.h"

namespace statetest {

namespace {

class DocumentContext : public Context {
 public:
  DocumentContext(ContextStack &stack) : Context(stack, DOCUMENT, 0, nullptr, 0) {}
  void init() override {
    Context::init();
    registerElement(Quorlandoc::NODE_INFO, 0);
    registerElement(StyleTables::NODE_INFO, Quorlandoc::NODE_INFO, 0);
    for (const XNodeInfo *table :
         {&TxFontTable::NODE_INFO, &TxTabGroupTable::NODE_INFO, &TxCharStyleTable::NODE_INFO,
          &TxParaStyleTable::NODE_INFO, &DrDrawStyleTable::NODE_INFO, &SsFormatSpecTable::NODE_INFO,
          &SsCellStyleTable::NODE_INFO}) {
      registerElement(*table, StyleTables::NODE_INFO, 0);
    }
  }
};

}  // namespace

Context *Stack::createContext(uint32_t type, uint32_t id, Context *parent) {
  switch (type) {
    case DOCUMENT:
      return new DocumentContext(*this);
    case INHERITING:
      return new Context(*this, type, id, parent, Context::INHERIT_ELEMENTS | Context::INHERIT_STYLE);
    case TERMINATING:
      return new Context(*this, type, id, parent, Context::TERMINATING);
    case PLAIN:
    case CONTEXT_CELL_STYLE_TAG:
    case CONTEXT_CHARACTER_STYLE_TAG:
    case CONTEXT_PARAGRAPH_STYLE_TAG:
      return new Context(*this, type, id, parent, 0);
    default:
      return nullptr;
  }
}

Environment::Environment(XTree &tree)
    : nullBrush(tree.createNodeReference(900001)),
      nullPen(tree.createNodeReference(900002)),
      nullBorder(tree.createNodeReference(900003)),
      blackBrush(tree.createNodeReference(900004)),
      solidLine(tree.createNodeReference(900005)),
      blackPen(tree.createNodeReference(900006)),
      noUnderline(tree.createNodeReference(900007)) {}

NodeReference *Environment::createSolidRGBBrush(uint8_t red, uint8_t green, uint8_t blue) {
  return red == 0 && green == 0 && blue == 0 ? blackBrush : nullptr;
}

NodeReference *Environment::createPen(NodeReference *brush, NodeReference *lineType, int32_t width) {
  penBrush = brush;
  penLineType = lineType;
  penWidth = width;
  return blackPen;
}

NodeReference *Environment::createPredefinedLinetype(const EPredefinedLineType &type) {
  return &type == &EPredefinedLineType::SOLID ? solidLine : nullptr;
}

NodeReference *Environment::createPredefinedUnderline(const EPredefinedUnderline &type, bool spaces, bool tabs) {
  underlineSpaces = spaces;
  underlineTabs = tabs;
  return &type == &EPredefinedUnderline::NONE ? noUnderline : nullptr;
}

Fixture::Fixture() : xo(XOCreateTree()), tree(new XTree(xo)) {
  tree->getRootNode().suspendWrite();
  tree->addNodeFactory(new QuorlandocNodeFactory());
  env = new Environment(*tree);
  env->stack = new Stack(*tree);
  env->registry = new StyleRegistry(*env);
  env->stack->startContext(DOCUMENT, 0);
  env->stack->setDocumentElement(*env->stack->openNode(Quorlandoc::NODE_INFO));
}

Fixture::~Fixture() {
  delete env->registry;
  delete env->stack;
  delete env;
  delete tree;
  XODestroyTree(xo);
}

std::vector<XNode *> Fixture::children(const XNode &node) {
  std::vector<XNode *> out;
  for (int32_t i = 0; i < node.getChildCount(); ++i) out.push_back(node.getChildNode(i));
  return out;
}

}  // namespace statetest
