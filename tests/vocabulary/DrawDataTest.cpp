// Equality, hash and copy of the drawing elements: point lists, the values
// an element owns, and the shared drawing resources (styles, markers,
// transforms) whose equality decides when one element serves many.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ElementBuilding.h"
#include "VocabularyFixture.h"

namespace {

class DrawData : public VocabularyFixture {
 protected:
  template <typename T>
  T &fresh(const XNodeInfo &info) {
    XNode *n = tree_->createNode(info, tree_->allocateNodeId());
    nodes_.emplace_back(n);
    return static_cast<T &>(*n);
  }
};

LogicalPointList pointsOf(std::initializer_list<LogicalPoint> points) {
  std::vector<LogicalPoint> v(points);
  return LogicalPointList(v.data(), static_cast<int32_t>(v.size()));
}

TEST_F(DrawData, PointListsComparePairwise) {
  DrPolygon &a = make<DrPolygon>();
  DrPolygon &b = make<DrPolygon>();
  a.setPoints(pointsOf({{1, 2}, {3, 4}}));
  b.setPoints(pointsOf({{1, 2}, {3, 4}}));
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hashCode(), b.hashCode());

  struct Case {
    const char *what;
    LogicalPointList points;
  } unequal[] = {
      {"same points, other order", pointsOf({{3, 4}, {1, 2}})},
      {"one point more", pointsOf({{1, 2}, {3, 4}, {5, 6}})},
      {"one point fewer", pointsOf({{1, 2}})},
      {"one coordinate off", pointsOf({{1, 2}, {3, 4.5f}})},
      {"empty", pointsOf({})},
  };
  for (const Case &c : unequal) {
    SCOPED_TRACE(c.what);
    b.setPoints(c.points);
    EXPECT_FALSE(a.equals(b));
    EXPECT_FALSE(b.equals(a));
  }

  // An empty list that is set is not an unset one.
  DrPolygon &unset = make<DrPolygon>();
  EXPECT_FALSE(b.equals(unset));
  b.removePoints();
  EXPECT_TRUE(b.equals(unset));
  EXPECT_EQ(b.hashCode(), unset.hashCode());

  // The copy holds points of its own.
  DrPolygon *source = &fresh<DrPolygon>(DrPolygon::NODE_INFO);
  source->setPoints(pointsOf({{1, 2}, {3, 4}}));
  DrPolygon &copy = make<DrPolygon>();
  copy.copyAttributes(*source);
  source->setPoints(pointsOf({{9, 9}}));
  EXPECT_TRUE(copy.equals(a));

  // A polyline through the same points is another element.
  DrPolyline &line = make<DrPolyline>();
  line.setPoints(pointsOf({{1, 2}, {3, 4}}));
  EXPECT_FALSE(a.equals(line));
}

// The three values a drawing element owns rather than embeds.
struct OwnedCase {
  const char *what;
  const XNodeInfo &info;
  std::function<void(XNode &, int which)> set;
  std::function<void(XNode &)> remove;
  std::function<const void *(XNode &)> held;
};

std::vector<OwnedCase> ownedCases() {
  auto samples = [](int bits) {
    std::unique_ptr<PixelSample> s(IndexedSampleModel::createPaletteSample(bits));
    return IndexedSampleModel(s.get(), 1);
  };
  return {
      {"pixel colour", DrSetPixel::NODE_INFO,
       [](XNode &n, int w) { static_cast<DrSetPixel &>(n).setColor(RGBColor24(1, 2, w ? 4 : 3)); },
       [](XNode &n) { static_cast<DrSetPixel &>(n).removeColor(); },
       [](XNode &n) -> const void * { return static_cast<DrSetPixel &>(n).getColor(); }},
      {"transparent colour", DrRaster::NODE_INFO,
       [](XNode &n, int w) {
         if (w) {
           static_cast<DrRaster &>(n).setTransparentColor(RGBColor24(0, 0, 5));
         } else {
           static_cast<DrRaster &>(n).setTransparentColor(PaletteColor(5));
         }
       },
       [](XNode &n) { static_cast<DrRaster &>(n).removeTransparentColor(); },
       [](XNode &n) -> const void * { return static_cast<DrRaster &>(n).getTransparentColor(); }},
      {"sample model", DrChannel::NODE_INFO,
       [samples](XNode &n, int w) { static_cast<DrChannel &>(n).setSampleModel(samples(w ? 8 : 4)); },
       [](XNode &n) { static_cast<DrChannel &>(n).removeSampleModel(); },
       [](XNode &n) -> const void * { return static_cast<DrChannel &>(n).getSampleModel(); }},
  };
}

TEST_F(DrawData, OwnedValuesCompareByValueAndBelongToOneNode) {
  for (const OwnedCase &c : ownedCases()) {
    SCOPED_TRACE(c.what);
    XNode &a = fresh<XNode>(c.info);
    XNode &b = fresh<XNode>(c.info);
    XNode &unset = fresh<XNode>(c.info);
    c.set(a, 0);
    c.set(b, 0);
    ASSERT_NE(c.held(a), c.held(b));
    EXPECT_TRUE(a.equals(b)) << "equal values in separate objects";
    EXPECT_EQ(a.hashCode(), b.hashCode());
    c.set(b, 1);
    EXPECT_FALSE(a.equals(b));

    // A copy outlives the node it was copied from.
    XNode *source = tree_->createNode(c.info, tree_->allocateNodeId());
    c.set(*source, 1);
    XNode &copy = fresh<XNode>(c.info);
    copy.copyAttributes(*source);
    EXPECT_NE(c.held(*source), c.held(copy));
    delete source;
    EXPECT_TRUE(copy.equals(b));
    EXPECT_EQ(copy.hashCode(), b.hashCode());

    // Removing frees the value and leaves the attribute unset; a copy of
    // an unset node drops the value it held.
    c.remove(a);
    EXPECT_EQ(nullptr, c.held(a));
    EXPECT_TRUE(a.equals(unset));
    EXPECT_FALSE(b.equals(a));
    copy.copyAttributes(a);
    EXPECT_EQ(nullptr, c.held(copy));
  }
}

TEST_F(DrawData, PrimitivesCompareTheStyleTheyReferTo) {
  DrDrawStyle &s1 = make<DrDrawStyle>();
  DrDrawStyle &s2 = make<DrDrawStyle>();
  ASSERT_TRUE(s1.equals(s2));
  DrRect &a = make<DrRect>();
  DrRect &b = make<DrRect>();
  a.setX2(10);
  b.setX2(10);
  a.setStyle(s1);
  b.setStyle(s2);
  EXPECT_FALSE(a.equals(b)) << "equal styles, but two of them";
  b.setStyle(s1);
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hashCode(), b.hashCode());
  // The same node under the primitive's transform is another primitive.
  b.removeStyle();
  b.setTransform(s1);
  EXPECT_FALSE(a.equals(b));
}

TEST_F(DrawData, DrawStylesShareOnlyWhenEverythingMatches) {
  Pen &pen = make<Pen>();
  Brush &brush = make<Brush>();
  Brush &back = make<Brush>();
  DrDrawStyle &base = make<DrDrawStyle>();
  auto edited = [&]() -> DrDrawStyle & {
    DrDrawStyle &s = make<DrDrawStyle>();
    s.setPen(pen);
    s.setBrush(brush);
    s.setBackBrush(back);
    s.setBasedon(base);
    s.setPolyFillMode(EPolyFillMode::E_ALTERNATE);
    return s;
  };
  DrDrawStyle &a = edited();
  DrDrawStyle &b = edited();
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hashCode(), b.hashCode());
  EXPECT_TRUE(a.areAllChildrenAttached()) << "a style has no children";

  struct Case {
    const char *what;
    std::function<void(DrDrawStyle &)> change;
  } changes[] = {
      {"named", [](DrDrawStyle &s) { s.setName(wstr("Heading")); }},
      {"winding fill", [](DrDrawStyle &s) { s.setPolyFillMode(EPolyFillMode::E_WINDING); }},
      {"no fill mode", [](DrDrawStyle &s) { s.removePolyFillMode(); }},
      {"brush and back brush swapped",
       [&](DrDrawStyle &s) {
         s.setBrush(back);
         s.setBackBrush(brush);
       }},
      {"based on nothing", [](DrDrawStyle &s) { s.removeBasedon(); }},
  };
  for (const Case &c : changes) {
    SCOPED_TRACE(c.what);
    DrDrawStyle &other = edited();
    c.change(other);
    EXPECT_FALSE(a.equals(other));
  }

  // Two named styles differing only in their names.
  DrDrawStyle &n1 = edited();
  DrDrawStyle &n2 = edited();
  n1.setName(wstr("a"));
  n2.setName(wstr("b"));
  EXPECT_FALSE(n1.equals(n2));

  // A copy shares the referenced resources and the constant.
  DrDrawStyle &copy = make<DrDrawStyle>();
  copy.copyAttributes(a);
  EXPECT_TRUE(copy.equals(a));
  EXPECT_EQ(a.getPen(), copy.getPen());
  EXPECT_EQ(&EPolyFillMode::E_ALTERNATE, copy.getPolyFillMode());
}

TEST_F(DrawData, MarkersCompareTheirFlagsAndTheirPrimitives) {
  DrMarker &filled = make<DrMarker>();
  DrMarker &unfilled = make<DrMarker>();
  DrMarker &plain = make<DrMarker>();
  for (DrMarker *m : {&filled, &unfilled, &plain}) m->setPredefined(EPredefinedMarker::BOX);
  filled.setFilled(1);
  unfilled.setFilled(0);
  EXPECT_FALSE(filled.equals(plain));
  EXPECT_FALSE(unfilled.equals(plain)) << "false set differs from unset";
  EXPECT_FALSE(filled.equals(unfilled));

  // Markers of primitives of their own compare them pairwise.
  DrMarker &m1 = make<DrMarker>();
  DrMarker &m2 = make<DrMarker>();
  DrLine &l1 = appendNew<DrLine>(m1);
  DrLine &l2 = appendNew<DrLine>(m2);
  l1.setX2(1);
  l2.setX2(2);
  EXPECT_FALSE(m1.equals(m2));
  l2.setX2(1);
  EXPECT_TRUE(m1.equals(m2));
  EXPECT_EQ(m1.hashCode(), m2.hashCode());
}

TEST_F(DrawData, TransformsCompareTheirNineValuesAndTheirNestedTransforms) {
  DrAffineTransform &rotated = make<DrAffineTransform>();
  DrAffineTransform &rotatedAbout = make<DrAffineTransform>();
  rotated.setRotation(Angle(30, EAngularUnits::DEGREES));
  rotatedAbout.setRotation(Angle(30, EAngularUnits::DEGREES));
  rotatedAbout.setOriginX(5);
  rotatedAbout.setOriginY(5);
  EXPECT_FALSE(rotated.equals(rotatedAbout));

  DrAffineTransform &scaled = make<DrAffineTransform>();
  DrAffineTransform &skewed = make<DrAffineTransform>();
  scaled.setScaleX(Percent(0.5f));
  skewed.setSkewX(Percent(0.5f));
  EXPECT_FALSE(scaled.equals(skewed)) << "same value, other attribute";

  // Chains: the outer transforms are equal, the inner ones decide.
  DrAffineTransform &outer1 = make<DrAffineTransform>();
  DrAffineTransform &outer2 = make<DrAffineTransform>();
  DrAffineTransform &inner1 = appendNew<DrAffineTransform>(outer1);
  DrAffineTransform &inner2 = appendNew<DrAffineTransform>(outer2);
  outer1.setOffsetX(100);
  outer2.setOffsetX(100);
  inner1.setRotation(Angle(10, EAngularUnits::DEGREES));
  inner2.setRotation(Angle(20, EAngularUnits::DEGREES));
  EXPECT_FALSE(outer1.equals(outer2));
  inner2.setRotation(Angle(10, EAngularUnits::DEGREES));
  EXPECT_TRUE(outer1.equals(outer2));
  EXPECT_EQ(outer1.hashCode(), outer2.hashCode());
  EXPECT_FALSE(outer1.equals(rotated)) << "a chain is not its outer transform alone";
}

TEST_F(DrawData, CanvasesCompareTheirReferencesAndTheirContent) {
  Palette &palette = make<Palette>();
  DrDrawStyle &style = make<DrDrawStyle>();
  DrCanvas &a = make<DrCanvas>();
  DrCanvas &b = make<DrCanvas>();
  for (DrCanvas *c : {&a, &b}) {
    c->setPalette(palette);
    c->setStyle(style);
    appendNew<DrMove>(*c).setX(3);
  }
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hashCode(), b.hashCode());
  b.removePalette();
  EXPECT_FALSE(a.equals(b));
}

TEST_F(DrawData, CloneCarriesTheWholePrimitiveChain) {
  DrAffineTransform &transform = make<DrAffineTransform>();
  DrPath &clip = make<DrPath>();
  DrDrawStyle &style = make<DrDrawStyle>();
  DrGroup &group = make<DrGroup>();
  group.setTransform(transform);
  group.setClipPath(clip);
  group.setClipPathX(1.5f);
  group.setStyle(style);
  group.setBbox(LogicalRectangle(0, 0, 10, 10));
  DrSetPixel &pixel = appendNew<DrSetPixel>(group);
  pixel.setColor(AutoColor());

  XNode *clone = group.clone();
  nodes_.emplace_back(clone);
  EXPECT_NE(group.getId(), clone->getId());
  EXPECT_TRUE(group.equals(*clone));
  EXPECT_EQ(group.hashCode(), clone->hashCode());
  DrGroup &copy = static_cast<DrGroup &>(*clone);
  EXPECT_EQ(group.getTransform(), copy.getTransform());
  EXPECT_EQ(group.getClipPath(), copy.getClipPath());
  EXPECT_EQ(1.5f, copy.getClipPathX());
  EXPECT_NE(pixel.getColor(), static_cast<DrSetPixel *>(copy.getChildNode(0))->getColor());
}

}  // namespace
