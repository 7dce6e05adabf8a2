// Line and fill resources, gradients, hatches, palettes, page styles,
// embedded objects: what they write, and the equality that decides which of
// them are shared.
#include <gtest/gtest.h>

#include <functional>

#include "ElementBuilding.h"
#include "VocabularyFixture.h"

namespace {

class ResourceElements : public ElementCases {};

PhysicalLength pt(float v) { return PhysicalLength(v, ELinearUnits::POINTS); }

TEST_F(ResourceElements, WhatEachElementWrites) {
  const uint32_t ID = 0x4A010000;
  WriteCase cases[] = {
      {"brush with nothing set", [&]() -> XNode & { return make<Brush>(); }, {{ID, -1}}},
      {"brush colour set twice, other removed",
       [&]() -> XNode & {
         Brush &b = make<Brush>();
         b.setForeColor(RGBColor24(1, 2, 3));
         b.removeForeColor();
         b.setBackColor(RGBColor24(4, 5, 6));
         b.setBackColor(AutoColor());
         return b;
       },
       {{ID, -1}, {0x4D010003, int32_t(sizeof(PackedColorValue))}}},
      {"pattern brush: base attributes only",
       [&]() -> XNode & {
         PatternBrush &b = make<PatternBrush>();
         b.setOperator(ERasterOperator::COPY_SRC);
         return b;
       },
       {{ID, -1}, {0x4E010031, 4}}},
      {"pen: named resource name before own attributes",
       [&]() -> XNode & {
         Pen &p = make<Pen>();
         p.setWidth(pt(1));
         p.setName(wstr("thin"));
         return p;
       },
       {{ID, -1}, {0x32010011, 8}, {0x4D010090, 8}}},
      {"gradient: step count of the base first",
       [&]() -> XNode & {
         LinearGradient &g = make<LinearGradient>();
         g.setX2(RelativeLength(0.5f));
         g.setRotation(Angle(90.0f, EAngularUnits::DEG));
         g.setStepCount(0);
         return g;
       },
       {{ID, -1}, {0x4001001E, 4}, {0x4D010074, 8}, {0x4D01009A, 12}}},
      {"gradient stop: offset alone, no reference",
       [&]() -> XNode & {
         GradientStop &s = make<GradientStop>();
         s.setOffset(RelativeLength(1.0f));
         return s;
       },
       {{0x4D010051, 12}}},
      {"hatch with nothing set", [&]() -> XNode & { return make<Hatch>(); }, {{ID, -1}}},
      {"palette entry with an empty name",
       [&]() -> XNode & {
         PaletteEntry &e = make<PaletteEntry>();
         e.setName(wstr(""));
         return e;
       },
       {{0x32010017, 0}}},
      {"page style: height before width",
       [&]() -> XNode & {
         PageStyle &p = make<PageStyle>();
         p.setPageWidth(pt(612));
         p.setPageHeight(pt(792));
         return p;
       },
       {{ID, -1}, {0x4D010056, 8}, {0x4D010057, 8}}},
      {"print settings whose flag was set, then cleared",
       [&]() -> XNode & {
         PrintSettings &s = make<PrintSettings>();
         s.setDoubleSided(1);
         s.removeDoubleSided();
         return s;
       },
       {{ID, -1}}},
      {"cropped object: aspect ratio only",
       [&]() -> XNode & {
         CroppedObject &o = make<CroppedObject>();
         o.setPreserveAspectRatio(1);
         return o;
       },
       {{ID, -1}, {0x2A010033, 2}}},
      {"linked object: width without height",
       [&]() -> XNode & {
         LinkedObject &o = make<LinkedObject>();
         o.setW(pt(72));
         return o;
       },
       {{ID, -1}, {0x4D01008F, 8}}},
      {"referenced object: the object base's attributes",
       [&]() -> XNode & {
         ReferencedObject &o = make<ReferencedObject>();
         o.setName(wstr("o"));
         o.setLocked(0);
         o.setHidden(1);
         return o;
       },
       {{ID, -1}, {0x2A010013, 2}, {0x2A010024, 2}, {0x32010012, 2}}},
  };
  checkWrites(cases);
}

TEST_F(ResourceElements, BorderWithOnePenForAllFourSides) {
  Pen &pen = make<Pen>();
  Border &border = make<Border>();
  border.setTopPen(pen);
  border.setRightPen(pen);
  border.setLeftPen(*pen.getNodeReference());
  border.setBottomPen(pen);
  border.setTopPriority(0);
  ASSERT_EQ(0u, write(border));
  std::vector<WrittenAttribute> w = written();
  std::vector<uint32_t> ids = {0x4A010000, 0x4B01001E, 0x4B010046, 0x4B01005E, 0x4B010071, 0x2A010048};
  EXPECT_EQ(ids, writtenIds());
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(uint32_t(XO_ATTR_IDREF), w[i].kind);
    EXPECT_EQ(pen.getId(), w[i].number);
  }
}


TEST_F(ResourceElements, EqualityThatDecidesSharing) {
  NodeReference &hatch = *tree_->createNodeReference(7001);
  auto stops = [](XNode &g, std::vector<RGBColor24> colours) {
    for (const RGBColor24 &c : colours) {
      GradientStop &s = appendNew<GradientStop>(g);
      s.setColor(c);
      s.setOffset(RelativeLength(0.25f));
    }
  };
  auto entries = [](XNode &p, std::vector<uint8_t> alphas) {
    for (uint8_t a : alphas) appendNew<PaletteEntry>(p).setAlpha(a);
  };
  PairCase cases[] = {
      {"brushes with colours equal by value", Brush::NODE_INFO,
       [&](XNode &a, XNode &b) {
         static_cast<Brush &>(a).setBackColor(RGBColor24(9, 8, 7));
         static_cast<Brush &>(b).setBackColor(RGBColor24(9, 8, 7));
         static_cast<Brush &>(a).setHatch(hatch);
         static_cast<Brush &>(b).setHatch(hatch);
       },
       true},
      {"brush with a fore colour, brush without", Brush::NODE_INFO,
       [&](XNode &a, XNode &) { static_cast<Brush &>(a).setForeColor(RGBColor24(0, 0, 0)); }, false},
      {"brushes whose colours are of different kinds", Brush::NODE_INFO,
       [&](XNode &a, XNode &b) {
         static_cast<Brush &>(a).setForeColor(AutoColor());
         static_cast<Brush &>(b).setForeColor(RGBColor24(0, 0, 0));
       },
       false},
      {"gradients with the same two stops", LinearGradient::NODE_INFO,
       [&](XNode &a, XNode &b) {
         static_cast<LinearGradient &>(a).setRotation(Angle(45.0f, EAngularUnits::DEG));
         static_cast<LinearGradient &>(b).setRotation(Angle(45.0f, EAngularUnits::DEG));
         stops(a, {RGBColor24(0, 0, 0), RGBColor24(255, 255, 255)});
         stops(b, {RGBColor24(0, 0, 0), RGBColor24(255, 255, 255)});
       },
       true},
      {"gradients whose second stops differ in colour", LinearGradient::NODE_INFO,
       [&](XNode &a, XNode &b) {
         stops(a, {RGBColor24(0, 0, 0), RGBColor24(255, 255, 255)});
         stops(b, {RGBColor24(0, 0, 0), RGBColor24(255, 255, 254)});
       },
       false},
      {"gradients with two and three stops", RadialGradient::NODE_INFO,
       [&](XNode &a, XNode &b) {
         stops(a, {RGBColor24(0, 0, 0), RGBColor24(1, 1, 1)});
         stops(b, {RGBColor24(0, 0, 0), RGBColor24(1, 1, 1), RGBColor24(1, 1, 1)});
       },
       false},
      {"step count unset against step count 0", RadialBoxGradient::NODE_INFO,
       [&](XNode &, XNode &b) { static_cast<RadialBoxGradient &>(b).setStepCount(0); }, false},
      {"hatch without against hatch with a pattern", Hatch::NODE_INFO,
       [&](XNode &, XNode &b) { static_cast<Hatch &>(b).setPredefined(EPredefinedHatchPattern::DK_GRID); }, false},
      {"palettes with the same entries in the same order", Palette::NODE_INFO,
       [&](XNode &a, XNode &b) {
         entries(a, {1, 2, 3});
         entries(b, {1, 2, 3});
       },
       true},
      {"palettes with the same entries in another order", Palette::NODE_INFO,
       [&](XNode &a, XNode &b) {
         entries(a, {1, 2, 3});
         entries(b, {3, 2, 1});
       },
       false},
      {"entry with alpha 0 against entry without alpha", PaletteEntry::NODE_INFO,
       [&](XNode &a, XNode &) { static_cast<PaletteEntry &>(a).setAlpha(0); }, false},
      {"page styles that differ only in a set orientation", PageStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         static_cast<PageStyle &>(a).setPageWidth(pt(612));
         static_cast<PageStyle &>(b).setPageWidth(pt(612));
         static_cast<PageStyle &>(a).setOrientation(EPageOrientation::PORTRAIT);
       },
       false},
      {"print settings cleared against fresh ones", PrintSettings::NODE_INFO,
       [&](XNode &a, XNode &) {
         static_cast<PrintSettings &>(a).setDoubleSided(1);
         static_cast<PrintSettings &>(a).removeDoubleSided();
       },
       true},
      {"borders differing in one priority", Border::NODE_INFO,
       [&](XNode &a, XNode &b) {
         static_cast<Border &>(a).setLeftPriority(1);
         static_cast<Border &>(b).setLeftPriority(0);
       },
       false},
  };
  checkPairs(cases);
}

// Every element that owns a colour: the copy and the source each keep a
// colour of their own, whichever is deleted first.
TEST_F(ResourceElements, CopiedColoursOutliveEitherSide) {
  struct Owner {
    const char *what;
    const XNodeInfo &info;
    std::function<void(XNode &, const ColorValue &)> set;
    std::function<ColorValue *(XNode &)> get;
  } owners[] = {
      {"brush back colour", Brush::NODE_INFO,
       [](XNode &n, const ColorValue &c) { static_cast<Brush &>(n).setBackColor(c); },
       [](XNode &n) { return static_cast<Brush &>(n).getBackColor(); }},
      {"brush fore colour", Brush::NODE_INFO,
       [](XNode &n, const ColorValue &c) { static_cast<Brush &>(n).setForeColor(c); },
       [](XNode &n) { return static_cast<Brush &>(n).getForeColor(); }},
      {"gradient stop", GradientStop::NODE_INFO,
       [](XNode &n, const ColorValue &c) { static_cast<GradientStop &>(n).setColor(c); },
       [](XNode &n) { return static_cast<GradientStop &>(n).getColor(); }},
      {"palette entry", PaletteEntry::NODE_INFO,
       [](XNode &n, const ColorValue &c) { static_cast<PaletteEntry &>(n).setColor(c); },
       [](XNode &n) { return static_cast<PaletteEntry &>(n).getColor(); }},
  };
  const RGBColor24 colour(10, 20, 30);
  for (Owner &o : owners) {
    SCOPED_TRACE(o.what);
    for (bool deleteSource : {true, false}) {
      XNode *source = tree_->createNode(o.info, tree_->allocateNodeId());
      XNode *copy = tree_->createNode(o.info, tree_->allocateNodeId());
      o.set(*source, colour);
      o.set(*copy, AutoColor());  // replaced by the copy
      copy->copyAttributes(*source);
      ASSERT_NE(o.get(*source), o.get(*copy));
      XNode *survivor = deleteSource ? copy : source;
      delete (deleteSource ? source : copy);
      ASSERT_NE(nullptr, o.get(*survivor));
      EXPECT_TRUE(o.get(*survivor)->equals(colour));
      delete survivor;
    }
  }
}

}  // namespace
