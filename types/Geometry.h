// Points, sizes, rectangles and positions.
#pragma once
#include <cstdint>

#include "platform/xo.h"
#include "types/Lengths.h"
#include "types/QuorlandocType.h"
#include "util/Export.h"
#include "util/WString.h"

class EHorizontalOrigin;
class EVerticalOrigin;
class SpreadsheetCellReference;

// Packed forms.
struct PackedLogicalPoint {
  float x;
  float y;
};
static_assert(sizeof(PackedLogicalPoint) == 8, "packed point is 8 bytes");

struct PackedLogicalSize {
  float width;
  float height;
};
static_assert(sizeof(PackedLogicalSize) == 8, "packed logical size is 8 bytes");

struct PackedLogicalRectangle {
  float left;
  float top;
  float right;
  float bottom;
};
static_assert(sizeof(PackedLogicalRectangle) == 16, "packed logical rectangle is 16 bytes");

struct PackedPhysicalSize {
  PackedPhysicalLength width;
  PackedPhysicalLength height;
};
static_assert(sizeof(PackedPhysicalSize) == 16, "packed physical size is 16 bytes");

struct PackedPhysicalRectangle {
  PackedPhysicalLength left;
  PackedPhysicalLength top;
  PackedPhysicalLength right;
  PackedPhysicalLength bottom;
};
static_assert(sizeof(PackedPhysicalRectangle) == 32, "packed physical rectangle is 32 bytes");

class LogicalPoint : public QuorlandocType {
 public:
  LogicalPoint() : x(0), y(0) {}
  LogicalPoint(float x, float y) : x(x), y(y) {}
  LogicalPoint(const LogicalPoint &other) : QuorlandocType(), x(other.x), y(other.y) {}
  ~LogicalPoint() override {}
  LogicalPoint &operator=(const LogicalPoint &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  LogicalPoint &setValue(const LogicalPoint &other) {
    x = other.x;
    y = other.y;
    return *this;
  }
  float getX() const { return x; }
  float getY() const { return y; }
  void toString(WString &out) const;
  bool equals(const LogicalPoint &other) const;
  uint32_t hashCode() const;

 private:
  float x;
  float y;
};

class LogicalSize : public QuorlandocType {
 public:
  LogicalSize(float width, float height) : width(width), height(height) {}
  LogicalSize(const LogicalSize &other) : QuorlandocType(), width(other.width), height(other.height) {}
  ~LogicalSize() override {}
  LogicalSize &operator=(const LogicalSize &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  LogicalSize &setValue(const LogicalSize &other) {
    width = other.width;
    height = other.height;
    return *this;
  }
  float getWidth() const { return width; }
  float getHeight() const { return height; }
  void toString(WString &out) const;
  bool equals(const LogicalSize &other) const;
  uint32_t hashCode() const;

 private:
  float width;
  float height;
};

class LogicalRectangle : public QuorlandocType {
 public:
  LogicalRectangle() : left(0), top(0), right(0), bottom(0) {}
  LogicalRectangle(float left, float top, float right, float bottom)
      : left(left), top(top), right(right), bottom(bottom) {}
  LogicalRectangle(const LogicalRectangle &other)
      : QuorlandocType(), left(other.left), top(other.top), right(other.right), bottom(other.bottom) {}
  ~LogicalRectangle() override {}
  LogicalRectangle &operator=(const LogicalRectangle &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  LogicalRectangle &setValue(const LogicalRectangle &other);
  float getLeft() const { return left; }
  float getTop() const { return top; }
  float getRight() const { return right; }
  float getBottom() const { return bottom; }
  void toString(WString &out) const;
  bool equals(const LogicalRectangle &other) const;
  uint32_t hashCode() const;

 private:
  float left;
  float top;
  float right;
  float bottom;
};

class PhysicalSize : public QuorlandocType {
 public:
  PhysicalSize(const PhysicalLength &width, const PhysicalLength &height) : width(width), height(height) {}
  PhysicalSize(const PhysicalSize &other) : QuorlandocType(), width(other.width), height(other.height) {}
  ~PhysicalSize() override {}
  PhysicalSize &operator=(const PhysicalSize &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  PhysicalSize &setValue(const PhysicalSize &other);
  const PhysicalLength &getWidth() const { return width; }
  const PhysicalLength &getHeight() const { return height; }
  void toString(WString &out) const;
  bool equals(const PhysicalSize &other) const;
  uint32_t hashCode() const;

 private:
  PhysicalLength width;
  PhysicalLength height;
};

class PhysicalRectangle : public QuorlandocType {
 public:
  PhysicalRectangle() {}
  PhysicalRectangle(const PhysicalLength &left, const PhysicalLength &top, const PhysicalLength &right,
                    const PhysicalLength &bottom)
      : left(left), top(top), right(right), bottom(bottom) {}
  PhysicalRectangle(const PhysicalRectangle &other)
      : QuorlandocType(), left(other.left), top(other.top), right(other.right), bottom(other.bottom) {}
  ~PhysicalRectangle() override {}
  PhysicalRectangle &operator=(const PhysicalRectangle &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  PhysicalRectangle &setValue(const PhysicalRectangle &other);
  const PhysicalLength &getLeft() const { return left; }
  const PhysicalLength &getTop() const { return top; }
  const PhysicalLength &getRight() const { return right; }
  const PhysicalLength &getBottom() const { return bottom; }
  void toString(WString &out) const;
  bool equals(const PhysicalRectangle &other) const;
  uint32_t hashCode() const;

 private:
  PhysicalLength left;
  PhysicalLength top;
  PhysicalLength right;
  PhysicalLength bottom;
};

// A place relative to a page origin, a spreadsheet cell or a drawing point.
// Only the parts of its kind are present; the others are null.
class Position : public QuorlandocType {
 public:
  // Kinds, compared by pointer.
  static const char *const PAGE_ORIGIN;
  static const char *const CELL_ORIGIN;
  static const char *const DRAW_ORIGIN;

  Position(const EHorizontalOrigin &horizontalOrigin, const EVerticalOrigin &verticalOrigin,
           const PhysicalLength &horizontalOffset, const PhysicalLength &verticalOffset);
  Position(const SpreadsheetCellReference &cell, const PhysicalLength &horizontalOffset,
           const PhysicalLength &verticalOffset);
  Position(const LogicalPoint &point, float horizontalOffset, float verticalOffset);
  Position(const Position &other);
  ~Position() override;
  Position &operator=(const Position &other) { return setValue(other); }

  Position &setValue(const Position &other);
  const char *getType() const { return kind; }
  const EHorizontalOrigin *getHorizontalOrigin() const { return horizontalOrigin; }
  const EVerticalOrigin *getVerticalOrigin() const { return verticalOrigin; }
  const SpreadsheetCellReference *getCellOrigin() const { return cellOrigin; }
  const LogicalPoint *getDrawOrigin() const { return drawOrigin; }
  const PhysicalLength *getHorizontalOffset() const { return horizontalOffset; }
  const PhysicalLength *getVerticalOffset() const { return verticalOffset; }
  float getHorizontalLogicalOffset() const { return horizontalLogicalOffset; }
  float getVerticalLogicalOffset() const { return verticalLogicalOffset; }

  void toString(WString &out) const;
  bool equals(const Position &other) const;
  uint32_t hashCode() const;

 private:
  void release();

  const char *kind;
  const EHorizontalOrigin *horizontalOrigin;
  const EVerticalOrigin *verticalOrigin;
  SpreadsheetCellReference *cellOrigin;
  LogicalPoint *drawOrigin;
  PhysicalLength *horizontalOffset;
  PhysicalLength *verticalOffset;
  float horizontalLogicalOffset;
  float verticalLogicalOffset;
};

class PositionRect : public QuorlandocType {
 public:
  PositionRect(const Position &a, const Position &b) : a(a), b(b) {}
  PositionRect(const PositionRect &other) : QuorlandocType(), a(other.a), b(other.b) {}
  ~PositionRect() override {}
  PositionRect &operator=(const PositionRect &other) { return setValue(other); }

  PositionRect &setValue(const PositionRect &other) {
    a.setValue(other.a);
    b.setValue(other.b);
    return *this;
  }
  const Position &getPositionA() const { return a; }
  const Position &getPositionB() const { return b; }
  void toString(WString &out) const;
  bool equals(const PositionRect &other) const;
  uint32_t hashCode() const;

 private:
  Position a;
  Position b;
};

QUOR_API uint32_t SDquorlandoc_LogicalPointFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_LogicalPointToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out);
QUOR_API uint32_t SDquorlandoc_LogicalRectangleFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_LogicalRectangleToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out);
QUOR_API uint32_t SDquorlandoc_PhysicalRectangleFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_PhysicalRectangleToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out);
