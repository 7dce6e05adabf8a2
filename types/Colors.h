// Colours: the automatic colour, 24-bit true colours and palette indices.
// The kind is the identity of a static name ("auto", "rgb", "pal"); a packed
// colour carries a pointer to that name, so readers of packed values compare
// the name's text, while objects of one module compare the pointer.  The
// names are constant data, so the sample models may share their addresses
// whatever order start-up code runs in.
#pragma once
#include <cstdint>

#include "types/QuorlandocType.h"

struct PackedColorValue {
    const char *kind;  // "auto", "rgb" or "pal", in static storage of the writer
    union {
        struct {
            uint8_t red;
            uint8_t green;
            uint8_t blue;
        } rgb;
        uint16_t index;  // palette colours
    } data;              // zero for the automatic colour
};
static_assert(sizeof(PackedColorValue) == 16, "packed colour layout: native pointer, then the data");

class ColorValue : public QuorlandocType {
public:
    virtual const char *getColorType() const = 0;
    // Appends the text form.
    virtual void toString(WString &out) const = 0;
    // Same kind (by name pointer) and same data.
    virtual bool equals(const ColorValue &other) const = 0;
    virtual uint32_t hashCode() const = 0;
    virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const = 0;

    // A new colour of the same kind and data, owned by the caller; null for a
    // colour of any other kind.
    static ColorValue *createColorValue(const ColorValue &source);
};

class AutoColor : public ColorValue {
public:
    static constexpr char COLOR_TYPE[] = "auto";

    const char *getColorType() const override { return COLOR_TYPE; }
    void toString(WString &out) const override;
    bool equals(const ColorValue &other) const override;
    uint32_t hashCode() const override { return 0xAA007700u; }
    uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const override;
};

class RGBColor24 : public ColorValue {
public:
    static constexpr char COLOR_TYPE[] = "rgb";

    RGBColor24(uint8_t red, uint8_t green, uint8_t blue) : m_red(red), m_green(green), m_blue(blue) {}
    uint8_t getRed() const { return m_red; }
    uint8_t getGreen() const { return m_green; }
    uint8_t getBlue() const { return m_blue; }

    const char *getColorType() const override { return COLOR_TYPE; }
    // rgb(255,0,128)
    void toString(WString &out) const override;
    bool equals(const ColorValue &other) const override;
    // 0x00RRGGBB
    uint32_t hashCode() const override;
    uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const override;

private:
    uint8_t m_red;
    uint8_t m_green;
    uint8_t m_blue;
};

class PaletteColor : public ColorValue {
public:
    static constexpr char COLOR_TYPE[] = "pal";

    explicit PaletteColor(uint16_t index) : m_index(index) {}
    uint16_t getIndex() const { return m_index; }

    const char *getColorType() const override { return COLOR_TYPE; }
    // pal(12)
    void toString(WString &out) const override;
    bool equals(const ColorValue &other) const override;
    uint32_t hashCode() const override { return m_index; }
    uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const override;

private:
    uint16_t m_index;
};

QUOR_API uint32_t SDquorlandoc_ColorValueFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_ColorValueToString(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out);
