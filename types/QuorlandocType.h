// Base of the attribute value types, the number formatter behind every text
// form, and the calling convention of the exported text converters.
//
// Each value type exists as an object (written to the XO tree by its
// writeAttribute), as a packed record of fixed layout (the bytes XO keeps),
// and as text.  SDquorlandoc_<Type>FromString reads text into the packed
// record; SDquorlandoc_<Type>ToString writes the packed record as text.
// Converters are plain C entries: every failure is a status, never an
// exception.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/xo.h"
#include "util/Export.h"
#include "util/wchar16.h"

class WString;

// Statuses shared by all converters.
enum : uint32_t {
    SD_OK = 0,
    SD_BAD_SHAPE = 15,     // wrong shape, packed kind/unit/origin out of range
    SD_NO_COLOR_KIND = 17, // the colour reader's first token names no kind
    SD_BAD_TOKEN = 18,     // a required token is missing or misplaced
    SD_NOT_FOUND = 25,     // no such enumeration name, or value beyond the names
    SD_TOO_SMALL = 46,     // the caller's buffer is too small
};

// Reader output: on entry size is the buffer's capacity in bytes; after
// success, the size of the packed value written to data.  Writer input: data
// points at a packed value; writers go by the type's layout, not by size.
typedef struct SDSIZEDVALUEtag {
    uint32_t size;
    void *data;
} SDSIZEDVALUEtag;

// Function shapes of the converters, as the schema module's tables hold them.
typedef uint32_t (*SDValueFromStringFn)(const wchar16 *text, SDSIZEDVALUEtag *out);
typedef uint32_t (*SDValueToStringFn)(const SDSIZEDVALUEtag *value, XOSIZEDSTRINGtag *out);
typedef uint32_t (*SDEnumFromStringFn)(const wchar16 *text, void *out);
typedef uint32_t (*SDEnumToStringFn)(const void *value, XOSIZEDSTRINGtag *out);

class QuorlandocType {
public:
    QuorlandocType() {}
    virtual ~QuorlandocType() {}

    // Powers of ten by number of decimals, 0 to 8.
    static const int32_t s_scaleFactors[9];
    static const char s_numbers[11];

    // Longest text of the buffer form: sign, 19 digits, point, 8 decimals,
    // then the suffix and the terminator.
    static constexpr int32_t MAX_NUMBER_UNITS = 29;

    // Writes value rounded half away from zero to the given decimals (0 to 8;
    // small values get more, up to 8, to show that many significant digits),
    // then the suffix when not null, then a terminating zero.  NaN is written
    // as 0; a value too large for its decimals keeps fewer of them, and one
    // too large even for none saturates at the largest 64-bit integer.
    static void formatNumber(float value, const wchar16 *suffix, int32_t decimals, wchar16 *out);
    // The same, appended to out.
    static void formatNumber(float value, const wchar16 *suffix, int32_t decimals, WString &out);

    // A float's part of a hash: value x 10000 in single precision, truncated
    // toward zero to 32 bits (negative: two's complement; at or above 2^32:
    // 2^32 - 1; below -2^31: 2^31; NaN: 0).
    static uint32_t scaledHash(float value, float scale = 10000.0f);

    // The writers' last step: when text and its terminator fit the capacity
    // in out->length, copy them to out->text, set out->length and return 0;
    // otherwise 46 with out untouched.
    static uint32_t putText(const WString &text, XOSIZEDSTRINGtag *out);

    // Reads a number token the way every reader does: wstrtod narrowed to
    // float, 0 for a token that is no number.
    static float readFloat(const WString &token);
    // One optionally negative base-10 integer that fits 32 bits and is the
    // whole token; false (value untouched) otherwise.
    static bool readInteger(const WString &token, int32_t &value);
    // Narrows a double to float; beyond the float range (where the plain
    // conversion is undefined) it gives the infinity of the sign.
    static float toFloat(double value);
};

// Runs a converter body and turns any exception into a status, so nothing
// escapes through the plain C entry.
template <class Body>
uint32_t sdConvert(Body &&body) noexcept
{
    try {
        return body();
    } catch (...) {
        return SD_BAD_SHAPE;
    }
}

// Packed values may sit at any address the caller chose, so they are copied
// in and out rather than dereferenced in place.
template <class Packed>
bool sdReadPacked(const SDSIZEDVALUEtag *value, Packed &out)
{
    if (!value || !value->data)
        return false;
    std::memcpy(&out, value->data, sizeof out);
    return true;
}

// Records with padding are assembled field by field in a zeroed byte image:
// a whole record built on the stack would carry its padding, whatever the
// stack held there, into the packed bytes, and the output would differ from
// run to run.
template <class Field>
void sdPackField(void *record, size_t offset, const Field &value)
{
    std::memcpy(static_cast<unsigned char *>(record) + offset, &value, sizeof value);
}

// A reader's last step: 46 when the capacity is too small (nothing written),
// else the packed bytes, their size, and 0.
template <class Packed>
uint32_t sdWritePacked(SDSIZEDVALUEtag *out, const Packed &packed)
{
    if (!out)
        return SD_BAD_SHAPE;
    if (out->size < sizeof packed)
        return SD_TOO_SMALL;
    if (!out->data)
        return SD_BAD_SHAPE;
    std::memcpy(out->data, &packed, sizeof packed);
    out->size = sizeof packed;
    return SD_OK;
}
