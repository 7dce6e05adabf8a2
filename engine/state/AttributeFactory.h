// Turns the raw numbers of the content stream (twips, packed colours, the
// origin bit sets of page positions) into attribute values.  Static only;
// every result is a new value for the caller.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/state/SoFormatRecords.h"
#include "types/Colors.h"
#include "types/Enumerations.h"
#include "types/Lengths.h"
#include "types/Offsets.h"

class AttributeFactory {
 public:
  // Source colours are 0x00BBGGRR; bit 24 makes the low 16 bits a palette
  // index.
  static std::unique_ptr<ColorValue> createColorValue(uint32_t colour);
  // Twips as inches: every twip length that becomes an attribute goes here.
  static PhysicalLength getPhysicalLength(int32_t twips);
  // The four lengths in the order given (left, top, right, bottom).
  static Margin createMargin(int32_t left, int32_t top, int32_t right, int32_t bottom);
  static HorizontalOffset createHorizontalOffset(int32_t twips, const EHorizontalOrigin &origin);

  // The parts of a page position.  Null origins: the bits name none, and
  // the caller sets no origin.  The offsets stay in twips.
  static const EHorizontalOrigin *createHorizontalOrigin(const SOPAGEPOSITIONtag &position);
  static const EVerticalOrigin *createVerticalOrigin(const SOPAGEPOSITIONtag &position);
  static PhysicalLength createHorizontalOffset(const SOPAGEPOSITIONtag &position);
  static PhysicalLength createVerticalOffset(const SOPAGEPOSITIONtag &position);

  static const EHorizontalOrigin *getHorizontalOrigin(uint32_t bits);
  static const EVerticalOrigin *getVerticalOrigin(uint32_t bits);

 private:
  AttributeFactory() = delete;
};
