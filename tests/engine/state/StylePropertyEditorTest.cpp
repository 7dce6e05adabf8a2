#include "engine/state/StylePropertyEditor.h"

#include "StateFixture.h"

namespace statetest {
namespace {

// The smallest editor: a pending paragraph style that falls back on the
// default paragraph style, or on nothing.
class Editor : public StylePropertyEditor {
 public:
  Editor(StyleEnvironment &env, bool withDefault) : StylePropertyEditor(env), withDefault_(withDefault) {}
  ~Editor() override { delete pending; }
  void reset() override {
    StylePropertyEditor::reset();
    delete pending;
    pending = nullptr;
    active = nullptr;
  }
  TxParaStyle *edit() {
    if (pending == nullptr) {
      active = createPendingNode(TxParaStyle::NODE_INFO, pending,
                                 withDefault_ ? &StyleRegistry::getDefaultParaStyleReference : nullptr);
      if (active != nullptr) static_cast<TxParaStyle *>(pending)->setBasedon(*active);
    }
    return static_cast<TxParaStyle *>(pending);
  }
  using StylePropertyEditor::isContextTerminating;
  using StylePropertyEditor::isDefinitionOpen;
  XNode *pending = nullptr;
  NodeReference *active = nullptr;

 private:
  bool withDefault_;
};

using EditorTest = Fixture;

TEST_F(EditorTest, DefinitionFieldsStartEmptyAndReset) {
  Editor e(*env, false);
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getTagId());
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getStyleId());
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getBasedOnStyleId());
  EXPECT_EQ(0u, e.getSOStyleInfo().styleId);

  SOSTYLEINFOtag info = {1, 2, 3, 4, 5, 6, 7};
  e.setTagId(9);
  e.setStyleId(2);
  e.setBasedOnStyleId(6);
  e.setSOStyleInfo(info);
  Editor copy(e);
  EXPECT_EQ(9u, copy.getTagId());
  EXPECT_EQ(2u, copy.getStyleId());
  EXPECT_EQ(6u, copy.getBasedOnStyleId());
  EXPECT_EQ(0, std::memcmp(&info, &copy.getSOStyleInfo(), sizeof info));

  e.edit();
  e.reset();
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getTagId());
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getStyleId());
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getBasedOnStyleId());
  const SOSTYLEINFOtag zero = {};
  EXPECT_EQ(0, std::memcmp(&zero, &e.getSOStyleInfo(), sizeof zero));
  EXPECT_EQ(nullptr, e.pending);
  EXPECT_EQ(9u, copy.getTagId());
}

TEST_F(EditorTest, PendingStyleIsBasedOnTheStyleOfTheBasedOnId) {
  TxParaStyle *named = static_cast<TxParaStyle *>(stack().createXNode(TxParaStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  const wchar16 name[] = {'B', 0};
  named->setName(name);
  TxParaStyle *base = registry().saveParaStyle(*named, true);
  registry().registerStyle(base->getNodeReference(), 1, 40, StyleRegistry::NO_ID, SOSTYLEINFOtag{});
  delete named;

  Editor e(*env, true);
  e.setBasedOnStyleId(40);
  TxParaStyle *p = e.edit();
  ASSERT_NE(nullptr, p);
  EXPECT_FALSE(p->isNodeAttached());
  EXPECT_EQ(base->getNodeReference(), e.active);
  EXPECT_EQ(base->getNodeReference(), p->getBasedon());
  EXPECT_EQ(p, e.edit());  // made once
}

TEST_F(EditorTest, BaseFallsBackWhenTheIdNamesNoStyleOfTheElement) {
  // A character style under the id is not a paragraph style's base.
  TxCharStyle *chr = static_cast<TxCharStyle *>(stack().createXNode(TxCharStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  TxCharStyle *savedChar = registry().saveCharStyle(*chr, false);
  registry().registerStyle(savedChar->getNodeReference(), 1, 41, StyleRegistry::NO_ID, SOSTYLEINFOtag{});
  delete chr;

  for (uint32_t basedOn : {StylePropertyEditor::NO_ID, 41u, 42u}) {
    Editor withDefault(*env, true);
    withDefault.setBasedOnStyleId(basedOn);
    TxParaStyle *p = withDefault.edit();
    EXPECT_EQ(registry().getDefaultParaStyleReference(), p->getBasedon()) << basedOn;

    Editor without(*env, false);
    without.setBasedOnStyleId(basedOn);
    EXPECT_FALSE(without.edit()->isBasedonSet()) << basedOn;
    EXPECT_EQ(nullptr, without.active) << basedOn;
  }
}

TEST_F(EditorTest, BaseReleasedTooEarlyIsAnError) {
  TxParaStyle *named = static_cast<TxParaStyle *>(stack().createXNode(TxParaStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  const wchar16 name[] = {'C', 0};
  named->setName(name);
  TxParaStyle *base = registry().saveParaStyle(*named, true);
  registry().registerStyle(base->getNodeReference(), 1, 43, StyleRegistry::NO_ID, SOSTYLEINFOtag{});
  delete named;
  base->producerRelease();

  Editor e(*env, true);
  e.setBasedOnStyleId(43);
  expectError([&] { e.edit(); }, 15, "Style node released before all references complete");
  // The node made before the failure stays with the editor.
  EXPECT_NE(nullptr, e.pending);
}

TEST_F(EditorTest, ContextQuestions) {
  Editor e(*env, false);
  EXPECT_FALSE(e.isContextTerminating());
  EXPECT_FALSE(e.isDefinitionOpen(StylePropertyEditor::PARAGRAPH_STYLE_DEFINITION));
  stack().startContext(StylePropertyEditor::PARAGRAPH_STYLE_DEFINITION, 5);
  stack().startContext(PLAIN, 0);
  EXPECT_TRUE(e.isDefinitionOpen(StylePropertyEditor::PARAGRAPH_STYLE_DEFINITION));
  EXPECT_FALSE(e.isDefinitionOpen(StylePropertyEditor::CHARACTER_STYLE_DEFINITION));
  stack().startContext(TERMINATING, 0);
  EXPECT_TRUE(e.isContextTerminating());
  // Everything above a terminating context terminates as well.
  stack().startContext(INHERITING, 0);
  EXPECT_TRUE(e.isContextTerminating());
  stack().finishContext(TERMINATING);
  EXPECT_FALSE(e.isContextTerminating());
}

}  // namespace
}  // namespace statetest
