#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "test_text.h"
#include "types/QuorlandocType.h"
#include "util/WString.h"

namespace {

std::string format(float v, const char *suffix, int decimals)
{
    wchar16 buffer[64];
    if (suffix)
        QuorlandocType::formatNumber(v, W(suffix), decimals, buffer);
    else
        QuorlandocType::formatNumber(v, nullptr, decimals, buffer);
    return narrow(buffer);
}

}  // namespace

TEST(FormatNumber, Vectors)
{
    struct Case {
        float value;
        const char *suffix;
        int decimals;
        const char *text;
    } cases[] = {
        {12.5f, "pt", 4, "12.5pt"},
        {1.23456f, "pt", 4, "1.2346pt"},
        {1440.0f, "pt", 4, "1440pt"},
        {0.0f, "pt", 4, "0pt"},
        {-0.5f, "pt", 4, "-0.5pt"},
        {99.99999f, "pt", 4, "100pt"},
        {1.0f / 3.0f, "pt", 4, "0.3333pt"},
        {0.00012345f, nullptr, 4, "0.0001235"},
        {0.00005f, nullptr, 4, "0.00005"},
        {0.000123f, nullptr, 4, "0.000123"},
        {0.000000005f, nullptr, 4, "0.00000001"},
        {0.0000000025f, nullptr, 4, "0"},
        {-0.000000004f, nullptr, 4, "-0"},
        {-0.0f, nullptr, 4, "0"},
        {2.5f, nullptr, 0, "3"},
        {-2.5f, nullptr, 0, "-3"},
        {-1.23456f, "grad", 4, "-1.2346grad"},
        {0.25f, nullptr, 1, "0.3"},
        {16777216.0f, "tp", 4, "16777216tp"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.text, format(c.value, c.suffix, c.decimals)) << c.value << " d=" << c.decimals;
}

TEST(FormatNumber, NonFiniteAndHugeValuesAreDefined)
{
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ("0pt", format(std::numeric_limits<float>::quiet_NaN(), "pt", 4));
    EXPECT_EQ("9223372036854775807pt", format(inf, "pt", 4));
    EXPECT_EQ("-9223372036854775807", format(-inf, nullptr, 4));
    EXPECT_EQ("9223372036854775807", format(std::numeric_limits<float>::max(), nullptr, 4));
    // Too large for 4 decimals but not for fewer: the integer stays exact.
    EXPECT_EQ("999999986991104", format(1e15f, nullptr, 4));
    EXPECT_EQ("-999999986991104", format(-1e15f, nullptr, 8));
}

TEST(FormatNumber, AppendsToWideString)
{
    WString s("x=");
    QuorlandocType::formatNumber(-0.25f, W("in"), 4, s);
    EXPECT_EQ("x=-0.25in", narrow(s.value()));
}

TEST(ScaledHash, TruncatesAndSaturates)
{
    struct Case {
        float value;
        uint32_t hash;
    } cases[] = {
        {1.5f, 15000u},
        {-1.5f, static_cast<uint32_t>(-15000)},
        {0.00009f, 0u},
        {300000.0f, 3000000000u},  // above 2^31: taken as unsigned
        {500000.0f, 0xFFFFFFFFu},
        {-300000.0f, 0x80000000u},
        {std::numeric_limits<float>::infinity(), 0xFFFFFFFFu},
        {-std::numeric_limits<float>::infinity(), 0x80000000u},
        {std::numeric_limits<float>::quiet_NaN(), 0u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.hash, QuorlandocType::scaledHash(c.value)) << c.value;
}

TEST(PutText, CapacityMustExceedLength)
{
    WString text("12.5pt");
    wchar16 buffer[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    XOSIZEDSTRINGtag out = {6, buffer};
    EXPECT_EQ(46u, QuorlandocType::putText(text, &out));
    EXPECT_EQ(6u, out.length);
    EXPECT_EQ(1, buffer[0]);
    out.length = 7;
    EXPECT_EQ(0u, QuorlandocType::putText(text, &out));
    EXPECT_EQ(6u, out.length);
    EXPECT_EQ("12.5pt", narrow(buffer));
}
