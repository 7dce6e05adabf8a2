#include "engine/resources/frames/FrameMap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../../ChunkerDocument.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/factories/GradientFactory.h"
#include "engine/resources/factories/HatchFactory.h"
#include "engine/resources/factories/LinetypeFactory.h"
#include "engine/resources/factories/PenFactory.h"
#include "engine/state/AttributeFactory.h"
#include "types/CellValues.h"
#include "xtree/NodeReference.h"

namespace {

using enginetest::ChunkerDocument;

class Services : public ResourceServices {
 public:
  ContextStack &getContextStack() override { return *stack; }
  uint32_t getDrawingMode() override { return 13; }
  // Recognisable: the angle in degrees plus 1000.
  Angle createNormalizedAngle(int32_t tenths) override {
    return Angle(tenths / 10.0f + 1000.0f, EAngularUnits::DEGREES);
  }
  const SOGRADIENTtag *getGradientById(uint32_t) override { return nullptr; }
  NodeReference *getVectorSaveTagObject(uint32_t) override { return nullptr; }
  PenFactory &getPenFactory() override { return pens; }
  BrushFactory &getBrushFactory() override { return brushes; }
  HatchFactory &getHatchFactory() override { return hatches; }
  LinetypeFactory &getLinetypeFactory() override { return linetypes; }
  GradientFactory &getGradientFactory() override { return gradients; }

  ContextStack *stack = nullptr;
  PenFactory pens{*this};
  BrushFactory brushes{*this};
  HatchFactory hatches{*this};
  LinetypeFactory linetypes{*this};
  GradientFactory gradients{*this};
};

class FrameMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.placeInHolder({&WpFrameGroup::NODE_INFO, &WpFrame::NODE_INFO});
    services.stack = stack;
    borders = new BorderFactory(services);
    map = new FrameMap(services, *borders);
  }
  void TearDown() override {
    delete map;
    delete borders;
  }
  void wordProcessing() {
    stack->startContext(CONTEXT_WP_DOCUMENT, 0);
    ChunkerDocument::holder() = stack->openNode(TxP::NODE_INFO);
  }
  void spreadsheet() {
    stack->startContext(CONTEXT_WORKBOOK_DOCUMENT, 0);
    stack->startContext(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION, 0);
    stack->openNode(SsWorksheet::NODE_INFO);
  }
  // The frame's text, holding one text node, which is answered.
  XNode *frameText(uint32_t id) {
    map->beginFrame(id);
    XNode *story = stack->openNode(TxS::NODE_INFO);
    EXPECT_NE(nullptr, story);
    doc.appendText(*story);
    map->endFrame();
    EXPECT_FALSE(stack->isContextStarted(CONTEXT_WP_FRAME_TAG));
    EXPECT_FALSE(stack->isContextStarted(CONTEXT_SS_FRAME_TAG));
    return story;
  }
  // A free node of the element, deleted with the fixture's tree.
  template <class T>
  T &loose() {
    XNode *node = stack->createXNode(T::NODE_INFO, XTree::ALLOCATE_NODE_ID);
    owned.push_back(node);
    return *static_cast<T *>(node);
  }
  void freeLoose() {
    for (XNode *node : owned) delete node;
    owned.clear();
  }

  ChunkerDocument doc;
  ChunkerContextStack *stack = doc.stack;
  Services services;
  BorderFactory *borders = nullptr;
  FrameMap *map = nullptr;
  SOFRAMEtag record{};
  std::vector<XNode *> owned;
};

TEST_F(FrameMapTest, WordProcessingRecordFirstPutsTheTextIntoTheGroupTheFrameRefersTo) {
  wordProcessing();
  record.width = 1440;
  AbstractFrame *made = map->createSOFrame(4, record);
  ASSERT_NE(nullptr, made);
  WpFrame &frame = *static_cast<WpFrame *>(made);
  XNode *group = frame.getFrameGroup()->getNode();
  ASSERT_NE(nullptr, group);
  EXPECT_EQ(&WpFrameGroup::NODE_INFO, &group->getNodeInfo());
  map->releaseSOFrame(frame);
  EXPECT_TRUE(frame.isProducerReleased());
  EXPECT_FALSE(group->isProducerReleased());

  XNode *story = frameText(4);
  EXPECT_EQ(group, story->getParentNode());
  EXPECT_TRUE(group->isProducerReleased());
  EXPECT_TRUE(story->isProducerReleased());
  map->close();
}

TEST_F(FrameMapTest, TextFirstWaitsForItsFrameInEitherKind) {
  for (bool sheet : {false, true}) {
    SCOPED_TRACE(sheet);
    if (sheet) {
      stack->finishContext(CONTEXT_WP_DOCUMENT);
      spreadsheet();
    } else {
      wordProcessing();
    }
    XNode *story = frameText(9);
    EXPECT_FALSE(story->isNodeAttached());
    AbstractFrame *frame = map->createSOFrame(9, record);
    ASSERT_NE(nullptr, frame);
    XNode *joined = sheet ? static_cast<XNode *>(frame)
                          : static_cast<WpFrame *>(frame)->getFrameGroup()->getNode();
    EXPECT_EQ(sheet ? &SsFrame::NODE_INFO : &WpFrame::NODE_INFO, &frame->getNodeInfo());
    EXPECT_EQ(joined, story->getParentNode());
    map->releaseSOFrame(*frame);
    EXPECT_TRUE(joined->isProducerReleased());
    EXPECT_TRUE(frame->isProducerReleased());
  }
  map->close();
}

TEST_F(FrameMapTest, TheKindOfDocumentChoosesTheFrameElement) {
  struct Case {
    uint32_t context;
    FrameMap::Kind kind;
  } cases[] = {
      {CONTEXT_EASEL_DOCUMENT, FrameMap::DRAWING},
      {CONTEXT_PRESENTATION_DOCUMENT, FrameMap::DRAWING},
      {CONTEXT_WORKBOOK_DOCUMENT, FrameMap::SPREADSHEET},
      {CONTEXT_WP_DOCUMENT, FrameMap::WORD_PROCESSING},
  };
  EXPECT_EQ(FrameMap::WORD_PROCESSING, map->getKind());
  for (const Case &c : cases) {
    stack->startContext(c.context, 0);
    EXPECT_EQ(c.kind, map->getKind()) << c.context;
    stack->finishContext(c.context);
  }
}

TEST_F(FrameMapTest, FrameWhoseTextNeverComesIsWrittenEmptyAtClose) {
  spreadsheet();
  AbstractFrame *frame = map->createSOFrame(2, record);
  ASSERT_NE(nullptr, frame);
  map->releaseSOFrame(*frame);
  EXPECT_FALSE(frame->isProducerReleased());
  // A text whose frame never comes is dropped with the map.
  frameText(3);
  map->close();
  EXPECT_TRUE(frame->isProducerReleased());
  EXPECT_EQ(0, frame->getChildCount());
}

TEST_F(FrameMapTest, FrameElementThatCannotBeMadeGivesNull) {
  // Nothing declares a frame in the document context alone.
  stack->startContext(CONTEXT_WORKBOOK_DOCUMENT, 0);
  EXPECT_EQ(nullptr, map->createSOFrame(1, record));
  SOFRAME_EXtag ex{};
  EXPECT_EQ(nullptr, map->createSOFrameEx(1, ex));
}

TEST_F(FrameMapTest, SizeFlagsAndZeroSizesLeaveWidthAndHeightUnset) {
  struct Case {
    int32_t width, height;
    uint32_t flags;
    bool width_, height_;
  } cases[] = {
      {100, 200, 0x0, true, true}, {100, 200, 0x6, false, false}, {100, 200, 0x2, false, true},
      {100, 200, 0x4, true, false}, {0, 200, 0x0, false, true},   {100, 0, 0x0, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.height << " " << c.flags);
    WpFrame &wp = loose<WpFrame>();
    DrFrame &dr = loose<DrFrame>();
    SsFrame &ss = loose<SsFrame>();
    for (AbstractFrame *frame : {static_cast<AbstractFrame *>(&wp), static_cast<AbstractFrame *>(&dr),
                                 static_cast<AbstractFrame *>(&ss)}) {
      if (c.width != 0) map->setWidth(*frame, c.width, static_cast<int32_t>(c.flags));
      if (c.height != 0) map->setHeight(*frame, c.height, static_cast<int32_t>(c.flags));
    }
    EXPECT_EQ(c.width_, wp.isWidthSet());
    EXPECT_EQ(c.height_, wp.isHeightSet());
    EXPECT_EQ(c.width_, dr.isWSet());
    EXPECT_EQ(c.height_, dr.isHSet());
    EXPECT_EQ(c.width_, ss.isWidthSet());
    EXPECT_EQ(c.height_, ss.isHeightSet());
    if (c.width_) {
      EXPECT_FLOAT_EQ(100.0f, dr.getW());
      EXPECT_TRUE(AttributeFactory::getPhysicalLength(100).equals(wp.getWidth()));
      EXPECT_TRUE(AttributeFactory::getPhysicalLength(100).equals(ss.getWidth()));
    }
  }
  freeLoose();
}

TEST_F(FrameMapTest, PageFlagsChooseThePageSelectorAndPages) {
  struct Case {
    uint32_t flags, start, end;
    const EPageSelector *selector;
    bool start_, end_;
  } cases[] = {
      {0x1, 0, 3, &EPageSelector::ALL, false, true},
      {0x1, 2, 0, &EPageSelector::ALL, true, false},
      {0x6, 2, 3, &EPageSelector::ALL, false, false},
      {0xA, 0, 0, &EPageSelector::E_ALTERNATE, false, false},
      {0x3, 5, 6, &EPageSelector::EVEN, true, true},
      {0x4, 0, 0, &EPageSelector::ODD, false, false},
      {0x80, 0, 0, &EPageSelector::ODD, false, false},
      {0x0, 5, 6, nullptr, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.flags);
    WpFrame &frame = loose<WpFrame>();
    SOPAGEPOSITIONtag position{};
    position.flags = c.flags;
    position.startPage = c.start;
    position.endPage = c.end;
    map->setLocation(frame, position);
    EXPECT_EQ(c.selector, frame.getPageSelector());
    EXPECT_EQ(c.start_, frame.isStartPageSet());
    EXPECT_EQ(c.end_, frame.isEndPageSet());
    if (c.end_) {
      EXPECT_EQ(static_cast<int32_t>(c.end), frame.getEndPage());
    }
    // The offsets are always set, the origins only when the bits name one.
    EXPECT_TRUE(frame.isHorizontalOffsetSet());
    EXPECT_TRUE(frame.isVerticalOffsetSet());
    EXPECT_FALSE(frame.isHorizontalOriginSet());
  }
  freeLoose();
}

TEST_F(FrameMapTest, WrapFlagsChooseTheWrapSideAndStyle) {
  struct Case {
    uint32_t wrap;
    const EFrameWrapSide *side;
    const EFrameWrapStyle *style;
  } cases[] = {
      {0x10004, &EFrameWrapSide::BOTH, &EFrameWrapStyle::BOX},
      {0x10000, nullptr, nullptr},
      {0x1 | 0x4 | 0x10000, &EFrameWrapSide::NONE, nullptr},
      {0x2 | 0x8, &EFrameWrapSide::NONE, &EFrameWrapStyle::BOX},
      {0x10 | 0x8, &EFrameWrapSide::NONE, nullptr},
      {0x20008, &EFrameWrapSide::LEFT, &EFrameWrapStyle::CONTOUR},
      {0x40020, &EFrameWrapSide::RIGHT, &EFrameWrapStyle::IN_FRONT},
      {0x80000 | 0x20, &EFrameWrapSide::LARGEST, &EFrameWrapStyle::IN_FRONT},
      {0x20, nullptr, &EFrameWrapStyle::IN_FRONT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.wrap);
    WpFrame &frame = loose<WpFrame>();
    SOPAGEPOSITIONtag position{};
    position.wrapFlags = c.wrap;
    map->setLocation(frame, position);
    EXPECT_EQ(c.side, frame.getFrameWrapSide());
    EXPECT_EQ(c.style, frame.getFrameWrapStyle());
  }
  freeLoose();
}

TEST_F(FrameMapTest, DrawingAndSpreadsheetLocations) {
  DrFrame &still = loose<DrFrame>();
  map->setLocation(still, SOVPOSITIONtag{10, -20, 0, 7, 8});
  EXPECT_FLOAT_EQ(10.0f, still.getX());
  EXPECT_FLOAT_EQ(-20.0f, still.getY());
  EXPECT_FALSE(still.isRotationSet());
  EXPECT_FALSE(still.isRefPointSet());

  DrFrame &turned = loose<DrFrame>();
  map->setLocation(turned, SOVPOSITIONtag{0, 0, 450, 7, 8});
  EXPECT_FLOAT_EQ(1045.0f, turned.getRotation().getValue());
  ASSERT_TRUE(turned.isRefPointSet());
  EXPECT_FLOAT_EQ(7.0f, turned.getRefPoint().getX());
  EXPECT_FLOAT_EQ(8.0f, turned.getRefPoint().getY());

  SsFrame &cells = loose<SsFrame>();
  SOSSPOSITIONtag topLeft{0, 2, 5, 144, 0, {}};
  SOSSPOSITIONtag bottomRight{0, 4, 9, 0, 288, {}};
  map->setLocation(cells, topLeft, &bottomRight);
  EXPECT_TRUE(cells.getTopLeftCell().equals(SpreadsheetCellReference(5, 2)));
  EXPECT_TRUE(cells.getBottomRightCell().equals(SpreadsheetCellReference(9, 4)));
  EXPECT_TRUE(cells.isLeftOffsetSet());
  EXPECT_FALSE(cells.isTopOffsetSet());
  EXPECT_FALSE(cells.isRightOffsetSet());
  EXPECT_TRUE(AttributeFactory::getPhysicalLength(288).equals(cells.getBottomOffset()));
  freeLoose();
}

TEST_F(FrameMapTest, ExtendedRecordAddsRotationAndZOrder) {
  spreadsheet();
  SOFRAME_EXtag ex{};
  ex.rotation = 900;
  ex.zOrder = 0x80000005u;
  ex.cornerRadius = 0;
  AbstractFrame *frame = map->createSOFrameEx(1, ex);
  ASSERT_NE(nullptr, frame);
  EXPECT_FLOAT_EQ(1090.0f, frame->getRotation().getValue());
  EXPECT_EQ(5, frame->getZOrder());
  EXPECT_FALSE(frame->isCornerRadiusSet());
  map->releaseSOFrame(*frame);

  ex.rotation = 0;
  ex.zOrder = 0;
  ex.cornerRadius = 72;
  frame = map->createSOFrameEx(2, ex);
  ASSERT_NE(nullptr, frame);
  EXPECT_FALSE(frame->isRotationSet());
  EXPECT_TRUE(frame->isZOrderSet());
  EXPECT_TRUE(AttributeFactory::getPhysicalLength(72).equals(frame->getCornerRadius()));
  map->releaseSOFrame(*frame);
  map->close();
}

}  // namespace
