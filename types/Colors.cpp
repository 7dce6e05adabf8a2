#include "types/Colors.h"

#include <cstddef>
#include <cstring>

#include "util/Tokenizer.h"
#include "util/WString.h"

namespace {

// The kind and the size bytes of data at the data's offset; every other
// byte is zero.
uint32_t addPacked(void *xo, XONODEID_tag element, uint32_t attributeId, const char *kind, const void *data,
                   size_t size)
{
    unsigned char bytes[sizeof(PackedColorValue)] = {};
    sdPackField(bytes, offsetof(PackedColorValue, kind), kind);
    if (size > 0)
        std::memcpy(bytes + offsetof(PackedColorValue, data), data, size);
    return XOAddAttributeAtElement(xo, &element, attributeId, bytes, sizeof bytes);
}

bool sameKind(const ColorValue &a, const ColorValue &b) { return a.getColorType() == b.getColorType(); }

bool kindIs(const char *kind, const char *name) { return kind && std::strcmp(kind, name) == 0; }

}  // namespace

ColorValue *ColorValue::createColorValue(const ColorValue &source)
{
    const char *kind = source.getColorType();
    if (kind == RGBColor24::COLOR_TYPE) {
        const RGBColor24 &rgb = static_cast<const RGBColor24 &>(source);
        return new RGBColor24(rgb.getRed(), rgb.getGreen(), rgb.getBlue());
    }
    if (kind == PaletteColor::COLOR_TYPE)
        return new PaletteColor(static_cast<const PaletteColor &>(source).getIndex());
    if (kind == AutoColor::COLOR_TYPE)
        return new AutoColor();
    return nullptr;
}

void AutoColor::toString(WString &out) const { out.append(COLOR_TYPE); }

bool AutoColor::equals(const ColorValue &other) const { return &other == this || sameKind(*this, other); }

uint32_t AutoColor::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    return addPacked(xo, element, attributeId, COLOR_TYPE, nullptr, 0);
}

void RGBColor24::toString(WString &out) const
{
    out.append(COLOR_TYPE);
    out.append('(');
    out.appendInteger(m_red);
    out.append(',');
    out.appendInteger(m_green);
    out.append(',');
    out.appendInteger(m_blue);
    out.append(')');
}

bool RGBColor24::equals(const ColorValue &other) const
{
    if (&other == this)
        return true;
    if (!sameKind(*this, other))
        return false;
    const RGBColor24 &o = static_cast<const RGBColor24 &>(other);
    return m_red == o.m_red && m_green == o.m_green && m_blue == o.m_blue;
}

uint32_t RGBColor24::hashCode() const
{
    return (static_cast<uint32_t>(m_red) << 16) | (static_cast<uint32_t>(m_green) << 8) | m_blue;
}

uint32_t RGBColor24::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    const uint8_t rgb[] = {m_red, m_green, m_blue};
    static_assert(offsetof(PackedColorValue, data.rgb.green) == offsetof(PackedColorValue, data.rgb.red) + 1 &&
                      offsetof(PackedColorValue, data.rgb.blue) == offsetof(PackedColorValue, data.rgb.red) + 2,
                  "components in a row");
    return addPacked(xo, element, attributeId, COLOR_TYPE, rgb, sizeof rgb);
}

void PaletteColor::toString(WString &out) const
{
    out.append(COLOR_TYPE);
    out.append('(');
    out.appendInteger(m_index);
    out.append(')');
}

bool PaletteColor::equals(const ColorValue &other) const
{
    if (&other == this)
        return true;
    return sameKind(*this, other) && m_index == static_cast<const PaletteColor &>(other).m_index;
}

uint32_t PaletteColor::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const
{
    return addPacked(xo, element, attributeId, COLOR_TYPE, &m_index, sizeof m_index);
}

QUOR_API uint32_t SDquorlandoc_ColorValueFromString(const wchar16 *text, SDSIZEDVALUEtag *out)
{
    return sdConvert([&]() -> uint32_t {
        if (!out)
            return SD_BAD_SHAPE;
        if (out->size < sizeof(PackedColorValue))
            return SD_TOO_SMALL;
        if (!out->data)
            return SD_BAD_SHAPE;
        WAttributeTokenizer tokens{WString(text)};
        WString kind = tokens.nextToken();
        // Fields are stored as they are read, so a colour cut short keeps
        // what it had; the caller drops it by its status.
        unsigned char *bytes = static_cast<unsigned char *>(out->data);
        const size_t data = offsetof(PackedColorValue, data);
        // The whole record is cleared with the kind, so that neither the
        // padding nor the data bytes a kind leaves unused keep what the
        // caller's buffer held.
        auto storeKind = [&](const char *name) {
            std::memset(bytes, 0, sizeof(PackedColorValue));
            sdPackField(bytes, offsetof(PackedColorValue, kind), name);
        };
        uint32_t status = SD_OK;
        if (kind.equals(WString(AutoColor::COLOR_TYPE))) {
            storeKind(AutoColor::COLOR_TYPE);
        } else if (kind.equals(WString(RGBColor24::COLOR_TYPE))) {
            storeKind(RGBColor24::COLOR_TYPE);
            for (size_t i = 0; i < 3 && status == SD_OK; ++i) {
                if (!tokens.hasMoreTokens())
                    status = SD_BAD_TOKEN;
                else {
                    // A component beyond 0 to 255 is refused, not wrapped.
                    int64_t component = 0;
                    if (!QuorlandocType::readInteger(tokens.nextToken(), 0, 255, component))
                        status = SD_BAD_TOKEN;
                    else
                        bytes[offsetof(PackedColorValue, data.rgb.red) + i] = static_cast<uint8_t>(component);
                }
            }
        } else if (kind.equals(WString(PaletteColor::COLOR_TYPE))) {
            storeKind(PaletteColor::COLOR_TYPE);
            if (!tokens.hasMoreTokens()) {
                status = SD_BAD_TOKEN;
            } else {
                int64_t read = 0;
                if (!QuorlandocType::readInteger(tokens.nextToken(), 0, 0xFFFF, read)) {
                    status = SD_BAD_TOKEN;
                } else {
                    uint16_t index = static_cast<uint16_t>(read);
                    std::memcpy(bytes + data, &index, sizeof index);
                }
            }
        } else {
            status = SD_NO_COLOR_KIND;
        }
        out->size = sizeof(PackedColorValue);
        return status;
    });
}

QUOR_API uint32_t SDquorlandoc_ColorValueToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out)
{
    return sdConvert([&]() -> uint32_t {
        PackedColorValue packed;
        if (!sdReadPacked(value, packed))
            return SD_BAD_SHAPE;
        WString text;
        if (kindIs(packed.kind, RGBColor24::COLOR_TYPE))
            RGBColor24(packed.data.rgb.red, packed.data.rgb.green, packed.data.rgb.blue).toString(text);
        else if (kindIs(packed.kind, PaletteColor::COLOR_TYPE))
            PaletteColor(packed.data.index).toString(text);
        else if (kindIs(packed.kind, AutoColor::COLOR_TYPE))
            text.append(AutoColor::COLOR_TYPE);
        return QuorlandocType::putText(text, out);
    });
}
