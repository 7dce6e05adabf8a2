// Collects the points of a polyline, polygon, Bezier curve or spline
// between its start record and its end and then emits one drawing
// primitive; splines become cubic Bezier segments.  The drawing's current
// point moves to the shape's last point.
#pragma once
#include <cstdint>

#include "engine/resources/maps/SoTransform.h"
#include "engine/state/trackers/SoTrackerRecords.h"
#include "util/ArrayList.h"

class ChunkerStateTracker;
class ContextStack;
class LogicalPoint;

class PolyTracker {
 public:
  enum Kind : uint32_t {
    POLYLINE = 1,
    POLYGON = 2,
    BEZIER = 3,
    CLOSED_BEZIER = 4,
    SPLINE = 5,
    CLOSED_SPLINE = 6,
    POLYLINE_NO_START = 7,
    POLYGON_NO_START = 8,
  };

  // The tracker keeps the current point this one moves.
  PolyTracker(ContextStack &stack, ChunkerStateTracker &state);
  ~PolyTracker() = default;
  PolyTracker(const PolyTracker &) = delete;
  PolyTracker &operator=(const PolyTracker &) = delete;

  // Earlier points not ended are discarded.
  void startPoly(const SOSPOLYINFOtag &info);
  void addPoints(const SOPOINTtag *points, int32_t count);
  void endPoly();

  uint32_t getKind() const { return kind_; }
  int32_t getPointCount() const { return points_.size(); }

  static LogicalPoint *createLogicalPoint(const SOPOINTtag &point);
  // Points [first, end) of the source list, appended to out.
  static void createLogicalPoints(const ArrayList<SOPOINTtag> &points, int32_t first, int32_t end,
                                  ArrayList<LogicalPoint *> &out);
  // Each takes the points it is given into the element; a null start point
  // leaves x1 and y1 unset.  Nothing is made where the context has no place
  // for the element.
  static void createPolyline(ContextStack &stack, const LogicalPoint *start, ArrayList<LogicalPoint *> &points);
  static void createPolygon(ContextStack &stack, const LogicalPoint *start, ArrayList<LogicalPoint *> &points);
  static void createBezier(ContextStack &stack, const LogicalPoint *start, ArrayList<LogicalPoint *> &points,
                           bool closed);
  // Without a start point the drawing's current point starts the curve.
  void createSpline(ContextStack &stack, const LogicalPoint *start, ArrayList<LogicalPoint *> &points,
                    bool closed);
  // Three Bezier points per spline point, appended to out; a single spline
  // point gives a straight segment from the start.
  static void splineToBezier(const LogicalPoint &start, const ArrayList<LogicalPoint *> &spline,
                             ArrayList<LogicalPoint *> &out);
  static float splineEnd(float a, float b, float c) { return ((a - b) * 3.0f - (b - c)) / 6.0f; }
  static float splineFuse(float a, float b, float c) { return (c - a) / 6.0f; }

 private:
  void reset();

  ContextStack *stack_;
  ChunkerStateTracker *state_;
  uint32_t kind_ = 0;
  uint32_t reserved_ = 0;
  ArrayList<SOPOINTtag> points_;
};
