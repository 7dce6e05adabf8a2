#include "types/Offsets.h"

#include "util/Tokenizer.h"
#include "util/WString.h"

namespace {

// The two packed offsets name their fields alike and differ in field order.
template <class Packed>
uint32_t readOffset(const wchar16 *text, SDEnumFromStringFn readOrigin, SDSIZEDVALUEtag *out)
{
    WAttributeTokenizer tokens{WString(text)};
    Packed packed;
    uint32_t status = readOrigin(tokens.nextToken().value(), &packed.origin);
    if (status != SD_OK)
        return status;
    PackedPhysicalLength length;
    SDSIZEDVALUEtag record = {sizeof length, &length};
    status = SDPhysicalLengthFromString(tokens, &record);
    if (status != SD_OK)
        return status;
    packed.value = length.value;
    packed.unit = length.unit;
    return sdWritePacked(out, packed);
}

// Origin name, a blank, then the length as the length writer writes it.
template <class Origin, class Packed>
uint32_t writeOffset(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    Packed packed;
    if (!sdReadPacked(value, packed))
        return SD_BAD_SHAPE;
    PhysicalLength offset;
    if (packed.origin >= Origin::VALUE_COUNT || !PhysicalLength::unpack({packed.value, packed.unit}, offset))
        return SD_NOT_FOUND;
    WString text(*Origin::VALUES[packed.origin]);
    text.append(' ');
    offset.toString(text);
    return QuorlandocType::putText(text, out);
}

}  // namespace

// ---------------------------------------------------------------------------
// HorizontalOffset

uint32_t HorizontalOffset::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    PackedHorizontalOffset packed = {m_origin->getValue(), m_offset.getValue(), m_offset.getUnits().getValue()};
    return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

QUOR_API uint32_t SDquorlandoc_HorizontalOffsetFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        return readOffset<PackedHorizontalOffset>(text, SDquorlandoc_EHorizontalOriginFromString, out);
    });
}

QUOR_API uint32_t SDquorlandoc_HorizontalOffsetToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t { return writeOffset<EHorizontalOrigin, PackedHorizontalOffset>(value, out); });
}

// ---------------------------------------------------------------------------
// VerticalOffset

uint32_t VerticalOffset::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    PackedVerticalOffset packed = {m_offset.getValue(), m_offset.getUnits().getValue(), m_origin->getValue()};
    return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

QUOR_API uint32_t SDquorlandoc_VerticalOffsetFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        return readOffset<PackedVerticalOffset>(text, SDquorlandoc_EVerticalOriginFromString, out);
    });
}

QUOR_API uint32_t SDquorlandoc_VerticalOffsetToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t { return writeOffset<EVerticalOrigin, PackedVerticalOffset>(value, out); });
}

// ---------------------------------------------------------------------------
// Margin

Margin &Margin::setValue(const Margin &other)
{
    m_left.setValue(other.m_left);
    m_top.setValue(other.m_top);
    m_right.setValue(other.m_right);
    m_bottom.setValue(other.m_bottom);
    return *this;
}

void Margin::toString(WString &out) const
{
    int count = 1;
    if (!m_left.equals(m_right))
        count = 4;
    else if (!m_top.equals(m_bottom))
        count = 3;
    else if (!m_left.equals(m_top))
        count = 2;
    const PhysicalLength *order[4] = {&m_top, &m_right, &m_bottom, &m_left};
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out.append(' ');
        order[i]->toString(out);
    }
}

bool Margin::equals(const Margin &other) const
{
    if (&other == this)
        return true;
    return m_left.equals(other.m_left) && m_top.equals(other.m_top) && m_right.equals(other.m_right) &&
           m_bottom.equals(other.m_bottom);
}

uint32_t Margin::hashCode() const
{
    return m_left.hashCode() ^ m_top.hashCode() ^ m_right.hashCode() ^ m_bottom.hashCode();
}

uint32_t Margin::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    PackedMargin packed = {m_left.pack(), m_top.pack(), m_right.pack(), m_bottom.pack()};
    return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

QUOR_API uint32_t SDquorlandoc_MarginFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        WAttributeTokenizer tokens{WString(text)};
        PackedPhysicalLength lengths[4];
        int n = 0;
        while (n < 4 && tokens.hasMoreTokens()) {
            SDSIZEDVALUEtag record = {sizeof lengths[n], &lengths[n]};
            uint32_t status = SDPhysicalLengthFromString(tokens, &record);
            if (status != SD_OK)
                return status;
            ++n;
        }
        // Box shorthand: by count, which given length fills top, right,
        // bottom and left.
        static const int pick[5][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
        if (n == 0)
            return SD_BAD_SHAPE;
        PackedMargin packed;
        packed.top = lengths[pick[n][0]];
        packed.right = lengths[pick[n][1]];
        packed.bottom = lengths[pick[n][2]];
        packed.left = lengths[pick[n][3]];
        return sdWritePacked(out, packed);
    });
}

QUOR_API uint32_t SDquorlandoc_MarginToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedMargin packed;
        if (!sdReadPacked(value, packed))
            return SD_BAD_SHAPE;
        PhysicalLength left, top, right, bottom;
        if (!PhysicalLength::unpack(packed.left, left) || !PhysicalLength::unpack(packed.top, top) ||
            !PhysicalLength::unpack(packed.right, right) || !PhysicalLength::unpack(packed.bottom, bottom))
            return SD_NOT_FOUND;
        WString text;
        Margin(left, top, right, bottom).toString(text);
        return QuorlandocType::putText(text, out);
    });
}
