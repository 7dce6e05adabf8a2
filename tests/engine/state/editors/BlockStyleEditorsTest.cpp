#include "engine/state/editors/BlockStyleEditors.h"

#include "EditorFixture.h"
#include "engine/state/AttributeFactory.h"
#include "engine/state/editors/ColumnStyleEditor.h"

namespace statetest {
namespace {

struct BlockStyleEditorsTest : EditorFixture {
  BlockStyleEditorsTest() : para(*env, *services), cell(*env, *services), draw(*env, *services) {}
  template <class Style>
  static Style *nodeOf(NodeReference *reference) {
    return reference != nullptr ? static_cast<Style *>(reference->getNode()) : nullptr;
  }
  // A free counter format with one setting, open in the current context.
  XNode *openCounterFormat(int32_t start) {
    TxCounterFormat *format = static_cast<TxCounterFormat *>(stack().openNode(TxCounterFormat::NODE_INFO));
    format->setFrequency(start);
    return format;
  }
  ParaStyleEditor para;
  CellStyleEditor cell;
  DrawStyleEditor draw;
};

TEST_F(BlockStyleEditorsTest, ParagraphStylesShareEqualCounterFormats) {
  openCounterFormat(3);
  para.editStyle();
  TxParaStyle *first = nodeOf<TxParaStyle>(para.getActiveStyle());
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, first->getCounterFormat());
  XNode *table = stack().openNode(TxCounterFormatTable::NODE_INFO);
  ASSERT_EQ(1u, Fixture::children(*table).size());
  EXPECT_EQ(Fixture::children(*table)[0], first->getCounterFormat()->getNode());
  EXPECT_TRUE(Fixture::children(*table)[0]->isProducerDone());
  EXPECT_EQ(0u, stack().isNodeOpen(TxCounterFormat::NODE_INFO));

  // An equal format later is dropped for the first one; another is added.
  para.reset();
  openCounterFormat(3);
  para.editStyle();
  TxParaStyle *second = nodeOf<TxParaStyle>(para.getActiveStyle());
  EXPECT_EQ(first->getCounterFormat(), second->getCounterFormat());
  EXPECT_EQ(1u, Fixture::children(*table).size());
  para.reset();
  openCounterFormat(4);
  para.editStyle();
  TxParaStyle *third = nodeOf<TxParaStyle>(para.getActiveStyle());
  EXPECT_NE(first->getCounterFormat(), third->getCounterFormat());
  EXPECT_EQ(2u, Fixture::children(*table).size());
}

TEST_F(BlockStyleEditorsTest, ParagraphStyleFallsBackOnTheDefault) {
  NodeReference *defaults = env->registry->getDefaultParaStyleReference();
  ASSERT_NE(nullptr, defaults);
  EXPECT_EQ(defaults, para.getActiveStyle());
  TxParaStyle *pending = para.editStyle();
  EXPECT_EQ(defaults, pending->getBasedon());
  pending->setOutlineLevel(2);
  TxParaStyle *saved = nodeOf<TxParaStyle>(para.getActiveStyle());
  ASSERT_NE(nullptr, saved);
  EXPECT_NE(defaults, saved->getNodeReference());
  // Not reduced: the same style comes back again.
  pending->setOutlineLevel(2);
  EXPECT_EQ(saved->getNodeReference(), para.getActiveStyle());
}

TEST_F(BlockStyleEditorsTest, ParagraphDefinitionTakesTheCharacterStyle) {
  TxParaStyle *base = nodeOf<TxParaStyle>(para.getActiveStyle());
  ASSERT_NE(nullptr, base);
  editor->editStyle()->setTextHidden(1);
  // Outside a definition the character style stays the text's.
  para.editStyle()->setOutlineLevel(1);
  EXPECT_FALSE(nodeOf<TxParaStyle>(para.getActiveStyle())->isCharStyleSet());

  stack().startContext(CONTEXT_PARAGRAPH_STYLE_TAG, 1);
  para.reset();
  para.editStyle()->setOutlineLevel(1);
  TxParaStyle *defined = nodeOf<TxParaStyle>(para.getActiveStyle());
  ASSERT_NE(nullptr, defined);
  ASSERT_NE(nullptr, defined->getCharStyle());
  EXPECT_TRUE(nodeOf<TxCharStyle>(defined->getCharStyle())->isTextHiddenSet());
  stack().finishContext(CONTEXT_PARAGRAPH_STYLE_TAG);
}

TEST_F(BlockStyleEditorsTest, FullAttributionCopiesTheParagraphBase) {
  services->fullAttribution = true;
  TxParaStyle *pending = para.editStyle();
  pending->setLeftIndent(AttributeFactory::createHorizontalOffset(720, *EHorizontalOrigin::VALUES[0]));
  pending->setPredefined(EPredefinedStyle::DEFAULT);
  pending->setOutlineLevel(1);
  TxParaStyle *base = nodeOf<TxParaStyle>(para.getActiveStyle());
  para.applyStyle(base);
  para.editStyle()->setOutlineLevel(2);
  TxParaStyle *saved = nodeOf<TxParaStyle>(para.getActiveStyle());
  ASSERT_NE(base, saved);
  EXPECT_EQ(base->getNodeReference(), saved->getBasedon());
  EXPECT_TRUE(saved->m_left_indent.isSet != 0);
  EXPECT_EQ(2, saved->m_outline_level.value);
  EXPECT_EQ(nullptr, saved->getPredefined());
}

TEST_F(BlockStyleEditorsTest, ApplyingAParagraphStyle) {
  TxCounterStyle *counters = static_cast<TxCounterStyle *>(stack().createXNode(TxCounterStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  TxParaStyle *pending = para.editStyle();
  pending->setCounterStyle(*counters->getNodeReference());
  TxParaStyle *numbered = nodeOf<TxParaStyle>(para.getActiveStyle());

  editor->editStyle()->setTextHidden(1);
  TxR *run = static_cast<TxR *>(stack().openNode(TxR::NODE_INFO));
  para.applyStyle(numbered);
  // A run without a style stays; the counters and the character style reset.
  EXPECT_EQ(run, stack().openNode(TxR::NODE_INFO));
  ASSERT_EQ(1u, services->counterStyles.size());
  EXPECT_EQ(counters, services->counterStyles[0]);
  EXPECT_EQ(nullptr, editor->getPendingStyle());
  EXPECT_EQ(numbered->getNodeReference(), para.getActiveStyle());

  run->setStyle(*numbered->getNodeReference());
  para.applyStyle(numbered);
  EXPECT_EQ(0u, stack().isNodeOpen(TxR::NODE_INFO));
  para.applyStyle(nullptr);
  EXPECT_EQ(env->registry->getDefaultParaStyleReference(), para.getActiveStyle());
  delete counters;
}

TEST_F(BlockStyleEditorsTest, CellStylesAreReducedAgainstTheirBase) {
  NodeReference *defaults = env->registry->getDefaultCellStyleReference();
  ASSERT_NE(nullptr, defaults);
  SsCellStyle *pending = cell.editStyle();
  EXPECT_EQ(defaults, pending->getBasedon());
  pending->setWrapText(1);
  pending->setHorizontalAlignment(*EHorizontalAlignment::VALUES[0]);
  SsCellStyle *base = nodeOf<SsCellStyle>(cell.getActiveStyle());
  ASSERT_NE(nullptr, base);
  ASSERT_NE(defaults, base->getNodeReference());
  size_t saved = savedStyles(SsCellStyleTable::NODE_INFO).size();

  // All equal to the base: nothing registered, the base stays.
  cell.applyStyle(base);
  cell.editStyle()->setWrapText(1);
  EXPECT_EQ(base->getNodeReference(), cell.getActiveStyle());
  EXPECT_EQ(saved, savedStyles(SsCellStyleTable::NODE_INFO).size());

  // Something the base lacks is kept, what equals it goes.
  cell.editStyle()->setLocked(1);
  SsCellStyle *locked = nodeOf<SsCellStyle>(cell.getActiveStyle());
  ASSERT_NE(base, locked);
  EXPECT_TRUE(locked->m_locked.isSet != 0);
  EXPECT_FALSE(locked->m_wrap_text.isSet != 0);
  EXPECT_EQ(base->getNodeReference(), locked->getBasedon());
}

TEST_F(BlockStyleEditorsTest, CellStyleTakesTheBrushAndCharacterStyleInForce) {
  services->cellBrush = env->blackBrush;
  editor->editStyle()->setTextHidden(1);
  cell.editStyle();
  SsCellStyle *saved = nodeOf<SsCellStyle>(cell.getActiveStyle());
  ASSERT_NE(nullptr, saved);
  EXPECT_EQ(env->blackBrush, saved->getBackBrush());
  ASSERT_NE(nullptr, saved->getCharStyle());
  EXPECT_EQ(editor->getActiveStyle(), saved->getCharStyle());

  // Inside a definition nothing is reduced away.
  stack().startContext(CONTEXT_CELL_STYLE_TAG, 1);
  cell.applyStyle(saved);
  EXPECT_EQ(nullptr, editor->getPendingStyle());
  editor->applyStyle(nodeOf<TxCharStyle>(saved->getCharStyle()));
  cell.editStyle();
  SsCellStyle *defined = nodeOf<SsCellStyle>(cell.getActiveStyle());
  ASSERT_NE(nullptr, defined);
  EXPECT_EQ(env->blackBrush, defined->getBackBrush());
  stack().finishContext(CONTEXT_CELL_STYLE_TAG);
}

TEST_F(BlockStyleEditorsTest, DrawStyleIsSavedAtEveryRequest) {
  EXPECT_EQ(nullptr, draw.getActiveStyle());
  services->drawingBrush = env->blackBrush;
  draw.editStyle();
  DrDrawStyle *saved = nodeOf<DrDrawStyle>(draw.getActiveStyle());
  ASSERT_NE(nullptr, saved);
  EXPECT_EQ(env->blackBrush, saved->getBrush());
  EXPECT_FALSE(saved->isBasedonSet());
  services->drawingBrush = env->nullBrush;
  DrDrawStyle *other = nodeOf<DrDrawStyle>(draw.getActiveStyle());
  ASSERT_NE(nullptr, other);
  EXPECT_EQ(env->nullBrush, other->getBrush());
  services->drawingBrush = env->blackBrush;
  EXPECT_EQ(saved->getNodeReference(), draw.getActiveStyle());
  EXPECT_FALSE(draw.isStyle());
}

TEST_F(BlockStyleEditorsTest, TerminatingContextHasNoStyles) {
  stack().startContext(TERMINATING, 0);
  EXPECT_EQ(nullptr, para.getActiveStyle());
  EXPECT_EQ(nullptr, cell.getActiveStyle());
  EXPECT_EQ(nullptr, draw.getActiveStyle());
  stack().finishContext(TERMINATING);
}

using ColumnStyleEditorTest = EditorFixture;

TEST_F(ColumnStyleEditorTest, FinishPadsTheStyleWithColumnsInForce) {
  ColumnStyleEditor columns(*env);
  columns.setColumnCount(3);
  columns.setColumnWidth(1440);  // no column yet
  columns.endColumn();
  EXPECT_EQ(0, columns.getColumnsDefined());
  columns.startColumn();
  XNode *first = columns.getColumn();
  ASSERT_NE(nullptr, first);
  columns.startColumn();
  EXPECT_EQ(first, columns.getColumn());
  columns.setColumnWidth(2880);
  columns.setColumnLeftGutter(720);
  columns.setColumnRightGutter(360);
  columns.endColumn();
  columns.setBorder(env->nullBorder);
  columns.setSeparatorBorderPen(env->blackPen);
  columns.setBackgroundBrush(env->blackBrush);
  columns.finish();
  EXPECT_EQ(3, columns.getColumnsDefined());

  std::vector<XNode *> defs = Fixture::children(*stack().openNode(WpColumnStyle::NODE_INFO));
  ASSERT_EQ(3u, defs.size());
  WpColumnDef *sized = static_cast<WpColumnDef *>(defs[0]);
  EXPECT_TRUE(sized->m_width.value.equals(AttributeFactory::getPhysicalLength(2880)));
  EXPECT_TRUE(sized->m_left_gutter.value.equals(AttributeFactory::getPhysicalLength(720)));
  EXPECT_TRUE(sized->m_right_gutter.value.equals(AttributeFactory::getPhysicalLength(360)));
  EXPECT_EQ(nullptr, sized->getBorder());
  for (XNode *node : {defs[1], defs[2]}) {
    WpColumnDef *padded = static_cast<WpColumnDef *>(node);
    EXPECT_FALSE(padded->m_width.isSet != 0);
    EXPECT_FALSE(padded->m_left_gutter.isSet != 0);
    EXPECT_EQ(env->nullBorder, padded->getBorder());
    EXPECT_EQ(env->blackPen, padded->getSeparatorBorderPen());
    EXPECT_EQ(env->blackBrush, padded->getBackBrush());
    EXPECT_TRUE(padded->isProducerReleased());
  }

  // A new section counts anew and keeps the references.
  columns.reset();
  EXPECT_EQ(0, columns.getColumnsDefined());
  EXPECT_EQ(0, columns.getColumnCount());
  columns.removeSeparatorBorderPen();
  columns.setColumnCount(1);
  columns.finish();
  defs = Fixture::children(*stack().openNode(WpColumnStyle::NODE_INFO));
  ASSERT_EQ(4u, defs.size());
  EXPECT_EQ(env->nullBorder, static_cast<WpColumnDef *>(defs[3])->getBorder());
  EXPECT_EQ(nullptr, static_cast<WpColumnDef *>(defs[3])->getSeparatorBorderPen());
}

TEST_F(ColumnStyleEditorTest, WithoutAColumnStyleNothingIsMade) {
  ColumnStyleEditor columns(*env);
  stack().startContext(TERMINATING, 0);
  columns.setColumnCount(2);
  columns.finish();
  EXPECT_EQ(0, columns.getColumnsDefined());
  EXPECT_EQ(nullptr, columns.getColumn());
  stack().finishContext(TERMINATING);
}

}  // namespace
}  // namespace statetest
