// The shared steps of the arc, pie, chord and ellipse routines.
#pragma once
#include <cstdint>

#include "engine/resources/maps/SoTransform.h"

class Angle;
class ChunkerContextStack;
class EArcClosureType;

// Degrees from the centre towards the point, from -90 up to 270; a point
// on an axis through the centre gives that axis's direction, the centre
// itself 0.
double GetAngle(double cx, double cy, const SOPOINTtag &p);
double GetAngle(const SOPOINTtag &centre, const SOPOINTtag &p);
float GetDistance(const SOPOINTtag &a, const SOPOINTtag &b);

// A released dr.arc; the radii are taken absolute, ry is written only when
// it differs from rx, and a rotation other than 0 turns the arc about its
// centre.  At the current point the centre is left out.
void CreateArc(ChunkerContextStack &stack, float cx, float cy, float rx, float ry, const Angle &start,
               const Angle &sweep, double rotation, const EArcClosureType &closure, bool atCurrentPoint);
// A released dr.arc_triple; at the current point the first point is left out.
void CreateArcTriple(ChunkerContextStack &stack, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                     int32_t y3, const EArcClosureType &closure, bool atCurrentPoint);
