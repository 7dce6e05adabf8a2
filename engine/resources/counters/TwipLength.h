// Source lengths come in twips; attributes carry them in inches.
#pragma once
#include <cstdint>

#include "types/Lengths.h"

namespace counters {

inline PhysicalLength inchesFromTwips(int32_t twips) {
  PhysicalLength length(static_cast<float>(twips), ELinearUnits::TWIPS);
  length.convert(ELinearUnits::INCHES);
  return length;
}

}  // namespace counters
