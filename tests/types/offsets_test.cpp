#include <gtest/gtest.h>

#include "converter_helpers.h"
#include "types/Offsets.h"
#include "util/WString.h"
#include "xo_recorder.h"

TEST(OffsetText, Reading)
{
    ReadResult h = readValue(SDquorlandoc_HorizontalOffsetFromString, "left-margin 12pt");
    ASSERT_EQ(0u, h.status);
    EXPECT_EQ(12u, h.size);
    auto hp = h.as<PackedHorizontalOffset>();
    EXPECT_EQ(6u, hp.origin);
    EXPECT_EQ(12.0f, hp.value);
    EXPECT_EQ(14u, hp.unit);

    ReadResult v = readValue(SDquorlandoc_VerticalOffsetFromString, "page-top 1in");
    ASSERT_EQ(0u, v.status);
    auto vp = v.as<PackedVerticalOffset>();
    EXPECT_EQ(1.0f, vp.value);
    EXPECT_EQ(7u, vp.unit);
    EXPECT_EQ(11u, vp.origin);

    struct Case {
        SDValueFromStringFn fn;
        const char *text;
        uint32_t status;
    } cases[] = {
        {SDquorlandoc_VerticalOffsetFromString, "left-margin 12pt", 25},
        {SDquorlandoc_HorizontalOffsetFromString, "auto", 25},
        {SDquorlandoc_HorizontalOffsetFromString, "auto12pt", 0},
        {SDquorlandoc_HorizontalOffsetFromString, "", 25},
        {SDquorlandoc_HorizontalOffsetFromString, "Auto 1pt", 25},
        {SDquorlandoc_HorizontalOffsetFromString, "auto 1xx", 25},
        {SDquorlandoc_VerticalOffsetFromString, "top-margin -2cm trailing", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.status, readValue(c.fn, c.text).status) << c.text;
    EXPECT_EQ(46u, readValue(SDquorlandoc_HorizontalOffsetFromString, "auto 1pt", 11).status);
}

TEST(OffsetText, Writing)
{
    EXPECT_EQ("left-margin 12pt", roundTrip(SDquorlandoc_HorizontalOffsetFromString,
                                            SDquorlandoc_HorizontalOffsetToString, "left-margin 12pt"));
    EXPECT_EQ("auto 12pt", roundTrip(SDquorlandoc_HorizontalOffsetFromString,
                                     SDquorlandoc_HorizontalOffsetToString, "auto12pt"));
    EXPECT_EQ("page-top -0.5in", roundTrip(SDquorlandoc_VerticalOffsetFromString,
                                           SDquorlandoc_VerticalOffsetToString, "page-top -0.5in"));
    EXPECT_EQ(25u, writeValue(SDquorlandoc_HorizontalOffsetToString, PackedHorizontalOffset{14, 1.0f, 14}).status);
    EXPECT_EQ(25u, writeValue(SDquorlandoc_HorizontalOffsetToString, PackedHorizontalOffset{0, 1.0f, 18}).status);
    EXPECT_EQ(25u, writeValue(SDquorlandoc_VerticalOffsetToString, PackedVerticalOffset{1.0f, 14, 16}).status);
    // "auto 0pt" is 8 units.
    EXPECT_EQ(46u, writeValue(SDquorlandoc_HorizontalOffsetToString, PackedHorizontalOffset{0, 0.0f, 14}, 8).status);
    WriteResult fits = writeValue(SDquorlandoc_HorizontalOffsetToString, PackedHorizontalOffset{0, 0.0f, 14}, 9);
    EXPECT_EQ("auto 0pt", fits.text);
}

TEST(OffsetObject, DefaultsEqualityAndPackedOrder)
{
    HorizontalOffset h;
    EXPECT_EQ(&EHorizontalOrigin::AUTO, &h.getOrigin());
    EXPECT_TRUE(h.getOffset().equals(PhysicalLength()));
    HorizontalOffset a(EHorizontalOrigin::LEFT_MARGIN, PhysicalLength(12.0f, ELinearUnits::PT));
    HorizontalOffset b(EHorizontalOrigin::PAGE_LEFT, PhysicalLength(12.0f, ELinearUnits::PT));
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(a.equals(HorizontalOffset(a)));
    EXPECT_EQ(6u ^ a.getOffset().hashCode(), a.hashCode());
    WString s;
    a.toString(s);
    EXPECT_EQ("left-margin 12pt", narrow(s.value()));

    XoRecorder rec;
    XONODEID_tag node = {1, 1};
    ASSERT_EQ(0u, a.writeAttribute(nullptr, node, 1));
    VerticalOffset v(EVerticalOrigin::PAGE_TOP, PhysicalLength(1.0f, ELinearUnits::INCHES));
    ASSERT_EQ(0u, v.writeAttribute(nullptr, node, 2));
    PackedHorizontalOffset hp;
    PackedVerticalOffset vp;
    ASSERT_EQ(12u, rec.calls[0].size);
    ASSERT_EQ(12u, rec.calls[1].size);
    std::memcpy(&hp, rec.calls[0].bytes.data(), 12);
    std::memcpy(&vp, rec.calls[1].bytes.data(), 12);
    EXPECT_EQ(6u, hp.origin);
    EXPECT_EQ(12.0f, hp.value);
    EXPECT_EQ(11u, vp.origin);
    EXPECT_EQ(7u, vp.unit);
}

TEST(MarginText, ShorthandRoundTrips)
{
    struct Case {
        const char *text;
        const char *written;
    } cases[] = {
        {"1pt", "1pt"},
        {"1pt 2pt", "1pt 2pt"},
        {"1pt 2pt 3pt", "1pt 2pt 3pt"},
        {"1pt 2pt 3pt 4pt", "1pt 2pt 3pt 4pt"},
        {"1pt 2pt 1pt", "1pt 2pt"},
        {"1pt 2pt 3pt 4pt 5pt", "1pt 2pt 3pt 4pt"},
        {"1in 72pt", "1in 72pt"},
        {"1pt 1pt 1pt 1pt", "1pt"},
        {"12pt 5", "status 25"},
        {"1pt 2xx", "status 25"},
        {"", "status 15"},
        {"   ", "status 15"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.written, roundTrip(SDquorlandoc_MarginFromString, SDquorlandoc_MarginToString, c.text)) << c.text;
}

TEST(MarginText, FieldsFollowTheBoxShorthand)
{
    ReadResult r = readValue(SDquorlandoc_MarginFromString, "1pt 2pt 3pt");
    ASSERT_EQ(0u, r.status);
    EXPECT_EQ(32u, r.size);
    auto m = r.as<PackedMargin>();
    EXPECT_EQ(1.0f, m.top.value);
    EXPECT_EQ(2.0f, m.right.value);
    EXPECT_EQ(3.0f, m.bottom.value);
    EXPECT_EQ(2.0f, m.left.value);
    EXPECT_EQ(46u, readValue(SDquorlandoc_MarginFromString, "1pt", 31).status);

    PackedMargin bad = m;
    bad.bottom.unit = 18;
    EXPECT_EQ(25u, writeValue(SDquorlandoc_MarginToString, bad).status);
    // Left 1in and right 72pt are different lengths: four are written.
    PackedMargin mixed = {{1.0f, 7}, {1.0f, 14}, {72.0f, 14}, {1.0f, 14}};
    EXPECT_EQ("1pt 72pt 1pt 1in", writeValue(SDquorlandoc_MarginToString, mixed).text);
}

TEST(MarginObject, EqualityHashAndPackedOrder)
{
    PhysicalLength one(1.0f, ELinearUnits::PT), two(2.0f, ELinearUnits::PT);
    Margin m(one, two, one, two);
    Margin copy(m);
    EXPECT_TRUE(m.equals(copy));
    EXPECT_FALSE(m.equals(Margin(two, one, two, one)));
    EXPECT_EQ(0u, m.hashCode());  // equal pairs cancel in the XOR
    EXPECT_TRUE(Margin().getTop().equals(PhysicalLength()));

    XoRecorder rec;
    XONODEID_tag node = {0, 0};
    ASSERT_EQ(0u, Margin(one, two, PhysicalLength(3.0f, ELinearUnits::CM), two).writeAttribute(nullptr, node, 9));
    ASSERT_EQ(32u, rec.last().size);
    PackedMargin p;
    std::memcpy(&p, rec.last().bytes.data(), 32);
    EXPECT_EQ(1.0f, p.left.value);
    EXPECT_EQ(2.0f, p.top.value);
    EXPECT_EQ(3.0f, p.right.value);
    EXPECT_EQ(1u, p.right.unit);
}
