#include <cstdint>

#include "FactoryFixture.h"

namespace rtest {
namespace {

typedef FactoryTest HatchFactoryTest;

TEST_F(HatchFactoryTest, ShadingPatternsAndHatchStylesGiveHatches) {
  typedef EPredefinedHatchPattern H;
  const EPredefinedHatchPattern *shading[] = {nullptr,          &H::LT_HORIZONTAL,    &H::LT_VERTICAL,
                                              &H::LT_DOWN_DIAGONAL, &H::LT_UP_DIAGONAL, &H::LT_GRID,
                                              &H::LT_TRELLIS,   &H::DK_HORIZONTAL,    &H::DK_VERTICAL,
                                              &H::DK_DOWN_DIAGONAL, &H::DK_UP_DIAGONAL, &H::DK_GRID,
                                              &H::DK_TRELLIS,   nullptr,              nullptr};
  for (int32_t code = 0; code <= 14; ++code) {
    NodeReference *ref = s.hatches->createPredefinedHatchPatternFromSOPattern(code);
    Hatch *hatch = nodeOf<Hatch>(s, ref);
    EXPECT_EQ(shading[code], hatch != nullptr ? hatch->getPredefined() : nullptr) << code;
  }
  EXPECT_EQ(nullptr, s.hatches->createPredefinedHatchPatternFromSOPattern(-1));

  const EPredefinedHatchPattern *styles[] = {&H::LT_HORIZONTAL,    &H::LT_VERTICAL, &H::LT_UP_DIAGONAL,
                                             &H::LT_DOWN_DIAGONAL, &H::LT_CROSS,    &H::LT_DIAG_CROSS,
                                             nullptr};
  for (int32_t code = 0; code <= 6; ++code) {
    Hatch *hatch = nodeOf<Hatch>(s, s.hatches->createPredefinedHatchPatternFromHatchStyle(code));
    EXPECT_EQ(styles[code], hatch != nullptr ? hatch->getPredefined() : nullptr) << code;
  }
  EXPECT_EQ(nullptr, s.hatches->createPredefinedHatchPatternFromHatchStyle(-1));
}

typedef UncachedStackTest PredefinedCacheTest;

TEST_F(PredefinedCacheTest, HatchesLineTypesAndUnderlinesAreMadeOncePerValue) {
  NodeReference *hatch = s.hatches->createPredefinedHatchPattern(EPredefinedHatchPattern::DK_GRID);
  ASSERT_NE(nullptr, hatch);
  EXPECT_EQ(hatch, s.hatches->createPredefinedHatchPatternFromSOPattern(11));
  EXPECT_NE(hatch, s.hatches->createPredefinedHatchPattern(EPredefinedHatchPattern::LT_GRID));

  NodeReference *line = s.linetypes->createPredefinedLinetype(EPredefinedLineType::DOTTED);
  ASSERT_NE(nullptr, line);
  EXPECT_EQ(line, s.linetypes->createPredefinedLinetype(EPredefinedLineType::DOTTED));
  LineType *l = nodeOf<LineType>(s, line);
  ASSERT_NE(nullptr, l);
  EXPECT_EQ(&EPredefinedLineType::DOTTED, l->getPredefined());

  NodeReference *underline = s.underlines->createPredefinedUnderline(EPredefinedUnderline::WAVE, true, false);
  ASSERT_NE(nullptr, underline);
  EXPECT_EQ(underline, s.underlines->createPredefinedUnderline(EPredefinedUnderline::WAVE, true, false));
}

TEST_F(PredefinedCacheTest, UnderlinesHaveOneSlotPerFlagCombination) {
  EXPECT_EQ(0, UnderlineFactory::getArrayIndex(false, false));
  EXPECT_EQ(1, UnderlineFactory::getArrayIndex(true, false));
  EXPECT_EQ(2, UnderlineFactory::getArrayIndex(false, true));
  EXPECT_EQ(3, UnderlineFactory::getArrayIndex(true, true));

  NodeReference *seen[4] = {};
  for (int32_t i = 0; i < 4; ++i) {
    const bool spaces = (i & 1) != 0, tabs = (i & 2) != 0;
    NodeReference *ref = s.underlines->createPredefinedUnderline(EPredefinedUnderline::DOUBLE, spaces, tabs);
    TxUnderline *u = nodeOf<TxUnderline>(s, ref);
    ASSERT_NE(nullptr, u) << i;
    EXPECT_EQ(&EPredefinedUnderline::DOUBLE, u->getPredefined());
    // Both flags are written, also when false.
    EXPECT_TRUE(u->isUnderlineSpacesSet());
    EXPECT_TRUE(u->isUnderlineTabsSet());
    EXPECT_EQ(spaces ? 1 : 0, u->getUnderlineSpaces());
    EXPECT_EQ(tabs ? 1 : 0, u->getUnderlineTabs());
    EXPECT_EQ(&EPredefinedUnderline::DOUBLE, s.underlines->getPredefinedUnderlineType(*ref));
    for (int32_t j = 0; j < i; ++j) EXPECT_NE(seen[j], ref);
    seen[i] = ref;
    EXPECT_EQ(ref, s.underlines->getArray(EPredefinedUnderline::DOUBLE)[i]);
  }
  NodeReference *single = s.underlines->createPredefinedUnderline(EPredefinedUnderline::SINGLE, false, false);
  EXPECT_EQ(&EPredefinedUnderline::SINGLE, s.underlines->getPredefinedUnderlineType(*single));
  NodeReference *other = s.hatches->createPredefinedHatchPattern(EPredefinedHatchPattern::SOLID);
  EXPECT_EQ(nullptr, s.underlines->getPredefinedUnderlineType(*other));
}

TEST_F(PredefinedCacheTest, NothingIsCachedWhereTheContextCannotMakeIt) {
  s.stack->startContext(TERMINATING, 0);
  EXPECT_EQ(nullptr, s.hatches->createPredefinedHatchPattern(EPredefinedHatchPattern::SOLID));
  EXPECT_EQ(nullptr, s.linetypes->createPredefinedLinetype(EPredefinedLineType::SOLID));
  EXPECT_EQ(nullptr, s.underlines->createPredefinedUnderline(EPredefinedUnderline::SINGLE, false, false));
  EXPECT_EQ(nullptr, s.borders->createNullBorder());
  EXPECT_EQ(nullptr, s.gradients->createLinearGradient(0, 0, 0, 0));
  EXPECT_EQ(nullptr, s.markers->createPredefinedMarker(2));
  const uint32_t colours[] = {0};
  EXPECT_EQ(nullptr, s.palettes->createPalette(colours, nullptr, 1, 1));
  s.stack->finishContext(TERMINATING);
  EXPECT_NE(nullptr, s.hatches->createPredefinedHatchPattern(EPredefinedHatchPattern::SOLID));
  EXPECT_NE(nullptr, s.linetypes->createPredefinedLinetype(EPredefinedLineType::SOLID));
  EXPECT_EQ(nullptr, s.underlines->getArray(EPredefinedUnderline::SINGLE)[0]);
  EXPECT_NE(nullptr, s.underlines->createPredefinedUnderline(EPredefinedUnderline::SINGLE, false, false));
  EXPECT_NE(nullptr, s.borders->createNullBorder());
}

typedef FactoryTest GradientFactoryTest;

TEST_F(GradientFactoryTest, StopsAndAttributes) {
  NodeReference *ref = s.gradients->createLinearGradient(0x01000003, 0x00FF00, 0, 0);
  LinearGradient *linear = nodeOf<LinearGradient>(s, ref);
  ASSERT_NE(nullptr, linear);
  // The rotation is written even for no angle; no steps, no step count.
  EXPECT_TRUE(linear->isRotationSet());
  EXPECT_FALSE(linear->isStepCountSet());
  ASSERT_EQ(2, linear->getChildCount());
  GradientStop *first = static_cast<GradientStop *>(linear->getChildNode(0));
  GradientStop *second = static_cast<GradientStop *>(linear->getChildNode(1));
  EXPECT_EQ(3, paletteIndexOf(first->getColor()));
  EXPECT_EQ(0x00FF00, rgbOf(second->getColor()));
  ASSERT_NE(nullptr, first->getOffset().getRelative());
  EXPECT_FLOAT_EQ(0.0f, first->getOffset().getRelative()->getValue());
  EXPECT_FLOAT_EQ(100.0f, second->getOffset().getRelative()->getValue());
  EXPECT_TRUE(first->isProducerDone());
  EXPECT_TRUE(second->isProducerDone());

  s.clockwise = true;
  LinearGradient *mirrored = nodeOf<LinearGradient>(s, s.gradients->createLinearGradient(0, 0, 300, -2));
  ASSERT_NE(nullptr, mirrored);
  EXPECT_FLOAT_EQ(330.0f, mirrored->getRotation().getValue());
  EXPECT_FALSE(mirrored->isStepCountSet());
}

TEST_F(GradientFactoryTest, EqualGradientsAreOneResource) {
  NodeReference *a = s.gradients->createRadialGradient(1, 2, 50, 50, 4);
  EXPECT_EQ(a, s.gradients->createRadialGradient(1, 2, 50, 50, 4));
  EXPECT_NE(a, s.gradients->createRadialGradient(2, 1, 50, 50, 4));
}

typedef FactoryTest MarkerFactoryTest;

TEST_F(MarkerFactoryTest, CodesGiveKindAndFlags) {
  typedef EPredefinedMarker M;
  const EPredefinedMarker *kinds[] = {&M::CROSS,      &M::NONE,     &M::BOX,      &M::DIAMOND,    &M::CROSS,
                                      &M::CIRCLE,     &M::DIAG_CROSS, &M::TRIANGLE, &M::STAR,     &M::ASTERISK,
                                      &M::Y,          &M::VTICK,    &M::HTICK,    &M::VTICK_UP,   &M::VTICK_DOWN,
                                      &M::HTICK_LEFT, &M::HTICK_RIGHT, &M::DOT,   &M::CROSS};
  for (uint32_t code = 0; code <= 18; ++code) EXPECT_EQ(kinds[code], &MarkerFactory::getMarkerKind(code)) << code;
  EXPECT_EQ(&M::CROSS, &MarkerFactory::getMarkerKind(255));

  const struct {
    uint32_t code;
    const EPredefinedMarker *kind;
    bool boxed, circled, filled, upsideDown;
  } cases[] = {
      {4 | 1u << 13, &M::CROSS, true, false, false, false},
      {5 | 1u << 12 | 1u << 16, &M::CIRCLE, false, true, false, true},
      {0x0100, &M::CROSS, false, false, false, false},
      {3 | 1u << 14, &M::DIAMOND, false, false, true, false},
  };
  for (const auto &c : cases) {
    DrMarker *m = nodeOf<DrMarker>(s, s.markers->createPredefinedMarker(c.code));
    ASSERT_NE(nullptr, m) << c.code;
    EXPECT_EQ(c.kind, m->getPredefined()) << c.code;
    // A false flag is left unset, not written false.
    EXPECT_EQ(c.boxed, m->isBoxedSet()) << c.code;
    EXPECT_EQ(c.circled, m->isCircledSet()) << c.code;
    EXPECT_EQ(c.filled, m->isFilledSet()) << c.code;
    EXPECT_EQ(c.upsideDown, m->isUpsideDownSet()) << c.code;
  }
}

typedef FactoryTest PaletteFactoryTest;

TEST_F(PaletteFactoryTest, EntriesTakeColoursAndAlpha) {
  const uint32_t colours[] = {0x00336699, 0x01000005};
  const uint8_t alpha[] = {7, 200};

  Palette *plain = nodeOf<Palette>(s, s.palettes->createPalette(colours, nullptr, 2, 2));
  ASSERT_NE(nullptr, plain);
  ASSERT_EQ(2, plain->getChildCount());
  PaletteEntry *e0 = static_cast<PaletteEntry *>(plain->getChildNode(0));
  PaletteEntry *e1 = static_cast<PaletteEntry *>(plain->getChildNode(1));
  EXPECT_EQ(0x336699, rgbOf(e0->getColor()));
  // Bit 24 is not a palette index here.
  EXPECT_EQ(0x000005, rgbOf(e1->getColor()));
  EXPECT_FALSE(e0->isAlphaSet());
  EXPECT_TRUE(e1->isProducerDone());

  Palette *withAlpha = nodeOf<Palette>(s, s.palettes->createPalette(colours, alpha, 2, 2));
  ASSERT_NE(nullptr, withAlpha);
  EXPECT_NE(plain, withAlpha);
  EXPECT_EQ(200, static_cast<PaletteEntry *>(withAlpha->getChildNode(1))->getAlpha());

  // Entries past the colours given stay empty.
  Palette *longer = nodeOf<Palette>(s, s.palettes->createPalette(colours, alpha, 1, 3));
  ASSERT_NE(nullptr, longer);
  ASSERT_EQ(3, longer->getChildCount());
  EXPECT_EQ(7, static_cast<PaletteEntry *>(longer->getChildNode(0))->getAlpha());
  for (int32_t i = 1; i < 3; ++i) {
    PaletteEntry *e = static_cast<PaletteEntry *>(longer->getChildNode(i));
    EXPECT_FALSE(e->isColorSet());
    EXPECT_FALSE(e->isAlphaSet());
  }
}

class BorderFactoryTest : public FactoryTest {
 protected:
  static void expectMargin(const Margin &m, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    EXPECT_FLOAT_EQ(left / 1440.0f, inches(m.getLeft()));
    EXPECT_FLOAT_EQ(top / 1440.0f, inches(m.getTop()));
    EXPECT_FLOAT_EQ(right / 1440.0f, inches(m.getRight()));
    EXPECT_FLOAT_EQ(bottom / 1440.0f, inches(m.getBottom()));
  }
};

TEST_F(BorderFactoryTest, NoLineAndNoSpacingMakesNoBorder) {
  EXPECT_EQ(nullptr, s.borders->createBorder(nullptr, nullptr, nullptr, nullptr, 10, 10, 10, 10));
  SORECTBORDERtag empty = {};
  EXPECT_EQ(nullptr, s.borders->createBorder(empty));
  // Priority flags alone make no border.
  empty.left.flags = SO_BORDER_PRIORITY;
  EXPECT_EQ(nullptr, s.borders->createBorder(empty));
}

TEST_F(BorderFactoryTest, SpacingAloneMakesPaddingOrMargin) {
  SORECTBORDERtag record = {};
  record.top.innerSpacing = 20;
  Border *b = nodeOf<Border>(s, s.borders->createBorder(record));
  ASSERT_NE(nullptr, b);
  EXPECT_FALSE(b->isTopPenSet());
  EXPECT_FALSE(b->isMarginSet());
  ASSERT_TRUE(b->isPaddingSet());
  expectMargin(b->getPadding(), 0, 20, 0, 0);

  SORECTBORDERtag outer = {};
  outer.right.outerSpacing = 144;
  b = nodeOf<Border>(s, s.borders->createBorder(outer));
  ASSERT_NE(nullptr, b);
  EXPECT_FALSE(b->isPaddingSet());
  ASSERT_TRUE(b->isMarginSet());
  expectMargin(b->getMargin(), 0, 0, 144, 0);
}

TEST_F(BorderFactoryTest, SidesGivePensPrioritiesAndSpacings) {
  const SOBORDERtag left = {20, 0x0000FF, SO_BORDER_PRIORITY | 2, 10, 0};
  const SOBORDERtag bottom = {0, 0x0000FF, 0, 0, 30};
  // Offsets count for absent sides too.
  NodeReference *ref = s.borders->createBorder(&left, nullptr, nullptr, &bottom, 5, 6, 7, 8);
  Border *b = nodeOf<Border>(s, ref);
  ASSERT_NE(nullptr, b);
  Pen *pen = nodeOf<Pen>(s, b->getLeftPen());
  ASSERT_NE(nullptr, pen);
  LineType *line = nodeOf<LineType>(s, pen->getLineType());
  ASSERT_NE(nullptr, line);
  EXPECT_EQ(&EPredefinedLineType::DOUBLE, line->getPredefined());
  EXPECT_TRUE(b->isLeftPrioritySet());
  EXPECT_EQ(1, b->getLeftPriority());
  EXPECT_FALSE(b->isTopPenSet());
  EXPECT_FALSE(b->isRightPenSet());
  // A side of width 0 draws no line.
  EXPECT_FALSE(b->isBottomPenSet());
  EXPECT_FALSE(b->isBottomPrioritySet());
  expectMargin(b->getPadding(), 15, 6, 7, 8);
  expectMargin(b->getMargin(), 0, 0, 0, 30);
}

TEST_F(BorderFactoryTest, RectangleBordersMapTheirSides) {
  SORECTBORDERtag record = {};
  record.top = {20, 0x000001, 0, 0, 0};
  record.left = {20, 0x000002, 0, 0, 0};
  record.bottom = {20, 0x000003, 0, 0, 0};
  record.right = {20, 0x000004, 0, 0, 0};
  Border *b = nodeOf<Border>(s, s.borders->createBorder(record));
  ASSERT_NE(nullptr, b);
  auto colourOf = [this](NodeReference *pen) -> int64_t {
    Pen *p = nodeOf<Pen>(s, pen);
    Brush *brush = p != nullptr ? nodeOf<Brush>(s, p->getBrush()) : nullptr;
    return brush != nullptr ? rgbOf(brush->getForeColor()) : -1;
  };
  EXPECT_EQ(1, colourOf(b->getTopPen()));
  EXPECT_EQ(2, colourOf(b->getLeftPen()));
  EXPECT_EQ(3, colourOf(b->getBottomPen()));
  EXPECT_EQ(4, colourOf(b->getRightPen()));
  EXPECT_FALSE(b->isPaddingSet());
  EXPECT_FALSE(b->isMarginSet());
}

TEST_F(BorderFactoryTest, NullBorderIsMadeOnce) {
  NodeReference *ref = s.borders->createNullBorder();
  Border *b = nodeOf<Border>(s, ref);
  ASSERT_NE(nullptr, b);
  NodeReference *nullPen = s.pens->createNullPen();
  EXPECT_EQ(nullPen, b->getLeftPen());
  EXPECT_EQ(nullPen, b->getTopPen());
  EXPECT_EQ(nullPen, b->getRightPen());
  EXPECT_EQ(nullPen, b->getBottomPen());
  EXPECT_FALSE(b->isLeftPrioritySet());
  ASSERT_TRUE(b->isPaddingSet());
  ASSERT_TRUE(b->isMarginSet());
  expectMargin(b->getPadding(), 0, 0, 0, 0);
  expectMargin(b->getMargin(), 0, 0, 0, 0);
  EXPECT_EQ(ref, s.borders->createNullBorder());
}

}  // namespace
}  // namespace rtest
