// Built-in attribute values from their XML Schema lexical forms.  The text
// is 16-bit; leading and trailing XML white space is allowed (the datatypes
// collapse it).  Nothing here depends on the C locale.
#pragma once
#include <cstddef>
#include <cstdint>

#include "util/wchar16.h"

namespace vxquor {

// Why a value was refused.
enum class ValueFault { kNone, kUnreadable, kOutOfRange };

// "true" and "1" are true; every other text is false (a boolean attribute is
// never dropped).
uint16_t parseBoolean(const wchar16 *text, size_t length);

// Decimal numbers with optional sign, fraction and exponent, and INF, -INF,
// NaN.  false for any other text, and for a number the type cannot hold
// (beyond its range, or so small it would read as 0): such a value is
// refused, never stored changed.  *fault, when given, says which.
bool parseFloat(const wchar16 *text, size_t length, float *out, ValueFault *fault = nullptr);
bool parseDouble(const wchar16 *text, size_t length, double *out, ValueFault *fault = nullptr);

// int: 32-bit signed.  nonNegativeInteger (minimum 0) and positiveInteger
// (minimum 1): unsigned 64-bit; a minus sign is accepted only before zeros
// of a nonNegativeInteger ("-0").  false when out of range or not a number.
bool parseInt(const wchar16 *text, size_t length, int32_t *out, ValueFault *fault = nullptr);
bool parseUnsigned(const wchar16 *text, size_t length, uint64_t minimum, uint64_t *out,
                   ValueFault *fault = nullptr);

}  // namespace vxquor
