#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <limits>

#include "converter_helpers.h"
#include "types/Lengths.h"
#include "util/Tokenizer.h"
#include "util/WString.h"
#include "xo_recorder.h"

namespace {

std::string text(const PhysicalLength &v)
{
    WString s;
    v.toString(s);
    return narrow(s.value());
}

}  // namespace

TEST(PhysicalLengthText, Reading)
{
    struct Case {
        const char *text;
        uint32_t status;
        float value;
        uint32_t unit;
    } cases[] = {
        {"12.5pt", 0, 12.5f, 14},
        {"12.5 pt", 0, 12.5f, 14},
        {"-0.25in", 0, -0.25f, 7},
        {"1440tp", 0, 1440.0f, 16},
        {"12.5PT", 25, 0, 0},
        {"12.5", 25, 0, 0},
        {"", 25, 0, 0},
        {"abc pt", 0, 0.0f, 14},  // a token that is no number reads as 0
        {"3yd extra", 0, 3.0f, 17},
        // A number a float cannot hold is refused, not stored as infinity,
        // as 0, or as the number its first digits make.
        {"10000000000000000000000000000000000000000pt", 18, 0, 0},
        {"-10000000000000000000000000000000000000000pt", 18, 0, 0},
        {"0.00000000000000000000000000000000000000000000000001pt", 18, 0, 0},
        {"340000000000000000000000000000000000000pt", 0, 3.4e38f, 14},
    };
    std::string digits(400, '7');
    EXPECT_EQ(18u, readValue(SDquorlandoc_PhysicalLengthFromString, (digits + "pt").c_str(), 128).status);
    for (const Case &c : cases) {
        ReadResult r = readValue(SDquorlandoc_PhysicalLengthFromString, c.text);
        EXPECT_EQ(c.status, r.status) << c.text;
        if (c.status == 0 && r.status == 0) {
            EXPECT_EQ(8u, r.size) << c.text;
            auto p = r.as<PackedPhysicalLength>();
            EXPECT_EQ(c.value, p.value) << c.text;
            EXPECT_EQ(c.unit, p.unit) << c.text;
        }
    }
}

TEST(PhysicalLengthText, WritingAndCapacity)
{
    EXPECT_EQ("12.5pt", writeValue(SDquorlandoc_PhysicalLengthToString, PackedPhysicalLength{12.5f, 14}).text);
    EXPECT_EQ("-0.25in", writeValue(SDquorlandoc_PhysicalLengthToString, PackedPhysicalLength{-0.25f, 7}).text);
    EXPECT_EQ(25u, writeValue(SDquorlandoc_PhysicalLengthToString, PackedPhysicalLength{1.0f, 18}).status);
    // "12.5pt" is 6 units: capacity 6 is refused untouched, 7 is enough.
    WriteResult tight = writeValue(SDquorlandoc_PhysicalLengthToString, PackedPhysicalLength{12.5f, 14}, 6);
    EXPECT_EQ(46u, tight.status);
    EXPECT_EQ(6u, tight.length);
    EXPECT_EQ("", tight.text);
    WriteResult fits = writeValue(SDquorlandoc_PhysicalLengthToString, PackedPhysicalLength{12.5f, 14}, 7);
    EXPECT_EQ(0u, fits.status);
    EXPECT_EQ(6u, fits.length);
    // A reader with too small a buffer writes nothing beyond it.
    ReadResult small = readValue(SDquorlandoc_PhysicalLengthFromString, "1pt", 7);
    EXPECT_EQ(46u, small.status);
    for (size_t i = 7; i < small.bytes.size(); ++i)
        EXPECT_EQ(0xEE, small.bytes[i]);
}

// The text reader takes a short way for the common shapes; it must read
// every text exactly as the tokenizer's way does.
TEST(PhysicalLengthText, ShortWayReadsAsTheTokenizer)
{
    for (const char *text : {"12.5pt", " 12.5 pt ", "-0.25in", "7.pt", "0pt", "-0mm", "000123.4500cm",
                             "1pt ", "12.5PT", "12.5 p t", "1.2.3pt", "-pt", "99999999999999pt",
                             "0.00000000001pt", "16777217 tp", "3 yd", "2 zz"}) {
        ReadResult shortWay = readValue(SDquorlandoc_PhysicalLengthFromString, text);
        WString whole{W(text)};
        WAttributeTokenizer tokens(whole);
        PackedPhysicalLength p = {0.0f, 0};
        SDSIZEDVALUEtag out = {sizeof p, &p};
        uint32_t status = SDPhysicalLengthFromString(tokens, &out);
        EXPECT_EQ(status, shortWay.status) << text;
        if (status == 0 && shortWay.status == 0) {
            auto q = shortWay.as<PackedPhysicalLength>();
            EXPECT_EQ(p.value, q.value) << text;
            EXPECT_EQ(p.unit, q.unit) << text;
        }
    }
}

TEST(PhysicalLengthText, TokenLevelReaderContinuesTheTokenizer)
{
    WAttributeTokenizer tokens{WString("left 2cm 3mm")};
    tokens.nextToken();
    PackedPhysicalLength p;
    SDSIZEDVALUEtag out = {sizeof p, &p};
    ASSERT_EQ(0u, SDPhysicalLengthFromString(tokens, &out));
    EXPECT_EQ(2.0f, p.value);
    EXPECT_EQ(1u, p.unit);
    ASSERT_EQ(0u, SDPhysicalLengthFromString(tokens, &out));
    EXPECT_EQ(12u, p.unit);
    EXPECT_EQ(25u, SDPhysicalLengthFromString(tokens, &out));
}

TEST(PhysicalLengthUnits, Conversion)
{
    PhysicalLength inch(1.0f, ELinearUnits::INCHES);
    EXPECT_EQ(72.0f, PhysicalLength(inch).convert(ELinearUnits::POINTS).getValue());
    PhysicalLength px = PhysicalLength(inch).convert(ELinearUnits::PIXELS);
    EXPECT_EQ(0.0f, px.getValue());
    EXPECT_EQ(&ELinearUnits::PX, &px.getUnits());
    EXPECT_FLOAT_EQ(100.0f, PhysicalLength(10.0f, ELinearUnits::CM).convert(ELinearUnits::MM).getValue());
    EXPECT_EQ(1440.0f, PhysicalLength::convertValue(1.0f, ELinearUnits::E_IN, ELinearUnits::TWIPS));
    EXPECT_EQ(0.0f, PhysicalLength::convertValue(3.0f, ELinearUnits::EM, ELinearUnits::POINTS));
    EXPECT_EQ(566.93f, PhysicalLength::getFactor(ELinearUnits::CM));
    // Past the float range the result is an infinity, not undefined.
    EXPECT_TRUE(std::isinf(PhysicalLength::convertValue(3e38f, ELinearUnits::MILES, ELinearUnits::TWIPS)));
}

TEST(PhysicalLengthObject, EqualityHashAndText)
{
    PhysicalLength inch(1.0f, ELinearUnits::INCHES);
    PhysicalLength points(72.0f, ELinearUnits::POINTS);
    EXPECT_FALSE(inch.equals(points));
    EXPECT_TRUE(inch.equals(PhysicalLength(1.0, ELinearUnits::E_IN)));
    PhysicalLength nan(std::numeric_limits<float>::quiet_NaN(), ELinearUnits::POINTS);
    EXPECT_TRUE(nan.equals(nan));
    EXPECT_FALSE(nan.equals(PhysicalLength(nan)));
    EXPECT_EQ(10000u ^ 7u, inch.hashCode());
    EXPECT_EQ("0pt", text(PhysicalLength()));
    EXPECT_EQ("1in", text(inch));
}

TEST(AngleValue, ReadWriteConvert)
{
    ReadResult r = readValue(SDquorlandoc_AngleFromString, "45deg");
    ASSERT_EQ(0u, r.status);
    EXPECT_EQ(8u, r.size);
    EXPECT_EQ(45.0f, r.as<PackedAngle>().value);
    EXPECT_EQ(0u, r.as<PackedAngle>().unit);
    EXPECT_EQ(25u, readValue(SDquorlandoc_AngleFromString, "45").status);
    EXPECT_EQ(25u, readValue(SDquorlandoc_AngleFromString, "45pt").status);
    EXPECT_EQ("1.5708rad", roundTrip(SDquorlandoc_AngleFromString, SDquorlandoc_AngleToString, "1.5707964rad"));
    EXPECT_EQ(15u, writeValue(SDquorlandoc_AngleToString, PackedAngle{1.0f, 3}).status);

    EXPECT_EQ(1.5707964f, Angle(90.0f, EAngularUnits::DEG).convert(EAngularUnits::RAD).getValue());
    EXPECT_EQ(360.0f, Angle(400.0f, EAngularUnits::GRADS).convert(EAngularUnits::DEGREES).getValue());
    EXPECT_TRUE(Angle(1.0f, EAngularUnits::RAD).equals(Angle(1.0f, EAngularUnits::RADIANS)));
    EXPECT_FALSE(Angle(1.0f, EAngularUnits::RAD).equals(Angle(1.0f, EAngularUnits::DEG)));
}

TEST(PercentValue, ReadAndWrite)
{
    struct Case {
        const char *text;
        float value;
    } cases[] = {{"50%", 50.0f}, {"50", 50.0f}, {"", 0.0f}, {"abc", 0.0f}, {"12.5 %", 12.5f}};
    for (const Case &c : cases) {
        ReadResult r = readValue(SDquorlandoc_PercentFromString, c.text);
        ASSERT_EQ(0u, r.status) << c.text;
        EXPECT_EQ(4u, r.size);
        EXPECT_EQ(c.value, r.as<PackedPercent>().value) << c.text;
    }
    EXPECT_EQ("0.5%", writeValue(SDquorlandoc_PercentToString, PackedPercent{0.5f}).text);
    EXPECT_EQ(46u, writeValue(SDquorlandoc_PercentToString, PackedPercent{50.0f}, 3).status);
    EXPECT_EQ(46u, readValue(SDquorlandoc_PercentFromString, "5", 3).status);
}

TEST(RelativeLengthText, ReadsThreeKinds)
{
    struct Case {
        const char *text;
        uint32_t status;
        uint32_t kind;
        float value;
        uint32_t unit;
    } cases[] = {
        {"50%", 0, 2, 50.0f, 0},
        {"50 %", 0, 2, 50.0f, 0},
        {" 12.5% ", 0, 2, 12.5f, 0},
        {"12pt", 0, 1, 12.0f, 14},
        {"12 pt", 0, 1, 12.0f, 14},
        {"1.5", 0, 3, 1.5f, 0},
        {"", 0, 3, 0.0f, 0},
        {"12 xx", 25, 0, 0, 0},
        {"12%pt", 0, 2, 12.0f, 0},
    };
    for (const Case &c : cases) {
        ReadResult r = readValue(SDquorlandoc_RelativeLengthFromString, c.text);
        EXPECT_EQ(c.status, r.status) << c.text;
        if (c.status != 0 || r.status != 0)
            continue;
        EXPECT_EQ(12u, r.size);
        auto p = r.as<PackedRelativeLength>();
        EXPECT_EQ(c.kind, p.kind) << c.text;
        EXPECT_EQ(c.value, p.value) << c.text;
        if (c.kind == 1) {
            EXPECT_EQ(c.unit, p.unit) << c.text;
        }
    }
}

TEST(RelativeLengthText, Writes)
{
    EXPECT_EQ("50%", roundTrip(SDquorlandoc_RelativeLengthFromString, SDquorlandoc_RelativeLengthToString, "50%"));
    EXPECT_EQ("12pt", roundTrip(SDquorlandoc_RelativeLengthFromString, SDquorlandoc_RelativeLengthToString, "12 pt"));
    EXPECT_EQ("1.5", roundTrip(SDquorlandoc_RelativeLengthFromString, SDquorlandoc_RelativeLengthToString, "1.5"));
    EXPECT_EQ(15u, writeValue(SDquorlandoc_RelativeLengthToString, PackedRelativeLength{4, 1.0f, 0}).status);
    EXPECT_EQ(15u, writeValue(SDquorlandoc_RelativeLengthToString, PackedRelativeLength{0, 1.0f, 0}).status);
    EXPECT_EQ(25u, writeValue(SDquorlandoc_RelativeLengthToString, PackedRelativeLength{1, 1.0f, 18}).status);
    // The unit word of a percentage carries nothing.
    EXPECT_EQ("7%", writeValue(SDquorlandoc_RelativeLengthToString, PackedRelativeLength{2, 7.0f, 999}).text);
}

TEST(RelativeLengthObject, KindsOwnershipAndEquality)
{
    RelativeLength multipleZero;
    RelativeLength zeroPoints{PhysicalLength()};
    EXPECT_FALSE(multipleZero.equals(zeroPoints));
    EXPECT_FALSE(zeroPoints.equals(multipleZero));
    RelativeLength half{Percent(50.0f)};
    RelativeLength copy(half);
    ASSERT_NE(nullptr, copy.getRelative());
    EXPECT_NE(half.getRelative(), copy.getRelative());  // owned copies, never shared
    EXPECT_TRUE(copy.equals(half));
    EXPECT_EQ(half.hashCode(), copy.hashCode());
    copy = zeroPoints;
    EXPECT_EQ(nullptr, copy.getRelative());
    ASSERT_NE(nullptr, copy.getAbsolute());
    copy = copy;
    EXPECT_TRUE(copy.equals(zeroPoints));
    EXPECT_EQ(RelativeLength(1.5f).hashCode(), QuorlandocType::scaledHash(1.5f));
}

TEST(LengthsWrite, PackedRecords)
{
    XoRecorder rec;
    XONODEID_tag node = {1, 2};
    EXPECT_EQ(0u, PhysicalLength(12.5f, ELinearUnits::POINTS).writeAttribute(nullptr, node, 0x4D010001));
    EXPECT_EQ(0u, Angle(90.0f, EAngularUnits::RAD).writeAttribute(nullptr, node, 2));
    EXPECT_EQ(0u, Percent(50.0f).writeAttribute(nullptr, node, 3));
    EXPECT_EQ(0u, RelativeLength(PhysicalLength(3.0f, ELinearUnits::MM)).writeAttribute(nullptr, node, 4));
    EXPECT_EQ(0u, RelativeLength(Percent(5.0f)).writeAttribute(nullptr, node, 5));
    EXPECT_EQ(0u, RelativeLength(2.0f).writeAttribute(nullptr, node, 6));
    ASSERT_EQ(6u, rec.calls.size());
    auto bytes = [&](size_t i) { return rec.calls[i].bytes; };
    PackedPhysicalLength l;
    std::memcpy(&l, bytes(0).data(), 8);
    EXPECT_EQ(12.5f, l.value);
    EXPECT_EQ(14u, l.unit);
    EXPECT_EQ(8u, rec.calls[1].size);
    EXPECT_EQ(4u, rec.calls[2].size);
    PackedRelativeLength r;
    ASSERT_EQ(12u, rec.calls[3].size);
    std::memcpy(&r, bytes(3).data(), 12);
    EXPECT_EQ(1u, r.kind);
    EXPECT_EQ(12u, r.unit);
    std::memcpy(&r, bytes(4).data(), 12);
    EXPECT_EQ(2u, r.kind);
    EXPECT_EQ(5.0f, r.value);
    std::memcpy(&r, bytes(5).data(), 12);
    EXPECT_EQ(3u, r.kind);
    EXPECT_EQ(2.0f, r.value);
}
