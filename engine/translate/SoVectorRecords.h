// Content-stream records of vector drawings: the header, groups, paths,
// markers, text placement, fonts and arcs.  Like every record of the source
// filter they are native 32-bit words, valid only for the duration of the
// call that hands them over.
#pragma once
#include <cstdint>

#include "engine/resources/factories/SoDrawingRecords.h"
#include "engine/resources/maps/SoTransform.h"

struct SOVECTORHEADERtag {
  uint32_t structSize;
  int32_t left;  // bounding rectangle, logical units
  int32_t top;
  int32_t right;
  int32_t bottom;
  uint32_t hUnitsPerInch;  // 0: unknown
  uint32_t vUnitsPerInch;
  uint32_t flags;    // VECTOR_* below
  uint32_t bkColor;  // 0x00BBGGRR
  SOLOGBRUSHtag bkBrush;  // read with VECTOR_BACK_BRUSH only
};
static_assert(sizeof(SOVECTORHEADERtag) == 48, "vector header layout");

constexpr uint32_t VECTOR_PALETTE_1 = 0x1;
constexpr uint32_t VECTOR_PALETTE_2 = 0x2;
constexpr uint32_t VECTOR_Y_IS_UP = 0x4;
constexpr uint32_t VECTOR_X_IS_LEFT = 0x8;
constexpr uint32_t VECTOR_BACK_BRUSH = 0x10000000;

struct SORECTtag {
  int32_t x1;
  int32_t y1;
  int32_t x2;
  int32_t y2;
};
static_assert(sizeof(SORECTtag) == 16, "rectangle layout");

struct SOGROUPINFOtag {
  uint32_t flags;  // not read
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t transformCount;
};
static_assert(sizeof(SOGROUPINFOtag) == 24, "group info layout");

struct SOPATHINFOtag {
  uint32_t words[5];  // not read
  int32_t transformCount;
};
static_assert(sizeof(SOPATHINFOtag) == 24, "path info layout");

struct SOMARKERATPOINTtag {
  int32_t code;  // kind and style bits; negative: not scalable
  uint32_t words[8];  // not read
  int32_t x;
  int32_t y;
};
static_assert(sizeof(SOMARKERATPOINTtag) == 44, "marker at point layout");

struct SOTEXTATPOINTtag {
  int32_t x;
  int32_t y;
  uint32_t flags;  // TEXT_* below
};
static_assert(sizeof(SOTEXTATPOINTtag) == 12, "text at point layout");

struct SOCPTEXTATPOINTtag {
  uint32_t flags;
};
static_assert(sizeof(SOCPTEXTATPOINTtag) == 4, "text at current point layout");

struct SOTEXTATARCANGLEtag {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t angle;  // tenths of a degree
  uint32_t reserved;
  uint32_t flags;
};
static_assert(sizeof(SOTEXTATARCANGLEtag) == 28, "text at arc angle layout");

constexpr uint32_t TEXT_UPDATE_CP = 0x1;
constexpr uint32_t TEXT_HORZ_A = 0x2;
constexpr uint32_t TEXT_HORZ_B = 0x4;
constexpr uint32_t TEXT_VERT_A = 0x8;
constexpr uint32_t TEXT_VERT_B = 0x10;

struct SOFRAMEINFOtag {
  int32_t x1;  // two opposite corners
  int32_t y1;
  int32_t x2;
  int32_t y2;
  uint32_t flags;  // FRAME_* below
  uint32_t reserved;
  int32_t rotation;  // tenths of a degree
  SOPOINTtag refPoint;
  uint32_t storyId;
};
static_assert(sizeof(SOFRAMEINFOtag) == 40, "text frame info layout");

constexpr uint32_t FRAME_NO_WRAP = 0x4;
constexpr uint32_t FRAME_TOP = 0x10;
constexpr uint32_t FRAME_BOTTOM = 0x20;
constexpr uint32_t FRAME_MIDDLE = 0x40;
constexpr uint32_t FRAME_SEPARATE_STORY = 0x2000;

struct SOLOGFONTtag {
  int32_t height;  // logical units; the sign is dropped, 0 keeps the size
  uint32_t width;  // not read
  int32_t escapement;  // tenths of a degree
  uint32_t orientation;  // not read
  int32_t weight;        // 700 bold, 400 normal
  uint32_t italic;
  uint32_t underline;
  uint32_t strikeOut;
  uint32_t charSet;
  uint32_t outPrecision;   // not read
  uint32_t clipPrecision;  // not read
  uint32_t quality;        // not read
  uint32_t pitchAndFamily;  // the family in bits 4 to 7
  char faceName[32];        // NUL-terminated
};
static_assert(sizeof(SOLOGFONTtag) == 84, "logical font layout");

struct SOARCINFOtag {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t startAngle;  // tenths of a degree
  int32_t endAngle;
};
static_assert(sizeof(SOARCINFOtag) == 24, "arc info layout");

struct SOCPPIEANGLEtag {
  int32_t xRadius;
  int32_t yRadius;
  int32_t startAngle;  // tenths of a degree
  int32_t sweepAngle;
};
static_assert(sizeof(SOCPPIEANGLEtag) == 16, "pie at current point layout");
