#include "engine/state/StylePropertyEditor.h"

#include "StateFixture.h"
#include "engine/state/AttributeFactory.h"
#include "engine/state/PendingStyleEditor.h"

namespace statetest {
namespace {

// Editors over three elements that differ the way the real ones do: the
// paragraph editor falls back on the default style, the character editor
// on nothing, the drawing editor saves at every request.
class ParaEditor : public PendingStyleEditor<TxParaStyle> {
 public:
  explicit ParaEditor(StyleEnvironment &env)
      : PendingStyleEditor(env, Kind{CONTEXT_PARAGRAPH_STYLE_TAG, &StyleRegistry::getDefaultParaStyleReference,
                                     &StyleRegistry::saveParaStyle, true}) {}
  ParaEditor(const ParaEditor &other) = default;
};

class CharEditor : public PendingStyleEditor<TxCharStyle> {
 public:
  explicit CharEditor(StyleEnvironment &env)
      : PendingStyleEditor(env, Kind{CONTEXT_CHARACTER_STYLE_TAG, nullptr, &StyleRegistry::saveCharStyle, true}) {}
  // Registers nothing while no kerning is set, as a reducing editor would
  // when nothing differs from the base.
  bool prepareSave(TxCharStyle &pending) override { return pending.isKerningSet(); }
};

class DrawEditor : public PendingStyleEditor<DrDrawStyle> {
 public:
  explicit DrawEditor(StyleEnvironment &env)
      : PendingStyleEditor(env, Kind{NO_ID, nullptr, &StyleRegistry::saveDrawStyle, false}) {}
};

using EditorTest = Fixture;

const wchar16 NAME_B[] = {'B', 0};

// A named paragraph style registered under a source style id.
TxParaStyle *registerNamedParaStyle(Fixture &f, uint32_t styleId) {
  TxParaStyle *named =
      static_cast<TxParaStyle *>(f.stack().createXNode(TxParaStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  named->setName(NAME_B);
  TxParaStyle *saved = f.registry().saveParaStyle(*named, true);
  f.registry().registerStyle(saved->getNodeReference(), styleId, styleId, StyleRegistry::NO_ID, SOSTYLEINFOtag{});
  delete named;
  return saved;
}

TEST_F(EditorTest, DefinitionFieldsStartEmptyCopyAndReset) {
  ParaEditor e(*env);
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getTagId());
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getStyleId());
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getBasedOnStyleId());
  EXPECT_EQ(0u, e.getSOStyleInfo().styleId);

  SOSTYLEINFOtag info = {1, 2, 3, 4, 5, 6, 7};
  e.setTagId(9);
  e.setStyleId(2);
  e.setBasedOnStyleId(6);
  e.setSOStyleInfo(info);
  e.editStyle()->setOutlineLevel(4);

  // A copy carries the definition and edits a clone of the pending node.
  ParaEditor copy(e);
  EXPECT_EQ(9u, copy.getTagId());
  EXPECT_EQ(2u, copy.getStyleId());
  EXPECT_EQ(6u, copy.getBasedOnStyleId());
  EXPECT_EQ(0, std::memcmp(&info, &copy.getSOStyleInfo(), sizeof info));
  ASSERT_NE(nullptr, copy.getPendingStyle());
  EXPECT_NE(e.getPendingStyle(), copy.getPendingStyle());
  EXPECT_TRUE(e.getPendingStyle()->equals(*copy.getPendingStyle()));
  EXPECT_TRUE(copy.isChanged());

  e.reset();
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getTagId());
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getStyleId());
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getBasedOnStyleId());
  const SOSTYLEINFOtag zero = {};
  EXPECT_EQ(0, std::memcmp(&zero, &e.getSOStyleInfo(), sizeof zero));
  EXPECT_EQ(nullptr, e.getPendingStyle());
  EXPECT_EQ(nullptr, e.getActiveReference());
  EXPECT_EQ(9u, copy.getTagId());
}

TEST_F(EditorTest, PendingStyleIsBasedOnTheStyleOfTheBasedOnId) {
  TxParaStyle *base = registerNamedParaStyle(*this, 40);
  ParaEditor e(*env);
  e.setBasedOnStyleId(40);
  TxParaStyle *p = e.editStyle();
  ASSERT_NE(nullptr, p);
  EXPECT_FALSE(p->isNodeAttached());
  EXPECT_EQ(base->getNodeReference(), e.getActiveReference());
  EXPECT_EQ(base->getNodeReference(), p->getBasedon());
  EXPECT_EQ(p, e.editStyle());  // made once
}

TEST_F(EditorTest, BaseFallsBackWhenTheIdNamesNoStyleOfTheElement) {
  // A character style under the id is no paragraph style's base.
  TxCharStyle *chr = static_cast<TxCharStyle *>(stack().createXNode(TxCharStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  TxCharStyle *savedChar = registry().saveCharStyle(*chr, false);
  registry().registerStyle(savedChar->getNodeReference(), 1, 41, StyleRegistry::NO_ID, SOSTYLEINFOtag{});
  delete chr;

  for (uint32_t basedOn : {StylePropertyEditor::NO_ID, 41u, 42u}) {
    ParaEditor para(*env);
    para.setBasedOnStyleId(basedOn);
    EXPECT_EQ(registry().getDefaultParaStyleReference(), para.editStyle()->getBasedon()) << basedOn;

    DrawEditor draw(*env);
    draw.setBasedOnStyleId(basedOn);
    EXPECT_FALSE(draw.editStyle()->isBasedonSet()) << basedOn;
    EXPECT_EQ(nullptr, draw.getActiveReference()) << basedOn;
  }
}

TEST_F(EditorTest, BaseReleasedTooEarlyIsAnError) {
  TxParaStyle *base = registerNamedParaStyle(*this, 43);
  base->producerRelease();

  ParaEditor e(*env);
  e.setBasedOnStyleId(43);
  expectError([&] { e.editStyle(); }, 15, "Style node released before all references complete");
  // The node made before the failure stays with the editor.
  EXPECT_NE(nullptr, e.getPendingStyle());
}

TEST_F(EditorTest, EditsAccumulateAcrossSaves) {
  ParaEditor e(*env);
  e.editStyle()->setOutlineLevel(1);
  XNode *table = open(TxParaStyleTable::NODE_INFO);
  const int32_t defaults = table->getChildCount();  // the default style
  NodeReference *first = e.getActiveStyle();
  ASSERT_NE(nullptr, first);
  EXPECT_FALSE(e.isChanged());
  EXPECT_EQ(defaults + 1, table->getChildCount());
  // Nothing edited since: no new save.
  EXPECT_EQ(first, e.getActiveStyle());
  EXPECT_EQ(defaults + 1, table->getChildCount());

  e.editStyle()->setKeepLinesTogether(1);
  NodeReference *second = e.getActiveStyle();
  ASSERT_NE(first, second);
  TxParaStyle *style = static_cast<TxParaStyle *>(second->getNode());
  EXPECT_TRUE(style->isOutlineLevelSet());
  EXPECT_TRUE(style->isKeepLinesTogetherSet());
  // Still based on the style in force when editing began.
  EXPECT_EQ(registry().getDefaultParaStyleReference(), style->getBasedon());
  EXPECT_NE(nullptr, e.getPendingStyle());
}

TEST_F(EditorTest, StyleInForceWithoutEdits) {
  ParaEditor para(*env);
  EXPECT_EQ(registry().getDefaultParaStyleReference(), para.getActiveStyle());
  CharEditor chr(*env);
  EXPECT_EQ(nullptr, chr.getActiveStyle());
  DrawEditor draw(*env);
  EXPECT_EQ(nullptr, draw.getActiveStyle());
}

TEST_F(EditorTest, TerminatingContextHasNoStyleAndSavesNothing) {
  ParaEditor e(*env);
  e.editStyle()->setOutlineLevel(2);
  XNode *table = open(TxParaStyleTable::NODE_INFO);
  const int32_t before = table->getChildCount();
  stack().startContext(TERMINATING, 0);
  EXPECT_EQ(nullptr, e.getActiveStyle());
  EXPECT_TRUE(e.isChanged());
  EXPECT_EQ(before, table->getChildCount());
  stack().finishContext(TERMINATING);
  NodeReference *active = e.getActiveStyle();
  ASSERT_NE(nullptr, active);
  EXPECT_EQ(table, active->getNode()->getParentNode());
}

TEST_F(EditorTest, WithoutAChangedFlagEveryRequestSavesTheSameStyle) {
  DrawEditor e(*env);
  e.editStyle()->setPolyFillMode(EPolyFillMode::E_WINDING);
  NodeReference *first = e.getActiveStyle();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, e.getActiveStyle());
  EXPECT_EQ(first, e.getActiveStyle());
  EXPECT_EQ(1, open(DrDrawStyleTable::NODE_INFO)->getChildCount());
}

TEST_F(EditorTest, SaveThatRegistersNothingKeepsTheStyleInForce) {
  CharEditor e(*env);
  e.editStyle()->setAutoKerning(1);  // not enough for this editor
  EXPECT_EQ(nullptr, e.getActiveStyle());
  EXPECT_EQ(0, open(TxCharStyleTable::NODE_INFO)->getChildCount());
  e.editStyle()->setKerning(AttributeFactory::getPhysicalLength(30));
  EXPECT_NE(nullptr, e.getActiveStyle());
}

TEST_F(EditorTest, ApplyingAStyleDiscardsThePendingOne) {
  TxParaStyle *named = registerNamedParaStyle(*this, 44);
  ParaEditor e(*env);
  e.setTagId(3);
  e.editStyle()->setOutlineLevel(5);
  e.applyStyle(named);
  EXPECT_EQ(nullptr, e.getPendingStyle());
  EXPECT_FALSE(e.isChanged());
  EXPECT_EQ(StylePropertyEditor::NO_ID, e.getTagId());
  EXPECT_EQ(named->getNodeReference(), e.getActiveStyle());
  // New edits are based on the applied style, unless a definition names
  // another base.
  EXPECT_EQ(named->getNodeReference(), e.editStyle()->getBasedon());
  TxParaStyle *other = registerNamedParaStyle(*this, 45);
  e.applyStyle(named);
  e.setBasedOnStyleId(45);
  EXPECT_EQ(other->getNodeReference(), e.editStyle()->getBasedon());

  e.applyStyle(nullptr);
  EXPECT_EQ(nullptr, e.getPendingStyle());
  EXPECT_EQ(registry().getDefaultParaStyleReference(), e.getActiveStyle());
}

TEST_F(EditorTest, InsideItsDefinitionTheEditorEditsAStyle) {
  ParaEditor para(*env);
  CharEditor chr(*env);
  DrawEditor draw(*env);
  EXPECT_FALSE(para.isStyle());
  stack().startContext(CONTEXT_PARAGRAPH_STYLE_TAG, 5);
  stack().startContext(PLAIN, 0);
  EXPECT_TRUE(para.isStyle());
  EXPECT_FALSE(chr.isStyle());
  EXPECT_FALSE(draw.isStyle());
  stack().finishContext(CONTEXT_PARAGRAPH_STYLE_TAG);
  EXPECT_FALSE(para.isStyle());
}

TEST_F(EditorTest, TerminatingReachesEverythingAbove) {
  ParaEditor e(*env);
  stack().startContext(TERMINATING, 0);
  stack().startContext(INHERITING, 0);
  EXPECT_EQ(nullptr, e.getActiveStyle());
  stack().finishContext(TERMINATING);
  EXPECT_EQ(registry().getDefaultParaStyleReference(), e.getActiveStyle());
}

}  // namespace
}  // namespace statetest
