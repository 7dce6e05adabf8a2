// Drawing records of the content stream that the resource factories read.
// Like every record of the source filter they are native-endian 32-bit
// words, handed over by address and valid only for the duration of the call.
#pragma once
#include <cstdint>

// A logical pen.  The third word is not read but takes part in the pen
// cache's key.
struct SOLOGPENtag {
  uint32_t style;  // line style code
  int32_t width;   // twips; the sign is dropped
  uint32_t reserved;
  uint32_t color;  // source colour of the pen's solid brush
};
static_assert(sizeof(SOLOGPENtag) == 16, "logical pen record layout");

// A logical brush.
struct SOLOGBRUSHtag {
  uint32_t style;  // 0 solid, 2 hatched, 6 gradient, 8 pattern; 1, 3, 4, 5, 7 null
  uint32_t color;
  uint32_t hatch;  // hatch style (2), gradient id (6) or vector-save tag id (8)
};
static_assert(sizeof(SOLOGBRUSHtag) == 12, "logical brush record layout");

// One side of a border.
struct SOBORDERtag {
  int32_t width;  // twips; 0 draws no line
  uint32_t color;
  uint32_t flags;         // line style code, plus the priority bit
  int32_t innerSpacing;   // twips, adds to the border's padding
  int32_t outerSpacing;   // twips, the border's margin on this side
};
static_assert(sizeof(SOBORDERtag) == 20, "border side record layout");

// The priority bit of a border side's style word.
constexpr uint32_t SO_BORDER_PRIORITY = 0x40;

// A shading: a hatch pattern or, for pattern 13, a blend of two colours.
struct SOSHADEtag {
  int32_t pattern;  // 0 none, 1-12 hatches, 13 solid blend
  int32_t level;    // weight of the fore colour, 0-255
  uint32_t foreColor;  // 0xFFFFFFFF none
  uint32_t backColor;  // 0xFFFFFFFF none
};
static_assert(sizeof(SOSHADEtag) == 16, "shading record layout");

// The four sides of a rectangle border, in the order the source stores them.
struct SORECTBORDERtag {
  SOBORDERtag top;
  SOBORDERtag left;
  SOBORDERtag bottom;
  SOBORDERtag right;
};
static_assert(sizeof(SORECTBORDERtag) == 80, "rectangle border record layout");

// A gradient definition, kept by the content intake under its id.
struct SOGRADIENTtag {
  uint32_t kind;    // bits 0-15: 0 linear, 1 radial, 2 rectangular; bit 31 swaps the colours
  int32_t focusX;   // percent
  int32_t focusY;   // percent
  int32_t angle;    // tenths of a degree
  int32_t steps;    // 0 or less: not given
};
static_assert(sizeof(SOGRADIENTtag) == 20, "gradient record layout");

// The source's colour that stands for no colour at all.
constexpr uint32_t SO_NO_COLOR = 0xFFFFFFFFu;
