// Drawing markers.  Not cached.
#pragma once
#include <cstdint>

#include "engine/resources/factories/ResourceServices.h"
#include "types/Enumerations.h"

class MarkerFactory : public ResourceFactory {
 public:
  // Flag bits of a source marker code above its kind byte.
  static constexpr uint32_t UPSIDE_DOWN = 1u << 12;
  static constexpr uint32_t BOXED = 1u << 13;
  static constexpr uint32_t FILLED = 1u << 14;
  static constexpr uint32_t CIRCLED = 1u << 16;

  explicit MarkerFactory(ResourceServices &services);

  // Kind from the low byte (unknown kinds are CROSS), flags from the bits.
  NodeReference *createPredefinedMarker(uint32_t code);
  // A false flag leaves its attribute unset.
  NodeReference *createPredefinedMarker(const EPredefinedMarker &marker, bool boxed, bool circled, bool filled,
                                        bool upsideDown);

  static const EPredefinedMarker &getMarkerKind(uint32_t code);
};
