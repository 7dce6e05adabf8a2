// Read-only view of the bits of a caller's bytes; bit 0 is the most
// significant bit of the first byte.  The bytes are neither copied nor owned.
#pragma once
#include <cstdint>

class BitSet {
public:
    BitSet(const char *bytes, int32_t bitCount);
    ~BitSet() {}

    // Bits between the bit count and the end of the last byte are readable.
    bool get(int32_t i) const;

    int32_t getByteCount() const { return m_byteCount; }
    int32_t getBitCount() const { return m_bitCount; }

    static const unsigned char s_byteMask[8];

private:
    const char *m_bytes;
    int32_t m_byteCount;
    int32_t m_bitCount;
};
