#include "util/HashKey.h"

uint32_t HashKey::hashCode() const
{
    uint64_t address = reinterpret_cast<uintptr_t>(this);
    return static_cast<uint32_t>(address >> 32) ^ static_cast<uint32_t>(address);
}
