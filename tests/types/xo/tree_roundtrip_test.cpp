// Values written into the platform's XML object tree come back, through the
// tree's consumer side, as bytes the text converters turn into the values'
// texts.  Runs in its own executable: the other value-type tests record the
// producer call instead.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../test_text.h"
#include "types/Colors.h"
#include "types/Enumerations.h"
#include "types/Lengths.h"
#include "types/Offsets.h"
#include "types/PixelSampleModel.h"

namespace {

class TreeRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        xo = XOCreateTree();
        ASSERT_NE(nullptr, xo);
        ASSERT_EQ(0u, XOStartDocument(xo, 8));
        ASSERT_EQ(0u, XOStartElement(xo, 0x01010001, &node));
    }
    void TearDown() override { XODestroyTree(xo); }

    std::string textOf(uint32_t index, SDValueToStringFn toString)
    {
        XOATTRINFOtag info;
        if (XOWalkAttribute(xo, &node, index, &info) != 0)
            return "no attribute";
        SDSIZEDVALUEtag value = {info.size, const_cast<void *>(info.data)};
        wchar16 buffer[128];
        XOSIZEDSTRINGtag out = {128, buffer};
        uint32_t status = toString(&value, &out);
        return status == 0 ? narrow(buffer) : "status " + std::to_string(status);
    }

    void *xo = nullptr;
    XONODEID_tag node = {0, 0};
};

}  // namespace

TEST_F(TreeRoundTrip, ValueTypesComeBackAsTheirText)
{
    std::unique_ptr<PixelSample> b(RGBSampleModel::createBlueSample(8)), g(RGBSampleModel::createGreenSample(8)),
        r(RGBSampleModel::createRedSample(8)), a(PixelSampleModel::createAlphaSample(8));
    PixelSample samples[] = {*b, *g, *r, *a};
    {
        // Temporaries: the tree must keep its own copy of the bytes.
        ASSERT_EQ(0u, Margin(PhysicalLength(1.0f, ELinearUnits::INCHES), PhysicalLength(2.0f, ELinearUnits::PT),
                             PhysicalLength(3.0f, ELinearUnits::PT), PhysicalLength(2.0f, ELinearUnits::PT))
                          .writeAttribute(xo, node, 0x4D010001));
        ASSERT_EQ(0u, RGBColor24(255, 0, 128).writeAttribute(xo, node, 0x4D010002));
        ASSERT_EQ(0u, RGBSampleModel(samples, 4).writeAttribute(xo, node, 0x4D010003));
        ASSERT_EQ(0u, VerticalOffset(EVerticalOrigin::PAGE_TOP, PhysicalLength(-0.5f, ELinearUnits::INCHES))
                          .writeAttribute(xo, node, 0x4D010004));
        ASSERT_EQ(0u, RelativeLength(Percent(50.0f)).writeAttribute(xo, node, 0x4D010005));
        ASSERT_EQ(0u, Angle(45.0f, EAngularUnits::DEG).writeAttribute(xo, node, 0x4D010006));
    }
    ASSERT_EQ(0u, EBreakType::HARD_PAGE.writeAttribute(xo, node, 0x4E010007));
    ASSERT_EQ(0u, XOEndElement(xo));

    EXPECT_EQ("2pt 3pt 2pt 1in", textOf(0, SDquorlandoc_MarginToString));
    EXPECT_EQ("rgb(255,0,128)", textOf(1, SDquorlandoc_ColorValueToString));
    EXPECT_EQ("rgb(8b,8g,8r,8A)", textOf(2, SDquorlandoc_PixelSampleModelToString));
    EXPECT_EQ("page-top -0.5in", textOf(3, SDquorlandoc_VerticalOffsetToString));
    EXPECT_EQ("50%", textOf(4, SDquorlandoc_RelativeLengthToString));
    EXPECT_EQ("45deg", textOf(5, SDquorlandoc_AngleToString));

    XOATTRINFOtag info;
    ASSERT_EQ(0u, XOWalkAttribute(xo, &node, 6, &info));
    ASSERT_EQ(4u, info.size);
    uint32_t word;
    std::memcpy(&word, info.data, 4);
    XOSIZEDSTRINGtag name = {0, nullptr};
    ASSERT_EQ(0u, SDquorlandoc_EBreakTypeToString(reinterpret_cast<const void *>(uintptr_t(word)), &name));
    EXPECT_EQ("hard-page", narrow(name.text, name.length));
}
