// Hatches, once per pattern, and the source's two hatch numberings.
#pragma once
#include <cstdint>

#include "engine/resources/factories/PredefinedResource.h"
#include "engine/resources/factories/ResourceServices.h"
#include "types/Enumerations.h"

class HatchFactory : public ResourceFactory {
 public:
  explicit HatchFactory(ResourceServices &services);

  NodeReference *createPredefinedHatchPattern(const EPredefinedHatchPattern &pattern);
  // Shading patterns 1-12; null for 0, 13 (handled as brushes) and the rest.
  NodeReference *createPredefinedHatchPatternFromSOPattern(int32_t pattern);
  // Logical-brush hatch styles 0-5; null for the rest.
  NodeReference *createPredefinedHatchPatternFromHatchStyle(int32_t style);

  static const EPredefinedHatchPattern *getSOPattern(int32_t pattern);
  static const EPredefinedHatchPattern *getHatchStyle(int32_t style);

 private:
  PredefinedResourceMap<EPredefinedHatchPattern> cache_;
};
