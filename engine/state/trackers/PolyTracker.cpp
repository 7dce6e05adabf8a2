#include "engine/state/trackers/PolyTracker.h"

#include "engine/contexts/ContextStack.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "types/Geometry.h"
#include "types/Lists.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

// Deletes the points of a list when it goes, also on the way out of a
// failed conversion.
struct OwnedPoints {
  ArrayList<LogicalPoint *> list;
  ~OwnedPoints() {
    for (int32_t i = 0; i < list.size(); ++i) delete list.get(i);
  }
};

template <class Shape>
void emit(ContextStack &stack, const LogicalPoint *start, ArrayList<LogicalPoint *> &points,
          void (*extra)(Shape &) = nullptr) {
  XNode *node = stack.createNode(Shape::NODE_INFO);
  if (node == nullptr) return;
  Shape &shape = static_cast<Shape &>(*node);
  if (start != nullptr) {
    shape.setX1(start->getX());
    shape.setY1(start->getY());
  }
  shape.setPoints(LogicalPointList(points));
  if (extra != nullptr) extra(shape);
  stack.releaseNode(Shape::NODE_INFO);
}

}  // namespace

PolyTracker::PolyTracker(ContextStack &stack, ChunkerStateTracker &state) : stack_(&stack), state_(&state) {}

void PolyTracker::reset() {
  kind_ = 0;
  reserved_ = 0;
  points_.clear();
}

void PolyTracker::startPoly(const SOSPOLYINFOtag &info) {
  points_.clear();
  kind_ = info.kind;
  reserved_ = info.reserved;
}

void PolyTracker::addPoints(const SOPOINTtag *points, int32_t count) {
  if (points == nullptr) return;
  for (int32_t i = 0; i < count; ++i) points_.add(points[i]);
}

void PolyTracker::endPoly() {
  int32_t count = points_.size();
  bool hasStart = kind_ != POLYLINE_NO_START && kind_ != POLYGON_NO_START;
  if (count == 0 || (hasStart && count < 2)) {
    reset();
    return;
  }
  OwnedPoints start;
  if (hasStart) start.list.add(createLogicalPoint(points_.get(0)));
  const LogicalPoint *first = hasStart ? start.list.get(0) : nullptr;
  OwnedPoints shape;
  try {
    createLogicalPoints(points_, hasStart ? 1 : 0, count, shape.list);
    switch (kind_) {
      case POLYLINE:
      case POLYLINE_NO_START:
        createPolyline(*stack_, first, shape.list);
        break;
      case POLYGON:
      case POLYGON_NO_START:
        createPolygon(*stack_, first, shape.list);
        break;
      case BEZIER:
      case CLOSED_BEZIER:
        createBezier(*stack_, first, shape.list, kind_ == CLOSED_BEZIER);
        break;
      case SPLINE:
      case CLOSED_SPLINE:
        createSpline(*stack_, first, shape.list, kind_ == CLOSED_SPLINE);
        break;
      default:
        break;
    }
  } catch (...) {
    reset();
    throw;
  }
  const LogicalPoint *last = shape.list.get(shape.list.size() - 1);
  state_->setCurrentPointX(last->getX());
  state_->setCurrentPointY(last->getY());
  reset();
}

LogicalPoint *PolyTracker::createLogicalPoint(const SOPOINTtag &point) {
  return new LogicalPoint(static_cast<float>(point.x), static_cast<float>(point.y));
}

void PolyTracker::createLogicalPoints(const ArrayList<SOPOINTtag> &points, int32_t first, int32_t end,
                                      ArrayList<LogicalPoint *> &out) {
  for (int32_t i = first; i < end; ++i) out.add(createLogicalPoint(points.get(i)));
}

void PolyTracker::createPolyline(ContextStack &stack, const LogicalPoint *start, ArrayList<LogicalPoint *> &points) {
  emit<DrPolyline>(stack, start, points);
}

void PolyTracker::createPolygon(ContextStack &stack, const LogicalPoint *start, ArrayList<LogicalPoint *> &points) {
  emit<DrPolygon>(stack, start, points);
}

void PolyTracker::createBezier(ContextStack &stack, const LogicalPoint *start, ArrayList<LogicalPoint *> &points,
                               bool closed) {
  emit<DrBezier>(stack, start, points, closed ? +[](DrBezier &b) { b.setClosed(1); } : nullptr);
}

void PolyTracker::createSpline(ContextStack &stack, const LogicalPoint *start, ArrayList<LogicalPoint *> &points,
                               bool closed) {
  LogicalPoint current(state_->getCurrentPointX(), state_->getCurrentPointY());
  const LogicalPoint &from = start != nullptr ? *start : current;
  OwnedPoints bezier;
  splineToBezier(from, points, bezier.list);
  createBezier(stack, &from, bezier.list, closed);
}

void PolyTracker::splineToBezier(const LogicalPoint &start, const ArrayList<LogicalPoint *> &spline,
                                 ArrayList<LogicalPoint *> &out) {
  int32_t n = spline.size();
  if (n == 0) return;
  if (n == 1) {
    // Nothing to bend around: a straight cubic, its controls at the thirds
    // of the segment.
    const LogicalPoint &end = *spline.get(0);
    float dx = (end.getX() - start.getX()) / 3.0f;
    float dy = (end.getY() - start.getY()) / 3.0f;
    out.add(new LogicalPoint(start.getX() + dx, start.getY() + dy));
    out.add(new LogicalPoint(end.getX() - dx, end.getY() - dy));
    out.add(new LogicalPoint(end.getX(), end.getY()));
    return;
  }
  // The end tangents read the first and last three points (the start stands
  // in for the third when there are two).
  const LogicalPoint &p0 = *spline.get(0);
  const LogicalPoint &p1 = *spline.get(1);
  const LogicalPoint &q1 = *spline.get(n - 1);
  const LogicalPoint &q2 = *spline.get(n - 2);
  const LogicalPoint &q3 = n == 2 ? start : *spline.get(n - 3);
  struct Xy {
    float x, y;
  };
  ArrayList<Xy> entries;
  for (int32_t i = 0; i < 3 * n; ++i) entries.add(Xy{0.0f, 0.0f});
  for (int32_t i = 0; i < n; ++i) entries.put(3 * i + 2, Xy{spline.get(i)->getX(), spline.get(i)->getY()});
  entries.put(0, Xy{start.getX() - splineEnd(start.getX(), p0.getX(), p1.getX()),
                    start.getY() - splineEnd(start.getY(), p0.getY(), p1.getY())});
  entries.put(3 * n - 2, Xy{q1.getX() - splineEnd(q1.getX(), q2.getX(), q3.getX()),
                            q1.getY() - splineEnd(q1.getY(), q2.getY(), q3.getY())});
  for (int32_t k = 1; k < n; ++k) {
    const LogicalPoint &prev = k == 1 ? start : *spline.get(k - 2);
    const LogicalPoint &cur = *spline.get(k - 1);
    const LogicalPoint &next = *spline.get(k);
    float dx = splineFuse(prev.getX(), cur.getX(), next.getX());
    float dy = splineFuse(prev.getY(), cur.getY(), next.getY());
    entries.put(3 * k - 2, Xy{cur.getX() - dx, cur.getY() - dy});
    entries.put(3 * k, Xy{cur.getX() + dx, cur.getY() + dy});
  }
  for (int32_t i = 0; i < entries.size(); ++i) out.add(new LogicalPoint(entries.get(i).x, entries.get(i).y));
}
