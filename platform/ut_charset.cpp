// Character-set conversion over glibc's iconv, keyed by the identifiers of
// the character-set registry.  Source text travels as "double-byte" units:
// a unit below 0x100 is one byte of the source set, any other unit is a
// lead byte (high half) and its trail byte (low half).
#include <errno.h>
#include <emmintrin.h>
#include <iconv.h>
#include <string.h>

#include <atomic>
#include <cstddef>

#include "platform/ut.h"

namespace {

enum LeadBytes : uint8_t {
  SINGLE,     // every byte is a character
  SHIFT_JIS,  // 0x81-0x9F, 0xE0-0xFC lead
  HIGH_HALF,  // 0x81-0xFE lead (GBK, Big5, UHC, EUC-CN, EUC-KR)
  EUC_JP,     // 0x8E and 0xA1-0xFE lead
  JOHAB,      // 0x84-0xD3, 0xD8-0xDE, 0xE0-0xF9 lead
  UTF_8,      // 0xC2-0xDF lead: only two-byte sequences fit a unit
  SEVEN_BIT,  // two 7-bit bytes of a national double-byte set (JIS X 0208,
              // CNS 11643 plane 1), read through the set's EUC form
};

struct CharsetEntry {
  uint32_t identifier;
  const char *iconvName;
  LeadBytes lead;
};

// The registry's ANSI code pages: (0x1000 + n) << 16, single-byte ones with
// 0x0100 added.
constexpr uint32_t ansi(uint32_t n) { return ((0x1000u + n) << 16) | 0x0100u; }
constexpr uint32_t ansiMultiByte(uint32_t n) { return (0x1000u + n) << 16; }
constexpr uint32_t ibm(uint32_t n) { return ((0x4000u + n) << 16) | 0x0100u; }
constexpr uint32_t mac(uint32_t k) { return ((0x8000u + k) << 16) | 0x0100u; }

const CharsetEntry CHARSETS[] = {
    {ansi(437), "CP437", SINGLE},
    {ansi(708), "ASMO-708", SINGLE},
    {ansi(737), "CP737", SINGLE},
    {ansi(775), "CP775", SINGLE},
    {ansi(850), "CP850", SINGLE},
    {ansi(852), "CP852", SINGLE},
    {ansi(855), "CP855", SINGLE},
    {ansi(857), "CP857", SINGLE},
    {ansi(860), "CP860", SINGLE},
    {ansi(861), "CP861", SINGLE},
    {ansi(862), "CP862", SINGLE},
    {ansi(863), "CP863", SINGLE},
    {ansi(864), "CP864", SINGLE},
    {ansi(865), "CP865", SINGLE},
    {ansi(866), "CP866", SINGLE},
    {ansi(869), "CP869", SINGLE},
    {ansi(874), "CP874", SINGLE},
    {ansiMultiByte(932), "CP932", SHIFT_JIS},
    {ansiMultiByte(936), "CP936", HIGH_HALF},
    {ansiMultiByte(949), "CP949", HIGH_HALF},
    {ansiMultiByte(950), "CP950", HIGH_HALF},
    {ansi(1250), "CP1250", SINGLE},
    {ansi(1251), "CP1251", SINGLE},
    {ansi(1252), "CP1252", SINGLE},
    {ansi(1253), "CP1253", SINGLE},
    {ansi(1254), "CP1254", SINGLE},
    {ansi(1255), "CP1255", SINGLE},
    {ansi(1256), "CP1256", SINGLE},
    {ansi(1257), "CP1257", SINGLE},
    {0x15510000u, "JOHAB", JOHAB},
    {0x00080101u, "ISO-8859-1", SINGLE},
    {0x00080102u, "ISO-8859-2", SINGLE},
    {0x00080103u, "ISO-8859-3", SINGLE},
    {0x00080104u, "ISO-8859-4", SINGLE},
    {0x00080105u, "ISO-8859-5", SINGLE},
    {0x00080106u, "ISO-8859-6", SINGLE},
    {0x00080107u, "ISO-8859-7", SINGLE},
    {0x00080108u, "ISO-8859-8", SINGLE},
    {0x00080109u, "ISO-8859-9", SINGLE},
    {mac(0), "MACINTOSH", SINGLE},
    {mac(4), "MAC-IS", SINGLE},
    {mac(5), "MAC-CYRILLIC", SINGLE},
    {mac(7), "MAC-CENTRALEUROPE", SINGLE},
    {mac(11), "SJIS", SHIFT_JIS},
    {0x0F0D0000u, "EUC-JP", EUC_JP},
    {0x0F0C0000u, "EUC-JP", SEVEN_BIT},
    {0x0F030000u, "EUC-TW", SEVEN_BIT},
    {0x0F050000u, "EUC-CN", HIGH_HALF},
    {0x0F060000u, "EUC-KR", HIGH_HALF},
    {0x0F070000u, "EUC-TW", HIGH_HALF},
    {0x000A0101u, "KOI8-R", SINGLE},
    {0x000B000Bu, "UTF-8", UTF_8},
    {0x201A0100u, "HP-ROMAN8", SINGLE},
    {ibm(37), "IBM037", SINGLE},
    {ibm(273), "IBM273", SINGLE},
    {ibm(274), "IBM274", SINGLE},
    {ibm(277), "IBM277", SINGLE},
    {ibm(278), "IBM278", SINGLE},
    {ibm(280), "IBM280", SINGLE},
    {ibm(284), "IBM284", SINGLE},
    {ibm(285), "IBM285", SINGLE},
    {ibm(297), "IBM297", SINGLE},
    {ibm(500), "IBM500", SINGLE},
    {ibm(870), "IBM870", SINGLE},
    {ibm(871), "IBM871", SINGLE},
    {ibm(1026), "IBM1026", SINGLE},
};

// The set an "unknown" identifier stands for; any other stands for itself.
uint32_t knownSet(uint32_t charset) {
  switch (charset) {
    case UT_CHARSET_PC_UNKNOWN: return ansi(437);
    case UT_CHARSET_MAC_UNKNOWN: return mac(0);
    case UT_CHARSET_ANSI_UNKNOWN:
    case UT_CHARSET_DEFAULT: return ansi(1252);
    case UT_CHARSET_DBCS_UNKNOWN: return ansiMultiByte(932);
    default: return charset;
  }
}

// The row of a set already known (knownSet), or null.
const CharsetEntry *findKnown(uint32_t identifier) {
  // Text comes a paragraph at a time, nearly always in the same set.  The
  // rows never change, so threads share the last one found without more
  // than an atomic pointer (a thread-local one costs a call in a shared
  // library).
  static std::atomic<const CharsetEntry *> last{nullptr};
  const CharsetEntry *seen = last.load(std::memory_order_relaxed);
  if (seen != nullptr && seen->identifier == identifier) return seen;
  for (const CharsetEntry &entry : CHARSETS) {
    if (entry.identifier == identifier) {
      last.store(&entry, std::memory_order_relaxed);
      return &entry;
    }
  }
  return nullptr;
}

const CharsetEntry *findCharset(uint32_t identifier) { return findKnown(knownSet(identifier)); }

bool isLeadByte(LeadBytes lead, uint8_t b) {
  switch (lead) {
    case SINGLE: return false;
    case SHIFT_JIS: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case HIGH_HALF: return b >= 0x81 && b <= 0xFE;
    case EUC_JP: return b == 0x8E || (b >= 0xA1 && b <= 0xFE);
    case JOHAB: return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    case UTF_8: return b >= 0xC2 && b <= 0xDF;
    case SEVEN_BIT: return false;  // 8-bit text of these sets cannot tell its pairs from ASCII
  }
  return false;
}

// One iconv descriptor for one row of a table; descriptors are not shared, so two
// conversions on two threads never meet.
class Converter {
 public:
  explicit Converter(const char *from) : cd_(iconv_open("UTF-16LE", from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter &) = delete;
  Converter &operator=(const Converter &) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The one UTF-16 unit the bytes stand for; false when they stand for
  // none, for an incomplete or invalid sequence, or for more than one unit.
  bool convert(const uint8_t *bytes, size_t length, uint16_t &unit) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char in[2];
    memcpy(in, bytes, length);
    char out[8];
    char *inPtr = in;
    char *outPtr = out;
    size_t inLeft = length;
    size_t outLeft = sizeof out;
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return false;
    // Flush any shift state the set keeps.
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return false;
    if (sizeof out - outLeft != 2) return false;
    unit = static_cast<uint16_t>(static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8));
    return true;
  }

 private:
  iconv_t cd_;
};

// What one unit of a set maps to, as iconv answers it.  A unit the set
// cannot map becomes the substitute control character, which the engine then
// replaces by its unmappable-character setting.
uint16_t mapUnit(const CharsetEntry &entry, Converter &converter, uint16_t unit) {
  // The EUC form of a 7-bit pair sets the high bit of both bytes.
  if (entry.lead == SEVEN_BIT && unit > 0xFF) unit |= 0x8080u;
  uint8_t bytes[2];
  size_t length = 0;
  if (unit > 0xFF) bytes[length++] = static_cast<uint8_t>(unit >> 8);
  bytes[length++] = static_cast<uint8_t>(unit & 0xFF);
  uint16_t mapped = 0;
  return converter.convert(bytes, length, mapped) ? mapped : UT_UNMAPPABLE_UNIT;
}

// Whether the units of v are all below 0x80.
inline bool isAscii(__m128i v) {
  return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                           _mm_setzero_si128())) == 0xFFFF;
}

// Whether eight units are all below 0x80.
inline bool isAscii8(const uint16_t *units) {
  return isAscii(_mm_loadu_si128(reinterpret_cast<const __m128i *>(units)));
}

// Whether thirty-two units are all below 0x80.
inline bool isAscii32(const uint16_t *units) {
  const __m128i *at = reinterpret_cast<const __m128i *>(units);
  return isAscii(_mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                              _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3))));
}

// The answers of one set, kept a row of 256 units (one lead byte) at a time
// and made when a unit of that row is first mapped, so that text costs a
// table lookup a unit instead of an iconv call.  Rows are published once
// and never change, so threads share them without a lock; two threads that
// make the same row at once keep one and free the other.
class MappingTable {
 public:
  ~MappingTable() {
    for (std::atomic<uint16_t *> &row : rows_) delete[] row.load(std::memory_order_relaxed);
  }

  // True when the set maps every unit below 0x80 to itself; known once
  // row 0 has been made.
  bool asciiStays() const { return asciiStays_.load(std::memory_order_acquire); }

  // Null when the set has no converter here.
  const uint16_t *row(const CharsetEntry &entry, uint8_t lead) {
    const uint16_t *row = rows_[lead].load(std::memory_order_acquire);
    return row != nullptr ? row : make(entry, lead);
  }

 private:
  // Kept out of line so that the mapping loop stays in registers.
  __attribute__((noinline)) const uint16_t *make(const CharsetEntry &entry, uint8_t lead) {
    Converter converter(entry.iconvName);
    if (!converter.ok()) return nullptr;
    uint16_t *made = new uint16_t[256];
    for (uint32_t low = 0; low < 256; ++low) {
      made[low] = mapUnit(entry, converter, static_cast<uint16_t>((lead << 8) | low));
    }
    if (lead == 0) {
      bool stays = true;
      for (uint16_t low = 0; low < 0x80; ++low) stays = stays && made[low] == low;
      asciiStays_.store(stays, std::memory_order_release);
    }
    uint16_t *row = nullptr;
    if (rows_[lead].compare_exchange_strong(row, made, std::memory_order_acq_rel)) return made;
    delete[] made;
    return row;
  }

  std::atomic<uint16_t *> rows_[256] = {};
  std::atomic<bool> asciiStays_{false};
};

MappingTable MAPPINGS[sizeof CHARSETS / sizeof CHARSETS[0]];

}  // namespace

uint32_t UTGetUnknownCharSet(uint32_t charset) { return knownSet(charset); }

uint32_t UTMapDBText(uint16_t *text, uint32_t count, uint32_t from, uint32_t to) {
  if (count == 0) return UT_OK;
  if (text == nullptr) return UT_ERR_BADPARAM;
  from = knownSet(from);
  to = knownSet(to);
  if (from == to) return UT_OK;
  if (to != UT_CHARSET_UNICODE) return UT_ERR_CHARSET;
  const CharsetEntry *entry = findKnown(from);
  if (entry == nullptr) return UT_ERR_CHARSET;
  MappingTable &table = MAPPINGS[entry - CHARSETS];
  // Text is mostly single bytes: keep the row in hand while the lead stays.
  uint32_t lead = 0;
  const uint16_t *row = table.row(*entry, 0);
  if (row == nullptr) return UT_ERR_CHARSET;
  const bool asciiStays = table.asciiStays();
  for (uint32_t i = 0; i < count; ++i) {
    // Runs of ASCII in a set that keeps ASCII need no lookup at all (a
    // unit outside ASCII starts none: those go one by one).  A run is
    // first tried eight units long: ASCII scattered through other text
    // then costs one test, not a test of thirty-two and one of eight.
    if (asciiStays && text[i] < 0x80) {
      if (i + 8 <= count && isAscii8(text + i)) {
        i += 8;
        while (i + 32 <= count && isAscii32(text + i)) i += 32;
        while (i + 8 <= count && isAscii8(text + i)) i += 8;
        if (i == count) break;
      }
      // Fewer than eight left: the eight that end the text, the first of
      // them looked at already.  Those may have been mapped, which can only
      // make the test fail where the units left would pass it.
      if (i + 8 > count && count >= 8 && isAscii8(text + count - 8)) break;
    }
    const uint16_t unit = text[i];
    if ((unit >> 8) != lead) {
      lead = unit >> 8;
      row = table.row(*entry, static_cast<uint8_t>(lead));
    }
    if (row == nullptr) return UT_ERR_CHARSET;
    text[i] = row[unit & 0xFF];
  }
  return UT_OK;
}

uint32_t UTMultiToDoubleByte(const char *source, uint16_t *target, uint32_t capacity, uint32_t charset) {
  if (target == nullptr || capacity == 0) return 0;
  uint32_t written = 0;
  const CharsetEntry *entry = findCharset(charset);
  const LeadBytes lead = entry != nullptr ? entry->lead : SINGLE;
  const auto *bytes = reinterpret_cast<const uint8_t *>(source != nullptr ? source : "");
  while (*bytes != 0 && written + 1 < capacity) {
    uint16_t unit = *bytes++;
    // A lead byte whose trail is the end of the text stands alone.
    if (isLeadByte(lead, static_cast<uint8_t>(unit)) && *bytes != 0) unit = static_cast<uint16_t>((unit << 8) | *bytes++);
    target[written++] = unit;
  }
  target[written] = 0;
  return written;
}
