#include "types/QuorlandocType.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "util/WString.h"

const int32_t QuorlandocType::s_scaleFactors[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
const char QuorlandocType::s_numbers[11] = "0123456789";

namespace {

// v x F rounded half away from zero, or false when it leaves the signed
// 64-bit range (where the conversion would be undefined).
bool scaleRounded(double scaled, bool negative, int64_t &out)
{
    double r = negative ? scaled - 0.5 : scaled + 0.5;
    // 2^63 is exact in double; anything at or beyond it does not fit.
    if (!(r > -9223372036854775808.0 && r < 9223372036854775808.0))
        return false;
    out = static_cast<int64_t>(r);
    return true;
}

}  // namespace

void QuorlandocType::formatNumber(float value, const wchar16 *suffix, int32_t decimals, wchar16 *out)
{
    wchar16 *p = out;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 8)
        decimals = 8;
    if (std::isnan(value))
        value = 0.0f;
    const bool negative = value < 0.0f;

    int32_t d = decimals;
    int64_t scaled = 0;
    uint64_t integer;
    uint64_t fraction;
    // A value too large for its decimals drops decimals until it fits; at none
    // it saturates (infinities included).
    while (!scaleRounded(static_cast<double>(value) * s_scaleFactors[d], negative, scaled) && d > 0)
        --d;
    bool saturated = false;
    if (!scaleRounded(static_cast<double>(value) * s_scaleFactors[d], negative, scaled)) {
        saturated = true;
        integer = 9223372036854775807ULL;
        fraction = 0;
    } else {
        int64_t f = s_scaleFactors[d];
        int64_t i = scaled / f;
        int64_t r = scaled % f;
        integer = static_cast<uint64_t>(i < 0 ? -i : i);
        fraction = static_cast<uint64_t>(r < 0 ? -r : r);
    }

    // Small values: more decimals until the fraction shows as many
    // significant digits as were asked for, at most 8.
    if (!saturated && value != 0.0f && integer == 0 && d > 0 && d == decimals &&
        fraction < static_cast<uint64_t>(s_scaleFactors[d - 1]) && d <= 7) {
        const int32_t d0 = d;
        do {
            ++d;
            float s = value * static_cast<float>(s_scaleFactors[d]);
            double r = negative ? static_cast<double>(s) - 0.5 : static_cast<double>(s) + 0.5;
            int32_t s32 = static_cast<int32_t>(r);  // |value| < 1, so |r| < 10^8 + 1
            int32_t f = s_scaleFactors[d];
            int32_t i = s32 / f;
            int32_t rem = s32 % f;
            integer = static_cast<uint64_t>(i < 0 ? -i : i);
            fraction = static_cast<uint64_t>(rem < 0 ? -rem : rem);
        } while (fraction < static_cast<uint64_t>(s_scaleFactors[d0 - 1]) && d < 8);
    }

    if (negative)
        *p++ = '-';
    if (integer == 0) {
        *p++ = '0';
    } else {
        char digits[20];
        int n = 0;
        while (integer != 0) {
            digits[n++] = s_numbers[integer % 10];
            integer /= 10;
        }
        while (n > 0)
            *p++ = static_cast<wchar16>(digits[--n]);
    }
    if (fraction != 0) {
        *p++ = '.';
        wchar16 *start = p;
        for (int32_t k = d - 1; k >= 0; --k) {
            start[k] = static_cast<wchar16>(s_numbers[fraction % 10]);
            fraction /= 10;
        }
        p = start + d;
        while (p[-1] == '0')
            --p;
    }
    if (suffix) {
        while (*suffix)
            *p++ = *suffix++;
    }
    *p = 0;
}

void QuorlandocType::formatNumber(float value, const wchar16 *suffix, int32_t decimals, WString &out)
{
    wchar16 buffer[136];
    // The suffix is a unit name; anything longer than the buffer's spare room
    // is appended separately.
    formatNumber(value, nullptr, decimals, buffer);
    out.append(buffer);
    if (suffix)
        out.append(suffix);
}

uint32_t QuorlandocType::scaledHash(float value, float scale)
{
    float product = value * scale;
    if (std::isnan(product))
        return 0;
    if (product >= 4294967296.0f)
        return 0xFFFFFFFFu;
    if (product < -2147483648.0f)
        return 0x80000000u;
    if (product < 0.0f)
        return static_cast<uint32_t>(static_cast<int32_t>(product));
    return static_cast<uint32_t>(product);
}

uint32_t QuorlandocType::putText(const WString &text, XOSIZEDSTRINGtag *out)
{
    if (!out)
        return SD_BAD_SHAPE;
    uint32_t length = static_cast<uint32_t>(text.length());
    if (length >= out->length || !out->text)
        return SD_TOO_SMALL;
    std::memcpy(out->text, text.value(), (length + 1) * sizeof(wchar16));
    out->length = length;
    return SD_OK;
}

float QuorlandocType::readFloat(const WString &token)
{
    return toFloat(WString::wstrtod(token.value(), nullptr));
}

bool QuorlandocType::readInteger(const WString &token, int32_t &value)
{
    const wchar16 *p = token.value();
    if (p == nullptr)
        return false;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    if (*p == 0)
        return false;
    int64_t magnitude = 0;
    for (; *p != 0; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > 2147483648LL)
            return false;
    }
    if (!negative && magnitude > 2147483647LL)
        return false;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

float QuorlandocType::toFloat(double value)
{
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}
