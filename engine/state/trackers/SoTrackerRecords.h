// Content-stream records the formatting state keeps copies of.  Like every
// record of the source filter they are native 32-bit words, handed over by
// address and valid only for the duration of the call.
#pragma once
#include <cstdint>

// Passed through unread to the tile settings of a bitmap.
struct SOTILEINFOtag {
  uint32_t words[5];
};
static_assert(sizeof(SOTILEINFOtag) == 20, "tile info layout");

// Start of a polyline, polygon, Bezier curve or spline.
struct SOSPOLYINFOtag {
  uint32_t kind;  // 1 polyline ... 8 polygon without start point
  uint32_t reserved;
};
static_assert(sizeof(SOSPOLYINFOtag) == 8, "poly info layout");
