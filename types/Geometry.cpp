#include "types/Geometry.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "types/CellValues.h"
#include "types/Enumerations.h"
#include "util/Tokenizer.h"

const char *const Position::PAGE_ORIGIN = "page";
const char *const Position::CELL_ORIGIN = "cell";
const char *const Position::DRAW_ORIGIN = "draw";

namespace {

void appendNumber(WString &out, float value) { QuorlandocType::formatNumber(value, nullptr, 4, out); }

uint32_t floatHash(float value) { return QuorlandocType::scaledHash(value); }

PackedPhysicalLength packLength(const PhysicalLength &length) { return length.pack(); }

// Each length's text, blank-separated.
void appendLengths(WString &out, std::initializer_list<const PhysicalLength *> lengths) {
  bool first = true;
  for (const PhysicalLength *length : lengths) {
    if (!first) out.append(' ');
    first = false;
    length->toString(out);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// LogicalPoint, LogicalSize, LogicalRectangle

void LogicalPoint::toString(WString &out) const {
  appendNumber(out, x);
  out.append(' ');
  appendNumber(out, y);
}

bool LogicalPoint::equals(const LogicalPoint &other) const {
  return &other == this || (x == other.x && y == other.y);
}

uint32_t LogicalPoint::hashCode() const { return floatHash(x) ^ floatHash(y); }

uint32_t LogicalPoint::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackedLogicalPoint packed{x, y};
  return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

void LogicalSize::toString(WString &out) const {
  appendNumber(out, width);
  out.append(' ');
  appendNumber(out, height);
}

bool LogicalSize::equals(const LogicalSize &other) const {
  return &other == this || (width == other.width && height == other.height);
}

uint32_t LogicalSize::hashCode() const { return floatHash(width) ^ floatHash(height); }

uint32_t LogicalSize::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackedLogicalSize packed{width, height};
  return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

LogicalRectangle &LogicalRectangle::setValue(const LogicalRectangle &other) {
  left = other.left;
  top = other.top;
  right = other.right;
  bottom = other.bottom;
  return *this;
}

void LogicalRectangle::toString(WString &out) const {
  appendNumber(out, left);
  out.append(' ');
  appendNumber(out, top);
  out.append(' ');
  appendNumber(out, right);
  out.append(' ');
  appendNumber(out, bottom);
}

bool LogicalRectangle::equals(const LogicalRectangle &other) const {
  return &other == this ||
         (left == other.left && top == other.top && right == other.right && bottom == other.bottom);
}

uint32_t LogicalRectangle::hashCode() const {
  return floatHash(left) ^ floatHash(top) ^ floatHash(right) ^ floatHash(bottom);
}

uint32_t LogicalRectangle::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackedLogicalRectangle packed{left, top, right, bottom};
  return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

// ---------------------------------------------------------------------------
// PhysicalSize, PhysicalRectangle

PhysicalSize &PhysicalSize::setValue(const PhysicalSize &other) {
  width.setValue(other.width);
  height.setValue(other.height);
  return *this;
}

void PhysicalSize::toString(WString &out) const { appendLengths(out, {&width, &height}); }

bool PhysicalSize::equals(const PhysicalSize &other) const {
  return &other == this || (width.equals(other.width) && height.equals(other.height));
}

uint32_t PhysicalSize::hashCode() const { return width.hashCode() ^ height.hashCode(); }

uint32_t PhysicalSize::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackedPhysicalSize packed{packLength(width), packLength(height)};
  return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

PhysicalRectangle &PhysicalRectangle::setValue(const PhysicalRectangle &other) {
  left.setValue(other.left);
  top.setValue(other.top);
  right.setValue(other.right);
  bottom.setValue(other.bottom);
  return *this;
}

void PhysicalRectangle::toString(WString &out) const { appendLengths(out, {&left, &top, &right, &bottom}); }

bool PhysicalRectangle::equals(const PhysicalRectangle &other) const {
  return &other == this || (left.equals(other.left) && top.equals(other.top) && right.equals(other.right) &&
                            bottom.equals(other.bottom));
}

uint32_t PhysicalRectangle::hashCode() const {
  return left.hashCode() ^ top.hashCode() ^ right.hashCode() ^ bottom.hashCode();
}

uint32_t PhysicalRectangle::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackedPhysicalRectangle packed{packLength(left), packLength(top), packLength(right), packLength(bottom)};
  return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

// ---------------------------------------------------------------------------
// Position, PositionRect

Position::Position(const EHorizontalOrigin &h, const EVerticalOrigin &v, const PhysicalLength &hOffset,
                   const PhysicalLength &vOffset)
    : kind(PAGE_ORIGIN),
      horizontalOrigin(&h),
      verticalOrigin(&v),
      cellOrigin(nullptr),
      drawOrigin(nullptr),
      horizontalOffset(new PhysicalLength(hOffset)),
      verticalOffset(new PhysicalLength(vOffset)),
      horizontalLogicalOffset(0),
      verticalLogicalOffset(0) {}

Position::Position(const SpreadsheetCellReference &cell, const PhysicalLength &hOffset,
                   const PhysicalLength &vOffset)
    : kind(CELL_ORIGIN),
      horizontalOrigin(nullptr),
      verticalOrigin(nullptr),
      cellOrigin(new SpreadsheetCellReference(cell)),
      drawOrigin(nullptr),
      horizontalOffset(new PhysicalLength(hOffset)),
      verticalOffset(new PhysicalLength(vOffset)),
      horizontalLogicalOffset(0),
      verticalLogicalOffset(0) {}

Position::Position(const LogicalPoint &point, float hOffset, float vOffset)
    : kind(DRAW_ORIGIN),
      horizontalOrigin(nullptr),
      verticalOrigin(nullptr),
      cellOrigin(nullptr),
      drawOrigin(new LogicalPoint(point)),
      horizontalOffset(nullptr),
      verticalOffset(nullptr),
      horizontalLogicalOffset(hOffset),
      verticalLogicalOffset(vOffset) {}

Position::Position(const Position &other)
    : QuorlandocType(),
      kind(other.kind),
      horizontalOrigin(nullptr),
      verticalOrigin(nullptr),
      cellOrigin(nullptr),
      drawOrigin(nullptr),
      horizontalOffset(nullptr),
      verticalOffset(nullptr),
      horizontalLogicalOffset(0),
      verticalLogicalOffset(0) {
  setValue(other);
}

Position::~Position() { release(); }

void Position::release() {
  delete cellOrigin;
  delete drawOrigin;
  delete horizontalOffset;
  delete verticalOffset;
  cellOrigin = nullptr;
  drawOrigin = nullptr;
  horizontalOffset = nullptr;
  verticalOffset = nullptr;
}

Position &Position::setValue(const Position &other) {
  if (&other == this) return *this;
  release();
  kind = other.kind;
  horizontalOrigin = other.horizontalOrigin;
  verticalOrigin = other.verticalOrigin;
  if (other.cellOrigin) cellOrigin = new SpreadsheetCellReference(*other.cellOrigin);
  if (other.drawOrigin) drawOrigin = new LogicalPoint(*other.drawOrigin);
  if (other.horizontalOffset) horizontalOffset = new PhysicalLength(*other.horizontalOffset);
  if (other.verticalOffset) verticalOffset = new PhysicalLength(*other.verticalOffset);
  horizontalLogicalOffset = other.horizontalLogicalOffset;
  verticalLogicalOffset = other.verticalLogicalOffset;
  return *this;
}

void Position::toString(WString &out) const {
  out.append(kind);
  out.append('(');
  if (kind == PAGE_ORIGIN) {
    out.append(horizontalOrigin->getName());
    out.append(' ');
    out.append(verticalOrigin->getName());
    out.append(' ');
    appendLengths(out, {horizontalOffset, verticalOffset});
  } else if (kind == CELL_ORIGIN) {
    cellOrigin->toString(out);
    out.append(' ');
    appendLengths(out, {horizontalOffset, verticalOffset});
  } else {
    drawOrigin->toString(out);
    out.append(' ');
    appendNumber(out, horizontalLogicalOffset);
    out.append(' ');
    appendNumber(out, verticalLogicalOffset);
  }
  out.append(')');
}

bool Position::equals(const Position &other) const {
  if (&other == this) return true;
  if (other.kind != kind) return false;
  if (kind == PAGE_ORIGIN)
    return horizontalOrigin == other.horizontalOrigin && verticalOrigin == other.verticalOrigin &&
           horizontalOffset->equals(*other.horizontalOffset) && verticalOffset->equals(*other.verticalOffset);
  if (kind == CELL_ORIGIN)
    return cellOrigin->equals(*other.cellOrigin) && horizontalOffset->equals(*other.horizontalOffset) &&
           verticalOffset->equals(*other.verticalOffset);
  return drawOrigin->equals(*other.drawOrigin) && horizontalLogicalOffset == other.horizontalLogicalOffset &&
         verticalLogicalOffset == other.verticalLogicalOffset;
}

uint32_t Position::hashCode() const {
  if (kind == PAGE_ORIGIN)
    return horizontalOrigin->getValue() ^ verticalOrigin->getValue() ^ horizontalOffset->hashCode() ^
           verticalOffset->hashCode();
  if (kind == CELL_ORIGIN)
    return cellOrigin->hashCode() ^ horizontalOffset->hashCode() ^ verticalOffset->hashCode();
  return drawOrigin->hashCode() ^ floatHash(horizontalLogicalOffset) ^ floatHash(verticalLogicalOffset);
}

void PositionRect::toString(WString &out) const {
  a.toString(out);
  out.append(' ');
  b.toString(out);
}

bool PositionRect::equals(const PositionRect &other) const {
  return &other == this || (a.equals(other.a) && b.equals(other.b));
}

uint32_t PositionRect::hashCode() const { return a.hashCode() ^ b.hashCode(); }

// ---------------------------------------------------------------------------
// Converters

// A point (the centre a frame or a drawn text turns about) is written as
// toString gives it, x and y separated by a blank, and read back from it,
// the form each point of a point list has; without a text form a rotated
// frame could not be written.
QUOR_API uint32_t SDquorlandoc_LogicalPointFromString(const wchar16 *text, SDSIZEDVALUEtag *out) {
  return sdConvert([&]() -> uint32_t {
    if (out->size < sizeof(PackedLogicalPoint)) return SD_TOO_SMALL;
    WAttributeTokenizer tokens{WString(text)};
    PackedLogicalPoint p;
    for (float *coordinate : {&p.x, &p.y}) {
      if (!tokens.hasMoreTokens()) return SD_BAD_TOKEN;
      if (!QuorlandocType::readFloat(tokens.nextToken(), *coordinate)) return SD_BAD_TOKEN;
    }
    std::memcpy(out->data, &p, sizeof p);
    out->size = sizeof p;
    return SD_OK;
  });
}

QUOR_API uint32_t SDquorlandoc_LogicalPointToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out) {
  return sdConvert([&]() -> uint32_t {
    PackedLogicalPoint p;
    if (in->size < sizeof p) return SD_BAD_SHAPE;
    std::memcpy(&p, in->data, sizeof p);
    WString text;
    LogicalPoint(p.x, p.y).toString(text);
    return QuorlandocType::putText(text, out);
  });
}

QUOR_API uint32_t SDquorlandoc_LogicalRectangleFromString(const wchar16 *text, SDSIZEDVALUEtag *out) {
  return sdConvert([&]() -> uint32_t {
    if (out->size < sizeof(PackedLogicalRectangle)) return SD_TOO_SMALL;
    out->size = sizeof(PackedLogicalRectangle);
    WAttributeTokenizer tokens{WString(text)};
    uint8_t *bytes = static_cast<uint8_t *>(out->data);
    for (size_t i = 0; i < 4; ++i) {
      if (!tokens.hasMoreTokens()) return SD_BAD_TOKEN;
      float value = 0.0f;
      if (!QuorlandocType::readFloat(tokens.nextToken(), value)) return SD_BAD_TOKEN;
      std::memcpy(bytes + i * sizeof value, &value, sizeof value);
    }
    return SD_OK;
  });
}

QUOR_API uint32_t SDquorlandoc_LogicalRectangleToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out) {
  return sdConvert([&]() -> uint32_t {
    PackedLogicalRectangle packed;
    std::memcpy(&packed, in->data, sizeof packed);
    WString text;
    LogicalRectangle(packed.left, packed.top, packed.right, packed.bottom).toString(text);
    return QuorlandocType::putText(text, out);
  });
}

QUOR_API uint32_t SDquorlandoc_PhysicalRectangleFromString(const wchar16 *text, SDSIZEDVALUEtag *out) {
  return sdConvert([&]() -> uint32_t {
    if (out->size < sizeof(PackedPhysicalRectangle)) return SD_TOO_SMALL;
    out->size = sizeof(PackedPhysicalRectangle);
    WAttributeTokenizer tokens{WString(text)};
    uint8_t *bytes = static_cast<uint8_t *>(out->data);
    for (size_t i = 0; i < 4; ++i) {
      uint8_t *side = bytes + i * sizeof(PackedPhysicalLength);
      float value = 0.0f;
      if (!QuorlandocType::readFloat(tokens.nextToken(), value)) return SD_BAD_TOKEN;
      std::memcpy(side + offsetof(PackedPhysicalLength, value), &value, sizeof value);
      uint32_t unit = 0;
      uint32_t status = SDquorlandoc_ELinearUnitsFromString(tokens.nextToken().value(), &unit);
      if (status != SD_OK) return status;
      std::memcpy(side + offsetof(PackedPhysicalLength, unit), &unit, sizeof unit);
    }
    return SD_OK;
  });
}

QUOR_API uint32_t SDquorlandoc_PhysicalRectangleToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out) {
  return sdConvert([&]() -> uint32_t {
    PackedPhysicalRectangle packed;
    std::memcpy(&packed, in->data, sizeof packed);
    WString text;
    for (const PackedPhysicalLength &side : {packed.left, packed.top, packed.right, packed.bottom}) {
      PhysicalLength length;
      if (!PhysicalLength::unpack(side, length)) return SD_NOT_FOUND;
      if (text.length() > 0) text.append(' ');
      length.toString(text);
    }
    return QuorlandocType::putText(text, out);
  });
}
