#include "util/BitSet.h"

#include "util/Exception.h"

const unsigned char BitSet::s_byteMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

BitSet::BitSet(const char *bytes, int32_t bitCount)
    : m_bytes(bytes), m_byteCount(static_cast<int32_t>((static_cast<int64_t>(bitCount) + 7) / 8)),
      m_bitCount(bitCount)
{
}

bool BitSet::get(int32_t i) const
{
    if (i < 0 || i / 8 >= m_byteCount || m_bytes == nullptr)
        throw Exception(QUOR_ERR_RANGE, "BitSet index out of bounds");
    return (static_cast<unsigned char>(m_bytes[i / 8]) & s_byteMask[i % 8]) != 0;
}
