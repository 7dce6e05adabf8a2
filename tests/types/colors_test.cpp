#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "converter_helpers.h"
#include "types/Colors.h"
#include "util/WString.h"
#include "xo_recorder.h"

namespace {

PackedColorValue packed(const char *kind, uint8_t a = 0, uint8_t b = 0, uint8_t c = 0)
{
    PackedColorValue p;
    std::memset(&p, 0, sizeof p);
    p.kind = kind;
    p.data.rgb = {a, b, c};
    return p;
}

}  // namespace

TEST(ColorText, Reading)
{
    struct Case {
        const char *text;
        uint32_t status;
        const char *kind;  // null: not stored, and the buffer left as it was
        uint8_t d0, d1, d2;
    } cases[] = {
        {"rgb(255,0,128)", 0, "rgb", 255, 0, 128},
        {"rgb 1 2 3", 0, "rgb", 1, 2, 3},
        {"rgb( 1 , 2 , 3 )", 0, "rgb", 1, 2, 3},
        // Components outside 0 to 255 are refused, not wrapped: the fields
        // read before the bad one stay, and the status drops the colour.
        {"rgb(256,-1,+5)", 18, "rgb", 0, 0, 0},
        {"rgb(999,-1,300)", 18, "rgb", 0, 0, 0},
        {"rgb(1,-1,3)", 18, "rgb", 1, 0, 0},
        {"rgb(1,2,300)", 18, "rgb", 1, 2, 0},
        {"rgb(0,+5,255)", 0, "rgb", 0, 5, 255},
        {"rgb(1,2)", 18, "rgb", 1, 2, 0},
        {"pal(12)", 0, "pal", 12, 0, 0},
        {"pal(70000)", 18, "pal", 0, 0, 0},
        {"pal(65535)", 0, "pal", 0xFF, 0xFF, 0},
        {"pal(-1)", 18, "pal", 0, 0, 0},
        {"pal", 18, "pal", 0, 0, 0},
        {"auto", 0, "auto", 0, 0, 0},
        {"auto rgb(1,2,3)", 0, "auto", 0, 0, 0},
        {"AUTO", 17, nullptr, 0xEE, 0xEE, 0xEE},
        {"", 17, nullptr, 0xEE, 0xEE, 0xEE},
        {"hsl(1,2,3)", 17, nullptr, 0xEE, 0xEE, 0xEE},
    };
    for (const Case &c : cases) {
        ReadResult r = readValue(SDquorlandoc_ColorValueFromString, c.text);
        EXPECT_EQ(c.status, r.status) << c.text;
        EXPECT_EQ(sizeof(PackedColorValue), r.size) << c.text;
        const char *kind;
        std::memcpy(&kind, r.bytes.data(), sizeof kind);
        if (c.kind) {
            EXPECT_STREQ(c.kind, kind) << c.text;
        } else {
            EXPECT_EQ(0xEE, r.bytes[0]) << c.text;
        }
        const size_t at = offsetof(PackedColorValue, data);
        EXPECT_EQ(c.d0, r.bytes[at]) << c.text;
        EXPECT_EQ(c.d1, r.bytes[at + 1]) << c.text;
        EXPECT_EQ(c.d2, r.bytes[at + 2]) << c.text;
    }
    ReadResult small = readValue(SDquorlandoc_ColorValueFromString, "auto", sizeof(PackedColorValue) - 1);
    EXPECT_EQ(46u, small.status);
    EXPECT_EQ(sizeof(PackedColorValue) - 1, small.size);
    EXPECT_EQ(0xEE, small.bytes[0]);
}

TEST(ColorText, Writing)
{
    EXPECT_EQ("rgb(255,0,128)",
              roundTrip(SDquorlandoc_ColorValueFromString, SDquorlandoc_ColorValueToString, "rgb(255,0,128)"));
    EXPECT_EQ("status 18", roundTrip(SDquorlandoc_ColorValueFromString, SDquorlandoc_ColorValueToString, "pal(70000)"));
    EXPECT_EQ("auto", roundTrip(SDquorlandoc_ColorValueFromString, SDquorlandoc_ColorValueToString, "auto 1"));
    // Kinds go by the name's text: another module's copy of "rgb" reads alike.
    static const char otherRgb[] = "rgb";
    EXPECT_EQ("rgb(1,2,3)", writeValue(SDquorlandoc_ColorValueToString, packed(otherRgb, 1, 2, 3)).text);
    EXPECT_EQ(46u, writeValue(SDquorlandoc_ColorValueToString, packed("rgb", 255, 0, 128), 14).status);
    EXPECT_EQ(0u, writeValue(SDquorlandoc_ColorValueToString, packed("rgb", 255, 0, 128), 15).status);
    WriteResult unknown = writeValue(SDquorlandoc_ColorValueToString, packed("cmyk"), 1);
    EXPECT_EQ(0u, unknown.status);
    EXPECT_EQ("", unknown.text);
    EXPECT_EQ(0u, unknown.length);
    EXPECT_EQ(46u, writeValue(SDquorlandoc_ColorValueToString, packed("cmyk"), 0).status);
    EXPECT_EQ(0u, writeValue(SDquorlandoc_ColorValueToString, packed(nullptr), 1).status);
}

TEST(ColorObject, EqualityHashAndCopies)
{
    AutoColor a1, a2;
    EXPECT_TRUE(a1.equals(a2));
    EXPECT_EQ(0xAA007700u, a1.hashCode());
    EXPECT_EQ(0xAA007700u, a2.hashCode());
    RGBColor24 blue(0, 0, 1);
    PaletteColor one(1);
    EXPECT_EQ(blue.hashCode(), one.hashCode());
    EXPECT_FALSE(blue.equals(one));
    EXPECT_FALSE(one.equals(blue));
    EXPECT_FALSE(a1.equals(one));
    EXPECT_EQ(0x00FF0080u, RGBColor24(255, 0, 128).hashCode());

    RGBColor24 src(10, 20, 30);
    std::unique_ptr<ColorValue> copy(ColorValue::createColorValue(src));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(RGBColor24::COLOR_TYPE, copy->getColorType());
    EXPECT_TRUE(copy->equals(src));
    EXPECT_NE(&src, copy.get());
    std::unique_ptr<ColorValue> pal(ColorValue::createColorValue(PaletteColor(12)));
    WString s;
    pal->toString(s);
    s.append(' ');
    std::unique_ptr<ColorValue>(ColorValue::createColorValue(a1))->toString(s);
    EXPECT_EQ("pal(12) auto", narrow(s.value()));

    struct Odd : ColorValue {
        const char *getColorType() const override { return "cmyk"; }
        void toString(WString &) const override {}
        bool equals(const ColorValue &) const override { return false; }
        uint32_t hashCode() const override { return 0; }
        uint32_t writeAttribute(void *, XONODEID_tag, uint32_t) const override { return 0; }
    } odd;
    EXPECT_EQ(nullptr, ColorValue::createColorValue(odd));
}

TEST(ColorObject, PackedRecords)
{
    XoRecorder rec;
    XONODEID_tag node = {5, 6};
    ASSERT_EQ(0u, RGBColor24(255, 0, 128).writeAttribute(nullptr, node, 1));
    ASSERT_EQ(0u, PaletteColor(4464).writeAttribute(nullptr, node, 2));
    ASSERT_EQ(0u, AutoColor().writeAttribute(nullptr, node, 3));
    ASSERT_EQ(3u, rec.calls.size());
    for (const RecordedAttribute &a : rec.calls)
        EXPECT_EQ(sizeof(PackedColorValue), a.size);
    PackedColorValue p;
    std::memcpy(&p, rec.calls[0].bytes.data(), sizeof p);
    EXPECT_EQ(RGBColor24::COLOR_TYPE, p.kind);
    EXPECT_EQ(255, p.data.rgb.red);
    EXPECT_EQ(128, p.data.rgb.blue);
    std::memcpy(&p, rec.calls[1].bytes.data(), sizeof p);
    EXPECT_STREQ("pal", p.kind);
    EXPECT_EQ(4464, p.data.index);
    std::memcpy(&p, rec.calls[2].bytes.data(), sizeof p);
    EXPECT_STREQ("auto", p.kind);
    EXPECT_EQ(0, p.data.rgb.red | p.data.rgb.green | p.data.rgb.blue);
    // The packed bytes write back as the object's own text.
    SDSIZEDVALUEtag in = {static_cast<uint32_t>(rec.calls[0].bytes.size()), rec.calls[0].bytes.data()};
    wchar16 buffer[32];
    XOSIZEDSTRINGtag out = {32, buffer};
    ASSERT_EQ(0u, SDquorlandoc_ColorValueToString(&in, &out));
    EXPECT_EQ("rgb(255,0,128)", narrow(buffer));
}
