// Every value-type converter is reached through a plain function pointer:
// missing records give a status, never a crash, and a null text reads as
// the empty text.
#include <gtest/gtest.h>

#include "converter_helpers.h"
#include "types/Colors.h"
#include "types/Lengths.h"
#include "types/Offsets.h"
#include "types/PixelSampleModel.h"

namespace {

struct Pair {
    const char *name;
    SDValueFromStringFn from;
    SDValueToStringFn to;
    uint32_t emptyTextStatus;
};

const Pair kPairs[] = {
    {"PhysicalLength", SDquorlandoc_PhysicalLengthFromString, SDquorlandoc_PhysicalLengthToString, 25},
    {"Angle", SDquorlandoc_AngleFromString, SDquorlandoc_AngleToString, 25},
    {"Percent", SDquorlandoc_PercentFromString, SDquorlandoc_PercentToString, 0},
    {"RelativeLength", SDquorlandoc_RelativeLengthFromString, SDquorlandoc_RelativeLengthToString, 0},
    {"HorizontalOffset", SDquorlandoc_HorizontalOffsetFromString, SDquorlandoc_HorizontalOffsetToString, 25},
    {"VerticalOffset", SDquorlandoc_VerticalOffsetFromString, SDquorlandoc_VerticalOffsetToString, 25},
    {"Margin", SDquorlandoc_MarginFromString, SDquorlandoc_MarginToString, 15},
    {"ColorValue", SDquorlandoc_ColorValueFromString, SDquorlandoc_ColorValueToString, 17},
    {"PixelSampleModel", SDquorlandoc_PixelSampleModelFromString, SDquorlandoc_PixelSampleModelToString, 18},
};

}  // namespace

TEST(ConverterArguments, MissingRecordsAndNullText)
{
    for (const Pair &p : kPairs) {
        SCOPED_TRACE(p.name);
        unsigned char buffer[256] = {};
        SDSIZEDVALUEtag value = {sizeof buffer, buffer};
        EXPECT_EQ(p.emptyTextStatus, p.from(nullptr, &value));
        value.size = sizeof buffer;
        EXPECT_EQ(p.emptyTextStatus, p.from(W(""), &value));
        // A text that may or may not suit the type: either way no success.
        EXPECT_NE(0u, p.from(W("1pt"), nullptr));
        SDSIZEDVALUEtag noData = {sizeof buffer, nullptr};
        EXPECT_NE(0u, p.from(W("1pt"), &noData));

        wchar16 text[64];
        XOSIZEDSTRINGtag out = {64, text};
        EXPECT_EQ(15u, p.to(nullptr, &out));
        SDSIZEDVALUEtag noValue = {8, nullptr};
        EXPECT_EQ(15u, p.to(&noValue, &out));
        SDSIZEDVALUEtag zeros = {sizeof buffer, buffer};
        EXPECT_NE(0u, p.to(&zeros, nullptr));
    }
}
