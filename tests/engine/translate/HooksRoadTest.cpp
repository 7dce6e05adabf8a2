// The node hooks on a live engine: section objects take their reserved ids
// and pending names, drawing primitives the formatting state in force, and
// chart parts go to their graph when it is released.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/hooks/NodeHooks.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/fields/FieldMap.h"
#include "engine/resources/locators/LocatorMap.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "util/DataBuffer.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XTree.h"
#include "tests/engine/translate/LiveEngine.h"

using engine_test::LiveEngine;

namespace {

void nameSection(ChunkerContextStack &stack, const char *bytes, uint32_t charset) {
  DataBuffer<uint16_t> units;
  for (const char *p = bytes; *p != 0; ++p) units.append(static_cast<uint8_t>(*p));
  stack.setSectionName(units, charset);
}

TEST_F(LiveEngine, ASectionObjectTakesItsReservedIdAndItsNameInUnicode) {
  nameSection(stack(), "Caf\xE9", 0x14E40100u);
  XlSection(engine, 0, 0, 0);
  auto *doc = static_cast<WpDoc *>(stack().openNode(WpDoc::NODE_INFO));
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(stack().getSectionNodeId(0), doc->getId());
  const WString &name = doc->getName();
  ASSERT_EQ(4, name.length());
  EXPECT_EQ(std::u16string(u"Caf\u00E9"), std::u16string(name.value(), name.value() + 4));
  EXPECT_EQ(0, stack().getSectionName().length()) << "the pending name is used once";
  ASSERT_NE(nullptr, engine.getLocatorMap());
  EXPECT_TRUE(engine.getLocatorMap()->locatorExists(0xFFFF0000u));
  // A second object of the same section gets an id of its own.
  EXPECT_EQ(0xFFFFFFFFu, Section_BeforeNodeCreated(WpDoc::NODE_INFO, engine.getTree()->getHookUserData()));
  XlSection(engine, 0, 0, 0);
  auto *second = static_cast<WpDoc *>(stack().openNode(WpDoc::NODE_INFO));
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(stack().getSectionNodeId(1), second->getId()) << "the next section reserves the next id";
  EXPECT_FALSE(second->isNameSet());
  finish();
}

TEST_F(LiveEngine, DrawingPrimitivesTakeTheStateInForce) {
  XlSection(engine, 6, 0, 0);
  ChunkerStateTracker *tracker = stack().getChunkerStateTracker();
  ASSERT_NE(nullptr, tracker);
  SOTRANSFORMtag turn;
  std::memset(&turn, 0, sizeof turn);
  turn.flags = SOTRANSFORMtag::ROTATION;
  turn.rotation = 900;
  tracker->setCurrentTransform(&turn, 1);
  NodeReference *clip = engine.getTree()->createNodeReference(engine.getTree()->allocateNodeId());
  tracker->setCurrentPath(*clip);
  tracker->setDrawingClipMode(1);
  tracker->setBaselineAngle(Angle(0.0f, EAngularUnits::DEGREES));
  tracker->getDrawStyleEditor().editStyle();

  auto *line = static_cast<DrLine *>(stack().createNode(DrLine::NODE_INFO));
  ASSERT_NE(nullptr, line);
  EXPECT_NE(nullptr, line->getTransform());
  EXPECT_EQ(clip, line->getClipPath());
  EXPECT_NE(nullptr, line->getStyle()) << "the drawing style being edited is saved and taken";
  stack().releaseNode(DrLine::NODE_INFO);

  auto *path = static_cast<DrDrawPath *>(stack().createNode(DrDrawPath::NODE_INFO));
  ASSERT_NE(nullptr, path);
  EXPECT_EQ(nullptr, path->getTransform()) << "a drawn path never takes the transform";
  stack().releaseNode(DrDrawPath::NODE_INFO);

  auto *text = static_cast<DrDrawText *>(stack().createNode(DrDrawText::NODE_INFO));
  ASSERT_NE(nullptr, text);
  EXPECT_TRUE(text->isBaselineAngleSet()) << "even an angle of 0";
  stack().releaseNode(DrDrawText::NODE_INFO);
  finish();
}

TEST_F(LiveEngine, ChartPartsGoToTheirGraphWhenItIsReleased) {
  XlSection(engine, 8, 0, 0);
  stack().startContext(CONTEXT_CHART_LEGEND, 0);
  XNode *legend = stack().createNode(ChLegend::NODE_INFO);
  ASSERT_NE(nullptr, legend);
  EXPECT_FALSE(legend->isNodeAttached());
  // Held, not released: the graph takes it.
  stack().suspendNode(ChLegend::NODE_INFO);
  stack().finishContext(CONTEXT_CHART_LEGEND);
  XNode *graph = stack().createNode(ChGraph::NODE_INFO);
  ASSERT_NE(nullptr, graph);
  stack().releaseNode(ChGraph::NODE_INFO);
  EXPECT_TRUE(legend->isNodeAttached());
  EXPECT_EQ(graph, legend->getParentNode());
  std::string tree = finish();
  EXPECT_LT(tree.find(element(ChGraph::NODE_INFO)), tree.find(element(ChLegend::NODE_INFO))) << tree;
}

}  // namespace

namespace {

// Archive text goes to the record being read; the end-of-record break files
// it under its folder.
TEST_F(LiveEngine, ArchiveTextFillsTheRecordThatTheEndOfRecordBreakFiles) {
  XlSection(engine, 5, 0, 0);
  ChunkerStateTracker *tracker = stack().getChunkerStateTracker();
  ASSERT_NE(nullptr, tracker);
  FieldMap &fields = tracker->getFieldMap();
  fields.startFieldInfo();
  fields.addField(FieldMap::FIELD_NAME);
  fields.endFieldInfo();
  fields.beginField();
  text(u"docs/readme.txt");
  XlSeparator(engine, 0);
  XlBreak(engine, 5, 0);
  EXPECT_EQ(0u, engine.getDroppedTextCount());
  std::string tree = finish();
  size_t archive = tree.find(element(ArArchive::NODE_INFO));
  size_t folder = tree.find(element(ArFolder::NODE_INFO));
  size_t file = tree.find(element(ArFile::NODE_INFO));
  ASSERT_NE(std::string::npos, archive) << tree;
  EXPECT_LT(archive, folder) << tree;
  EXPECT_LT(folder, file) << tree;
  EXPECT_NE(std::string::npos, tree.find("\"readme.txt\"")) << tree;
}

}  // namespace

namespace {

TEST_F(LiveEngine, TextWithNowhereToGoIsCountedAsDropped) {
  XlSection(engine, 3, 0, 0);
  text(u"lost");
  EXPECT_EQ(4u, engine.getDroppedTextCount()) << "a plain subdocument holds no paragraph";
  XlSection(engine, 2, 0, 0);
  text(u"gone");
  EXPECT_EQ(8u, engine.getDroppedTextCount()) << "a dropped section's text";
  XlSection(engine, 0, 0, 0);
  text(u"kept");
  EXPECT_EQ(8u, engine.getDroppedTextCount());
  std::string tree = finish();
  EXPECT_EQ(std::string::npos, tree.find("lost")) << tree;
  EXPECT_NE(std::string::npos, tree.find("\"kept\"")) << tree;
}

}  // namespace

namespace {

// A row's cells take the row's cell styles in order; when the row's
// attributes are done, a cell beyond the styles takes the empty cell style.
TEST_F(LiveEngine, TableCellsTakeTheirRowsStylesWhenTheRowIsDone) {
  XlSection(engine, 0, 0, 0);
  text(u"before");
  ChunkerStateTracker *tracker = stack().getChunkerStateTracker();
  ASSERT_NE(nullptr, tracker);
  stack().startContext(CONTEXT_TABLE, 0);
  ASSERT_EQ(tracker, stack().getChunkerStateTracker()) << "a table shares the text's state";
  tracker->beginTable();
  auto *style = static_cast<TxCellStyle *>(stack().createNode(TxCellStyle::NODE_INFO));
  ASSERT_NE(nullptr, style);
  NodeReference *border = engine.getBorderFactory()->createNullBorder();
  ASSERT_NE(nullptr, border);
  style->setBorder(*border);
  NodeReference *cellStyle = stack().releaseNode(TxCellStyle::NODE_INFO);
  ASSERT_NE(nullptr, cellStyle);
  tracker->addTableCellStyle(*static_cast<TxCellStyle *>(cellStyle->getNode()));
  auto *first = static_cast<TxCell *>(stack().createNode(TxCell::NODE_INFO));
  ASSERT_NE(nullptr, first);
  stack().suspendNode(TxCell::NODE_INFO);
  auto *second = static_cast<TxCell *>(stack().createNode(TxCell::NODE_INFO));
  ASSERT_NE(nullptr, second);
  stack().suspendNode(TxCell::NODE_INFO);
  EXPECT_EQ(cellStyle, first->getStyle()) << "the first cell is styled as soon as both are there";
  EXPECT_EQ(nullptr, second->getStyle());
  // The row's end writes the row, which frees its cells: held, the second
  // stays to be looked at.
  second->lock();
  XlBreak(engine, 19, 0);
  EXPECT_NE(nullptr, second->getStyle()) << "the cell beyond the styles takes the empty style";
  EXPECT_NE(cellStyle, second->getStyle());
  second->unlock();
  tracker->endTable();
  stack().finishContext(CONTEXT_TABLE);
  finish();
}

}  // namespace

namespace {

std::string narrow(const WString &w) { return std::string(w.value(), w.value() + w.length()); }

TEST_F(LiveEngine, RunsAndParagraphsCarryTheLanguageInForce) {
  XlSection(engine, 0, 0, 0);
  XlLanguage(engine, 0x040C);  // only the low ten bits count: 12, French
  auto *run = static_cast<TxR *>(stack().createNode(TxR::NODE_INFO));
  ASSERT_NE(nullptr, run);
  EXPECT_EQ("fr", narrow(run->getXmlLang()));
  auto *paragraph = static_cast<TxP *>(stack().openNode(TxP::NODE_INFO));
  ASSERT_NE(nullptr, paragraph);
  EXPECT_EQ("fr", narrow(paragraph->getXmlLang()));
  XlBreak(engine, 1, 0);
  XlLanguage(engine, 34);  // no language
  paragraph = static_cast<TxP *>(stack().openNode(TxP::NODE_INFO));
  ASSERT_NE(nullptr, paragraph);
  EXPECT_FALSE(paragraph->isXmlLangSet());
  finish();
}

}  // namespace
