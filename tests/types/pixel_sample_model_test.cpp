#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "converter_helpers.h"
#include "types/PixelSampleModel.h"
#include "util/Exception.h"
#include "util/String.h"
#include "util/WString.h"
#include "xo_recorder.h"

namespace {

PackedPixelSample sampleAt(const std::vector<unsigned char> &bytes, uint32_t k)
{
    PackedPixelSample s;
    std::memcpy(&s, bytes.data() + packedSampleModelSize(k), sizeof s);
    return s;
}

std::string text(const PixelSampleModel &m)
{
    WString s;
    m.toString(s);
    return narrow(s.value());
}

template <class Fn>
std::string thrownMessage(Fn fn)
{
    try {
        fn();
    } catch (const QelErrException &e) {
        EXPECT_EQ(15u, e.getCode() & 0xFFFF);
        return e.getMessageText();
    }
    return "no exception";
}

}  // namespace

TEST(SampleModelText, ReadsRecords)
{
    ReadResult r = readValue(SDquorlandoc_PixelSampleModelFromString, "rgb(8b,8g,8r,8A)", 256);
    ASSERT_EQ(0u, r.status);
    EXPECT_EQ(packedSampleModelSize(4), r.size);
    auto h = r.as<PackedPixelSampleModel>();
    EXPECT_EQ(RGBSampleModel::COLOR_SPACE, h.colorSpace);
    ASSERT_EQ(4u, h.count);
    EXPECT_EQ(RGBSampleModel::CHANNEL_BLUE, sampleAt(r.bytes, 0).channel);
    EXPECT_EQ(nullptr, sampleAt(r.bytes, 0).modifier);
    EXPECT_EQ(RGBSampleModel::CHANNEL_RED, sampleAt(r.bytes, 2).channel);
    PackedPixelSample alpha = sampleAt(r.bytes, 3);
    EXPECT_EQ(8, alpha.bits);
    EXPECT_EQ(nullptr, alpha.channel);
    EXPECT_EQ(PixelSampleModel::MODIFIER_ALPHA, alpha.modifier);

    ReadResult blank = readValue(SDquorlandoc_PixelSampleModelFromString, "rgb(8r, 8g)", 256);
    ASSERT_EQ(0u, blank.status);
    EXPECT_EQ(0, sampleAt(blank.bytes, 1).bits);  // the blank stays in the token
    EXPECT_EQ(RGBSampleModel::CHANNEL_GREEN, sampleAt(blank.bytes, 1).channel);
}

TEST(SampleModelText, Statuses)
{
    struct Case {
        const char *text;
        uint32_t status;
    } cases[] = {
        {"rgb(8r,8g,8b)", 0}, {"pal(8p)", 0},   {"lum(8r)", 0},     {"alpha(8A)", 0}, {"rgb(8r,", 0},
        {"rgb(8rA,4P)", 0},   {"RGB(8r)", 18},  {"rgb 8r", 18},     {"rgb[8r]", 18},  {"rgb(8r", 18},
        {"rgb(8r)x", 18},     {"rgb()", 18},    {"rgb(", 18},       {"", 18},         {"rgb(8r;8g)", 0},
        {"(8r)", 18},         {"rgb(8r))", 18}, {"rgb(8r,,8g)", 18},
        // Sizes beyond 32 bits are refused, not wrapped (4294967304 is no 8).
        {"rgb(4294967304r)", 18}, {"rgb(2147483648r)", 18}, {"rgb(2147483647r)", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.status, readValue(SDquorlandoc_PixelSampleModelFromString, c.text, 256).status) << c.text;
}

TEST(SampleModelText, BufferTooSmall)
{
    EXPECT_EQ(46u, readValue(SDquorlandoc_PixelSampleModelFromString, "rgb(8r)", packedSampleModelSize(1) - 1).status);
    EXPECT_EQ(0u, readValue(SDquorlandoc_PixelSampleModelFromString, "rgb(8r)", packedSampleModelSize(1)).status);
    // Room for two samples only: the third needs more, and nothing is
    // written past the capacity.
    ReadResult r = readValue(SDquorlandoc_PixelSampleModelFromString, "rgb(8r,8g,8b)", packedSampleModelSize(2));
    EXPECT_EQ(46u, r.status);
    for (size_t i = packedSampleModelSize(2); i < r.bytes.size(); ++i)
        ASSERT_EQ(0xEE, r.bytes[i]);
}

TEST(SampleModelText, WritesBack)
{
    const char *texts[] = {"rgb(8r,8g,8b)", "rgb(8b,8g,8r,8A)", "pal(8p)", "lum(16lA)", "alpha(8A,8P)"};
    for (const char *t : texts) {
        EXPECT_EQ(t, roundTrip(SDquorlandoc_PixelSampleModelFromString, SDquorlandoc_PixelSampleModelToString, t));
    }
    EXPECT_EQ("rgb(8r)", roundTrip(SDquorlandoc_PixelSampleModelFromString, SDquorlandoc_PixelSampleModelToString,
                                   "rgb(8r,"));
    ReadResult r = readValue(SDquorlandoc_PixelSampleModelFromString, "rgb(8r,8g,8b)", 256);
    struct {
        PackedPixelSampleModel header;
        PackedPixelSample samples[3];
    } packed;
    std::memcpy(&packed, r.bytes.data(), sizeof packed);
    EXPECT_EQ(46u, writeValue(SDquorlandoc_PixelSampleModelToString, packed, 13).status);
    WriteResult ok = writeValue(SDquorlandoc_PixelSampleModelToString, packed, 14);
    EXPECT_EQ(0u, ok.status);
    EXPECT_EQ(13u, ok.length);
}

TEST(SampleModelObject, FactoriesAndText)
{
    std::unique_ptr<PixelSample> b(RGBSampleModel::createBlueSample(8)), g(RGBSampleModel::createGreenSample(8)),
        r(RGBSampleModel::createRedSample(8)), a(PixelSampleModel::createAlphaSample(8));
    ArrayList<PixelSample *> list;
    list.add(b.get());
    list.add(g.get());
    list.add(r.get());
    list.add(a.get());
    std::unique_ptr<PixelSampleModel> model(PixelSampleModel::createPixelSampleModel(list));
    ASSERT_NE(nullptr, dynamic_cast<RGBSampleModel *>(model.get()));
    EXPECT_EQ("rgb(8b,8g,8r,8A)", text(*model));
    EXPECT_EQ(4, model->getSampleCount());
    EXPECT_NE(b.get(), model->getSampleAt(0));  // the model keeps its own copies
    EXPECT_TRUE(model->getSampleAt(0)->equals(*b));
    try {
        model->getSampleAt(4);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(0xC1020007u, e.getCode());
    }

}

TEST(SampleModelObject, ArraysEqualityAndHash)
{
    PixelSample lum(GrayscaleSampleModel::COLOR_SPACE, 8, GrayscaleSampleModel::CHANNEL_LUMINANCE, nullptr);
    PixelSample pad(4, PixelSampleModel::MODIFIER_PADDING);
    PixelSample samples[] = {lum, pad};
    std::unique_ptr<PixelSampleModel> one(PixelSampleModel::createPixelSampleModel(samples, 2));
    std::unique_ptr<PixelSampleModel> two(PixelSampleModel::createPixelSampleModel(samples, 2));
    ASSERT_NE(nullptr, dynamic_cast<GrayscaleSampleModel *>(one.get()));
    EXPECT_EQ("lum(8l,4P)", text(*one));
    EXPECT_TRUE(one->equals(*two));
    EXPECT_EQ(one->hashCode(), two->hashCode());
    EXPECT_EQ(String("lum").hashCode() ^ (8u ^ 'l' ^ 'l') ^ (4u ^ 'P'), one->hashCode());

    // Names compare by text, so a sample naming another copy of "l" is equal.
    static const char otherL[] = "l";
    PixelSample lumCopy("lum", 8, otherL, nullptr);
    EXPECT_TRUE(lum.equals(lumCopy));
    PixelSample lumAlpha(GrayscaleSampleModel::COLOR_SPACE, 8, GrayscaleSampleModel::CHANNEL_LUMINANCE, "A");
    EXPECT_FALSE(lum.equals(lumAlpha));
    PixelSample other[] = {lumAlpha, pad};
    std::unique_ptr<PixelSampleModel> three(PixelSampleModel::createPixelSampleModel(other, 2));
    EXPECT_FALSE(one->equals(*three));

    std::unique_ptr<PixelSampleModel> copy(PixelSampleModel::createPixelSampleModel(*one));
    ASSERT_NE(nullptr, dynamic_cast<GrayscaleSampleModel *>(copy.get()));
    EXPECT_TRUE(copy->equals(*one));
    EXPECT_NE(one->getSampleAt(0), copy->getSampleAt(0));

    std::unique_ptr<PixelSample> p(IndexedSampleModel::createPaletteSample(8));
    std::unique_ptr<PixelSampleModel> pal(PixelSampleModel::createPixelSampleModel(p.get(), 1));
    EXPECT_STREQ("pal", pal->getColorspace());
    EXPECT_EQ(PaletteColor::COLOR_TYPE, pal->getColorspace());
    EXPECT_STREQ("p", pal->getChannelForChar('p'));
    EXPECT_EQ(nullptr, pal->getChannelForChar('r'));
    EXPECT_EQ(PixelSampleModel::MODIFIER_PADDING, pal->getModifierForChar('P'));
    EXPECT_EQ(nullptr, pal->getModifierForChar('x'));
    std::unique_ptr<PixelSampleModel> empty(new AlphaSampleModel(p.get(), 0));
    EXPECT_EQ("alpha()", text(*empty));
    EXPECT_EQ(nullptr, empty->getChannelForChar('a'));
}

TEST(SampleModelObject, InvalidSamplesAndModels)
{
    EXPECT_EQ("[0xC201000F] bits must be 1 or greater",
              thrownMessage([] { PixelSample s(nullptr, 0, nullptr, nullptr); }));
    EXPECT_EQ("[0xC201000F] either channel or modifier must be specified",
              thrownMessage([] { PixelSample s("rgb", 8, nullptr, nullptr); }));
    EXPECT_EQ("[0xC201000F] either channel or modifier must be specified",
              thrownMessage([] { PixelSample s(8, nullptr); }));
    EXPECT_EQ("[0xC201000F] samples may not be null", thrownMessage([] { RGBSampleModel m(nullptr, 3); }));
    EXPECT_EQ("[0xC201000F] sample list may not be empty", thrownMessage([] {
                  ArrayList<PixelSample *> none;
                  RGBSampleModel m(none);
              }));
    PixelSample alpha(8, PixelSampleModel::MODIFIER_ALPHA), pad(8, PixelSampleModel::MODIFIER_PADDING);
    PixelSample modifiersOnly[] = {alpha, pad};
    EXPECT_EQ("[0xC201000F] invalid color space",
              thrownMessage([&] { delete PixelSampleModel::createPixelSampleModel(modifiersOnly, 2); }));
    PixelSample cmyk("cmyk", 8, "c", nullptr);
    EXPECT_EQ("[0xC201000F] invalid color space",
              thrownMessage([&] { delete PixelSampleModel::createPixelSampleModel(&cmyk, 1); }));
    struct OtherModel : PixelSampleModel {
        explicit OtherModel(const PixelSample &s) : PixelSampleModel(&s, 1) {}
        const char *getColorspace() const override { return "rgb"; }  // not the shared name
        const char *getChannelForChar(char) const override { return nullptr; }
    } odd(cmyk);
    EXPECT_EQ("[0xC201000F] Invalid PixelSampleModel",
              thrownMessage([&] { delete PixelSampleModel::createPixelSampleModel(odd); }));
}

TEST(SampleModelObject, WriteAttributeDeclaresOneSpareRecord)
{
    std::unique_ptr<PixelSample> r(RGBSampleModel::createRedAlphaSample(5)), g(RGBSampleModel::createGreenSample(6));
    PixelSample samples[] = {*r, *g};
    RGBSampleModel model(samples, 2);
    XoRecorder rec;
    XONODEID_tag node = {8, 9};
    ASSERT_EQ(0u, model.writeAttribute(nullptr, node, 0x4D010055));
    ASSERT_EQ(packedSampleModelSize(3), rec.last().size);
    PackedPixelSampleModel h;
    std::memcpy(&h, rec.last().bytes.data(), sizeof h);
    EXPECT_EQ(RGBSampleModel::COLOR_SPACE, h.colorSpace);
    EXPECT_EQ(2u, h.count);
    EXPECT_EQ(5, sampleAt(rec.last().bytes, 0).bits);
    EXPECT_EQ(PixelSampleModel::MODIFIER_ALPHA, sampleAt(rec.last().bytes, 0).modifier);
    EXPECT_EQ(RGBSampleModel::CHANNEL_GREEN, sampleAt(rec.last().bytes, 1).channel);
    // The writer reads what writeAttribute passed.
    SDSIZEDVALUEtag in = {rec.last().size, const_cast<unsigned char *>(rec.last().bytes.data())};
    wchar16 buffer[32];
    XOSIZEDSTRINGtag out = {32, buffer};
    ASSERT_EQ(0u, SDquorlandoc_PixelSampleModelToString(&in, &out));
    EXPECT_EQ("rgb(5rA,6g)", narrow(buffer));
    rec.status = 3;
    EXPECT_EQ(3u, model.writeAttribute(nullptr, node, 1));
}
