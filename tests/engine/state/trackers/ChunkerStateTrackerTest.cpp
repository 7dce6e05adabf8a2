#include <vector>

#include "TrackerFixture.h"
#include "types/Enumerations.h"

namespace trackertest {
namespace {

using StateTrackerTest = Fixture;

TEST_F(StateTrackerTest, CountersAreKeptByType) {
  NodeReference *footnote = tree->createNodeReference(701);
  NodeReference *line = tree->createNodeReference(702);
  EXPECT_EQ(nullptr, tracker->getCurrentCounter(ECounterType::FOOTNOTE));
  tracker->setCurrentCounter(ECounterType::FOOTNOTE, footnote);
  tracker->setCurrentCounter(ECounterType::LINE, line);
  EXPECT_EQ(footnote, tracker->getCurrentCounter(ECounterType::FOOTNOTE));
  EXPECT_EQ(line, tracker->getCurrentCounter(ECounterType::LINE));
  EXPECT_EQ(nullptr, tracker->getCurrentCounter(ECounterType::ENDNOTE));
  tracker->setCurrentCounter(ECounterType::FOOTNOTE, nullptr);
  EXPECT_EQ(nullptr, tracker->getCurrentCounter(ECounterType::FOOTNOTE));
  EXPECT_EQ(line, tracker->getCurrentCounter(ECounterType::LINE));
  tracker->sectionReset();
  EXPECT_EQ(nullptr, tracker->getCurrentCounter(ECounterType::LINE));
}

TEST_F(StateTrackerTest, CharsetFallsBackToTheDefault) {
  EXPECT_EQ(1252u, tracker->getActiveCharset());
  tracker->setCharset(437);
  EXPECT_EQ(437u, tracker->getActiveCharset());
  services->defaultCharset = 850;
  tracker->sectionReset();
  EXPECT_EQ(850u, tracker->getActiveCharset());
}

// A copy carries the charset and language only.
TEST_F(StateTrackerTest, CopyStartsFromTheTextSettings) {
  tracker->setCharset(437);
  tracker->setLanguage(&ELanguage::AF);
  tracker->setDrawingMode(4);
  tracker->setCurrentPointX(5);
  uint32_t colors[] = {1, 2};
  tracker->setPalette(colors, 2);
  ChunkerStateTracker copy(*tracker);
  EXPECT_EQ(437u, copy.getActiveCharset());
  EXPECT_EQ(&ELanguage::AF, copy.getActiveLanguage());
  EXPECT_EQ(ChunkerStateTracker::DEFAULT_DRAWING_MODE, copy.getDrawingMode());
  EXPECT_EQ(0.0f, copy.getCurrentPointX());
  EXPECT_EQ(nullptr, copy.getPalette());
  EXPECT_EQ(nullptr, copy.getCurrentPalette());
}

TEST_F(StateTrackerTest, SectionResetRestoresTheSectionStart) {
  tracker->setLanguage(&ELanguage::AF);
  tracker->setCurrentPointX(1);
  tracker->setCurrentPointY(2);
  tracker->setDrawingMode(4);
  tracker->setDrawingClipMode(2);
  tracker->setDrawingBackColor(0x123456);
  tracker->setDrawingBackMode(1);
  tracker->setCurrentLogBrush(SOLOGBRUSHtag{2, 0xFF, 3});
  tracker->setTileInfo(SOTILEINFOtag{{1, 2, 3, 4, 5}});
  tracker->setUsePaletteColors(true);
  tracker->setDocumentPropertyFormatTagId(9);
  tracker->setGraphFrameFlags(0);
  tracker->setLegendFrameFlags(0);
  tracker->setCurrentPath(*tree->createNodeReference(703));
  tracker->setBitmapY(7);
  tracker->setBitmapBitsPerPixel(8);
  tagSOBITMAPHEADER header{};
  std::memset(&header, 0x11, sizeof header);
  tracker->setBitmapHeader(header);
  tracker->setBaselineAngle(Angle(30.0f, EAngularUnits::DEGREES));
  NodeReference *rowStyle = tree->createNodeReference(704);
  tracker->setTableRowStyle(rowStyle);

  tracker->sectionReset();
  EXPECT_EQ(nullptr, tracker->getActiveLanguage());
  EXPECT_EQ(0.0f, tracker->getCurrentPointX());
  EXPECT_EQ(0.0f, tracker->getCurrentPointY());
  EXPECT_EQ(13, tracker->getDrawingMode());
  EXPECT_EQ(0, tracker->getDrawingClipMode());
  EXPECT_EQ(0xFFFFFFFFu, tracker->getDrawingBackColor());
  EXPECT_EQ(0, tracker->getDrawingBackMode());
  EXPECT_EQ(0u, tracker->getCurrentLogBrush().style);
  EXPECT_EQ(0u, tracker->getCurrentLogBrush().hatch);
  EXPECT_EQ(0u, tracker->getTileInfo().words[4]);
  EXPECT_FALSE(tracker->getUsePaletteColors());
  EXPECT_EQ(0xFFFFFFFFu, tracker->getDocumentPropertyFormatTagId());
  EXPECT_EQ(3u, tracker->getGraphFrameFlags());
  EXPECT_EQ(3u, tracker->getLegendFrameFlags());
  EXPECT_EQ(nullptr, tracker->getCurrentPath());
  EXPECT_EQ(0, tracker->getBitmapY());
  // What survives: the header-set flag (with the words cleared), bits per
  // pixel, the baseline angle and the table state.
  ASSERT_NE(nullptr, tracker->getBitmapHeader());
  EXPECT_EQ(0u, reinterpret_cast<const uint32_t *>(tracker->getBitmapHeader())[12]);
  EXPECT_EQ(8, tracker->getBitmapBitsPerPixel());
  EXPECT_EQ(30.0f, tracker->getBaselineAngle().getValue());
  EXPECT_EQ(rowStyle, tracker->getTableRowStyle());
}

TEST_F(StateTrackerTest, BitmapHeaderIsACopy) {
  EXPECT_EQ(nullptr, tracker->getBitmapHeader());
  tagSOBITMAPHEADER header{};
  std::memset(&header, 0x22, sizeof header);
  tracker->setBitmapHeader(header);
  std::memset(&header, 0, sizeof header);
  ASSERT_NE(nullptr, tracker->getBitmapHeader());
  EXPECT_EQ(0x22222222u, reinterpret_cast<const uint32_t *>(tracker->getBitmapHeader())[12]);
}

TEST_F(StateTrackerTest, TransformIsCachedUntilTheRecordsChange) {
  EXPECT_EQ(nullptr, tracker->getCurrentTransform());
  SOTRANSFORMtag records[2] = {};
  records[0].rotation = 100;
  records[1].rotation = 200;
  tracker->setCurrentTransform(records, 2);
  records[0].rotation = 0;  // the tracker holds its own copy
  NodeReference *first = tracker->getCurrentTransform();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, tracker->getCurrentTransform());
  ASSERT_EQ(1u, services->transforms.size());
  EXPECT_EQ((std::vector<int32_t>{100, 200}), services->transforms[0].rotations);
  EXPECT_EQ(0.0f, services->transforms[0].angle);

  // Rotated chains are made anew on every call.
  NodeReference *rotated = tracker->getRotatedTransform(1, 2, 45);
  EXPECT_NE(rotated, tracker->getRotatedTransform(1, 2, 45));
  ASSERT_EQ(3u, services->transforms.size());
  EXPECT_EQ(1.0f, services->transforms[1].x);
  EXPECT_EQ(2.0f, services->transforms[1].y);
  EXPECT_EQ(45.0f, services->transforms[1].angle);
  EXPECT_EQ(first, tracker->getCurrentTransform());

  tracker->setCurrentTransform(records, 1);
  EXPECT_NE(first, tracker->getCurrentTransform());
  tracker->setCurrentTransform(records, 0);
  EXPECT_EQ(nullptr, tracker->getCurrentTransform());
}

TEST_F(StateTrackerTest, BrushIsCachedUntilOneOfItsPartsChanges) {
  tracker->setCurrentLogBrush(SOLOGBRUSHtag{0, 0x0000FF, 0});
  NodeReference *brush = tracker->getDrawingBrush();
  EXPECT_EQ(brush, tracker->getDrawingBrush());
  ASSERT_EQ(1u, services->brushes.size());
  EXPECT_EQ(0xFFFFFFFFu, services->brushes[0].backColor);

  tracker->getDrawStyleEditor().reset();
  tracker->setDrawingBackColor(0x00FF00);
  EXPECT_NE(nullptr, tracker->getDrawStyleEditor().getPendingStyle()) << "the drawing style is opened for editing";
  EXPECT_NE(brush, tracker->getDrawingBrush());
  ASSERT_EQ(2u, services->brushes.size());
  EXPECT_EQ(0x0000FFu, services->brushes[1].color);
  EXPECT_EQ(0x00FF00u, services->brushes[1].backColor);

  tracker->setDrawingBackMode(2);
  tracker->getDrawingBrush();
  ASSERT_EQ(3u, services->brushes.size());
  EXPECT_EQ(2, services->brushes[2].backMode);
}

TEST_F(StateTrackerTest, PaletteAndAlphaPalette) {
  EXPECT_EQ(nullptr, tracker->getCurrentPalette());
  uint32_t colors[] = {0xFF0000, 0x00FF00, 0x0000FF};
  tracker->setPalette(colors, 3);
  NodeReference *palette = tracker->getCurrentPalette();
  ASSERT_NE(nullptr, palette);
  EXPECT_EQ(palette, tracker->getCurrentPalette());
  ASSERT_EQ(1u, services->palettes.size());
  EXPECT_EQ((std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF}), services->palettes[0].colors);
  EXPECT_TRUE(services->palettes[0].alpha.empty());
  EXPECT_EQ(3, services->palettes[0].entryCount);

  uint8_t tooFew[] = {1, 2};
  expectError([&] { tracker->setAlphaPalette(tooFew, 2); }, 15,
              "Alpha palette must be the same size as the main palette");
  EXPECT_EQ(nullptr, tracker->getAlphaPalette());
  EXPECT_EQ(palette, tracker->getCurrentPalette());

  uint8_t alpha[] = {10, 20, 30};
  tracker->setAlphaPalette(alpha, 3);
  EXPECT_NE(palette, tracker->getCurrentPalette());
  ASSERT_EQ(2u, services->palettes.size());
  EXPECT_EQ((std::vector<uint8_t>{10, 20, 30}), services->palettes[1].alpha);

  // A new palette drops the alpha bytes sized for the old one.
  tracker->setPalette(colors, 2);
  EXPECT_EQ(nullptr, tracker->getAlphaPalette());
  tracker->getCurrentPalette();
  ASSERT_EQ(3u, services->palettes.size());
  EXPECT_TRUE(services->palettes[2].alpha.empty());
  EXPECT_EQ(2, services->palettes[2].sourceCount);

  tracker->setPalette(colors, 0);
  EXPECT_EQ(nullptr, tracker->getPalette());
  EXPECT_EQ(nullptr, tracker->getAlphaPalette());
  EXPECT_EQ(nullptr, tracker->getCurrentPalette());
}

TEST_F(StateTrackerTest, CanvasTakesThePaletteOncePerSection) {
  uint32_t colors[] = {1, 2};
  tracker->setPalette(colors, 2);
  DrCanvas *canvas = static_cast<DrCanvas *>(stack->openNode(DrCanvas::NODE_INFO));
  tracker->markCanvasDone();
  EXPECT_TRUE(canvas->areAttributesDone());
  NodeReference *palette = tracker->getCurrentPalette();
  EXPECT_EQ(palette, canvas->m_palette.get());

  // A second canvas in the same section is left alone, palette change or not.
  stack->releaseNode(DrCanvas::NODE_INFO);
  uint32_t others[] = {3};
  tracker->setPalette(others, 1);
  DrCanvas *second = static_cast<DrCanvas *>(stack->openNode(DrCanvas::NODE_INFO));
  tracker->markCanvasDone();
  EXPECT_FALSE(second->areAttributesDone());

  tracker->sectionReset();
  tracker->markCanvasDone();
  EXPECT_TRUE(second->areAttributesDone());
  EXPECT_EQ(nullptr, second->m_palette.get());
}

TEST_F(StateTrackerTest, PageAttributeChangeEndsTheRun) {
  XNode *run = stack->openNode(TxR::NODE_INFO);
  ASSERT_NE(nullptr, run);
  tracker->onPageAttributeChange();
  EXPECT_TRUE(run->isProducerReleased());
  EXPECT_EQ(0u, stack->isNodeOpen(TxR::NODE_INFO));
  tracker->onPageAttributeChange();  // none open
}

struct TableTest : Fixture {
  TableTest() { tracker->beginTable(); }
  // A cell of the row, reported to the tracker.
  TxCell &cell() {
    TxCell &c = make<TxCell>(document);
    tracker->addTableCell(c);
    return c;
  }
  TxCellStyle &style() { return make<TxCellStyle>(nullptr); }
  void TearDown() override {
    for (TxCellStyle *s : styles) delete s;
  }
  // Loose styles stand for those the registry keeps.
  TxCellStyle &keptStyle() {
    styles.push_back(&style());
    return *styles.back();
  }
  std::vector<TxCellStyle *> styles;
};

TEST_F(TableTest, CellsPairWithStylesInEitherOrder) {
  TxCellStyle &s0 = keptStyle(), &s1 = keptStyle();
  TxCell &c0 = cell();
  tracker->addTableCellStyle(s0);
  EXPECT_EQ(s0.getNodeReference(), c0.getStyle());
  EXPECT_TRUE(c0.areAttributesDone());
  tracker->addTableCellStyle(s1);
  TxCell &c1 = cell();
  EXPECT_EQ(s1.getNodeReference(), c1.getStyle());
  EXPECT_FALSE(c1.isProducerReleased());
  tracker->endTableRow();
  EXPECT_TRUE(c0.isProducerReleased());
  EXPECT_TRUE(c1.isProducerReleased());
}

TEST_F(TableTest, CellsWhoseAttributesAreDoneKeepTheirStyle) {
  TxCellStyle &s0 = keptStyle();
  TxCell &c0 = cell();
  NodeReference *own = tree->createNodeReference(705);
  c0.setStyle(*own);
  c0.attributesDone();
  tracker->addTableCellStyle(s0);
  tracker->endTableRow();
  EXPECT_EQ(own, c0.getStyle());
}

// Cells beyond the row's styles take one empty style, made once and shared
// by later rows; a row whose styles never come takes those of the row
// before.
TEST_F(TableTest, MissingStylesAndRows) {
  TxCellStyle &s0 = keptStyle(), &s1 = keptStyle();
  TxCell &a0 = cell(), &a1 = cell(), &a2 = cell();
  tracker->addTableCellStyle(s0);
  tracker->addTableCellStyle(s1);
  EXPECT_EQ(nullptr, a2.getStyle());
  tracker->endTableRow();
  NodeReference *empty = a2.getStyle();
  ASSERT_NE(nullptr, empty);
  EXPECT_NE(s0.getNodeReference(), empty);
  EXPECT_NE(s1.getNodeReference(), empty);
  EXPECT_EQ(s1.getNodeReference(), a1.getStyle());
  EXPECT_EQ(s0.getNodeReference(), a0.getStyle());

  TxCell &b0 = cell(), &b1 = cell(), &b2 = cell();
  EXPECT_EQ(nullptr, b0.getStyle());  // the row's styles may still come
  tracker->endTableRow();
  EXPECT_EQ(s0.getNodeReference(), b0.getStyle());
  EXPECT_EQ(s1.getNodeReference(), b1.getStyle());
  EXPECT_EQ(empty, b2.getStyle());

  TxCellStyle &t0 = keptStyle();
  TxCell &c0 = cell(), &c1 = cell();
  tracker->addTableCellStyle(t0);
  tracker->endTableRow();
  EXPECT_EQ(t0.getNodeReference(), c0.getStyle());
  EXPECT_EQ(empty, c1.getStyle());
  // One empty style in the whole document.
  int emptyStyles = 0;
  for (XNode *child : children(*document)) emptyStyles += &child->getNodeInfo() == &TxCellStyle::NODE_INFO;
  EXPECT_EQ(1, emptyStyles);
}

TEST_F(TableTest, EmptyCellStyleThatCannotBeMadeIsAnError) {
  TxCell &c0 = cell();
  stack->startContext(BARE, 0);
  expectError([&] { tracker->endTableRow(); }, 15,
              "TxCellStyle is null in ChunkerStateTracker::assignTableCellStyles");
  stack->finishContext(BARE);
  c0.producerRelease();
}

struct ChartTest : Fixture {
  ChGraph &graph() { return make<ChGraph>(document); }
  template <class T>
  T &part() {
    T &node = make<T>(nullptr);
    tracker->addChartNode(node);
    return node;
  }
};

TEST_F(ChartTest, PartsJoinTheirGraphInOrder) {
  stack->startContext(CHART, 0);
  ChSeries &series = part<ChSeries>();
  ChTitle &title1 = part<ChTitle>();
  ChLegend &legend = part<ChLegend>();
  ChAxis &axis = part<ChAxis>();
  ChCategory &category = part<ChCategory>();
  ChTitle &title2 = part<ChTitle>();
  ChThreeDGraphStyle &threeD = part<ChThreeDGraphStyle>();
  ChPieGraphStyle &pie = part<ChPieGraphStyle>();
  ChLegend &secondLegend = part<ChLegend>();
  ChBarGraphStyle &bar = part<ChBarGraphStyle>();
  ChGraph &g = graph();
  tracker->finishChart(g);
  std::vector<XNode *> expected = {&pie, &threeD, &title1, &title2, &legend, &axis, &series, &category};
  EXPECT_EQ(expected, children(g));
  for (XNode *node : expected) EXPECT_TRUE(node->isProducerReleased());
  // Parts not kept stay with whoever made them.
  EXPECT_FALSE(secondLegend.isNodeAttached());
  EXPECT_FALSE(bar.isNodeAttached());
  delete &secondLegend;
  delete &bar;

  // The parts are emptied with the graph.
  ChGraph &next = graph();
  tracker->finishChart(next);
  EXPECT_EQ(0, next.getChildCount());
  stack->finishContext(CHART);
}

// The chart answers for what it keeps, so that the maker of a part it does
// not keep can free it; a finished graph leaves it nothing.
TEST_F(ChartTest, TheChartSaysWhichPartsItKeeps) {
  stack->startContext(CHART, 0);
  EXPECT_FALSE(tracker->hasChartParts());
  ChLegend &legend = part<ChLegend>();
  ChLegend &secondLegend = part<ChLegend>();
  ChSeries &series = part<ChSeries>();
  EXPECT_TRUE(tracker->hasChartParts());
  EXPECT_TRUE(tracker->isChartPart(legend));
  EXPECT_FALSE(tracker->isChartPart(secondLegend));
  EXPECT_TRUE(tracker->isChartPart(series));
  delete &secondLegend;
  tracker->finishChart(graph());
  EXPECT_FALSE(tracker->hasChartParts());
  EXPECT_FALSE(tracker->isChartPart(series));
  stack->finishContext(CHART);
}

TEST_F(ChartTest, PartsOutsideAChartSectionAreIgnored) {
  ChTitle &title = part<ChTitle>();
  ChGraph &g = graph();
  tracker->finishChart(g);
  EXPECT_EQ(0, g.getChildCount());
  delete &title;
}

// Parts still loose at a new section go with it; attached ones stay.
TEST_F(ChartTest, SectionResetDropsLooseParts) {
  stack->startContext(CHART, 0);
  part<ChTitle>();
  part<ChLegend>();
  ChAxis &attached = part<ChAxis>();
  document->appendChild(attached);
  tracker->sectionReset();
  ChGraph &g = graph();
  tracker->finishChart(g);
  EXPECT_EQ(0, g.getChildCount());
  EXPECT_FALSE(attached.isProducerReleased());
  stack->finishContext(CHART);
}

}  // namespace
}  // namespace trackertest
