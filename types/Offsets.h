// Offsets from an origin of the page layout, and the four margins of a box.
#pragma once
#include <cstdint>

#include "types/Lengths.h"
#include "util/WString.h"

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

// A length from an origin constant: the shared part of the two offsets,
// which differ in their origin enumeration and packed field order.
template <class Self, class Origin>
class OriginOffset : public QuorlandocType {
public:
    Self &setValue(const Self &other)
    {
        m_offset.setValue(other.m_offset);
        m_origin = other.m_origin;
        return static_cast<Self &>(*this);
    }
    const Origin &getOrigin() const { return *m_origin; }
    const PhysicalLength &getOffset() const { return m_offset; }

    // The origin, a blank, the length: left-margin 12pt.
    void toString(WString &out) const
    {
        out.append(*m_origin);
        out.append(' ');
        m_offset.toString(out);
    }
    bool equals(const Self &other) const
    {
        return &other == this || (m_origin == other.m_origin && m_offset.equals(other.m_offset));
    }
    uint32_t hashCode() const { return m_origin->getValue() ^ m_offset.hashCode(); }

protected:
    OriginOffset() : m_origin(&Origin::AUTO) {}
    OriginOffset(const Origin &origin, const PhysicalLength &offset) : m_offset(offset), m_origin(&origin) {}
    OriginOffset(const OriginOffset &other) : QuorlandocType(), m_offset(other.m_offset), m_origin(other.m_origin) {}
    OriginOffset &operator=(const OriginOffset &) = delete;  // the classes assign through setValue

    PhysicalLength m_offset;
    const Origin *m_origin;
};

class HorizontalOffset : public OriginOffset<HorizontalOffset, EHorizontalOrigin> {
public:
    HorizontalOffset() {}
    HorizontalOffset(const EHorizontalOrigin &origin, const PhysicalLength &offset) : OriginOffset(origin, offset) {}
    HorizontalOffset(const HorizontalOffset &other) : OriginOffset(other) {}
    HorizontalOffset &operator=(const HorizontalOffset &other) { return setValue(other); }

    virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;
};

class VerticalOffset : public OriginOffset<VerticalOffset, EVerticalOrigin> {
public:
    VerticalOffset() {}
    VerticalOffset(const EVerticalOrigin &origin, const PhysicalLength &offset) : OriginOffset(origin, offset) {}
    VerticalOffset(const VerticalOffset &other) : OriginOffset(other) {}
    VerticalOffset &operator=(const VerticalOffset &other) { return setValue(other); }

    virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;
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
