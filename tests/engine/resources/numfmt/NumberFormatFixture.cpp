#include "NumberFormatFixture.h"

#include <cstdio>

#include "platform/xo.h"
#include "types/CellValues.h"
#include "types/DateValues.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "vocabulary/sheet/SheetElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"
#include "xtree/XTree.h"

namespace nftest {

namespace {

class SheetContext : public Context {
 public:
  SheetContext(ContextStack &stack, uint32_t type, uint32_t id, Context *parent)
      : Context(stack, type, id, parent, 0) {}
  void init() override {
    Context::init();
    registerElement(SsFormatSpecTable::NODE_INFO, 0);
    registerElement(SsFormatSpec::NODE_INFO, SsFormatSpecTable::NODE_INFO, Context::UNIQUE);
  }
};

class BottomContext : public Context {
 public:
  BottomContext(ContextStack &stack, uint32_t type, uint32_t id, Context *parent)
      : Context(stack, type, id, parent, 0) {}
};

std::string scale(const XNode &node) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<const SsAbstractFormat &>(node).getScaleFactor());
  return buf;
}

std::string operatorName(const ERelationalOperator *op) {
  if (op == &ERelationalOperator::LESS) return "less";
  if (op == &ERelationalOperator::GREATER) return "greater";
  if (op == &ERelationalOperator::EQUAL) return "equal";
  if (op == &ERelationalOperator::LESS_EQUAL) return "less-equal";
  if (op == &ERelationalOperator::GREATER_EQUAL) return "greater-equal";
  if (op == &ERelationalOperator::NOT_EQUAL) return "not-equal";
  return "?";
}

std::string typeName(const EFormatConditionType *type) {
  if (type == &EFormatConditionType::E_ERROR) return "error";
  if (type == &EFormatConditionType::E_TRUE) return "true";
  if (type == &EFormatConditionType::EMPTY) return "empty";
  return "?";
}

std::string children(const XNode &node) {
  std::string out = "(";
  for (int32_t i = 0; i < node.getChildCount(); ++i) {
    if (i > 0) out += " ";
    XNode *child = node.getChildNode(i);
    out += child != nullptr ? describe(*child) : "<gone>";
  }
  return out + ")";
}

}  // namespace

Context *Stack::createContext(uint32_t type, uint32_t id, Context *parent) {
  if (type == BOTTOM) return new BottomContext(*this, type, id, parent);
  if (type == SHEET) return new SheetContext(*this, type, id, parent);
  return nullptr;
}

NumberFormatTest::NumberFormatTest() : xo(XOCreateTree()), tree(new XTree(xo)) {
  // Released nodes stay alive for the tests to look at.
  tree->getRootNode().suspendWrite();
  tree->addNodeFactory(new QuorlandocNodeFactory());
  stack = new Stack(*tree);
  stack->startContext(BOTTOM, 0);
  stack->startContext(SHEET, 0);
  table = stack->openNode(SsFormatSpecTable::NODE_INFO);
  stack->setDocumentElement(*table);
  owner = new Owner(*stack);
  map = new FormatSpecMap(*owner);
}

NumberFormatTest::~NumberFormatTest() {
  delete map;
  delete owner;
  delete stack;
  delete tree;
  XODestroyTree(xo);
}

void NumberFormatTest::text(const char *t) {
  WString s(t);
  map->appendText(s.value(), static_cast<uint32_t>(s.length()));
}

std::string NumberFormatTest::spec(NodeReference *ref) {
  if (ref == nullptr) return "<null>";
  if (ref->getNode() == nullptr) return "<unbound>";
  return describe(*ref->getNode());
}

WString w(const char *text) { return WString(text); }

std::string narrow(const WString &text) {
  std::string out;
  for (int32_t i = 0; i < text.length(); ++i) out += static_cast<char>(text[i]);
  return out;
}

std::string describe(const XNode &node) {
  const XNodeInfo *info = &node.getNodeInfo();
  if (info == &SsFormatSpec::NODE_INFO) {
    std::string inner = children(node);
    return "spec[" + inner.substr(1, inner.size() - 2) + "]";
  }
  if (info == &SsDefaultFormat::NODE_INFO) return "default*" + scale(node) + children(node);
  if (info == &SsCompareFormatCondition::NODE_INFO) {
    const SsCompareFormatCondition &c = static_cast<const SsCompareFormatCondition &>(node);
    char operand[32] = "?";
    const VariantValue *v = c.isOperandASet() ? c.getOperandA().getVariantValue() : nullptr;
    if (v != nullptr) std::snprintf(operand, sizeof operand, "%g", v->getFloatValue());
    return operatorName(c.getOperator()) + "*" + scale(node) + "=" + operand + children(node);
  }
  if (info == &SsValueFormatCondition::NODE_INFO) {
    return "type:" + typeName(static_cast<const SsValueFormatCondition &>(node).getType()) + "*" + scale(node) +
           children(node);
  }
  if (info == &SsFormatRun::NODE_INFO) {
    const SsFormatRun &run = static_cast<const SsFormatRun &>(node);
    std::string style = run.getStyle() != nullptr ? "@" + std::to_string(run.getStyle()->getId()) : "";
    return "run" + style + children(node);
  }
  if (info == &SsNumberFormatCode::NODE_INFO) {
    return "num:" + narrow(static_cast<const SsNumberFormatCode &>(node).getFormat());
  }
  if (info == &SsDateFormatCode::NODE_INFO) {
    return "date:" + narrow(static_cast<const SsDateFormatCode &>(node).getFormat());
  }
  if (info == &SsTimeFormatCode::NODE_INFO) {
    return "time:" + narrow(static_cast<const SsTimeFormatCode &>(node).getFormat());
  }
  if (info == &SsFillFormatCode::NODE_INFO) {
    const SsFillFormatCode &fill = static_cast<const SsFillFormatCode &>(node);
    return "fill:" + narrow(fill.getText()) + (fill.isRepeatToFillSet() && fill.getRepeatToFill() ? "+" : "");
  }
  if (info == &XTextNode::NODE_INFO) {
    return "'" + narrow(const_cast<XTextNode &>(static_cast<const XTextNode &>(node)).getTextValue()) + "'";
  }
  return "?";
}

}  // namespace nftest
