#include <cstring>
#include <vector>

#include "TrackerFixture.h"
#include "types/Geometry.h"
#include "types/Lists.h"

namespace trackertest {
namespace {

struct Pt {
  float x, y;
};

struct PolyTrackerTest : Fixture {
  PolyTracker &poly() { return tracker->getPolyTracker(); }
  XNode *canvas() { return stack->openNode(DrCanvas::NODE_INFO); }
  // Starts a shape of the kind, adds the points in one batch and ends it.
  void draw(uint32_t kind, const std::vector<SOPOINTtag> &points) {
    poly().startPoly(SOSPOLYINFOtag{kind, 0});
    poly().addPoints(points.data(), static_cast<int32_t>(points.size()));
    poly().endPoly();
  }
  std::vector<XNode *> shapes() { return children(*canvas()); }
  static std::vector<Pt> pointsOf(const LogicalPointList &list) {
    std::vector<Pt> out;
    for (int32_t i = 0; i < list.size(); ++i) out.push_back(Pt{list.get(i)->getX(), list.get(i)->getY()});
    return out;
  }
  static void expectPoints(const std::vector<Pt> &expected, const std::vector<Pt> &actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(expected[i].x, actual[i].x, 1e-4) << "point " << i;
      EXPECT_NEAR(expected[i].y, actual[i].y, 1e-4) << "point " << i;
    }
  }
};

// Each kind becomes its element, with or without a start point, and leaves
// the current point on its last point.
TEST_F(PolyTrackerTest, EachKindEmitsItsPrimitive) {
  struct Case {
    uint32_t kind;
    const XNodeInfo *element;
    bool hasStart;
    bool closed;
  } cases[] = {
      {PolyTracker::POLYLINE, &DrPolyline::NODE_INFO, true, false},
      {PolyTracker::POLYGON, &DrPolygon::NODE_INFO, true, false},
      {PolyTracker::BEZIER, &DrBezier::NODE_INFO, true, false},
      {PolyTracker::CLOSED_BEZIER, &DrBezier::NODE_INFO, true, true},
      {PolyTracker::POLYLINE_NO_START, &DrPolyline::NODE_INFO, false, false},
      {PolyTracker::POLYGON_NO_START, &DrPolygon::NODE_INFO, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    size_t before = shapes().size();
    draw(c.kind, {{0, 0}, {100, 0}, {100, 100}});
    std::vector<XNode *> made = shapes();
    ASSERT_EQ(before + 1, made.size());
    XNode &node = *made.back();
    ASSERT_EQ(c.element, &node.getNodeInfo());
    const LogicalPointList *points;
    bool x1Set;
    if (c.element == &DrBezier::NODE_INFO) {
      DrBezier &b = static_cast<DrBezier &>(node);
      points = &b.getPoints();
      x1Set = b.isX1Set() && b.isY1Set();
      EXPECT_EQ(c.closed, b.isClosedSet());
      if (c.closed) {
        EXPECT_EQ(1, b.getClosed());
      }
    } else if (c.element == &DrPolygon::NODE_INFO) {
      DrPolygon &p = static_cast<DrPolygon &>(node);
      points = &p.getPoints();
      x1Set = p.isX1Set() && p.isY1Set();
    } else {
      DrPolyline &p = static_cast<DrPolyline &>(node);
      points = &p.getPoints();
      x1Set = p.isX1Set() && p.isY1Set();
    }
    EXPECT_EQ(c.hasStart, x1Set);
    if (c.hasStart) {
      expectPoints({{100, 0}, {100, 100}}, pointsOf(*points));
    } else {
      expectPoints({{0, 0}, {100, 0}, {100, 100}}, pointsOf(*points));
    }
    EXPECT_EQ(100.0f, tracker->getCurrentPointX());
    EXPECT_EQ(100.0f, tracker->getCurrentPointY());
    EXPECT_EQ(0u, poly().getKind());
    EXPECT_EQ(0, poly().getPointCount());
  }
}

TEST_F(PolyTrackerTest, StartPointAndSinglePointShapes) {
  draw(PolyTracker::POLYLINE, {{5, 7}, {100, 0}});
  DrPolyline &line = static_cast<DrPolyline &>(*shapes().back());
  EXPECT_EQ(5.0f, line.getX1());
  EXPECT_EQ(7.0f, line.getY1());

  // Without a start point one point is a shape.
  draw(PolyTracker::POLYLINE_NO_START, {{30, 40}});
  DrPolyline &single = static_cast<DrPolyline &>(*shapes().back());
  EXPECT_FALSE(single.isX1Set());
  expectPoints({{30, 40}}, pointsOf(single.getPoints()));

  // With one, a lone point is only the start: nothing, and the point stays.
  size_t before = shapes().size();
  draw(PolyTracker::POLYGON, {{1, 1}});
  draw(PolyTracker::POLYLINE, {});
  EXPECT_EQ(before, shapes().size());
  EXPECT_EQ(30.0f, tracker->getCurrentPointX());
  EXPECT_EQ(40.0f, tracker->getCurrentPointY());
}

TEST_F(PolyTrackerTest, UnknownKindEmitsNothingButMovesThePoint) {
  draw(99, {{0, 0}, {12, 34}});
  EXPECT_TRUE(shapes().empty());
  EXPECT_EQ(12.0f, tracker->getCurrentPointX());
  EXPECT_EQ(34.0f, tracker->getCurrentPointY());
}

TEST_F(PolyTrackerTest, BatchesKeepTheirOrderAndANewStartDiscardsEarlierPoints) {
  poly().startPoly(SOSPOLYINFOtag{PolyTracker::POLYGON, 0});
  SOPOINTtag stale[] = {{9, 9}, {8, 8}};
  poly().addPoints(stale, 2);
  poly().startPoly(SOSPOLYINFOtag{PolyTracker::POLYLINE_NO_START, 0});
  SOPOINTtag first[] = {{1, 0}, {2, 0}};
  SOPOINTtag second[] = {{3, 0}};
  poly().addPoints(first, 2);
  poly().addPoints(second, 0);
  poly().addPoints(second, -1);
  poly().addPoints(second, 1);
  poly().endPoly();
  ASSERT_EQ(1u, shapes().size());
  ASSERT_EQ(&DrPolyline::NODE_INFO, &shapes()[0]->getNodeInfo());
  expectPoints({{1, 0}, {2, 0}, {3, 0}}, pointsOf(static_cast<DrPolyline *>(shapes()[0])->getPoints()));
}

TEST_F(PolyTrackerTest, SplinesBecomeBezierSegments) {
  draw(PolyTracker::SPLINE, {{0, 0}, {10, 0}, {20, 0}});
  DrBezier &open = static_cast<DrBezier &>(*shapes().back());
  EXPECT_FALSE(open.isClosedSet());
  EXPECT_EQ(0.0f, open.getX1());
  EXPECT_EQ(0.0f, open.getY1());
  expectPoints({{10 / 3.0f, 0}, {20 / 3.0f, 0}, {10, 0}, {40 / 3.0f, 0}, {50 / 3.0f, 0}, {20, 0}},
               pointsOf(open.getPoints()));
  EXPECT_EQ(20.0f, tracker->getCurrentPointX());

  draw(PolyTracker::CLOSED_SPLINE, {{0, 0}, {10, 0}, {20, 0}});
  DrBezier &closed = static_cast<DrBezier &>(*shapes().back());
  EXPECT_EQ(1, closed.getClosed());
  EXPECT_EQ(6, closed.getPoints().size());
}

// Interior tangents follow the chord of their neighbours; the end tangents
// are extrapolated from the first and last three points.
TEST_F(PolyTrackerTest, SplineTangentsOverAZigzag) {
  LogicalPoint start(0, 0);
  ArrayList<LogicalPoint *> spline, out;
  LogicalPoint p0(10, 10), p1(20, 0), p2(30, 10);
  spline.add(&p0);
  spline.add(&p1);
  spline.add(&p2);
  PolyTracker::splineToBezier(start, spline, out);
  std::vector<Pt> actual;
  for (int32_t i = 0; i < out.size(); ++i) {
    actual.push_back(Pt{out.get(i)->getX(), out.get(i)->getY()});
    delete out.get(i);
  }
  float third = 10 / 3.0f;
  expectPoints({{third, 2 * third},
                {2 * third, 10},
                {10, 10},
                {4 * third, 10},
                {5 * third, 0},
                {20, 0},
                {7 * third, 0},
                {8 * third, third},
                {30, 10}},
               actual);
}

// A spline of one segment point has no neighbours to take tangents from: it
// is drawn as a straight cubic, open or closed, instead of failing the read.
TEST_F(PolyTrackerTest, SplineWithOneSegmentPointIsAStraightCubic) {
  for (uint32_t kind : {uint32_t{PolyTracker::SPLINE}, uint32_t{PolyTracker::CLOSED_SPLINE}}) {
    SCOPED_TRACE(kind);
    tracker->setCurrentPointX(3);
    draw(kind, {{0, 0}, {30, -60}});
    DrBezier &line = static_cast<DrBezier &>(*shapes().back());
    EXPECT_EQ(0.0f, line.getX1());
    EXPECT_EQ(0.0f, line.getY1());
    EXPECT_EQ(kind == PolyTracker::CLOSED_SPLINE, line.isClosedSet());
    expectPoints({{10, -20}, {20, -40}, {30, -60}}, pointsOf(line.getPoints()));
    EXPECT_EQ(0u, poly().getKind());
    EXPECT_EQ(0, poly().getPointCount());
    EXPECT_EQ(30.0f, tracker->getCurrentPointX());
    EXPECT_EQ(-60.0f, tracker->getCurrentPointY());
  }
}

TEST_F(PolyTrackerTest, ShapeWithoutPlaceInTheContextIsDroppedButMovesThePoint) {
  stack->startContext(BARE, 0);
  draw(PolyTracker::POLYLINE, {{0, 0}, {7, 8}});
  stack->finishContext(BARE);
  EXPECT_TRUE(shapes().empty());
  EXPECT_EQ(7.0f, tracker->getCurrentPointX());
  EXPECT_EQ(8.0f, tracker->getCurrentPointY());
}

// A spline given without a start point starts at the current point.
TEST_F(PolyTrackerTest, SplineWithoutStartPointStartsAtTheCurrentPoint) {
  tracker->setCurrentPointX(0);
  tracker->setCurrentPointY(0);
  ArrayList<LogicalPoint *> spline;
  LogicalPoint p0(10, 0), p1(20, 0);
  spline.add(&p0);
  spline.add(&p1);
  poly().createSpline(*stack, nullptr, spline, false);
  DrBezier &curve = static_cast<DrBezier &>(*shapes().back());
  EXPECT_TRUE(curve.isX1Set());
  EXPECT_EQ(0.0f, curve.getX1());
  EXPECT_NEAR(10 / 3.0f, curve.getPoints().get(0)->getX(), 1e-4);
}

}  // namespace
}  // namespace trackertest
