// Buffer algorithms shared by the 8-bit and the 16-bit strings: growth,
// aliasing, search and the in-place edits.  Units are char or wchar16.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace textops {

// Capacity for a value of n units plus its terminator: unchanged when it
// already fits, else 16 doubled until it does.
inline int32_t grownCapacity(int32_t n, int32_t capacity)
{
    int64_t needed = static_cast<int64_t>(n) + 1;
    if (needed <= capacity)
        return capacity;
    if (needed > INT32_MAX)
        throw std::bad_alloc();
    int64_t grown = 16;
    while (grown < needed)
        grown *= 2;
    // A doubling past the 32-bit range still has to hold the value.
    return grown > INT32_MAX ? INT32_MAX : static_cast<int32_t>(grown);
}

// Length after appending len units, refused like a failed allocation when
// it leaves the 32-bit range.
inline int32_t appendedLength(int32_t length, int32_t len)
{
    int64_t total = static_cast<int64_t>(length) + len;
    if (total >= INT32_MAX)
        throw std::bad_alloc();
    return static_cast<int32_t>(total);
}

// Index of source inside buffer, or -1 when it points elsewhere.  A string
// given a piece of itself must not read it after the buffer is replaced.
template <class Unit>
ptrdiff_t ownIndex(const Unit *source, const Unit *buffer, int32_t capacity)
{
    if (!buffer)
        return -1;
    std::uintptr_t s = reinterpret_cast<std::uintptr_t>(source);
    std::uintptr_t b = reinterpret_cast<std::uintptr_t>(buffer);
    if (s < b || s >= b + static_cast<std::uintptr_t>(capacity) * sizeof(Unit))
        return -1;
    return static_cast<ptrdiff_t>((s - b) / sizeof(Unit));
}

// Makes room for n units and the terminator: the value and its terminator
// move into a zero-filled larger buffer, or a first buffer starts empty.
template <class Unit>
void grow(Unit *&buffer, int32_t &capacity, int32_t length, int32_t n)
{
    int32_t grownTo = grownCapacity(n, capacity);
    if (grownTo == capacity)
        return;
    Unit *grown = new Unit[grownTo];
    if (buffer) {
        std::memset(grown, 0, static_cast<size_t>(grownTo) * sizeof(Unit));
        std::memcpy(grown, buffer, (static_cast<size_t>(length) + 1) * sizeof(Unit));
        delete[] buffer;
    } else {
        grown[0] = 0;
    }
    buffer = grown;
    capacity = grownTo;
}

template <class Unit>
bool sameUnits(const Unit *a, const Unit *b, int32_t n)
{
    return n <= 0 || std::memcmp(a, b, static_cast<size_t>(n) * sizeof(Unit)) == 0;
}

template <class Unit>
int32_t indexOfUnit(const Unit *buffer, int32_t length, Unit c, int32_t from)
{
    if (from < 0 || from >= length)
        return -1;
    for (int32_t i = from; i < length; ++i) {
        if (buffer[i] == c)
            return i;
    }
    return -1;
}

// An empty needle is found at from while from is inside the value.
template <class Unit>
int32_t indexOfRun(const Unit *buffer, int32_t length, const Unit *needle, int32_t needleLength, int32_t from)
{
    if (from < 0)
        return -1;
    for (int32_t pos = from; pos < length; ++pos) {
        if (static_cast<int64_t>(pos) + needleLength > length)
            return -1;
        if (sameUnits(buffer + pos, needle, needleLength))
            return pos;
    }
    return -1;
}

template <class Unit>
int32_t lastIndexOfUnit(const Unit *buffer, int32_t length, Unit c, int32_t from)
{
    if (from < 0)
        return -1;
    for (int32_t i = from < length - 1 ? from : length - 1; i >= 0; --i) {
        if (buffer[i] == c)
            return i;
    }
    return -1;
}

template <class Unit>
void replaceUnit(Unit *buffer, int32_t length, Unit from, Unit to)
{
    for (int32_t i = 0; i < length; ++i) {
        if (buffer[i] == from)
            buffer[i] = to;
    }
}

template <class Unit>
bool isTrimmed(Unit c)
{
    return c == Unit(' ') || c == Unit('\t') || c == Unit('\r') || c == Unit('\n');
}

// Drops leading and trailing blanks, tabs, carriage returns and line feeds.
template <class Unit>
void trim(Unit *buffer, int32_t &length)
{
    if (!buffer)
        return;
    int32_t skip = 0;
    while (skip < length && isTrimmed(buffer[skip]))
        ++skip;
    if (skip > 0) {
        std::memmove(buffer, buffer + skip, (static_cast<size_t>(length - skip) + 1) * sizeof(Unit));
        length -= skip;
    }
    while (length > 0 && isTrimmed(buffer[length - 1]))
        --length;
    buffer[length] = 0;
}

// ASCII letters only; other units, also those of 0x80 and above, stay.
template <class Unit>
Unit upper(Unit c)
{
    return (c >= Unit('a') && c <= Unit('z')) ? static_cast<Unit>(c - 0x20) : c;
}

template <class Unit>
Unit lower(Unit c)
{
    return (c >= Unit('A') && c <= Unit('Z')) ? static_cast<Unit>(c + 0x20) : c;
}

// In place, up to the first 0 unit.
template <class Unit, class Map>
void mapUnits(Unit *buffer, int32_t length, Map map)
{
    for (int32_t i = 0; i < length && buffer[i] != 0; ++i)
        buffer[i] = map(buffer[i]);
}

// Two NUL-terminated texts, ASCII letters compared without case.
template <class Unit>
bool equalIgnoringCase(const Unit *a, const Unit *b)
{
    int32_t i = 0;
    for (; a[i] != 0 && b[i] != 0; ++i) {
        if (upper(a[i]) != upper(b[i]))
            return false;
    }
    return a[i] == 0 && b[i] == 0;
}

// Replaces every from by to, searching on after each inserted text.  The
// arguments are copied first, so either may be the string itself; an empty
// search text matches everywhere and would never end, so it changes nothing.
template <class Str>
void replaceAll(Str &self, const Str &fromText, const Str &toText)
{
    Str from(fromText);
    Str to(toText);
    if (from.length() == 0)
        return;
    int32_t start = 0;
    for (;;) {
        int32_t pos = self.indexOf(from, start);
        if (pos < 0)
            break;
        Str result(self, 0, pos);
        result.append(to);
        start = result.length();
        result.append(self, pos + from.length());
        self.setValue(result.value(), 0, result.length());
    }
}

}  // namespace textops
