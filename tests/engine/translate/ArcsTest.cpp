// Arcs, pies, chords and ellipses: each source form against centres, radii
// and angles worked out by hand.
#include <cmath>

#include "engine/translate/Arcs.h"
#include "tests/engine/translate/LiveDrawing.h"
#include "types/Enumerations.h"

namespace drawtest {
namespace {

constexpr float NEAR = 1e-3f;
// atan(10 / 50) in degrees: the start ray (100, 60) seen from (50, 50).
const float START = static_cast<float>(std::atan(0.2) * 180.0 / 3.14159265358979323846);

using ArcTest = LiveDrawing;

TEST_F(ArcTest, BoxAndRayPointsInEachClosure) {
  drawing(VECTOR_Y_IS_UP);  // y up, x right: angles run counter-clockwise
  XlArc(engine, pt(0, 0), pt(100, 100), pt(100, 60), pt(40, 100));
  XlChord(engine, pt(100, 100), pt(0, 0), pt(100, 60), pt(40, 100));
  XlPie(engine, pt(0, 100), pt(100, 0), pt(100, 60), pt(40, 100));
  EXPECT_EQ(40.0f, state().getCurrentPointX());
  EXPECT_EQ(100.0f, state().getCurrentPointY());
  Element doc = drawn();
  std::vector<const Element *> arcs = doc.all("dr.arc");
  ASSERT_EQ(3u, arcs.size());
  const uint32_t closures[] = {EArcClosureType::OPEN.getValue(), EArcClosureType::CHORD.getValue(),
                               EArcClosureType::PIE.getValue()};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const Element &arc = *arcs[k];
    EXPECT_EQ(closures[k], arc.e("closure_type"));
    EXPECT_EQ(50.0f, arc.f("cx"));
    EXPECT_EQ(50.0f, arc.f("cy"));
    EXPECT_EQ(50.0f, arc.f("rx"));
    EXPECT_FALSE(arc.has("ry")) << "equal radii write rx only";
    EXPECT_NEAR(START, arc.f("start_angle"), NEAR);
    EXPECT_NEAR(90.0f, arc.f("sweep_angle"), NEAR);
  }
}

// With y down and x right (or both turned) the source's counter-clockwise
// arc runs the negative way in the drawing's coordinates.
TEST_F(ArcTest, MirroredBoxAndRayPointsSweepBackwards) {
  drawing(0);
  XlArc(engine, pt(0, 0), pt(100, 100), pt(100, 60), pt(40, 100));
  Element doc = drawn();
  const Element &arc = doc.first("dr.arc");
  EXPECT_NEAR(START, arc.f("start_angle"), NEAR);
  EXPECT_NEAR(-270.0f, arc.f("sweep_angle"), NEAR);
}

TEST_F(ArcTest, BoxAndAnglesWithTheEndBeforeTheStart) {
  drawing(VECTOR_Y_IS_UP);
  SOARCINFOtag info{0, 100, 200, 0, 2700, 900};
  XlArcAngle(engine, info);
  // The current point is the end, 90 degrees: straight up from the centre.
  EXPECT_NEAR(100.0f, state().getCurrentPointX(), NEAR);
  EXPECT_NEAR(100.0f, state().getCurrentPointY(), NEAR);
  XlChordAngle(engine, info);
  XlPieAngle(engine, info);
  Element doc = drawn();
  std::vector<const Element *> arcs = doc.all("dr.arc");
  ASSERT_EQ(3u, arcs.size());
  const Element &arc = *arcs[0];
  EXPECT_EQ(EArcClosureType::OPEN.getValue(), arc.e("closure_type"));
  EXPECT_EQ(100.0f, arc.f("cx"));
  EXPECT_EQ(50.0f, arc.f("cy"));
  EXPECT_EQ(100.0f, arc.f("rx"));
  EXPECT_EQ(50.0f, arc.f("ry"));
  EXPECT_NEAR(270.0f, arc.f("start_angle"), NEAR);
  EXPECT_NEAR(180.0f, arc.f("sweep_angle"), NEAR);
  EXPECT_EQ(EArcClosureType::CHORD.getValue(), arcs[1]->e("closure_type"));
  EXPECT_EQ(EArcClosureType::PIE.getValue(), arcs[2]->e("closure_type"));
}

// Mirrored, the angles form gives what the ray-points form gives for the
// same arc: the start measured in the drawing, a negative sweep.
TEST_F(ArcTest, MirroredBoxAndAnglesAgreeWithTheRayPointsForm) {
  drawing(0);
  // Box (0, 0)-(100, 100) in y-down units; the same arc as the ray points
  // (100, 60) and (40, 100) seen on the page.
  XlArc(engine, pt(0, 0), pt(100, 100), pt(100, 40), pt(40, 0));
  SOARCINFOtag info{0, 0, 100, 100, static_cast<int32_t>(std::lround(START * 10)),
                    static_cast<int32_t>(std::lround(START * 10)) + 900};
  XlArcAngle(engine, info);
  SOARCINFOtag half{0, 0, 200, 100, 2700, 900};
  XlArcAngle(engine, half);
  Element doc = drawn();
  std::vector<const Element *> arcs = doc.all("dr.arc");
  ASSERT_EQ(3u, arcs.size());
  EXPECT_NEAR(360.0f - START, arcs[0]->f("start_angle"), NEAR);
  EXPECT_NEAR(-90.0f, arcs[0]->f("sweep_angle"), NEAR);
  EXPECT_NEAR(arcs[0]->f("start_angle"), arcs[1]->f("start_angle"), 0.05f);
  EXPECT_NEAR(-90.0f, arcs[1]->f("sweep_angle"), NEAR);
  EXPECT_NEAR(90.0f, arcs[2]->f("start_angle"), NEAR);
  EXPECT_NEAR(-180.0f, arcs[2]->f("sweep_angle"), NEAR);
}

TEST_F(ArcTest, EllipsesFromABoxAndAtTheCurrentPoint) {
  drawing();
  XlCPSet(engine, pt(7, 9));
  XlEllipse(engine, pt(100, 0), pt(0, 50));
  XlCPEllipse(engine, 30, 20);
  EXPECT_EQ(7.0f, state().getCurrentPointX()) << "ellipses leave the current point";
  Element doc = drawn();
  std::vector<const Element *> ellipses = doc.all("dr.ellipse");
  ASSERT_EQ(2u, ellipses.size());
  EXPECT_EQ(50.0f, ellipses[0]->f("cx"));
  EXPECT_EQ(25.0f, ellipses[0]->f("cy"));
  EXPECT_EQ(50.0f, ellipses[0]->f("rx"));
  EXPECT_EQ(25.0f, ellipses[0]->f("ry"));
  EXPECT_FALSE(ellipses[1]->has("cx"));
  EXPECT_FALSE(ellipses[1]->has("cy"));
  EXPECT_EQ(30.0f, ellipses[1]->f("rx"));
  EXPECT_EQ(20.0f, ellipses[1]->f("ry"));
}

// The radii are cut to thousandths; a first radius point off the x axis
// turns the ellipse about its centre, one on the centre does not.
TEST_F(ArcTest, EllipseFromRadiusPoints) {
  drawing();
  XlEllipseRadii(engine, pt(10, 10), pt(10, 40), pt(11, 12));
  XlEllipseRadii(engine, pt(10, 10), pt(13, 10), pt(10, 12));
  XlEllipseRadii(engine, pt(10, 10), pt(10, 10), pt(10, 12));
  Element doc = drawn();
  std::vector<const Element *> ellipses = doc.all("dr.ellipse");
  ASSERT_EQ(3u, ellipses.size());
  const Element &turned = *ellipses[0];
  EXPECT_EQ(10.0f, turned.f("cx"));
  EXPECT_EQ(30.0f, turned.f("rx"));
  EXPECT_FLOAT_EQ(2.236f, turned.f("ry")) << "sqrt(5) = 2.2360679...";
  ASSERT_TRUE(turned.has("transform"));
  const Element *rotation = doc.byId(turned.ref("transform"));
  ASSERT_NE(nullptr, rotation);
  EXPECT_EQ("dr.affine_transform", rotation->tag);
  EXPECT_NEAR(90.0f, rotation->f("rotation"), NEAR);
  EXPECT_EQ(10.0f, rotation->f("origin_x"));
  EXPECT_EQ(10.0f, rotation->f("origin_y"));
  EXPECT_FALSE(ellipses[1]->has("transform")) << "a radius point on the x axis turns nothing";
  EXPECT_FALSE(ellipses[2]->has("transform")) << "a radius point on the centre turns nothing";
  EXPECT_EQ(0.0f, ellipses[2]->f("rx"));
}

TEST_F(ArcTest, ArcFromCentreRadiusAndRayPoints) {
  drawing(VECTOR_Y_IS_UP);
  // Radii 30 and 20, unturned; from straight right to straight up.
  XlArcRadii(engine, pt(0, 0), pt(30, 0), pt(0, 20), pt(5, 0), pt(0, 5));
  EXPECT_NEAR(0.0f, state().getCurrentPointX(), NEAR);
  EXPECT_NEAR(20.0f, state().getCurrentPointY(), NEAR);
  Element doc = drawn();
  const Element &arc = doc.first("dr.arc");
  EXPECT_EQ(EArcClosureType::OPEN.getValue(), arc.e("closure_type"));
  EXPECT_EQ(0.0f, arc.f("cx"));
  EXPECT_EQ(30.0f, arc.f("rx"));
  EXPECT_EQ(20.0f, arc.f("ry"));
  EXPECT_NEAR(0.0f, arc.f("start_angle"), NEAR);
  EXPECT_NEAR(90.0f, arc.f("sweep_angle"), NEAR);
  EXPECT_FALSE(arc.has("transform"));
}

TEST_F(ArcTest, ThreePointArcsAndPiesAtTheCurrentPoint) {
  drawing(VECTOR_Y_IS_UP);
  XlArcTriple(engine, pt(0, 0), pt(5, 5), pt(10, 0));
  EXPECT_EQ(10.0f, state().getCurrentPointX());
  XlCPArcTriple(engine, pt(15, 5), pt(20, 0));
  EXPECT_EQ(20.0f, state().getCurrentPointX());
  SOCPPIEANGLEtag pie{40, 30, 450, 900};
  XlCPPieAngle(engine, pie);
  Element doc = drawn();
  std::vector<const Element *> triples = doc.all("dr.arc_triple");
  ASSERT_EQ(2u, triples.size());
  EXPECT_EQ(0.0f, triples[0]->f("x1"));
  EXPECT_EQ(5.0f, triples[0]->f("y2"));
  EXPECT_EQ(10.0f, triples[0]->f("x3"));
  EXPECT_FALSE(triples[1]->has("x1"));
  EXPECT_FALSE(triples[1]->has("y1"));
  EXPECT_EQ(15.0f, triples[1]->f("x2"));
  EXPECT_EQ(20.0f, triples[1]->f("x3"));
  const Element &arc = doc.first("dr.arc");
  EXPECT_FALSE(arc.has("cx"));
  EXPECT_EQ(40.0f, arc.f("rx"));
  EXPECT_EQ(30.0f, arc.f("ry"));
  EXPECT_NEAR(45.0f, arc.f("start_angle"), NEAR);
  EXPECT_NEAR(90.0f, arc.f("sweep_angle"), NEAR);
}

// The forms the drawing vocabulary has no reduction for make nothing.
TEST_F(ArcTest, IgnoredFormsMakeNothing) {
  drawing();
  XlCPArcAngle(engine, SOCPARCANGLEtag{10, 10, 0, 900});
  XlArcClockwise(engine, pt(0, 0), pt(10, 10), pt(10, 5), pt(5, 10));
  XlPieTriple(engine, pt(0, 0), pt(5, 5), pt(10, 0));
  XlChordTriple(engine, pt(0, 0), pt(5, 5), pt(10, 0));
  XlPieRadii(engine, pt(0, 0), pt(5, 0), pt(0, 5), pt(1, 0), pt(0, 1));
  XlChordRadii(engine, pt(0, 0), pt(5, 0), pt(0, 5), pt(1, 0), pt(0, 1));
  Element doc = drawn();
  EXPECT_TRUE(doc.all("dr.arc").empty());
  EXPECT_TRUE(doc.all("dr.arc_triple").empty());
}

// Directions on the axes through the centre are the axes' own, not 0.
TEST(GetAngle, PointsOnTheAxesThroughTheCentre) {
  struct Case {
    SOPOINTtag p;
    double degrees;
  } cases[] = {{{15, 5}, 0.0}, {{5, 15}, 90.0}, {{-5, 5}, 180.0}, {{5, -5}, -90.0},
               {{5, 5}, 0.0},  {{15, 15}, 45.0}, {{-5, 15}, 135.0}, {{-5, -5}, 225.0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_NEAR(c.degrees, GetAngle(5.0, 5.0, c.p), 1e-9);
  }
  EXPECT_FLOAT_EQ(5.0f, GetDistance(SOPOINTtag{0, 0}, SOPOINTtag{3, 4}));
  // Far apart: the squares do not fit 32 bits.
  EXPECT_FLOAT_EQ(4000000000.0f, GetDistance(SOPOINTtag{-2000000000, 0}, SOPOINTtag{2000000000, 0}));
}

}  // namespace
}  // namespace drawtest
