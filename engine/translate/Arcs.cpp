// Arcs, pies, chords and ellipses in every form the source gives them, each
// reduced to a dr.arc (centre, radii, start and sweep), a dr.arc_triple
// (three points) or a dr.ellipse.
//
// Angles of the elements are measured in the drawing's own coordinates,
// from the x axis towards the y axis.  The source turns counter-clockwise as
// seen on the page; where the axes make that the negative direction (the
// drawing is mirrored) the sweep comes out negative, for the forms given by
// ray points and for the forms given by angles alike.
#include "engine/translate/Arcs.h"

#include <cmath>

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/ChangeItems.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/Drawing.h"
#include "engine/translate/SoVectorRecords.h"
#include "types/Enumerations.h"
#include "types/Lengths.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

constexpr double PI = 3.14159265358979323846;

double degrees(double radians) { return radians * 180.0 / PI; }
double radians(double degrees) { return degrees * PI / 180.0; }

Angle angleOf(double degrees) { return Angle(static_cast<float>(degrees), EAngularUnits::DEGREES); }

// The direction from the centre to a point, in degrees from -90 up to 270.
// On the axes through the centre the direction is the axis's own (0, 90,
// 180 or -90); the centre itself gives 0.
double direction(double dx, double dy) {
  if (dx == 0.0) return dy > 0.0 ? 90.0 : dy < 0.0 ? -90.0 : 0.0;
  if (dy == 0.0) return dx < 0.0 ? 180.0 : 0.0;
  double a = degrees(std::atan(dy / dx));
  return dx < 0.0 ? a + 180.0 : a;
}

// Degrees of the line from the centre through p1; 0 when p1 is the centre.
double rotationTowards(const SOPOINTtag &centre, const SOPOINTtag &p1) {
  return direction(static_cast<double>(p1.x) - centre.x, static_cast<double>(p1.y) - centre.y);
}

// Moves the end angle past the start in the direction the drawing turns,
// then both into [0, 360) by the start.
void orderAngles(const ChunkerContextStack &stack, double &a, double &b) {
  if (stack.clockwiseAngles()) {
    while (b > a) b -= 360.0;
  } else {
    while (b < a) b += 360.0;
  }
  while (a < 0.0) {
    a += 360.0;
    b += 360.0;
  }
}

void moveCurrentPoint(ChunkerStateTracker &state, double x, double y) {
  state.setCurrentPointX(static_cast<float>(x));
  state.setCurrentPointY(static_cast<float>(y));
}

// Start and sweep of an arc given by source angles in tenths (the sweep
// already positive and counter-clockwise as seen): mirrored drawings turn
// the other way round in their own coordinates.
void normalizedArc(const ChunkerContextStack &stack, int64_t start, int64_t sweep, double &startDegrees,
                   double &sweepDegrees) {
  if (stack.clockwiseAngles()) {
    int64_t mirrored = (3600 - start % 3600) % 3600;
    startDegrees = mirrored / 10.0;
    sweepDegrees = -sweep / 10.0;
  } else {
    startDegrees = start / 10.0;
    sweepDegrees = sweep / 10.0;
  }
}

void translateArc(VChunker &chunker, const SOPOINTtag &c1, const SOPOINTtag &c2, const SOPOINTtag &start,
                  const SOPOINTtag &end, const EArcClosureType &closure) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  double minX = c1.x < c2.x ? c1.x : c2.x, maxX = c1.x < c2.x ? c2.x : c1.x;
  double minY = c1.y < c2.y ? c1.y : c2.y, maxY = c1.y < c2.y ? c2.y : c1.y;
  double rx = (maxX - minX) * 0.5, ry = (maxY - minY) * 0.5;
  double cx = maxX - rx, cy = maxY - ry;
  double a = GetAngle(cx, cy, start), b = GetAngle(cx, cy, end);
  orderAngles(*scope.stack, a, b);
  CreateArc(*scope.stack, static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(rx),
            static_cast<float>(ry), angleOf(a), angleOf(b - a), 0.0, closure, false);
  moveCurrentPoint(*scope.state, end.x, end.y);
}

void translateArcAngle(VChunker &chunker, const SOARCINFOtag &info, const EArcClosureType &closure) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  int64_t a = info.startAngle, b = info.endAngle;
  while (b < a) b += 3600;
  while (a < 0) {
    a += 3600;
    b += 3600;
  }
  double startDegrees, sweepDegrees;
  normalizedArc(*scope.stack, a, b - a, startDegrees, sweepDegrees);
  double rx = (static_cast<double>(info.right) - info.left) * 0.5;
  double ry = (static_cast<double>(info.top) - info.bottom) * 0.5;
  double cx = info.right - rx, cy = info.top - ry;
  CreateArc(*scope.stack, static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(rx),
            static_cast<float>(ry), angleOf(startDegrees), angleOf(sweepDegrees), 0.0, closure, false);
  // The source's end as seen on the page; the signed radii place it.
  double end = radians(b / 10.0);
  moveCurrentPoint(*scope.state, cx + rx * std::cos(end), cy + ry * std::sin(end));
}

template <class Shape>
Shape *createShape(ChunkerContextStack &stack) {
  return static_cast<Shape *>(stack.createNode(Shape::NODE_INFO));
}

void setRotation(ChunkerContextStack &stack, DrAbstractPrimitive &shape, float x, float y, double rotation) {
  if (rotation == 0.0) return;
  ChunkerStateTracker *state = stack.getChunkerStateTracker();
  if (state == nullptr) return;
  if (NodeReference *transform = state->getRotatedTransform(x, y, static_cast<float>(rotation)))
    shape.setTransform(*transform);
}

}  // namespace

double GetAngle(double cx, double cy, const SOPOINTtag &p) {
  return direction(p.x - cx, p.y - cy);
}

double GetAngle(const SOPOINTtag &centre, const SOPOINTtag &p) {
  return GetAngle(static_cast<double>(centre.x), static_cast<double>(centre.y), p);
}

// Summed in doubles: the squares of far-apart points overflow 32 bits.
float GetDistance(const SOPOINTtag &a, const SOPOINTtag &b) {
  double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

void CreateArc(ChunkerContextStack &stack, float cx, float cy, float rx, float ry, const Angle &start,
               const Angle &sweep, double rotation, const EArcClosureType &closure, bool atCurrentPoint) {
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  DrArc *arc = createShape<DrArc>(stack);
  if (arc == nullptr) return;
  arc->setClosureType(closure);
  if (!atCurrentPoint) {
    arc->setCx(cx);
    arc->setCy(cy);
  }
  arc->setRx(rx);
  if (ry != rx) arc->setRy(ry);
  arc->setStartAngle(start);
  arc->setSweepAngle(sweep);
  setRotation(stack, *arc, cx, cy, rotation);
  stack.releaseNode(DrArc::NODE_INFO);
}

void CreateArcTriple(ChunkerContextStack &stack, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                     int32_t y3, const EArcClosureType &closure, bool atCurrentPoint) {
  DrArcTriple *arc = createShape<DrArcTriple>(stack);
  if (arc == nullptr) return;
  arc->setClosureType(closure);
  if (!atCurrentPoint) {
    arc->setX1(static_cast<float>(x1));
    arc->setY1(static_cast<float>(y1));
  }
  arc->setX2(static_cast<float>(x2));
  arc->setY2(static_cast<float>(y2));
  arc->setX3(static_cast<float>(x3));
  arc->setY3(static_cast<float>(y3));
  stack.releaseNode(DrArcTriple::NODE_INFO);
}

void XlArc(VChunker &chunker, const SOPOINTtag &c1, const SOPOINTtag &c2, const SOPOINTtag &start,
           const SOPOINTtag &end) {
  translateArc(chunker, c1, c2, start, end, EArcClosureType::OPEN);
}

void XlChord(VChunker &chunker, const SOPOINTtag &c1, const SOPOINTtag &c2, const SOPOINTtag &start,
             const SOPOINTtag &end) {
  translateArc(chunker, c1, c2, start, end, EArcClosureType::CHORD);
}

void XlPie(VChunker &chunker, const SOPOINTtag &c1, const SOPOINTtag &c2, const SOPOINTtag &start,
           const SOPOINTtag &end) {
  translateArc(chunker, c1, c2, start, end, EArcClosureType::PIE);
}

void XlArcAngle(VChunker &chunker, const SOARCINFOtag &info) {
  translateArcAngle(chunker, info, EArcClosureType::OPEN);
}

void XlChordAngle(VChunker &chunker, const SOARCINFOtag &info) {
  translateArcAngle(chunker, info, EArcClosureType::CHORD);
}

void XlPieAngle(VChunker &chunker, const SOARCINFOtag &info) {
  translateArcAngle(chunker, info, EArcClosureType::PIE);
}

void XlEllipse(VChunker &chunker, const SOPOINTtag &c1, const SOPOINTtag &c2) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  double rx = (static_cast<double>(c2.x) - c1.x) * 0.5, ry = (static_cast<double>(c1.y) - c2.y) * 0.5;
  double cx = c2.x - rx, cy = c1.y - ry;
  DrEllipse *ellipse = createShape<DrEllipse>(*scope.stack);
  if (ellipse == nullptr) return;
  ellipse->setCx(static_cast<float>(cx));
  ellipse->setCy(static_cast<float>(cy));
  ellipse->setRx(static_cast<float>(std::fabs(rx)));
  ellipse->setRy(static_cast<float>(std::fabs(ry)));
  scope.stack->releaseNode(DrEllipse::NODE_INFO);
}

void XlCPEllipse(VChunker &chunker, int32_t rx, int32_t ry) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  DrEllipse *ellipse = createShape<DrEllipse>(*scope.stack);
  if (ellipse == nullptr) return;
  ellipse->setRx(static_cast<float>(rx));
  ellipse->setRy(static_cast<float>(ry));
  scope.stack->releaseNode(DrEllipse::NODE_INFO);
}

void XlEllipseRadii(VChunker &chunker, const SOPOINTtag &centre, const SOPOINTtag &p1, const SOPOINTtag &p2) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  auto thousandths = [](float r) { return static_cast<float>(std::trunc(static_cast<double>(r) * 1000.0) / 1000.0); };
  float r1 = thousandths(GetDistance(centre, p1));
  float r2 = thousandths(GetDistance(centre, p2));
  double rotation = rotationTowards(centre, p1);
  DrEllipse *ellipse = createShape<DrEllipse>(*scope.stack);
  if (ellipse == nullptr) return;
  float cx = static_cast<float>(centre.x), cy = static_cast<float>(centre.y);
  ellipse->setCx(cx);
  ellipse->setCy(cy);
  ellipse->setRx(r1);
  ellipse->setRy(r2);
  setRotation(*scope.stack, *ellipse, cx, cy, rotation);
  scope.stack->releaseNode(DrEllipse::NODE_INFO);
}

void XlArcRadii(VChunker &chunker, const SOPOINTtag &centre, const SOPOINTtag &p1, const SOPOINTtag &p2,
                const SOPOINTtag &start, const SOPOINTtag &end) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  float r1 = GetDistance(centre, p1), r2 = GetDistance(centre, p2);
  double a = GetAngle(centre, start), b = GetAngle(centre, end);
  orderAngles(*scope.stack, a, b);
  double rotation = rotationTowards(centre, p1);
  CreateArc(*scope.stack, static_cast<float>(centre.x), static_cast<float>(centre.y), r1, r2, angleOf(a),
            angleOf(b - a), rotation, EArcClosureType::OPEN, false);
  double e = radians(b);
  moveCurrentPoint(*scope.state, centre.x + r1 * std::cos(e), centre.y + r2 * std::sin(e));
}

void XlArcTriple(VChunker &chunker, const SOPOINTtag &p1, const SOPOINTtag &p2, const SOPOINTtag &p3) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  CreateArcTriple(*scope.stack, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, EArcClosureType::OPEN, false);
  moveCurrentPoint(*scope.state, p3.x, p3.y);
}

void XlCPArcTriple(VChunker &chunker, const SOPOINTtag &p2, const SOPOINTtag &p3) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  CreateArcTriple(*scope.stack, 0, 0, p2.x, p2.y, p3.x, p3.y, EArcClosureType::OPEN, true);
  moveCurrentPoint(*scope.state, p3.x, p3.y);
}

void XlCPPieAngle(VChunker &chunker, const SOCPPIEANGLEtag &info) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope, false)) return;
  double startDegrees, sweepDegrees;
  normalizedArc(*scope.stack, info.startAngle, info.sweepAngle, startDegrees, sweepDegrees);
  CreateArc(*scope.stack, 0.0f, 0.0f, static_cast<float>(info.xRadius), static_cast<float>(info.yRadius),
            angleOf(startDegrees), angleOf(sweepDegrees), 0.0, EArcClosureType::OPEN, true);
}

