#include "util/WString.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/Exception.h"
#include "util/TextOps.h"

namespace {

const wchar16 kEmptyUnits[1] = {0};

[[noreturn]] void fail(uint32_t code, const char *text) { throw Exception(code, text); }

inline wchar16 widen(char c) { return static_cast<wchar16>(static_cast<int16_t>(static_cast<signed char>(c))); }
inline wchar16 widen(wchar16 c) { return c; }

// Copies n units to a destination that may overlap the source.
inline void copyUnits(wchar16 *to, const wchar16 *from, int32_t n)
{
    std::memmove(to, from, static_cast<size_t>(n) * sizeof(wchar16));
}
inline void copyUnits(wchar16 *to, const char *from, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        to[i] = widen(from[i]);
}

// A wide text is a piece of a wide string's buffer when it lies inside it;
// an 8-bit text never is.
inline ptrdiff_t ownIndex(const wchar16 *text, const wchar16 *buffer, int32_t capacity)
{
    return textops::ownIndex(text, buffer, capacity);
}
inline ptrdiff_t ownIndex(const char *, const wchar16 *, int32_t) { return -1; }

#if defined(__SSE2__)
// Two bits for each of the sixteen units in low and high, set where the unit
// is zero.
inline uint32_t zeroUnits(__m128i low, __m128i high)
{
    const __m128i zero = _mm_setzero_si128();
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(low, zero))) |
           static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero))) << 16;
}
inline __m128i unitsAt(const wchar16 *text) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(text)); }
inline int32_t firstZeroIn(uint32_t zeros) { return static_cast<int32_t>(__builtin_ctz(zeros) / 2); }
#endif

inline int32_t unitsBeforeZero(const wchar16 *text, int32_t limit)
{
    int32_t n = 0;
#if defined(__SSE2__)
    // Sixteen units a step: every value set is scanned for a zero unit, and
    // a paragraph's text is a few dozen units long.
    if (limit >= 16) {
        for (; n + 16 <= limit; n += 16) {
            uint32_t zeros = zeroUnits(unitsAt(text + n), unitsAt(text + n + 8));
            if (zeros != 0)
                return n + firstZeroIn(zeros);
        }
        if (n == limit)
            return n;
        // The tail as the last sixteen units: those before n hold no zero,
        // so the first zero found lies in the tail.
        uint32_t zeros = zeroUnits(unitsAt(text + limit - 16), unitsAt(text + limit - 8));
        return zeros != 0 ? limit - 16 + firstZeroIn(zeros) : limit;
    }
#endif
    // Four units a word: a word holds a zero unit when subtracting one from
    // each unit borrows into a unit whose top bit was clear.
    for (uint64_t four; n + 4 <= limit; n += 4) {
        std::memcpy(&four, text + n, sizeof four);
        if (((four - 0x0001000100010001ull) & ~four & 0x8000800080008000ull) != 0)
            break;
    }
    while (n < limit && text[n] != 0)
        ++n;
    return n;
}

// Copies n units and answers how many come before the first zero unit.  A
// source outside the destination is copied and scanned in the same pass,
// sixteen units a step, so the text is read once.
inline int32_t copyUnitsBeforeZero(wchar16 *to, const wchar16 *from, int32_t n, bool overlaps)
{
#if defined(__SSE2__)
    if (!overlaps && n >= 16) {
        int32_t at = 0;
        // Stores the sixteen units from at and answers where they are zero.
        auto copyBlock = [to, from](int32_t at) {
            __m128i low = unitsAt(from + at);
            __m128i high = unitsAt(from + at + 8);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), low);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at + 8), high);
            return zeroUnits(low, high);
        };
        for (; at + 16 <= n; at += 16) {
            uint32_t zeros = copyBlock(at);
            if (zeros != 0) {
                // The units after the zero are kept all the same.
                std::memcpy(to + at + 16, from + at + 16, static_cast<size_t>(n - at - 16) * sizeof(wchar16));
                return at + firstZeroIn(zeros);
            }
        }
        if (at == n)
            return n;
        // The tail as the last sixteen units, as in unitsBeforeZero; the
        // units it copies again are the same ones.
        uint32_t zeros = copyBlock(n - 16);
        return zeros != 0 ? n - 16 + firstZeroIn(zeros) : n;
    }
#endif
    copyUnits(to, from, n);
    return unitsBeforeZero(to, n);
}
inline int32_t copyUnitsBeforeZero(wchar16 *to, const char *from, int32_t n, bool)
{
    copyUnits(to, from, n);
    return unitsBeforeZero(to, n);
}

int32_t textLength(const wchar16 *text) { return WString::wstrlen(text); }
int32_t textLength(const char *text) { return static_cast<int32_t>(std::strlen(text)); }

template <class Unit>
void checkSetValue(const Unit *, int32_t offset, int32_t len)
{
    if (offset < 0)
        fail(QUOR_ERR_RANGE, "WString.setValue: offset must be 0 or greater");
    if (len < 0)
        fail(QUOR_ERR_RANGE, "WString.setValue: length must be 0 or greater");
}

template <class Unit>
void checkAppend(const Unit *text, int32_t offset, int32_t len)
{
    if (!text)
        fail(QUOR_ERR_NULL, "WString.append: val may not be null");
    if (offset < 0)
        fail(QUOR_ERR_RANGE, "WString.append: offset must be 0 or greater");
    if (len < 0)
        fail(QUOR_ERR_RANGE, "WString.append: length must be 0 or greater");
}

// The two-argument forms: the rest of the text from offset.
template <class Unit>
int32_t restOf(const Unit *text, int32_t offset, const char *outOfRange)
{
    int32_t rest = textLength(text) - offset;
    if (rest < 0)
        fail(QUOR_ERR_RANGE, outOfRange);
    return rest;
}

// The (string, offset, len) forms: offset must fall inside the source, and
// len is cut to what the source has from there.
int32_t clippedLength(int32_t sourceLength, int32_t offset, int32_t len, const char *outOfRange)
{
    if (offset >= sourceLength)
        fail(QUOR_ERR_RANGE, outOfRange);
    return len > sourceLength - offset ? sourceLength - offset : len;
}

const char kSetOutOfRange[] = "WString.setValue: offset is out of range";
const char kAppendOutOfRange[] = "WString.append: offset is out of range";

// The same operations on an array of fixed size.
template <class Unit>
void fixedSetValue(wchar16 *buffer, int32_t capacity, int32_t &length, const Unit *text, int32_t offset,
                   int32_t len)
{
    if (offset < 0)
        fail(QUOR_ERR_RANGE, "WString.setValue: offset must be 0 or greater");
    if (len < 0 || len >= capacity)
        fail(QUOR_ERR_RANGE, "WString.setValue: length must be between 0 and the fixed buffer length");
    copyUnits(buffer, text + offset, len);
    length = len;
    buffer[len] = 0;
}

template <class Unit>
void fixedAppend(wchar16 *buffer, int32_t capacity, int32_t &length, const Unit *text, int32_t offset,
                 int32_t len)
{
    if (!text)
        fail(QUOR_ERR_NULL, "WString.append: val may not be null");
    if (offset < 0)
        fail(QUOR_ERR_RANGE, "WString.append: offset must be 0 or greater");
    if (len < 0 || static_cast<int64_t>(length) + len >= capacity)
        fail(QUOR_ERR_RANGE, "WString.append: length must be between 0 and the fixed buffer length");
    if (len == 0)
        return;
    copyUnits(buffer + length, text + offset, len);
    length += len;
    buffer[length] = 0;
}

void fixedAppendUnit(wchar16 *buffer, int32_t capacity, int32_t &length, wchar16 c)
{
    if (length + 1 >= capacity)
        fail(QUOR_ERR_NULL, "WString.append: length exceeds fixed buffer size");
    buffer[length++] = c;
    buffer[length] = 0;
}

}  // namespace

const wchar16 *const WString::EMPTY_LPWSTR = kEmptyUnits;
const WString WString::EMPTY_STRING;

// ---------------------------------------------------------------- construction

WString::WString(const WString &w) : WString() { setValue(w.value(), 0, w.length()); }
WString::WString(const WString &w, int32_t offset) : WString() { setValue(w, offset); }
WString::WString(const WString &w, int32_t offset, int32_t len) : WString() { setValue(w, offset, len); }
WString::WString(const wchar16 *text) : WString() { setValue(text); }
WString::WString(const wchar16 *text, int32_t offset) : WString() { setValue(text, offset); }
WString::WString(const wchar16 *text, int32_t offset, int32_t len) : WString() { setValue(text, offset, len); }
WString::WString(const String &s) : WString() { setValue(s); }
WString::WString(const String &s, int32_t offset) : WString() { setValue(s, offset); }
WString::WString(const String &s, int32_t offset, int32_t len) : WString() { setValue(s, offset, len); }
WString::WString(const char *text) : WString() { setValue(text); }
WString::WString(const char *text, int32_t offset) : WString() { setValue(text, offset); }
WString::WString(const char *text, int32_t offset, int32_t len) : WString() { setValue(text, offset, len); }

void WString::insureCapacity(int32_t n) { textops::grow(m_buffer, m_capacity, m_length, n); }

// ---------------------------------------------------------------- assignment

namespace {
// Shared body of the two virtual setValue forms of the growable string.
template <class Unit>
void growableSetValue(WString &self, wchar16 *&buffer, int32_t capacity, int32_t &length, const Unit *text,
                      int32_t offset, int32_t len)
{
    checkSetValue(text, offset, len);
    if (len == 0) {
        length = 0;
        if (buffer)
            buffer[0] = 0;
        return;
    }
    // A piece of this very string keeps its place across a reallocation.
    const Unit *source = text + offset;
    ptrdiff_t own = ownIndex(source, buffer, capacity);
    self.insureCapacity(len);
    if (own >= 0)
        source = reinterpret_cast<const Unit *>(buffer + own);
    length = copyUnitsBeforeZero(buffer, source, len, own >= 0);
    buffer[len] = 0;
}

template <class Unit>
void growableAppend(WString &self, wchar16 *&buffer, int32_t capacity, int32_t &length, const Unit *text,
                    int32_t offset, int32_t len)
{
    checkAppend(text, offset, len);
    if (len == 0)
        return;
    const Unit *source = text + offset;
    ptrdiff_t own = ownIndex(source, buffer, capacity);
    self.insureCapacity(textops::appendedLength(length, len));
    if (own >= 0)
        source = reinterpret_cast<const Unit *>(buffer + own);
    copyUnits(buffer + length, source, len);
    length += len;
    buffer[length] = 0;
}
}  // namespace

WString &WString::setValue(const wchar16 *text, int32_t offset, int32_t len)
{
    if (!text)
        return setLength(0);
    growableSetValue(*this, m_buffer, m_capacity, m_length, text, offset, len);
    return *this;
}

WString &WString::setValue(const char *text, int32_t offset, int32_t len)
{
    if (!text)
        return setLength(0);
    growableSetValue(*this, m_buffer, m_capacity, m_length, text, offset, len);
    return *this;
}

WString &WString::setValue(const wchar16 *text)
{
    if (!text)
        return setLength(0);
    return setValue(text, 0, wstrlen(text));
}

WString &WString::setValue(const wchar16 *text, int32_t offset)
{
    if (!text)
        return setLength(0);
    return setValue(text, offset, restOf(text, offset, kSetOutOfRange));
}

WString &WString::setValue(const char *text)
{
    if (!text)
        return setLength(0);
    return setValue(text, 0, textLength(text));
}

WString &WString::setValue(const char *text, int32_t offset)
{
    if (!text)
        return setLength(0);
    return setValue(text, offset, restOf(text, offset, kSetOutOfRange));
}

WString &WString::setValue(const WString &w) { return setValue(w.value(), 0, w.length()); }

WString &WString::setValue(const WString &w, int32_t offset)
{
    if (w.length() - offset < 0)
        fail(QUOR_ERR_RANGE, kSetOutOfRange);
    return setValue(w.value(), offset, w.length() - offset);
}

WString &WString::setValue(const WString &w, int32_t offset, int32_t len)
{
    len = clippedLength(w.length(), offset, len, kSetOutOfRange);
    return setValue(w.value(), offset, len);
}

WString &WString::setValue(const String &s) { return setValue(s.value(), 0, s.length()); }

WString &WString::setValue(const String &s, int32_t offset)
{
    int32_t sourceLength = s.length();
    if (sourceLength - offset < 0)
        fail(QUOR_ERR_RANGE, kSetOutOfRange);
    return setValue(s.value(), offset, sourceLength - offset);
}

WString &WString::setValue(const String &s, int32_t offset, int32_t len)
{
    len = clippedLength(s.length(), offset, len, kSetOutOfRange);
    return setValue(s.value(), offset, len);
}

// ---------------------------------------------------------------- appending

WString &WString::append(const wchar16 *text, int32_t offset, int32_t len)
{
    growableAppend(*this, m_buffer, m_capacity, m_length, text, offset, len);
    return *this;
}

WString &WString::append(const char *text, int32_t offset, int32_t len)
{
    growableAppend(*this, m_buffer, m_capacity, m_length, text, offset, len);
    return *this;
}

WString &WString::append(wchar16 c)
{
    if (m_length + 1 >= m_capacity)
        insureCapacity(textops::appendedLength(m_length, 1));
    m_buffer[m_length++] = c;
    m_buffer[m_length] = 0;
    return *this;
}

WString &WString::append(char c) { return append(widen(c)); }

WString &WString::append(const wchar16 *text)
{
    if (!text)
        fail(QUOR_ERR_NULL, "WString.append: val may not be null");
    return append(text, 0, wstrlen(text));
}

WString &WString::append(const wchar16 *text, int32_t offset)
{
    if (!text)
        fail(QUOR_ERR_NULL, "WString.append: val may not be null");
    return append(text, offset, restOf(text, offset, kAppendOutOfRange));
}

WString &WString::append(const char *text)
{
    if (!text)
        fail(QUOR_ERR_NULL, "WString.append: val may not be null");
    return append(text, 0, textLength(text));
}

WString &WString::append(const char *text, int32_t offset)
{
    if (!text)
        fail(QUOR_ERR_NULL, "WString.append: val may not be null");
    return append(text, offset, restOf(text, offset, kAppendOutOfRange));
}

WString &WString::append(const WString &w)
{
    if (w.length() == 0)
        return *this;
    return append(w.value(), 0, w.length());
}

WString &WString::append(const WString &w, int32_t offset)
{
    int32_t rest = w.length() - offset;
    if (rest < 0)
        fail(QUOR_ERR_RANGE, kAppendOutOfRange);
    if (rest == 0)
        return *this;
    return append(w.value(), offset, rest);
}

WString &WString::append(const WString &w, int32_t offset, int32_t len)
{
    len = clippedLength(w.length(), offset, len, kAppendOutOfRange);
    if (len == 0)
        return *this;
    return append(w.value(), offset, len);
}

WString &WString::append(const String &s)
{
    int32_t len = s.length();
    if (len == 0)
        return *this;
    return append(s.value(), 0, len);
}

WString &WString::append(const String &s, int32_t offset)
{
    int32_t rest = s.length() - offset;
    if (rest < 0)
        fail(QUOR_ERR_RANGE, kAppendOutOfRange);
    if (rest == 0)
        return *this;
    return append(s.value(), offset, rest);
}

WString &WString::append(const String &s, int32_t offset, int32_t len)
{
    len = clippedLength(s.length(), offset, len, kAppendOutOfRange);
    if (len == 0)
        return *this;
    return append(s.value(), offset, len);
}

WString &WString::appendInteger(int32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return append(text);
}

WString &WString::appendIntegerHex(int32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<uint32_t>(n));
    return append(text);
}

WString &WString::setLength(int32_t n)
{
    if (n < 0)
        fail(QUOR_ERR_RANGE, "WString.setLength: newLength must be 0 or greater");
    if (n > m_length) {
        insureCapacity(n);
        for (int32_t i = m_length; i < n; ++i)
            m_buffer[i] = 0x20;
    }
    m_length = n;
    if (m_buffer)
        m_buffer[n] = 0;
    return *this;
}

// ---------------------------------------------------------------- comparison

bool WString::equals(const wchar16 *text) const
{
    if (!text)
        return false;
    if (m_length == 0)
        return text[0] == 0;
    for (int32_t i = 0;; ++i) {
        if (m_buffer[i] != text[i])
            return false;
        if (m_buffer[i] == 0)
            return true;
    }
}

bool WString::equalsIgnoreCase(const WString &w) const
{
    if (m_length != w.m_length)
        return false;
    if (m_length == 0)
        return true;
    return equalsIgnoreCase(w.value());
}

bool WString::equalsIgnoreCase(const wchar16 *text) const
{
    if (!text)
        return false;
    if (m_length == 0)
        return text[0] == 0;
    return textops::equalIgnoringCase(static_cast<const wchar16 *>(m_buffer), text);
}

bool WString::startsWith(const WString &w) const
{
    if (w.m_length > m_length)
        return false;
    if (w.m_length == 0)
        return true;
    return textops::sameUnits(m_buffer, w.m_buffer, w.m_length);
}

bool WString::startsWith(const wchar16 *text) const
{
    if (!text)
        return false;
    int32_t prefix = wstrlen(text);
    if (prefix >= m_length)
        return false;
    if (prefix == 0)
        return true;
    return textops::sameUnits(static_cast<const wchar16 *>(m_buffer), text, prefix);
}

int32_t WString::indexOf(wchar16 c, int32_t from) const
{
    return textops::indexOfUnit(static_cast<const wchar16 *>(m_buffer), m_length, c, from);
}

int32_t WString::indexOf(const WString &w, int32_t from) const
{
    if (from >= m_length)
        return -1;
    return textops::indexOfRun(static_cast<const wchar16 *>(m_buffer), m_length, w.value(), w.m_length, from);
}

int32_t WString::lastIndexOf(wchar16 c, int32_t from) const
{
    return textops::lastIndexOfUnit(static_cast<const wchar16 *>(m_buffer), m_length, c, from);
}

// ---------------------------------------------------------------- in-place edits

WString &WString::replace(wchar16 from, wchar16 to)
{
    textops::replaceUnit(m_buffer, m_length, from, to);
    return *this;
}

WString &WString::replace(const WString &from, const WString &to)
{
    textops::replaceAll(*this, from, to);
    return *this;
}

WString &WString::trim()
{
    textops::trim(m_buffer, m_length);
    return *this;
}

WString &WString::toLowerCase()
{
    textops::mapUnits(m_buffer, m_length, textops::lower<wchar16>);
    return *this;
}

WString &WString::toUpperCase()
{
    textops::mapUnits(m_buffer, m_length, textops::upper<wchar16>);
    return *this;
}

uint32_t WString::hashCode() const
{
    uint32_t h = 0;
    // buffer[length] is the terminator, so an odd length pairs its last unit with 0.
    for (int32_t i = 0; i < m_length; i += 2)
        h ^= (static_cast<uint32_t>(m_buffer[i]) << 16) | m_buffer[i + 1];
    return h;
}

// ---------------------------------------------------------------- C-style functions

int32_t WString::wstrlen(const wchar16 *text)
{
    if (!text)
        return 0;
    int32_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

int32_t WString::wstrcmp(const wchar16 *a, const wchar16 *b)
{
    for (;; ++a, ++b) {
        if (*a != *b)
            return static_cast<int32_t>(*a) - static_cast<int32_t>(*b);
        if (*a == 0)
            return 0;
    }
}

wchar16 *WString::wstrcpy(wchar16 *to, const wchar16 *from)
{
    wchar16 *d = to;
    while ((*d++ = *from++) != 0) {
    }
    return to;
}

namespace {
// The C library's parsers see at most 63 units, each narrowed to a byte.
constexpr int kNarrowMax = 63;
void narrowForParse(const wchar16 *text, char (&out)[kNarrowMax + 1])
{
    int i = 0;
    for (; i < kNarrowMax && text[i] != 0; ++i)
        out[i] = static_cast<char>(text[i] <= 0xFF ? text[i] : 0xFF);
    out[i] = 0;
}
}  // namespace

int32_t WString::wstrtol(const wchar16 *text, wchar16 **end, int base)
{
    if (!text) {
        if (end)
            *end = nullptr;
        return 0;
    }
    if (base == 10) {
        uint32_t value = 0;
        const wchar16 *p = text;
        while (*p >= 0x30 && *p <= 0x39) {
            value = value * 10u + static_cast<uint32_t>(*p - 0x30);
            ++p;
        }
        if (end)
            *end = const_cast<wchar16 *>(p);
        return static_cast<int32_t>(value);
    }
    char narrow[kNarrowMax + 1];
    narrowForParse(text, narrow);
    char *stop = narrow;
    long parsed = std::strtol(narrow, &stop, base);
    // The result is a 32-bit long: out-of-range values saturate as strtol's do.
    if (parsed > INT32_MAX)
        parsed = INT32_MAX;
    else if (parsed < INT32_MIN)
        parsed = INT32_MIN;
    if (end)
        *end = const_cast<wchar16 *>(text) + (stop - narrow);
    return static_cast<int32_t>(parsed);
}

double WString::wstrtod(const wchar16 *text, wchar16 **end)
{
    if (!text) {
        if (end)
            *end = nullptr;
        return 0.0;
    }
    char narrow[kNarrowMax + 1];
    narrowForParse(text, narrow);
    char *stop = narrow;
    double parsed = std::strtod(narrow, &stop);
    if (end)
        *end = const_cast<wchar16 *>(text) + (stop - narrow);
    return parsed;
}

// ---------------------------------------------------------------- fixed buffer

BufferBackedWString::BufferBackedWString(wchar16 *array, int32_t size) noexcept
{
    m_buffer = array;
    m_capacity = array && size > 0 ? size : 0;
}

BufferBackedWString::~BufferBackedWString()
{
    // The array stays the caller's.
    m_buffer = nullptr;
}

WString &BufferBackedWString::setValue(const wchar16 *text, int32_t offset, int32_t len)
{
    if (!text)
        return setLength(0);
    fixedSetValue(m_buffer, m_capacity, m_length, text, offset, len);
    return *this;
}

WString &BufferBackedWString::setValue(const char *text, int32_t offset, int32_t len)
{
    if (!text)
        return setLength(0);
    fixedSetValue(m_buffer, m_capacity, m_length, text, offset, len);
    return *this;
}

WString &BufferBackedWString::append(wchar16 c)
{
    fixedAppendUnit(m_buffer, m_capacity, m_length, c);
    return *this;
}

WString &BufferBackedWString::append(char c)
{
    fixedAppendUnit(m_buffer, m_capacity, m_length, widen(c));
    return *this;
}

WString &BufferBackedWString::append(const wchar16 *text, int32_t offset, int32_t len)
{
    fixedAppend(m_buffer, m_capacity, m_length, text, offset, len);
    return *this;
}

WString &BufferBackedWString::append(const char *text, int32_t offset, int32_t len)
{
    fixedAppend(m_buffer, m_capacity, m_length, text, offset, len);
    return *this;
}

WString &BufferBackedWString::setLength(int32_t n)
{
    if (n < 0 || n >= m_capacity)
        fail(QUOR_ERR_RANGE, "WString.setLength: newLength must be between 0 and the fixed buffer length");
    for (int32_t i = m_length; i < n; ++i)
        m_buffer[i] = 0x20;
    m_length = n;
    m_buffer[n] = 0;
    return *this;
}

void BufferBackedWString::insureCapacity(int32_t n)
{
    if (n < 0 || n >= m_capacity)
        fail(QUOR_ERR_NULL, "WString.append: length exceeds fixed buffer size");
}
