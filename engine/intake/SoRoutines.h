// The routine table the engine installs into the source filter.
#pragma once
#include <cstdint>

#include "platform/filter.h"

constexpr uint32_t SO_ROUTINE_ROWS = 120;

struct SoRoutineRow {
  int16_t id;          // 1 to 118; 0 for the two closing rows
  SOROUTINE routine;   // null in the closing rows
  const char *name;
};

extern const SoRoutineRow SO_ROUTINE_TABLE[SO_ROUTINE_ROWS];
