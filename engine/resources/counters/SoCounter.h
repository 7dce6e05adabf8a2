// The source filter's counter record, passed by address together with the
// counter code and level when a counter is created.
#pragma once
#include <cstdint>

struct SOCOUNTERtag {
  uint32_t flags;
  int32_t start;
  int32_t increment;
  int32_t frequency;
  int32_t minWidthTwips;
  // 0 means no indent of the counter's own.
  int32_t leftIndentTwips;
  // The counter-format tag that describes the number's layout.
  uint32_t counterFormatTagId;
  int32_t minGapTwips;
  uint32_t numberingStyle;
};
static_assert(sizeof(SOCOUNTERtag) == 36, "counter record layout");
