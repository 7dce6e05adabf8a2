// A document with text, annotation and column contexts, an environment
// whose underlines are one recognisable reference per kind, and services
// that stand in for the state tracker around the editors.
#pragma once
#include <map>
#include <tuple>

#include "../StateFixture.h"
#include "engine/contexts/ElementTracker.h"
#include "engine/resources/maps/FontServices.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/editors/StyleEditorServices.h"
#include "platform/xo.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/XRootNode.h"

namespace statetest {

constexpr uint32_t TEXT = 5;  // paragraphs, runs and fonts under the document

class TextContext : public Context {
 public:
  TextContext(ContextStack &stack, Context *parent) : Context(stack, TEXT, 0, parent, Context::INHERIT_STYLE) {}
  void init() override {
    Context::init();
    inheritElement(Quorlandoc::NODE_INFO);
    inheritElement(StyleTables::NODE_INFO);
    inheritElement(TxFontTable::NODE_INFO);
    inheritElement(TxCharStyleTable::NODE_INFO);
    registerElement(TxFont::NODE_INFO, TxFontTable::NODE_INFO, Context::UNIQUE);
    registerElement(TxP::NODE_INFO, Quorlandoc::NODE_INFO, 0);
    registerElement(TxR::NODE_INFO, TxP::NODE_INFO, 0);
    registerElement(TxFieldRun::NODE_INFO, TxP::NODE_INFO, 0);
    registerElement(TxCounterFormatTable::NODE_INFO, StyleTables::NODE_INFO, 0);
    registerElement(TxCounterFormat::NODE_INFO, 0);
    registerElement(WpColumnStyleTable::NODE_INFO, StyleTables::NODE_INFO, 0);
    registerElement(WpColumnStyle::NODE_INFO, WpColumnStyleTable::NODE_INFO, 0);
  }
};

// Annotations go into the paragraph; their end nodes are placed by the
// editor.
class AnnotationContext : public Context {
 public:
  AnnotationContext(ContextStack &stack, Context *parent)
      : Context(stack, CONTEXT_ANNOTATION, 0, parent, Context::INHERIT_ELEMENTS | Context::INHERIT_STYLE) {}
  void init() override {
    Context::init();
    registerElement(TxAnnotation::NODE_INFO, TxP::NODE_INFO, 0);
    registerElement(TxAnnotationEnd::NODE_INFO, 0);
  }
};

class TextStack : public Stack {
 public:
  using Stack::Stack;
  Context *createContext(uint32_t type, uint32_t id, Context *parent) override {
    if (type == TEXT) return new TextContext(*this, parent);
    if (type == CONTEXT_ANNOTATION) return new AnnotationContext(*this, parent);
    return Stack::createContext(type, id, parent);
  }
};

// One recognisable reference per underline kind and spaces/tabs choice.
class UnderlineEnvironment : public Environment {
 public:
  using Environment::Environment;
  NodeReference *createPredefinedUnderline(const EPredefinedUnderline &type, bool spaces, bool tabs) override {
    NodeReference *&made = underlines[std::make_tuple(&type, spaces, tabs)];
    if (made == nullptr) made = xtree->createNodeReference(800000 + static_cast<uint32_t>(underlines.size()));
    return made;
  }
  NodeReference *underline(const EPredefinedUnderline &type, bool spaces = true, bool tabs = true) {
    return createPredefinedUnderline(type, spaces, tabs);
  }
  XTree *xtree = nullptr;
  std::map<std::tuple<const EPredefinedUnderline *, bool, bool>, NodeReference *> underlines;
};

class Services : public StyleEditorServices, public FontServices {
 public:
  explicit Services(ContextStack &stack) : stack_(stack) {}
  FontServices &getFontServices() override { return *this; }
  bool isFullStyleAttribution() override { return fullAttribution; }
  void onEditCharStyle() override { ++edits; }
  ContextStack &getContextStack() override { return stack_; }
  void convertToUnicode(const WString &source, uint32_t, WString &target) override { target = source; }
  bool areFontGroupsSuppressed() override { return true; }
  CharStyleEditor *getCharStyleEditor() override { return chars; }
  void applyCounterStyle(TxCounterStyle &style) override { counterStyles.push_back(&style); }
  NodeReference *getCellBrush() override { return cellBrush; }
  NodeReference *getDrawingBrush() override { return drawingBrush; }

  CharStyleEditor *chars = nullptr;
  std::vector<TxCounterStyle *> counterStyles;
  NodeReference *cellBrush = nullptr;
  NodeReference *drawingBrush = nullptr;

  bool fullAttribution = false;
  int edits = 0;

 private:
  ContextStack &stack_;
};

struct EditorFixture : ::testing::Test {
  EditorFixture() : xo(XOCreateTree()), tree(new XTree(xo)) {
    tree->getRootNode().suspendWrite();
    tree->addNodeFactory(new QuorlandocNodeFactory());
    env = new UnderlineEnvironment(*tree);
    env->xtree = tree;
    env->stack = new TextStack(*tree);
    env->registry = new StyleRegistry(*env);
    env->stack->startContext(DOCUMENT, 0);
    env->stack->setDocumentElement(*env->stack->openNode(Quorlandoc::NODE_INFO));
    env->stack->startContext(TEXT, 0);
    services = new Services(*env->stack);
    editor = new CharStyleEditor(*env, *services);
    services->chars = editor;
  }
  ~EditorFixture() override {
    // The shared counter formats' keys are copies the engine's stack frees
    // at the end of the document.
    UniqueNodeMap *formats = env->stack->getUniqueNodeMap(TxCounterFormat::NODE_INFO);
    if (formats != nullptr && formats->count() > 0) {
      uint32_t count = formats->count();
      XNode **keys = formats->keys();
      formats->clear();
      for (uint32_t i = 0; i < count; ++i) delete keys[i];
      delete[] keys;
    }
    delete editor;
    delete services;
    delete env->registry;
    delete env->stack;
    delete env;
    delete tree;
    XODestroyTree(xo);
  }

  ContextStack &stack() { return *env->stack; }
  std::vector<XNode *> savedStyles(const XNodeInfo &tableElement = TxCharStyleTable::NODE_INFO) {
    XNode *table = stack().openNode(tableElement);
    return table != nullptr ? Fixture::children(*table) : std::vector<XNode *>();
  }
  static TxCharStyle *styleOf(NodeReference *reference) {
    return reference != nullptr ? static_cast<TxCharStyle *>(reference->getNode()) : nullptr;
  }
  static PhysicalLength points(float value) { return PhysicalLength(value, ELinearUnits::POINTS); }
  // A registered style with kerning and a text brush, made the one in force.
  TxCharStyle *applyBase() {
    TxCharStyle *pending = editor->editStyle();
    pending->setKerning(points(2));
    pending->setTextBrush(*env->blackBrush);
    pending->setBaselineShift(points(3));
    pending->setPredefined(EPredefinedStyle::DEFAULT);
    TxCharStyle *base = styleOf(editor->getActiveStyle());
    editor->applyStyle(base);
    return base;
  }

  void *xo;
  XTree *tree;
  UnderlineEnvironment *env;
  Services *services;
  CharStyleEditor *editor;
};

}  // namespace statetest
