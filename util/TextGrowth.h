// Growth and aliasing rules shared by the 8-bit and the 16-bit strings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

namespace textgrowth {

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

}  // namespace textgrowth
