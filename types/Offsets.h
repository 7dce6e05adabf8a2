// Offsets from an origin of the page layout, and the four margins of a box.
#pragma once
#include <cstdint>

#include "types/Lengths.h"

struct PackedHorizontalOffset {
    uint32_t origin;  // EHorizontalOrigin value
    float value;
    uint32_t unit;  // ELinearUnits value
};
static_assert(sizeof(PackedHorizontalOffset) == 12, "packed horizontal offset layout");

// The vertical offset keeps its origin last.
struct PackedVerticalOffset {
    float value;
    uint32_t unit;    // ELinearUnits value
    uint32_t origin;  // EVerticalOrigin value
};
static_assert(sizeof(PackedVerticalOffset) == 12, "packed vertical offset layout");

struct PackedMargin {
    PackedPhysicalLength left;
    PackedPhysicalLength top;
    PackedPhysicalLength right;
    PackedPhysicalLength bottom;
};
static_assert(sizeof(PackedMargin) == 32, "packed margin layout");

class HorizontalOffset : public QuorlandocType {
public:
    HorizontalOffset() : m_origin(&EHorizontalOrigin::AUTO) {}
    HorizontalOffset(const EHorizontalOrigin &origin, const PhysicalLength &offset) : m_offset(offset), m_origin(&origin) {}
    HorizontalOffset(const HorizontalOffset &other) : QuorlandocType(), m_offset(other.m_offset), m_origin(other.m_origin) {}
    HorizontalOffset &operator=(const HorizontalOffset &other) { return setValue(other); }

    HorizontalOffset &setValue(const HorizontalOffset &other);
    const EHorizontalOrigin &getOrigin() const { return *m_origin; }
    const PhysicalLength &getOffset() const { return m_offset; }

    // "left-margin 12pt": the origin, a blank, the length.
    void toString(WString &out) const;
    bool equals(const HorizontalOffset &other) const;
    uint32_t hashCode() const;
    virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

private:
    PhysicalLength m_offset;
    const EHorizontalOrigin *m_origin;
};

class VerticalOffset : public QuorlandocType {
public:
    VerticalOffset() : m_origin(&EVerticalOrigin::AUTO) {}
    VerticalOffset(const EVerticalOrigin &origin, const PhysicalLength &offset) : m_offset(offset), m_origin(&origin) {}
    VerticalOffset(const VerticalOffset &other) : QuorlandocType(), m_offset(other.m_offset), m_origin(other.m_origin) {}
    VerticalOffset &operator=(const VerticalOffset &other) { return setValue(other); }

    VerticalOffset &setValue(const VerticalOffset &other);
    const EVerticalOrigin &getOrigin() const { return *m_origin; }
    const PhysicalLength &getOffset() const { return m_offset; }

    void toString(WString &out) const;
    bool equals(const VerticalOffset &other) const;
    uint32_t hashCode() const;
    virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

private:
    PhysicalLength m_offset;
    const EVerticalOrigin *m_origin;
};

class Margin : public QuorlandocType {
public:
    Margin() {}
    Margin(const PhysicalLength &left, const PhysicalLength &top, const PhysicalLength &right,
           const PhysicalLength &bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}
    Margin(const Margin &other) : QuorlandocType() { setValue(other); }
    Margin &operator=(const Margin &other) { return setValue(other); }

    Margin &setValue(const Margin &other);
    const PhysicalLength &getLeft() const { return m_left; }
    const PhysicalLength &getTop() const { return m_top; }
    const PhysicalLength &getRight() const { return m_right; }
    const PhysicalLength &getBottom() const { return m_bottom; }

    // Shortest box shorthand in the order top, right, bottom, left.
    void toString(WString &out) const;
    bool equals(const Margin &other) const;
    uint32_t hashCode() const;
    virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

private:
    PhysicalLength m_left;
    PhysicalLength m_top;
    PhysicalLength m_right;
    PhysicalLength m_bottom;
};

QUOR_API uint32_t SDquorlandoc_HorizontalOffsetFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_HorizontalOffsetToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out);
QUOR_API uint32_t SDquorlandoc_VerticalOffsetFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_VerticalOffsetToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out);
QUOR_API uint32_t SDquorlandoc_MarginFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_MarginToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out);
