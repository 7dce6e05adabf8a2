// Content-stream records that the formatting state reads.  Like every record
// of the source filter they are native-endian 32-bit words, valid only for
// the duration of the call that hands them over.
#pragma once
#include <cstdint>

// A position on the page: origin bit sets and offsets, then what the frame
// translation reads (page selection and wrapping).
struct SOPAGEPOSITIONtag {
  uint32_t verticalOrigin;    // origin bits of the vertical position
  uint32_t horizontalOrigin;  // origin bits of the horizontal position
  int32_t horizontalOffset;   // twips
  int32_t verticalOffset;     // twips
  uint32_t flags;
  uint32_t startPage;
  uint32_t endPage;
  uint32_t wrapFlags;
};
static_assert(sizeof(SOPAGEPOSITIONtag) == 32, "page position record layout");

// The description of a style the source defines through a style tag.
// Words 0 and 6 are not interpreted; they travel with the style.
struct SOSTYLEINFOtag {
  uint32_t word0;
  uint32_t styleId;
  uint32_t styleKind;        // low 16 bits: 0 character, 1 paragraph, 4 list
  uint32_t predefinedIndex;  // 0 to 35
  uint32_t nameChangeItem;   // change item of the style's name string
  uint32_t basedOnStyleId;
  uint32_t word6;
};
static_assert(sizeof(SOSTYLEINFOtag) == 28, "style record layout");
