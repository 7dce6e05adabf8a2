// Packed values whose records have padding or unused data bytes: every byte
// they hand over must be determined by the value alone, never by what the
// stack or the caller's buffer held before, so that the output is the same
// from run to run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "converter_helpers.h"
#include "types/Colors.h"
#include "types/PixelSampleModel.h"
#include "xo_recorder.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// Leaves the given byte in the stack the next calls will use.
__attribute__((noinline)) void dirtyStack(unsigned char fill)
{
    volatile unsigned char junk[16384];
    for (size_t i = 0; i < sizeof junk; ++i)
        junk[i] = fill;
}

template <class Field>
void put(Bytes &image, size_t offset, const Field &value)
{
    std::memcpy(image.data() + offset, &value, sizeof value);
}

// The expected image of a packed model: header, records, then `spare` zeroed
// records.
struct Sample {
    int32_t bits;
    const char *channel;
    const char *modifier;
};
Bytes modelImage(const char *space, const std::vector<Sample> &samples, uint32_t spare)
{
    const uint32_t n = static_cast<uint32_t>(samples.size());
    Bytes image(packedSampleModelSize(n + spare), 0);
    put(image, offsetof(PackedPixelSampleModel, colorSpace), space);
    put(image, offsetof(PackedPixelSampleModel, count), n);
    for (uint32_t k = 0; k < n; ++k) {
        const size_t at = packedSampleModelSize(k);
        put(image, at + offsetof(PackedPixelSample, bits), samples[k].bits);
        put(image, at + offsetof(PackedPixelSample, channel), samples[k].channel);
        put(image, at + offsetof(PackedPixelSample, modifier), samples[k].modifier);
    }
    return image;
}

Bytes colorImage(const char *kind, const Bytes &data)
{
    Bytes image(sizeof(PackedColorValue), 0);
    put(image, offsetof(PackedColorValue, kind), kind);
    std::copy(data.begin(), data.end(), image.begin() + offsetof(PackedColorValue, data));
    return image;
}

Bytes paletteData(uint16_t index)
{
    Bytes b(sizeof index);
    std::memcpy(b.data(), &index, sizeof index);
    return b;
}

}  // namespace

TEST(PackedBytes, WriteAttributeHandsOverOnlyDeterminedBytes)
{
    std::unique_ptr<PixelSample> blue(RGBSampleModel::createBlueSample(8)), red(RGBSampleModel::createRedSample(5)),
        alpha(PixelSampleModel::createAlphaSample(8)), lum(GrayscaleSampleModel::createLuminanceAlphaSample(4));
    PixelSample rgba[] = {*blue, *red, *alpha};
    RGBSampleModel rgbModel(rgba, 3);
    GrayscaleSampleModel lumModel(lum.get(), 1);
    const RGBColor24 rgb(255, 0, 128);
    const PaletteColor pal(4464);
    const AutoColor automatic;

    struct Case {
        const char *what;
        std::function<uint32_t(XONODEID_tag)> write;
        Bytes expected;
    } cases[] = {
        {"rgb model", [&](XONODEID_tag n) { return rgbModel.writeAttribute(nullptr, n, 1); },
         modelImage(RGBSampleModel::COLOR_SPACE,
                    {{8, RGBSampleModel::CHANNEL_BLUE, nullptr},
                     {5, RGBSampleModel::CHANNEL_RED, nullptr},
                     {8, nullptr, PixelSampleModel::MODIFIER_ALPHA}},
                    1)},
        {"luminance model", [&](XONODEID_tag n) { return lumModel.writeAttribute(nullptr, n, 1); },
         modelImage(GrayscaleSampleModel::COLOR_SPACE,
                    {{4, GrayscaleSampleModel::CHANNEL_LUMINANCE, PixelSampleModel::MODIFIER_ALPHA}}, 1)},
        {"rgb colour", [&](XONODEID_tag n) { return rgb.writeAttribute(nullptr, n, 1); },
         colorImage(RGBColor24::COLOR_TYPE, {255, 0, 128})},
        {"palette colour", [&](XONODEID_tag n) { return pal.writeAttribute(nullptr, n, 1); },
         colorImage(PaletteColor::COLOR_TYPE, paletteData(4464))},
        {"automatic colour", [&](XONODEID_tag n) { return automatic.writeAttribute(nullptr, n, 1); },
         colorImage(AutoColor::COLOR_TYPE, {})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (unsigned char fill : {0x00, 0xA5, 0xFF}) {
            XoRecorder rec;
            dirtyStack(fill);
            ASSERT_EQ(0u, c.write(XONODEID_tag{1, 2}));
            EXPECT_EQ(c.expected.size(), rec.last().size);
            EXPECT_EQ(c.expected, rec.last().bytes) << "stack filled with " << int(fill);
        }
    }
}

TEST(PackedBytes, ReadersFillEveryByteOfTheRecords)
{
    struct Case {
        const char *what;
        SDValueFromStringFn read;
        const char *text;
        Bytes expected;
    } cases[] = {
        {"rgb model", SDquorlandoc_PixelSampleModelFromString, "rgb(8b,8g,8rA)",
         modelImage(RGBSampleModel::COLOR_SPACE,
                    {{8, RGBSampleModel::CHANNEL_BLUE, nullptr},
                     {8, RGBSampleModel::CHANNEL_GREEN, nullptr},
                     {8, RGBSampleModel::CHANNEL_RED, PixelSampleModel::MODIFIER_ALPHA}},
                    0)},
        {"palette model", SDquorlandoc_PixelSampleModelFromString, "pal(4p)",
         modelImage(IndexedSampleModel::COLOR_SPACE, {{4, IndexedSampleModel::CHANNEL_PALETTE, nullptr}}, 0)},
        {"rgb colour", SDquorlandoc_ColorValueFromString, "rgb(1,2,3)", colorImage(RGBColor24::COLOR_TYPE, {1, 2, 3})},
        {"palette colour", SDquorlandoc_ColorValueFromString, "pal(300)",
         colorImage(PaletteColor::COLOR_TYPE, paletteData(300))},
        {"automatic colour", SDquorlandoc_ColorValueFromString, "auto", colorImage(AutoColor::COLOR_TYPE, {})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (unsigned char fill : {0x00, 0xA5, 0xFF}) {
            dirtyStack(fill);
            ReadResult r = readValue(c.read, c.text, 256, fill);
            ASSERT_EQ(0u, r.status);
            ASSERT_EQ(c.expected.size(), r.size);
            EXPECT_EQ(c.expected, Bytes(r.bytes.begin(), r.bytes.begin() + r.size))
                << "buffer and stack filled with " << int(fill);
        }
    }
}
