#include <cstdint>
#include <vector>

#include "FactoryFixture.h"

namespace rtest {
namespace {

const EPredefinedLineType *lineTypeOf(Services &s, NodeReference *pen) {
  Pen *p = nodeOf<Pen>(s, pen);
  LineType *l = p != nullptr ? nodeOf<LineType>(s, p->getLineType()) : nullptr;
  return l != nullptr ? l->getPredefined() : nullptr;
}

typedef FactoryTest PenFactoryTest;
typedef UncachedStackTest PenCacheTest;

TEST_F(PenCacheTest, LogicalPensAreKeptByTheirWholeRecord) {
  const SOLOGPENtag a = {0, 40, 0, 0x0000FF};
  SOLOGPENtag sameAsA = a;
  SOLOGPENtag otherThirdWord = a;
  otherThirdWord.reserved = 7;
  SOLOGPENtag negative = a;
  negative.width = -40;

  NodeReference *pa = s.pens->createPen(a);
  ASSERT_NE(nullptr, pa);
  EXPECT_EQ(pa, s.pens->createPen(sameAsA));
  NodeReference *pThird = s.pens->createPen(otherThirdWord);
  EXPECT_NE(pa, pThird);
  EXPECT_EQ(pThird, s.pens->createPen(otherThirdWord));
  NodeReference *pNegative = s.pens->createPen(negative);
  EXPECT_NE(pa, pNegative);

  Pen *pen = nodeOf<Pen>(s, pa);
  Pen *negativePen = nodeOf<Pen>(s, pNegative);
  ASSERT_NE(nullptr, pen);
  ASSERT_NE(nullptr, negativePen);
  EXPECT_FLOAT_EQ(40.0f / 1440.0f, inches(pen->getWidth()));
  EXPECT_TRUE(pen->getWidth().equals(negativePen->getWidth()));
  // The colour's brush is shared by the pens of one colour.
  EXPECT_EQ(pen->getBrush(), negativePen->getBrush());
  Brush *brush = nodeOf<Brush>(s, pen->getBrush());
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ(0x0000FF, rgbOf(brush->getForeColor()));
}

TEST_F(PenFactoryTest, LogicalPenStylesGiveLineTypes) {
  typedef EPredefinedLineType L;
  const struct {
    uint32_t style;
    const EPredefinedLineType *type;
  } cases[] = {{0, &L::SOLID},     {1, &L::DASHED}, {2, &L::DOTTED}, {3, &L::DASH_DOT},
               {4, &L::DASH_DOT2}, {5, &L::NONE},   {6, &L::INSET},  {7, &L::SOLID},
               {0xFFFFFFFFu, &L::SOLID}};
  for (const auto &c : cases) {
    const SOLOGPENtag record = {c.style, 20, 0, 0};
    EXPECT_EQ(c.type, lineTypeOf(s, s.pens->createPen(record))) << "style " << c.style;
  }
}

TEST_F(PenFactoryTest, BorderSidesGiveLineTypesAndWidths) {
  typedef EPredefinedLineType L;
  const struct {
    uint32_t style;
    const EPredefinedLineType *type;
    float widthInches;
  } cases[] = {{1, &L::NONE, 0.05f},       {2, &L::DOUBLE, 0.05f},    {0x42, &L::DOUBLE, 0.05f},
               {4, &L::SOLID, 0.0f},       {0x44, &L::SOLID, 0.0f},   {0x10, &L::SHADOW, 0.05f},
               {0x20, &L::DOTTED, 0.05f},  {0x80, &L::DASHED, 0.05f}, {0x100, &L::DASH_DOT, 0.05f},
               {0x200, &L::DASH_DOT2, 0.05f}, {0, &L::SOLID, 0.05f},  {3, &L::SOLID, 0.05f},
               {8, &L::SOLID, 0.05f},      {0x800, &L::SOLID, 0.05f}};
  for (const auto &c : cases) {
    const SOBORDERtag side = {72, 0x00FF00, c.style, 0, 0};
    NodeReference *ref = s.pens->createPen(side);
    Pen *pen = nodeOf<Pen>(s, ref);
    ASSERT_NE(nullptr, pen) << "style " << c.style;
    EXPECT_EQ(c.type, lineTypeOf(s, ref)) << "style " << c.style;
    EXPECT_FLOAT_EQ(c.widthInches, inches(pen->getWidth())) << "style " << c.style;
  }
  const SOBORDERtag noLine = {0, 0x00FF00, 2, 0, 0};
  EXPECT_EQ(nullptr, s.pens->createPen(noLine));
}

TEST_F(PenFactoryTest, TheMostNegativeWidthStillMakesAPositiveWidth) {
  const SOLOGPENtag record = {0, INT32_MIN, 0, 0};
  Pen *pen = nodeOf<Pen>(s, s.pens->createPen(record));
  ASSERT_NE(nullptr, pen);
  EXPECT_GT(inches(pen->getWidth()), 1.0e6f);
}

TEST_F(PenFactoryTest, NullPenIsMadeOnce) {
  NodeReference *ref = s.pens->createNullPen();
  Pen *pen = nodeOf<Pen>(s, ref);
  ASSERT_NE(nullptr, pen);
  EXPECT_EQ(s.brushes->createNullBrush(), pen->getBrush());
  EXPECT_EQ(&EPredefinedLineType::NONE, lineTypeOf(s, ref));
  EXPECT_FLOAT_EQ(0.0f, inches(pen->getWidth()));
  EXPECT_EQ(ref, s.pens->createNullPen());
}

TEST_F(PenFactoryTest, ABrushOrLineTypeLeftOutStaysUnset) {
  Pen *pen = nodeOf<Pen>(s, s.pens->createPen(nullptr, nullptr, -1440));
  ASSERT_NE(nullptr, pen);
  EXPECT_FALSE(pen->isBrushSet());
  EXPECT_FALSE(pen->isLineTypeSet());
  EXPECT_FLOAT_EQ(1.0f, inches(pen->getWidth()));
}

// Where pens cannot be made nothing is kept, so they are made later where
// they can.
TEST_F(PenFactoryTest, NothingIsKeptWhereTheContextCannotMakeIt) {
  const SOLOGPENtag record = {0, 20, 0, 0x123456};
  for (uint32_t type : {PLAIN, TERMINATING}) {
    s.stack->startContext(type, 0);
    EXPECT_EQ(nullptr, s.pens->createPen(record)) << type;
    EXPECT_EQ(nullptr, s.pens->createNullPen()) << type;
    EXPECT_EQ(nullptr, s.brushes->createSolidBrush(0x123456)) << type;
    EXPECT_EQ(nullptr, s.brushes->createNullBrush()) << type;
    EXPECT_EQ(nullptr, s.brushes->createAutoBrush()) << type;
    s.stack->finishContext(type);
  }
  EXPECT_NE(nullptr, s.pens->createPen(record));
  EXPECT_NE(nullptr, s.pens->createNullPen());
  EXPECT_NE(nullptr, s.brushes->createAutoBrush());
}

typedef FactoryTest BrushFactoryTest;
typedef UncachedStackTest BrushCacheTest;

TEST(RasterOperatorTest, DrawingModesMapToOperators) {
  typedef ERasterOperator R;
  const ERasterOperator *expected[] = {nullptr,       &R::BLACK,       &R::NOT_MERGE_SRC, &R::MASK_NOT_SRC,
                                       &R::NOT_COPY_SRC, &R::MASK_SRC_NOT, &R::NOT,        &R::XOR_SRC,
                                       &R::NOT_MASK_SRC, &R::MASK_SRC,   &R::NOT_XOR_SRC,  &R::NOP,
                                       &R::MERGE_NOT_SRC, &R::COPY_SRC,  &R::MERGE_SRC_NOT, &R::MERGE_SRC,
                                       &R::WHITE,       nullptr};
  for (int32_t mode = 0; mode <= 17; ++mode) EXPECT_EQ(expected[mode], BrushFactory::getRasterOperator(mode)) << mode;
  EXPECT_EQ(nullptr, BrushFactory::getRasterOperator(-1));
}

TEST_F(BrushFactoryTest, UnknownDrawingModeCountsAsCopy) {
  s.drawingMode = 99;
  EXPECT_EQ(&ERasterOperator::COPY_SRC, &s.brushes->getCurrentRasterOperator());
  Brush *brush = nodeOf<Brush>(s, s.brushes->createSolidBrush(0x10));
  ASSERT_NE(nullptr, brush);
  EXPECT_FALSE(brush->isOperatorSet());
}

TEST_F(BrushCacheTest, PlainColoursShareOneBrushWhicheverWayAsked) {
  NodeReference *rgbFirst = s.brushes->createSolidRGBBrush(1, 2, 3);
  ASSERT_NE(nullptr, rgbFirst);
  EXPECT_EQ(rgbFirst, s.brushes->createSolidBrush(0x030201));
  NodeReference *wordFirst = s.brushes->createSolidBrush(0x060504);
  EXPECT_EQ(wordFirst, s.brushes->createSolidRGBBrush(4, 5, 6));
  EXPECT_NE(rgbFirst, wordFirst);

  Brush *brush = nodeOf<Brush>(s, rgbFirst);
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ(0x030201, rgbOf(brush->getForeColor()));
  EXPECT_FALSE(brush->isOperatorSet());
  Hatch *hatch = nodeOf<Hatch>(s, brush->getHatch());
  ASSERT_NE(nullptr, hatch);
  EXPECT_EQ(&EPredefinedHatchPattern::SOLID, hatch->getPredefined());
}

TEST_F(BrushCacheTest, PaletteColoursAreKeptByTheirWord) {
  NodeReference *palette = s.brushes->createSolidBrush(0x01000005);
  Brush *brush = nodeOf<Brush>(s, palette);
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ(5, paletteIndexOf(brush->getForeColor()));
  EXPECT_EQ(palette, s.brushes->createSolidBrush(0x01000005));
  EXPECT_NE(palette, s.brushes->createSolidRGBBrush(5, 0, 0));
}

TEST_F(BrushCacheTest, OtherRasterOperatorsMakeRgbBrushesAnew) {
  NodeReference *plain = s.brushes->createSolidBrush(0x030201);
  s.drawingMode = 7;
  NodeReference *first = s.brushes->createSolidRGBBrush(1, 2, 3);
  NodeReference *second = s.brushes->createSolidRGBBrush(1, 2, 3);
  ASSERT_NE(nullptr, first);
  EXPECT_NE(first, second);
  EXPECT_NE(plain, first);
  for (NodeReference *r : {first, second}) {
    Brush *brush = nodeOf<Brush>(s, r);
    ASSERT_NE(nullptr, brush);
    EXPECT_EQ(&ERasterOperator::XOR_SRC, brush->getOperator());
  }
  // The colour word's brush is handed out as it was first made.
  EXPECT_EQ(plain, s.brushes->createSolidBrush(0x030201));
  EXPECT_FALSE(nodeOf<Brush>(s, plain)->isOperatorSet());
  // Making under another operator did not fill the plain cache.
  s.drawingMode = 13;
  EXPECT_EQ(plain, s.brushes->createSolidRGBBrush(1, 2, 3));
}

TEST_F(BrushCacheTest, ABrushFirstMadeUnderAnOperatorKeepsIt) {
  s.drawingMode = 6;
  NodeReference *first = s.brushes->createSolidBrush(0x00AA00);
  s.drawingMode = 13;
  EXPECT_EQ(first, s.brushes->createSolidBrush(0x00AA00));
  Brush *brush = nodeOf<Brush>(s, first);
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ(&ERasterOperator::NOT, brush->getOperator());
}

TEST_F(BrushFactoryTest, SolidBlendsMixForeAndBackByLevel) {
  const struct {
    uint32_t fore, back;
    int32_t level;
    int64_t rgb;
  } cases[] = {
      {0x0000FF, 0xFFFFFF, 128, 0x7F7FFF},
      {0x0000FF, 0xFFFFFF, 0, 0xFFFFFF},
      {0x0000FF, 0xFFFFFF, 255, 0x0000FF},
      {SO_NO_COLOR, SO_NO_COLOR, 0, 0xFFFFFF},
      {SO_NO_COLOR, SO_NO_COLOR, 255, 0x000000},
      {0x102030, SO_NO_COLOR, 255, 0x102030},
      // Out-of-range levels keep the low byte of the mix.
      {0x0000FF, 0x000000, 510, 0x0000FE},
  };
  for (const auto &c : cases) {
    const SOSHADEtag shade = {13, c.level, c.fore, c.back};
    Brush *brush = nodeOf<Brush>(s, s.brushes->createBrush(shade));
    ASSERT_NE(nullptr, brush);
    EXPECT_EQ(c.rgb, rgbOf(brush->getForeColor())) << std::hex << c.fore << " " << c.back << " " << c.level;
  }
}

TEST_F(BrushFactoryTest, ShadingPatternsGiveHatchBrushes) {
  EXPECT_EQ(s.brushes->createNullBrush(), s.brushes->createHatchBrush(0xFF, 0xFF00, 0, 100));

  Brush *hatched = nodeOf<Brush>(s, s.brushes->createHatchBrush(0x0000FF, 0x01000002, 3, 100));
  ASSERT_NE(nullptr, hatched);
  Hatch *hatch = nodeOf<Hatch>(s, hatched->getHatch());
  ASSERT_NE(nullptr, hatch);
  EXPECT_EQ(&EPredefinedHatchPattern::LT_DOWN_DIAGONAL, hatch->getPredefined());
  EXPECT_EQ(0x0000FF, rgbOf(hatched->getForeColor()));
  EXPECT_EQ(2, paletteIndexOf(hatched->getBackColor()));

  for (int32_t pattern : {14, -1}) {
    Brush *plain = nodeOf<Brush>(s, s.brushes->createHatchBrush(SO_NO_COLOR, SO_NO_COLOR, pattern, 0));
    ASSERT_NE(nullptr, plain) << pattern;
    EXPECT_FALSE(plain->isHatchSet()) << pattern;
    EXPECT_FALSE(plain->isForeColorSet()) << pattern;
    EXPECT_FALSE(plain->isBackColorSet()) << pattern;
  }
}

TEST_F(BrushFactoryTest, LogicalBrushStyles) {
  NodeReference *null = s.brushes->createNullBrush();
  for (uint32_t style : {1u, 3u, 4u, 5u, 7u}) {
    const SOLOGBRUSHtag record = {style, 0xFF, 0};
    EXPECT_EQ(null, s.brushes->createBrush(record, 0, 2)) << style;
  }
  for (uint32_t style : {9u, 0xFFFFFFFFu}) {
    const SOLOGBRUSHtag record = {style, 0xFF, 0};
    EXPECT_EQ(nullptr, s.brushes->createBrush(record, 0, 2)) << style;
  }
  const SOLOGBRUSHtag solid = {0, 0x00FF00, 0};
  EXPECT_EQ(s.brushes->createSolidBrush(0x00FF00), s.brushes->createBrush(solid, 0, 2));
}

TEST_F(BrushFactoryTest, HatchedLogicalBrushTakesTheBackgroundOnlyWhenOpaque) {
  const struct {
    uint32_t backColor;
    int32_t backMode;
    bool hasBack;
  } cases[] = {{0x00FFFF, 2, true}, {0x00FFFF, 1, false}, {SO_NO_COLOR, 2, false}};
  for (const auto &c : cases) {
    const SOLOGBRUSHtag record = {2, 0x0000FF, 4};
    Brush *brush = nodeOf<Brush>(s, s.brushes->createBrush(record, c.backColor, c.backMode));
    ASSERT_NE(nullptr, brush);
    EXPECT_EQ(c.hasBack, brush->isBackColorSet()) << c.backMode;
    if (c.hasBack) {
      EXPECT_EQ(0x00FFFF, rgbOf(brush->getBackColor()));
    }
    EXPECT_EQ(0x0000FF, rgbOf(brush->getForeColor()));
    Hatch *hatch = nodeOf<Hatch>(s, brush->getHatch());
    ASSERT_NE(nullptr, hatch);
    EXPECT_EQ(&EPredefinedHatchPattern::LT_CROSS, hatch->getPredefined());
  }
  const SOLOGBRUSHtag unknownHatch = {2, 0x0000FF, 6};
  Brush *brush = nodeOf<Brush>(s, s.brushes->createBrush(unknownHatch, 0, 1));
  ASSERT_NE(nullptr, brush);
  EXPECT_FALSE(brush->isHatchSet());
}

// The stops of the gradient behind a gradient brush, as 0xBBGGRR.
std::vector<int64_t> stopColours(Services &s, NodeReference *brushReference) {
  std::vector<int64_t> colours;
  GradientBrush *brush = nodeOf<GradientBrush>(s, brushReference);
  if (brush == nullptr || brush->getGradient() == nullptr) return colours;
  XNode *gradient = brush->getGradient()->getNode();
  if (gradient == nullptr) return colours;
  for (int32_t i = 0; i < gradient->getChildCount(); ++i) {
    GradientStop *stop = static_cast<GradientStop *>(gradient->getChildNode(i));
    colours.push_back(stop != nullptr ? rgbOf(stop->getColor()) : -2);
  }
  return colours;
}

TEST_F(BrushFactoryTest, GradientBrushes) {
  s.gradientRecords[1] = {0, 0, 0, 450, 0};
  s.gradientRecords[2] = {0x80000000u | 1, 50, 25, 0, 8};
  s.gradientRecords[3] = {2, 10, 20, 900, 3};
  s.gradientRecords[4] = {3, 0, 0, 0, 0};

  const SOLOGBRUSHtag linear = {6, 0x0000FF, 1};
  NodeReference *ref = s.brushes->createBrush(linear, 0x00FF00, 1);
  EXPECT_EQ((std::vector<int64_t>{0x00FF00, 0x0000FF}), stopColours(s, ref));
  LinearGradient *l = nodeOf<LinearGradient>(s, nodeOf<GradientBrush>(s, ref)->getGradient());
  ASSERT_NE(nullptr, l);
  EXPECT_FLOAT_EQ(45.0f, l->getRotation().getValue());
  EXPECT_FALSE(l->isStepCountSet());

  const SOLOGBRUSHtag swapped = {6, 0x0000FF, 2};
  ref = s.brushes->createBrush(swapped, 0x00FF00, 1);
  EXPECT_EQ((std::vector<int64_t>{0x0000FF, 0x00FF00}), stopColours(s, ref));
  RadialGradient *r = nodeOf<RadialGradient>(s, nodeOf<GradientBrush>(s, ref)->getGradient());
  ASSERT_NE(nullptr, r);
  ASSERT_NE(nullptr, r->getFx().getRelative());
  // Per cent as its text shows it: 50 is written 50%.
  EXPECT_FLOAT_EQ(50.0f, r->getFx().getRelative()->getValue());
  EXPECT_FLOAT_EQ(25.0f, r->getFy().getRelative()->getValue());
  EXPECT_EQ(8, r->getStepCount());
  EXPECT_FALSE(r->isCxSet());

  const SOLOGBRUSHtag rectangular = {6, 0x0000FF, 3};
  ref = s.brushes->createBrush(rectangular, 0x00FF00, 1);
  RadialBoxGradient *box = nodeOf<RadialBoxGradient>(s, nodeOf<GradientBrush>(s, ref)->getGradient());
  ASSERT_NE(nullptr, box);
  EXPECT_FLOAT_EQ(90.0f, box->getRotation().getValue());
  EXPECT_EQ(3, box->getStepCount());
  EXPECT_FALSE(box->isX1Set());

  const SOLOGBRUSHtag unknownKind = {6, 0x0000FF, 4};
  const SOLOGBRUSHtag noRecord = {6, 0x0000FF, 5};
  const SOLOGBRUSHtag noColour = {6, SO_NO_COLOR, 1};
  EXPECT_EQ(nullptr, s.brushes->createBrush(unknownKind, 0, 1));
  EXPECT_EQ(nullptr, s.brushes->createBrush(noRecord, 0, 1));
  EXPECT_EQ(nullptr, s.brushes->createBrush(noColour, 0, 1));
}

class PatternBrushTest : public FactoryTest {
 protected:
  // A saved object with one child, neither of them complete.
  XNode *savedObject(uint32_t tag) {
    XNode *object = s.stack->createXNode(Palette::NODE_INFO, XTree::ALLOCATE_NODE_ID);
    XNode *child = s.stack->createXNode(PaletteEntry::NODE_INFO, XTree::ALLOCATE_NODE_ID);
    object->appendChild(*child);
    s.savedObjects[tag] = object->getNodeReference();
    return object;
  }
};

TEST_F(PatternBrushTest, AFreeSavedObjectBecomesTheChild) {
  XNode *object = savedObject(9);
  const SOLOGBRUSHtag record = {8, 0, 9};
  PatternBrush *brush = nodeOf<PatternBrush>(s, s.brushes->createBrush(record, 0, 1));
  ASSERT_NE(nullptr, brush);
  ASSERT_EQ(1, brush->getChildCount());
  EXPECT_EQ(object, brush->getChildNode(0));
  EXPECT_FALSE(object->areAttributesDone());
}

TEST_F(PatternBrushTest, AnAttachedSavedObjectIsCopiedComplete) {
  XNode *object = savedObject(9);
  XNode *holder = s.stack->createXNode(HatchTable::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  holder->appendChild(*object);
  const SOLOGBRUSHtag record = {8, 0, 9};
  PatternBrush *brush = nodeOf<PatternBrush>(s, s.brushes->createBrush(record, 0, 1));
  ASSERT_NE(nullptr, brush);
  ASSERT_EQ(1, brush->getChildCount());
  XNode *copy = brush->getChildNode(0);
  ASSERT_NE(nullptr, copy);
  EXPECT_NE(object, copy);
  EXPECT_EQ(holder, object->getParentNode());
  EXPECT_TRUE(copy->isProducerDone());
  ASSERT_EQ(1, copy->getChildCount());
  EXPECT_TRUE(copy->getChildNode(0)->isProducerDone());
  EXPECT_FALSE(object->areAttributesDone());
  delete holder;
}

TEST_F(PatternBrushTest, AMissingOrGoneObjectGivesTheNullBrush) {
  NodeReference *null = s.brushes->createNullBrush();
  const SOLOGBRUSHtag missing = {8, 0, 9};
  EXPECT_EQ(null, s.brushes->createBrush(missing, 0, 1));
  NodeReference unbound(12345u);
  s.savedObjects[10] = &unbound;
  const SOLOGBRUSHtag gone = {8, 0, 10};
  EXPECT_EQ(null, s.brushes->createBrush(gone, 0, 1));
}

TEST_F(BrushCacheTest, NullAndAutomaticBrushesAreMadeOnce) {
  s.drawingMode = 5;
  NodeReference *null = s.brushes->createNullBrush();
  Brush *brush = nodeOf<Brush>(s, null);
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ(&ERasterOperator::MASK_SRC_NOT, brush->getOperator());
  EXPECT_TRUE(brush->isHatchSet());
  EXPECT_FALSE(brush->isForeColorSet());
  s.drawingMode = 13;
  EXPECT_EQ(null, s.brushes->createNullBrush());

  NodeReference *automatic = s.brushes->createAutoBrush();
  Brush *a = nodeOf<Brush>(s, automatic);
  ASSERT_NE(nullptr, a);
  EXPECT_NE(nullptr, dynamic_cast<const AutoColor *>(a->getForeColor()));
  EXPECT_EQ(automatic, s.brushes->createAutoBrush());
}

}  // namespace
}  // namespace rtest
