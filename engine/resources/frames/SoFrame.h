// Frame records of the content stream: the frame's location by document
// kind, its size, border and background.  Native-endian 32-bit words, valid
// only for the duration of the call that hands them over.
#pragma once
#include <cstdint>

#include "engine/resources/factories/SoDrawingRecords.h"
#include "engine/state/SoFormatRecords.h"

// A corner of a spreadsheet frame.
struct SOSSPOSITIONtag {
  uint32_t word0;
  uint32_t column;
  uint32_t row;
  int32_t xOffset;  // twips
  int32_t yOffset;  // twips
  uint32_t reserved[3];
};
static_assert(sizeof(SOSSPOSITIONtag) == 32, "spreadsheet position record layout");

// The position of a drawing frame, in logical units.
struct SOVPOSITIONtag {
  int32_t x;
  int32_t y;
  int32_t rotation;  // tenths of a degree; 0: none
  int32_t refX;
  int32_t refY;
};
static_assert(sizeof(SOVPOSITIONtag) == 20, "drawing position record layout");

// Where a frame sits; which of the three records applies follows the kind
// of document being read.
struct SOLOCATIONtag {
  uint32_t word0;
  union {
    SOPAGEPOSITIONtag page;
    struct {
      SOSSPOSITIONtag topLeft;
      SOSSPOSITIONtag bottomRight;
    } cells;
    SOVPOSITIONtag drawing;
  };
};
static_assert(sizeof(SOLOCATIONtag) == 68, "location record layout");

// Frame record flags.
constexpr uint32_t SO_FRAME_BACKGROUND_MODE_2 = 0x1;
constexpr uint32_t SO_FRAME_NO_WIDTH = 0x2;
constexpr uint32_t SO_FRAME_NO_HEIGHT = 0x4;

struct SOFRAMEtag {
  uint32_t word0;
  SOLOCATIONtag location;
  uint32_t flags;
  int32_t width;   // 0: not given
  int32_t height;  // 0: not given
  int32_t horizontalPadding;
  int32_t verticalPadding;
  SORECTBORDERtag border;
  int32_t cornerRadius;  // twips; below 1: none
  SOLOGBRUSHtag background;
};
static_assert(sizeof(SOFRAMEtag) == 188, "frame record layout");

struct SOFRAME_EXtag {
  uint32_t word0;
  SOLOCATIONtag location;
  uint32_t flags;
  int32_t width;
  int32_t height;
  int32_t padding[4];
  SORECTBORDERtag border;
  int32_t cornerRadius;
  SOLOGBRUSHtag background;
  int32_t rotation;  // tenths of a degree; 0: none
  uint32_t zOrder;   // bit 31 is not part of the value
};
static_assert(sizeof(SOFRAME_EXtag) == 204, "extended frame record layout");
