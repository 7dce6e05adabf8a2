#include "types/Offsets.h"

#include "util/Tokenizer.h"
#include "util/WString.h"

namespace {

// Origin name, then the length written by the length writer.
template <class Origin>
uint32_t writeOffset(uint32_t origin, const PackedPhysicalLength &length, XOSIZEDSTRINGtag *out)
{
    if (origin >= Origin::VALUE_COUNT)
        return SD_NOT_FOUND;
    PhysicalLength offset;
    if (!PhysicalLength::unpack(length, offset))
        return SD_NOT_FOUND;
    WString text(*Origin::VALUES[origin]);
    text.append(' ');
    offset.toString(text);
    return QuorlandocType::putText(text, out);
}

// Origin token, then a length from the same tokenizer.
uint32_t readOffset(const wchar16 *text, SDEnumFromStringFn readOrigin, uint32_t &origin, PackedPhysicalLength &length)
{
    WAttributeTokenizer tokens{WString(text)};
    uint32_t status = readOrigin(tokens.nextToken().value(), &origin);
    if (status != SD_OK)
        return status;
    SDSIZEDVALUEtag record = {sizeof length, &length};
    return SDPhysicalLengthFromString(tokens, &record);
}

}  // namespace

// ---------------------------------------------------------------------------
// HorizontalOffset

HorizontalOffset &HorizontalOffset::setValue(const HorizontalOffset &other)
{
    m_offset.setValue(other.m_offset);
    m_origin = other.m_origin;
    return *this;
}

void HorizontalOffset::toString(WString &out) const
{
    out.append(*m_origin);
    out.append(' ');
    m_offset.toString(out);
}

bool HorizontalOffset::equals(const HorizontalOffset &other) const
{
    if (&other == this)
        return true;
    return m_origin == other.m_origin && m_offset.equals(other.m_offset);
}

uint32_t HorizontalOffset::hashCode() const { return m_origin->getValue() ^ m_offset.hashCode(); }

uint32_t HorizontalOffset::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    PackedHorizontalOffset packed = {m_origin->getValue(), m_offset.getValue(), m_offset.getUnits().getValue()};
    return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

QUOR_API uint32_t SDquorlandoc_HorizontalOffsetFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedHorizontalOffset packed;
        PackedPhysicalLength length;
        uint32_t status = readOffset(text, SDquorlandoc_EHorizontalOriginFromString, packed.origin, length);
        if (status != SD_OK)
            return status;
        packed.value = length.value;
        packed.unit = length.unit;
        return sdWritePacked(out, packed);
    });
}

QUOR_API uint32_t SDquorlandoc_HorizontalOffsetToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedHorizontalOffset packed;
        if (!sdReadPacked(value, packed))
            return SD_BAD_SHAPE;
        return writeOffset<EHorizontalOrigin>(packed.origin, {packed.value, packed.unit}, out);
    });
}

// ---------------------------------------------------------------------------
// VerticalOffset

VerticalOffset &VerticalOffset::setValue(const VerticalOffset &other)
{
    m_offset.setValue(other.m_offset);
    m_origin = other.m_origin;
    return *this;
}

void VerticalOffset::toString(WString &out) const
{
    out.append(*m_origin);
    out.append(' ');
    m_offset.toString(out);
}

bool VerticalOffset::equals(const VerticalOffset &other) const
{
    if (&other == this)
        return true;
    return m_origin == other.m_origin && m_offset.equals(other.m_offset);
}

uint32_t VerticalOffset::hashCode() const { return m_origin->getValue() ^ m_offset.hashCode(); }

uint32_t VerticalOffset::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    PackedVerticalOffset packed = {m_offset.getValue(), m_offset.getUnits().getValue(), m_origin->getValue()};
    return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

QUOR_API uint32_t SDquorlandoc_VerticalOffsetFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedVerticalOffset packed;
        PackedPhysicalLength length;
        uint32_t status = readOffset(text, SDquorlandoc_EVerticalOriginFromString, packed.origin, length);
        if (status != SD_OK)
            return status;
        packed.value = length.value;
        packed.unit = length.unit;
        return sdWritePacked(out, packed);
    });
}

QUOR_API uint32_t SDquorlandoc_VerticalOffsetToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedVerticalOffset packed;
        if (!sdReadPacked(value, packed))
            return SD_BAD_SHAPE;
        return writeOffset<EVerticalOrigin>(packed.origin, {packed.value, packed.unit}, out);
    });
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
