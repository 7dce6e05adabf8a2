#include "engine/state/editors/CharStyleEditor.h"

#include "EditorFixture.h"
#include "engine/resources/maps/FontMap.h"

namespace statetest {
namespace {

using CharStyleEditorTest = EditorFixture;

TEST_F(CharStyleEditorTest, EditingMakesTheFontMapAndTellsTheNumberFormats) {
  EXPECT_EQ(nullptr, editor->getPendingStyle());
  TxCharStyle *pending = editor->editStyle();
  EXPECT_EQ(pending, editor->editStyle());
  EXPECT_EQ(2, services->edits);
  EXPECT_TRUE(editor->isChanged());
  FontMap *fonts = editor->getFontMap();
  ASSERT_NE(nullptr, fonts);
  EXPECT_EQ(fonts, editor->getFontMap());
  // Without a style in force the pending style has no base.
  EXPECT_FALSE(pending->isBasedonSet());
}

TEST_F(CharStyleEditorTest, NothingSetRegistersNothing) {
  editor->editStyle();
  EXPECT_EQ(nullptr, editor->getActiveStyle());
  EXPECT_TRUE(savedStyles().empty());
}

// A raised run or a predefined style is formatting of its own: it is
// registered even when it is all the pending style holds.
TEST_F(CharStyleEditorTest, ABaselineShiftOrAPredefinedStyleAloneRegisters) {
  editor->editStyle()->setBaselineShift(points(1));
  NodeReference *shifted = editor->getActiveStyle();
  ASSERT_NE(nullptr, shifted);
  ASSERT_EQ(1u, savedStyles().size());
  editor->reset();
  editor->editStyle()->setPredefined(EPredefinedStyle::FOOTNOTE_REF);
  NodeReference *predefined = editor->getActiveStyle();
  ASSERT_NE(nullptr, predefined);
  EXPECT_NE(shifted, predefined);
  EXPECT_EQ(2u, savedStyles().size());
}

TEST_F(CharStyleEditorTest, ChangesEqualToTheBaseKeepTheBase) {
  TxCharStyle *base = applyBase();
  ASSERT_NE(nullptr, base);
  ASSERT_EQ(1u, savedStyles().size());

  editor->editStyle()->setKerning(points(2));
  EXPECT_EQ(base->getNodeReference(), editor->getActiveStyle());
  EXPECT_EQ(1u, savedStyles().size());

  // What differs is kept and accumulates; what equals the base goes.
  editor->editStyle()->setTextHidden(1);
  TxCharStyle *hidden = styleOf(editor->getActiveStyle());
  ASSERT_NE(base, hidden);
  EXPECT_EQ(base->getNodeReference(), hidden->getBasedon());
  EXPECT_FALSE(hidden->isKerningSet());
  EXPECT_TRUE(hidden->isTextHiddenSet());
  EXPECT_FALSE(hidden->isTextBrushSet());
  editor->editStyle()->setAutoKerning(1);
  TxCharStyle *both = styleOf(editor->getActiveStyle());
  EXPECT_TRUE(both->isTextHiddenSet());
  EXPECT_TRUE(both->isAutoKerningSet());
  EXPECT_EQ(base->getNodeReference(), both->getBasedon());
}

TEST_F(CharStyleEditorTest, FullAttributionCopiesTheBase) {
  TxCharStyle *base = applyBase();
  services->fullAttribution = true;
  editor->editStyle()->setTextHidden(1);
  TxCharStyle *saved = styleOf(editor->getActiveStyle());
  ASSERT_NE(nullptr, saved);
  ASSERT_NE(base, saved);
  EXPECT_EQ(base->getNodeReference(), saved->getBasedon());
  EXPECT_TRUE(saved->getKerning().equals(points(2)));
  EXPECT_EQ(env->blackBrush, saved->getTextBrush());
  EXPECT_EQ(base->getPredefined(), saved->getPredefined());
  EXPECT_TRUE(saved->isTextHiddenSet());
  EXPECT_FALSE(saved->isBaselineShiftSet());

  // A value of its own wins over the base's.
  TxCharStyle *pending = editor->editStyle();
  pending->setKerning(points(5));
  editor->fullyAttribute(base);
  EXPECT_TRUE(pending->getKerning().equals(points(5)));
  editor->fullyAttribute(nullptr);
}

TEST_F(CharStyleEditorTest, FontPairIsCopiedOnlyWhenNeitherIsSet) {
  TxCharStyle *base = static_cast<TxCharStyle *>(stack().createXNode(TxCharStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  NodeReference *font = tree->createNodeReference(700001);
  NodeReference *group = tree->createNodeReference(700002);
  base->setFont(*font);
  base->setFontGroup(*group);
  TxCharStyle *pending = editor->editStyle();
  editor->fullyAttribute(base);
  EXPECT_EQ(font, pending->getFont());
  EXPECT_EQ(group, pending->getFontGroup());

  editor->reset();
  pending = editor->editStyle();
  NodeReference *own = tree->createNodeReference(700003);
  pending->setFontGroup(*own);
  editor->fullyAttribute(base);
  EXPECT_FALSE(pending->isFontSet());
  EXPECT_EQ(own, pending->getFontGroup());
  delete base;
}

TEST_F(CharStyleEditorTest, TheCurrentFontGoesOnTheStyle) {
  editor->getFontMap()->setFontName(WString("Serif"), 0);
  TxCharStyle *saved = styleOf(editor->getActiveStyle());
  ASSERT_NE(nullptr, saved);
  ASSERT_TRUE(saved->isFontSet());
  ASSERT_NE(nullptr, saved->getFont()->getNode());
  EXPECT_EQ(&TxFont::NODE_INFO, &saved->getFont()->getNode()->getNodeInfo());
}

// Text puts its range in force at every run.  While the map makes no font
// and the range is in force already, that edits nothing, so the style in
// force is not saved again; a map with a font, a new range, or an edit of
// its own still count as edits.
TEST_F(CharStyleEditorTest, TextInTheRangeInForceEditsNothingWhileNoFontIsMade) {
  editor->useTextRange(EFontGroupEntryType::LOW_RANGE, true);
  EXPECT_TRUE(editor->isChanged()) << "the first edit makes the pending style";
  EXPECT_EQ(nullptr, editor->getActiveStyle());
  ASSERT_TRUE(editor->getFontMap()->makesNoFont());
  editor->getActiveStyle();
  const int edits = services->edits;
  editor->useTextRange(EFontGroupEntryType::LOW_RANGE, true);
  editor->useTextRange(EFontGroupEntryType::LOW_RANGE, false);
  EXPECT_FALSE(editor->isChanged());
  EXPECT_EQ(edits, services->edits);

  editor->useTextRange(EFontGroupEntryType::FAR_EAST, false);
  EXPECT_TRUE(editor->isChanged());
  EXPECT_EQ(&EFontGroupEntryType::FAR_EAST, &editor->getFontMap()->getCurrentAltFontType());
  editor->getActiveStyle();
  editor->getFontMap()->setFontName(WString("Serif"), 0);
  TxCharStyle *serif = styleOf(editor->getActiveStyle());
  ASSERT_NE(nullptr, serif);
  EXPECT_TRUE(serif->isFontSet());
  // A map that makes fonts builds the font again for the range: an edit.
  editor->useTextRange(EFontGroupEntryType::FAR_EAST, true);
  EXPECT_TRUE(editor->isChanged());
}

TEST_F(CharStyleEditorTest, InsideADefinitionTheStyleIsRegisteredAsItIs) {
  TxCharStyle *base = applyBase();
  stack().startContext(CONTEXT_CHARACTER_STYLE_TAG, 1);
  editor->editStyle();
  TxCharStyle *empty = styleOf(editor->getActiveStyle());
  ASSERT_NE(nullptr, empty);
  EXPECT_NE(base, empty);
  editor->editStyle()->setKerning(points(2));
  TxCharStyle *unreduced = styleOf(editor->getActiveStyle());
  EXPECT_TRUE(unreduced->getKerning().equals(points(2)));
  stack().finishContext(CONTEXT_CHARACTER_STYLE_TAG);
}

TEST_F(CharStyleEditorTest, TerminatingContextHasNoStyle) {
  editor->editStyle()->setTextHidden(1);
  stack().startContext(TERMINATING, 0);
  EXPECT_EQ(nullptr, editor->getActiveStyle());
  stack().finishContext(TERMINATING);
  EXPECT_TRUE(savedStyles().empty());
  EXPECT_NE(nullptr, editor->getActiveStyle());
}

TEST_F(CharStyleEditorTest, UnderlineSelection) {
  const EPredefinedUnderline &NONE = EPredefinedUnderline::NONE;
  struct Step {
    void (*set)(CharStyleEditor &, bool);
    bool on;
    const EPredefinedUnderline *applied;
    bool spaces;
  };
  const Step steps[] = {
      {[](CharStyleEditor &e, bool on) { e.setDoubleUnderline(on); }, true, &EPredefinedUnderline::DOUBLE, true},
      {[](CharStyleEditor &e, bool on) { e.setSingleUnderline(on); }, true, &EPredefinedUnderline::SINGLE, true},
      {[](CharStyleEditor &e, bool on) { e.setSingleUnderline(on); }, false, &EPredefinedUnderline::DOUBLE, true},
      {[](CharStyleEditor &e, bool on) { e.setDoubleUnderline(on); }, false, &NONE, true},
      {[](CharStyleEditor &e, bool on) { e.setWaveUnderline(on); }, true, &EPredefinedUnderline::WAVE, true},
      // Word underline: single, not under spaces and tabs; it comes before wave.
      {[](CharStyleEditor &e, bool on) { e.setWordUnderline(on); }, true, &EPredefinedUnderline::SINGLE, false},
      {[](CharStyleEditor &e, bool on) { e.setDotDashUnderline(on); }, true, &EPredefinedUnderline::DOTDASH, true},
      {[](CharStyleEditor &e, bool on) { e.setDotDashUnderline(on); }, false, &EPredefinedUnderline::SINGLE, false},
      {[](CharStyleEditor &e, bool on) { e.setWordUnderline(on); }, false, &EPredefinedUnderline::WAVE, true},
  };
  int i = 0;
  for (const Step &step : steps) {
    step.set(*editor, step.on);
    EXPECT_EQ(env->underline(*step.applied, step.spaces, step.spaces), editor->getPendingStyle()->getUnderline())
        << "step " << i;
    ++i;
  }

  // An explicit underline ends the selection.
  NodeReference *own = tree->createNodeReference(700010);
  editor->setUnderline(own);
  EXPECT_EQ(own, editor->getPendingStyle()->getUnderline());
  editor->setDotUnderline(false);
  EXPECT_EQ(env->underline(NONE), editor->getPendingStyle()->getUnderline());
  editor->applyUnderline(nullptr);
  EXPECT_FALSE(editor->getPendingStyle()->isUnderlineSet());

  // Spaces and tabs act on underlines chosen afterwards.
  editor->setThickUnderline(true);
  editor->setUnderlineSpaces(false);
  EXPECT_EQ(env->underline(EPredefinedUnderline::THICK), editor->getPendingStyle()->getUnderline());
  editor->setDashUnderline(true);
  EXPECT_EQ(env->underline(EPredefinedUnderline::DASH, false, true), editor->getPendingStyle()->getUnderline());
  // A reset brings them back.
  editor->reset();
  editor->setHiddenUnderline(true);
  EXPECT_EQ(env->underline(EPredefinedUnderline::HIDDEN), editor->getPendingStyle()->getUnderline());
}

TEST_F(CharStyleEditorTest, RunsSplitOnlyWhenTheStyleChanges) {
  XNode *run = stack().openNode(TxR::NODE_INFO);
  ASSERT_NE(nullptr, run);
  editor->applyChanges();  // nothing in force, as before
  EXPECT_EQ(1u, stack().isNodeOpen(TxR::NODE_INFO));

  editor->editStyle()->setTextHidden(1);
  editor->applyChanges();
  EXPECT_EQ(0u, stack().isNodeOpen(TxR::NODE_INFO));
  EXPECT_NE(nullptr, editor->getLastAppliedReference());
  stack().openNode(TxR::NODE_INFO);
  stack().openNode(TxFieldRun::NODE_INFO);
  editor->applyChanges();
  EXPECT_EQ(1u, stack().isNodeOpen(TxR::NODE_INFO));
  EXPECT_EQ(1u, stack().isNodeOpen(TxFieldRun::NODE_INFO));

  // The last split survives a reset.
  NodeReference *last = editor->getLastAppliedReference();
  editor->reset();
  EXPECT_EQ(last, editor->getLastAppliedReference());
}

TEST_F(CharStyleEditorTest, ApplyingAStyleKeepsARunThatHasIt) {
  TxCharStyle *base = applyBase();
  TxR *run = static_cast<TxR *>(stack().openNode(TxR::NODE_INFO));
  run->setStyle(*base->getNodeReference());
  editor->editStyle()->setTextHidden(1);
  editor->applyStyle(base);
  EXPECT_EQ(run, stack().openNode(TxR::NODE_INFO));
  EXPECT_EQ(nullptr, editor->getPendingStyle());
  EXPECT_EQ(base->getNodeReference(), editor->getActiveReference());

  editor->applyStyle(nullptr);
  EXPECT_EQ(nullptr, editor->getActiveReference());
  EXPECT_EQ(run, stack().openNode(TxR::NODE_INFO));

  // A run without a style, or with another one, ends.
  stack().releaseNode(TxR::NODE_INFO);
  stack().openNode(TxR::NODE_INFO);
  editor->applyStyle(base);
  EXPECT_EQ(0u, stack().isNodeOpen(TxR::NODE_INFO));
}

TEST_F(CharStyleEditorTest, CopyHasItsOwnPendingStyleAndFonts) {
  TxCharStyle *base = applyBase();
  editor->editStyle()->setTextHidden(1);
  editor->setTextAdded(false);
  CharStyleEditor copy(*editor);
  ASSERT_NE(nullptr, copy.getPendingStyle());
  EXPECT_NE(editor->getPendingStyle(), copy.getPendingStyle());
  EXPECT_TRUE(copy.getPendingStyle()->isTextHiddenSet());
  EXPECT_EQ(base->getNodeReference(), copy.getActiveReference());
  EXPECT_TRUE(copy.isChanged());
  EXPECT_NE(editor->getFontMap(), copy.getFontMap());
  copy.editStyle()->setKerning(points(9));
  EXPECT_FALSE(editor->getPendingStyle()->isKerningSet());
}

TEST_F(CharStyleEditorTest, RevisionAnnotations) {
  XNode *paragraph = stack().openNode(TxP::NODE_INFO);
  editor->setTextAdded(true);
  editor->setTextAdded(true);
  EXPECT_EQ(&EAnnotationType::ADDED, editor->getOpenAnnotationType());
  EXPECT_EQ(1u, stack().isContextStarted(CONTEXT_ANNOTATION));
  std::vector<XNode *> inParagraph = Fixture::children(*paragraph);
  ASSERT_EQ(1u, inParagraph.size());
  TxAnnotation *added = static_cast<TxAnnotation *>(inParagraph[0]);
  EXPECT_EQ(&EAnnotationType::ADDED, added->m_annotation_type);

  // Switching to deleted text ends the added annotation in the paragraph
  // (no character style in force) and opens another.
  editor->setTextDeleted(true);
  EXPECT_EQ(&EAnnotationType::DELETED, editor->getOpenAnnotationType());
  inParagraph = Fixture::children(*paragraph);
  ASSERT_EQ(3u, inParagraph.size());
  TxAnnotationEnd *end = static_cast<TxAnnotationEnd *>(inParagraph[1]);
  EXPECT_EQ(&TxAnnotationEnd::NODE_INFO, &end->getNodeInfo());
  EXPECT_EQ(added->getNodeReference(), end->m_begin.get());
  EXPECT_EQ(end->getNodeReference(), added->m_end.get());
  EXPECT_EQ(&EAnnotationType::DELETED, static_cast<TxAnnotation *>(inParagraph[2])->m_annotation_type);

  // With a style in force the end goes into the run.
  editor->setTextAdded(false);
  EXPECT_EQ(&EAnnotationType::DELETED, editor->getOpenAnnotationType());
  editor->editStyle()->setTextHidden(1);
  editor->setTextDeleted(false);
  EXPECT_EQ(nullptr, editor->getOpenAnnotationType());
  EXPECT_EQ(0u, stack().isContextStarted(CONTEXT_ANNOTATION));
  XNode *run = stack().openNode(TxR::NODE_INFO);
  ASSERT_EQ(1u, Fixture::children(*run).size());
  EXPECT_EQ(&TxAnnotationEnd::NODE_INFO, &Fixture::children(*run)[0]->getNodeInfo());
}

TEST_F(CharStyleEditorTest, ResetEndsTheAnnotation) {
  stack().openNode(TxP::NODE_INFO);
  editor->setTextDeleted(true);
  editor->reset();
  EXPECT_EQ(nullptr, editor->getOpenAnnotationType());
  EXPECT_EQ(0u, stack().isContextStarted(CONTEXT_ANNOTATION));
}

TEST_F(CharStyleEditorTest, AnnotationThatCannotBeMadeLeavesNoContext) {
  // Inside a terminating context nothing is produced.
  stack().startContext(TERMINATING, 0);
  editor->setTextAdded(true);
  EXPECT_EQ(nullptr, editor->getOpenAnnotationType());
  EXPECT_EQ(0u, stack().isContextStarted(CONTEXT_ANNOTATION));
  stack().finishContext(TERMINATING);
}

}  // namespace
}  // namespace statetest
