// Palettes of source colours.  Not cached.
#pragma once
#include <cstdint>

#include "engine/resources/factories/ResourceServices.h"

class PaletteFactory : public ResourceFactory {
 public:
  explicit PaletteFactory(ResourceServices &services);

  // entryCount entries; entry i takes colors[i] (bit 24 not looked at) and,
  // when alpha is given, alpha[i].  Entries past sourceCount stay empty.
  NodeReference *createPalette(const uint32_t *colors, const uint8_t *alpha, int32_t sourceCount,
                               int32_t entryCount);
};
