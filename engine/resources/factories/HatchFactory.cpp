#include "engine/resources/factories/HatchFactory.h"

#include "vocabulary/common/CommonElements.h"

HatchFactory::HatchFactory(ResourceServices &services) : ResourceFactory(services) {}

const EPredefinedHatchPattern *HatchFactory::getSOPattern(int32_t pattern) {
  typedef EPredefinedHatchPattern H;
  static const EPredefinedHatchPattern *const BY_PATTERN[] = {
      &H::LT_HORIZONTAL, &H::LT_VERTICAL,      &H::LT_DOWN_DIAGONAL, &H::LT_UP_DIAGONAL,
      &H::LT_GRID,       &H::LT_TRELLIS,       &H::DK_HORIZONTAL,    &H::DK_VERTICAL,
      &H::DK_DOWN_DIAGONAL, &H::DK_UP_DIAGONAL, &H::DK_GRID,         &H::DK_TRELLIS};
  const uint32_t code = static_cast<uint32_t>(pattern);
  if (code < 1 || code > 12) return nullptr;
  return BY_PATTERN[code - 1];
}

const EPredefinedHatchPattern *HatchFactory::getHatchStyle(int32_t style) {
  typedef EPredefinedHatchPattern H;
  static const EPredefinedHatchPattern *const BY_STYLE[] = {&H::LT_HORIZONTAL,    &H::LT_VERTICAL, &H::LT_UP_DIAGONAL,
                                                           &H::LT_DOWN_DIAGONAL, &H::LT_CROSS,    &H::LT_DIAG_CROSS};
  const uint32_t code = static_cast<uint32_t>(style);
  if (code > 5) return nullptr;
  return BY_STYLE[code];
}

NodeReference *HatchFactory::createPredefinedHatchPattern(const EPredefinedHatchPattern &pattern) {
  return createPredefinedResource<Hatch>(stack(), cache_, pattern);
}

NodeReference *HatchFactory::createPredefinedHatchPatternFromSOPattern(int32_t pattern) {
  const EPredefinedHatchPattern *p = getSOPattern(pattern);
  return p != nullptr ? createPredefinedHatchPattern(*p) : nullptr;
}

NodeReference *HatchFactory::createPredefinedHatchPatternFromHatchStyle(int32_t style) {
  const EPredefinedHatchPattern *p = getHatchStyle(style);
  return p != nullptr ? createPredefinedHatchPattern(*p) : nullptr;
}
