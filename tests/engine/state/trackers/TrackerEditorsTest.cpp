// The state tracker's style editors: what a copy takes over, which editor a
// style reference goes to, the counter style of the paragraph style, and
// what a section reset discards.
#include "TrackerFixture.h"

#include "engine/resources/fields/FieldMap.h"

namespace trackertest {
namespace {

using TrackerEditorsTest = Fixture;

TEST_F(TrackerEditorsTest, ACopyTakesTheCharacterAndParagraphEditorsOnly) {
  TxParaStyle *paragraph = tracker->getParaStyleEditor().editStyle();
  ASSERT_NE(nullptr, paragraph);
  paragraph->setOutlineLevel(3);
  ASSERT_NE(nullptr, tracker->getCharStyleEditor()->editStyle());
  tracker->getDrawStyleEditor().editStyle();
  tracker->getCellStyleEditor().editStyle();

  ChunkerStateTracker copy(*tracker);
  TxParaStyle *copied = copy.getParaStyleEditor().getPendingStyle();
  ASSERT_NE(nullptr, copied);
  EXPECT_NE(paragraph, copied) << "the copy edits a clone";
  EXPECT_EQ(3, copied->getOutlineLevel());
  EXPECT_NE(nullptr, copy.getCharStyleEditor()->getPendingStyle());
  EXPECT_EQ(nullptr, copy.getDrawStyleEditor().getPendingStyle());
  EXPECT_EQ(nullptr, copy.getCellStyleEditor().getPendingStyle());
  EXPECT_NE(tracker->getCharStyleEditor(), copy.getCharStyleEditor());
}

TEST_F(TrackerEditorsTest, AStyleReferenceGoesToTheEditorOfItsElement) {
  TxParaStyle &paragraph = make<TxParaStyle>(nullptr);
  TxCharStyle &characters = make<TxCharStyle>(nullptr);
  DrDrawStyle &drawing = make<DrDrawStyle>(nullptr);
  SsCellStyle &cell = make<SsCellStyle>(nullptr);
  tracker->applyStyle(*paragraph.getNodeReference());
  EXPECT_EQ(paragraph.getNodeReference(), tracker->getParaStyleEditor().getActiveReference());
  tracker->applyStyle(*characters.getNodeReference());
  EXPECT_EQ(characters.getNodeReference(), tracker->getCharStyleEditor()->getActiveReference());
  tracker->applyStyle(*drawing.getNodeReference());
  EXPECT_EQ(drawing.getNodeReference(), tracker->getDrawStyleEditor().getActiveReference());
  tracker->applyStyle(*cell.getNodeReference());
  EXPECT_EQ(cell.getNodeReference(), tracker->getCellStyleEditor().getActiveReference());
  // A reference whose node is gone, or another element, changes nothing.
  tracker->applyStyle(*tree->createNodeReference(905));
  TxFont &font = make<TxFont>(nullptr);
  tracker->applyStyle(*font.getNodeReference());
  EXPECT_EQ(paragraph.getNodeReference(), tracker->getParaStyleEditor().getActiveReference());
  for (XNode *n : std::initializer_list<XNode *>{&paragraph, &characters, &drawing, &cell, &font}) delete n;
}

TEST_F(TrackerEditorsTest, ACounterStyleGoesOnTheParagraphStyleAndToTheCounterMap) {
  TxCounterStyle &counter = make<TxCounterStyle>(nullptr);
  counter.setType(ECounterType::FOOTNOTE);
  tracker->applyStyle(*counter.getNodeReference());
  TxParaStyle *pending = tracker->getParaStyleEditor().getPendingStyle();
  ASSERT_NE(nullptr, pending);
  EXPECT_EQ(counter.getNodeReference(), pending->getCounterStyle());
  ASSERT_EQ(1u, services->counterStyles.size());
  EXPECT_EQ(ECounterType::FOOTNOTE.getValue(), services->counterStyles[0].type);
  EXPECT_EQ(counter.getNodeReference(), services->counterStyles[0].style);

  tracker->applyCounterStyle(static_cast<TxCounterStyle *>(nullptr));
  EXPECT_EQ(nullptr, pending->getCounterStyle());
  EXPECT_EQ(1u, services->counterStyles.size()) << "unsetting tells the counter map nothing";
  delete &counter;
}

TEST_F(TrackerEditorsTest, ASectionResetDropsTheEditedStylesAndClosesTheFieldMap) {
  tracker->getParaStyleEditor().editStyle();
  tracker->getCharStyleEditor()->editStyle();
  tracker->getDrawStyleEditor().editStyle();
  FieldMap &fields = tracker->getFieldMap();
  tracker->getColumnStyleEditor().setColumnCount(3);
  tracker->sectionReset();
  EXPECT_EQ(nullptr, tracker->getParaStyleEditor().getPendingStyle());
  EXPECT_EQ(nullptr, tracker->getCharStyleEditor()->getPendingStyle());
  EXPECT_EQ(nullptr, tracker->getDrawStyleEditor().getPendingStyle());
  EXPECT_EQ(0, tracker->getColumnStyleEditor().getColumnCount());
  EXPECT_TRUE(tracker->hasFieldMap());
  EXPECT_EQ(&fields, &tracker->getFieldMap()) << "the field map survives, closed";
  EXPECT_EQ(nullptr, tracker->getSpreadsheetStateTracker()) << "the stand-in makes no spreadsheet state";
}

}  // namespace
}  // namespace trackertest
