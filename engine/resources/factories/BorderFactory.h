// Borders of up to four sides, and the one null border.
#pragma once
#include <cstdint>

#include "engine/resources/factories/ResourceServices.h"
#include "engine/resources/factories/SoDrawingRecords.h"

class BorderFactory : public ResourceFactory {
 public:
  explicit BorderFactory(ResourceServices &services);

  // Each side may be null; the offsets (twips) add to the padding.  Null
  // when no side draws a line and no spacing is given.  Not cached.
  NodeReference *createBorder(const SOBORDERtag *left, const SOBORDERtag *top, const SOBORDERtag *right,
                              const SOBORDERtag *bottom, int32_t leftOffset, int32_t topOffset,
                              int32_t rightOffset, int32_t bottomOffset);
  NodeReference *createBorder(const SORECTBORDERtag &border);
  // Null pens on all sides, zero padding and margin: made once.
  NodeReference *createNullBorder();

 private:
  NodeReference *nullBorder_ = nullptr;
};
