// Geometry records of the content stream that the transform map reads.  Like
// every record of the source filter they are native-endian 32-bit words,
// handed over by address and valid only for the duration of the call.
#pragma once
#include <cstdint>

// A point in the drawing's logical units.
struct SOPOINTtag {
  int32_t x;
  int32_t y;
};
static_assert(sizeof(SOPOINTtag) == 8, "point record layout");

// One transformation of a drawing object.  The ratios hold a numerator in
// bits 16-31 and a denominator in bits 0-15.
struct SOTRANSFORMtag {
  uint32_t flags;  // SOTRANSFORMtag::ROTATION ... SKEW_Y
  SOPOINTtag origin;
  int32_t offsetX;
  int32_t offsetY;
  uint32_t scaleX;
  uint32_t scaleY;
  uint32_t skewX;
  uint32_t skewY;
  int32_t rotation;  // tenths of a degree

  static constexpr uint32_t ROTATION = 0x2;
  static constexpr uint32_t OFFSET_X = 0x4;
  static constexpr uint32_t OFFSET_Y = 0x8;
  static constexpr uint32_t SCALE_X = 0x10;
  static constexpr uint32_t SCALE_Y = 0x20;
  static constexpr uint32_t SKEW_X = 0x40;
  static constexpr uint32_t SKEW_Y = 0x80;
  // Every one of these turns about the origin.
  static constexpr uint32_t USES_ORIGIN = 0xF2;
  static constexpr uint32_t ANY = 0xFE;
};
static_assert(sizeof(SOTRANSFORMtag) == 40, "transform record layout");
