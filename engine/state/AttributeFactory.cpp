#include "engine/state/AttributeFactory.h"

namespace {

// Source origin bits.
constexpr uint32_t NEAR_EDGE = 0x1;  // left or top; wins over the far edge
constexpr uint32_t CURRENT = 0x2;
constexpr uint32_t FAR_EDGE = 0x4;   // right or bottom
constexpr uint32_t GUTTER = 0x10;
constexpr uint32_t MARGIN = 0x20;
constexpr uint32_t FRAME = 0x40;
constexpr uint32_t CENTER = 0x80;
constexpr uint32_t PAGE = 0x200;  // horizontal only

template <class Origin>
const Origin *edge(uint32_t bits, const Origin &nearEdge, const Origin &farEdge) {
  if (bits & NEAR_EDGE) return &nearEdge;
  if (bits & FAR_EDGE) return &farEdge;
  return nullptr;
}

// Offsets of a page position keep the source's unit; 0 is the default length.
PhysicalLength twipsLength(int32_t twips) {
  if (twips == 0) return PhysicalLength();
  return PhysicalLength(static_cast<float>(twips), ELinearUnits::TWIPS);
}

}  // namespace

std::unique_ptr<ColorValue> AttributeFactory::createColorValue(uint32_t colour) {
  if (colour & 0x01000000u) return std::unique_ptr<ColorValue>(new PaletteColor(static_cast<uint16_t>(colour)));
  return std::unique_ptr<ColorValue>(new RGBColor24(static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                                    static_cast<uint8_t>(colour >> 16)));
}

PhysicalLength AttributeFactory::getPhysicalLength(int32_t twips) {
  PhysicalLength length(static_cast<float>(twips), ELinearUnits::TWIPS);
  length.convert(ELinearUnits::INCHES);
  return length;
}

Margin AttributeFactory::createMargin(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Margin(getPhysicalLength(left), getPhysicalLength(top), getPhysicalLength(right), getPhysicalLength(bottom));
}

HorizontalOffset AttributeFactory::createHorizontalOffset(int32_t twips, const EHorizontalOrigin &origin) {
  return HorizontalOffset(origin, getPhysicalLength(twips));
}

const EHorizontalOrigin *AttributeFactory::createHorizontalOrigin(const SOPAGEPOSITIONtag &position) {
  return getHorizontalOrigin(position.horizontalOrigin);
}

const EVerticalOrigin *AttributeFactory::createVerticalOrigin(const SOPAGEPOSITIONtag &position) {
  return getVerticalOrigin(position.verticalOrigin);
}

PhysicalLength AttributeFactory::createHorizontalOffset(const SOPAGEPOSITIONtag &position) {
  return twipsLength(position.horizontalOffset);
}

PhysicalLength AttributeFactory::createVerticalOffset(const SOPAGEPOSITIONtag &position) {
  return twipsLength(position.verticalOffset);
}

const EHorizontalOrigin *AttributeFactory::getHorizontalOrigin(uint32_t bits) {
  typedef EHorizontalOrigin H;
  if (bits == 0) return nullptr;
  if (bits & CURRENT) return &H::CURRENT;
  if (bits & GUTTER) return edge(bits, H::LEFT_GUTTER, H::RIGHT_GUTTER);
  if (bits & MARGIN) return edge(bits, H::LEFT_MARGIN, H::RIGHT_MARGIN);
  if (bits & FRAME) return edge(bits, H::FRAME_LEFT, H::FRAME_RIGHT);
  if (bits & PAGE) return edge(bits, H::PAGE_LEFT, H::PAGE_RIGHT);
  if (const H *found = edge(bits, H::PAGE_LEFT, H::PAGE_RIGHT)) return found;
  return (bits & CENTER) ? &H::PAGE_CENTER : nullptr;
}

const EVerticalOrigin *AttributeFactory::getVerticalOrigin(uint32_t bits) {
  typedef EVerticalOrigin V;
  if (bits == 0) return nullptr;
  if (bits & CURRENT) return &V::BASELINE;
  if (bits & GUTTER) return edge(bits, V::TOP_GUTTER, V::BOTTOM_GUTTER);
  if (bits & MARGIN) return edge(bits, V::TOP_MARGIN, V::BOTTOM_MARGIN);
  if (bits & FRAME) return edge(bits, V::FRAME_TOP, V::FRAME_BOTTOM);
  if (const V *found = edge(bits, V::PAGE_TOP, V::PAGE_BOTTOM)) return found;
  return (bits & CENTER) ? &V::PAGE_CENTER : nullptr;
}
