// The XML writer: serialises the XO tree as UTF-8 XML, one main file and one
// file per occurrence of a substream root.
#include "components/xmlwriter/XmlWriter.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/sd/sd.h"
#include "platform/da.h"
#include "platform/ex.h"
#include "platform/utbail.h"
#include "platform/xo_read.h"
#include "util/Limits.h"

namespace xw {

namespace {

const char kNamespace[] = SD_QUORLANDOC4_URI;
const char kXsiNamespace[] = "http://www.w3.org/2001/XMLSchema-instance";
const char kRootName[] = "quorlandoc";
const char gpHex[] = "0123456789abcdef";

constexpr uint32_t STYLE_TABLES_ID = 0x01010078;
constexpr uint32_t NOT_FOUND = 25;
constexpr uint32_t TOO_SMALL = 46;
constexpr uint32_t NO_ELEMENT = 0;  // element ids carry type 1, so 0 matches nothing

enum class Esc { None, Text, Attr, Comment, CData, Location };

// One code point (at most U+10FFFF) as UTF-8; answers the byte count.
uint32_t encodeUtf8(uint32_t cp, uint8_t *b) {
  if (cp < 0x80) {
    b[0] = static_cast<uint8_t>(cp);
    return 1;
  }
  if (cp < 0x800) {
    b[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
    b[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    b[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
    b[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
    b[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 3;
  }
  b[0] = static_cast<uint8_t>(0xF0 | (cp >> 18));
  b[1] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
  b[2] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
  b[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
  return 4;
}

// ASCII in the escaping modes that run hot (text, attribute values, names):
// what each character becomes and its length (0: it stands as it is).
struct EscapeTable {
  char text[128][8];  // NUL-padded, so that 8 bytes can always be copied
  uint8_t length[128];
};

struct AsciiEscapes {
  EscapeTable text, attr, none;
  constexpr AsciiEscapes() : text(), attr(), none() {
    for (int c = 0; c < 128; ++c) {
      bool xmlChar = c >= 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
      // Characters XML does not allow become U+FFFD in every mode.
      if (!xmlChar) set(c, "\xEF\xBF\xBD", TEXT | ATTR | NONE);
    }
    set('&', "&amp;", TEXT | ATTR);
    set('<', "&lt;", TEXT | ATTR);
    set('>', "&gt;", TEXT | ATTR);
    // A bare carriage return would be read back as a line feed.
    set(0x0D, "&#13;", TEXT | ATTR);
    set('"', "&quot;", ATTR);
    set('\'', "&apos;", ATTR);
    // Attribute values are normalised on reading: keep these as references.
    set(0x09, "&#9;", ATTR);
    set(0x0A, "&#10;", ATTR);
  }

 private:
  static constexpr int TEXT = 1, ATTR = 2, NONE = 4;
  constexpr void set(int c, const char *e, int modes) {
    uint8_t n = 0;
    while (e[n] != 0) ++n;
    if (modes & TEXT) put(text, c, e, n);
    if (modes & ATTR) put(attr, c, e, n);
    if (modes & NONE) put(none, c, e, n);
  }
  static constexpr void put(EscapeTable &t, int c, const char *e, uint8_t n) {
    for (uint8_t i = 0; i < n; ++i) t.text[c][i] = e[i];
    t.length[c] = n;
  }
};
constexpr AsciiEscapes kEscapes;

const EscapeTable *escapesOf(Esc mode) {
  switch (mode) {
    case Esc::None: return &kEscapes.none;
    case Esc::Text: return &kEscapes.text;
    case Esc::Attr: return &kEscapes.attr;
    default: return nullptr;
  }
}

#if defined(__SSE2__)
// The lanes of a vector that stop a plain run in a mode: the controls
// (lanes set in `control`) other than those the mode keeps, and the mode's
// escaped characters; eq(c) marks the lanes equal to c.
template <typename Eq>
inline __m128i modeStops(__m128i control, Esc mode, Eq eq) {
  __m128i special = _mm_or_si128(_mm_or_si128(eq('&'), eq('<')), eq('>'));
  if (mode == Esc::None) {
    control = _mm_andnot_si128(_mm_or_si128(_mm_or_si128(eq(0x09), eq(0x0A)), eq(0x0D)), control);
    special = _mm_setzero_si128();
  } else if (mode == Esc::Text) {
    control = _mm_andnot_si128(_mm_or_si128(eq(0x09), eq(0x0A)), control);
  } else {
    special = _mm_or_si128(special, _mm_or_si128(eq('"'), eq('\'')));
  }
  return _mm_or_si128(control, special);
}

// Of eight units, a mask with two bits for each that needs more than a
// copy: outside ASCII, a control other than those the mode keeps, or one of
// the characters the mode escapes.
inline uint32_t eightStops(__m128i v, Esc mode) {
  auto eq = [&](int c) { return _mm_cmpeq_epi16(v, _mm_set1_epi16(static_cast<short>(c))); };
  __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
  __m128i outside = _mm_xor_si128(_mm_cmpeq_epi16(high, _mm_setzero_si128()), _mm_set1_epi16(-1));
  __m128i control = _mm_cmplt_epi16(v, _mm_set1_epi16(0x20));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(modeStops(control, mode, eq), outside)));
}

// Of sixteen bytes of the tree's 8-bit form, a mask with a bit for each that
// may need more than a copy in the mode: every control (the careful path
// keeps as they are those the mode keeps), the characters the mode escapes, and the
// first byte of a unit from U+D000 or U+F000 up (where surrogates and the
// two non-characters are).  Every other unit's bytes are already UTF-8.
// Pairs of escaped characters that differ in one bit are found by one compare.
template <Esc M>
inline uint32_t stops16(__m128i v) {
  __m128i m = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);
  __m128i two = _mm_or_si128(v, _mm_set1_epi8(2));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(two, _mm_set1_epi8(static_cast<char>(0xEF))));  // 0xED, 0xEF
  if (M != Esc::None) {
    m = _mm_or_si128(m, _mm_cmpeq_epi8(two, _mm_set1_epi8('>')));  // '<', '>'
    if (M == Esc::Text) {
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
    } else {
      m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(1)), _mm_set1_epi8('\'')));  // '&', '\''
      m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
    }
  }
  return static_cast<uint32_t>(_mm_movemask_epi8(m));
}
#endif

// How many of the first `limit` units of src need no more than a copy
// (copied to dst, which has room for limit bytes); the mode's table decides
// for ASCII.
uint32_t plainRun(const uint16_t *src, uint32_t limit, uint8_t *dst, Esc mode, const EscapeTable *escapes) {
  uint32_t k = 0;
#if defined(__SSE2__)
  for (; k + 8 <= limit; k += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + k));
    // The eight bytes always fit; only the plain ones before a stop count.
    _mm_storel_epi64(reinterpret_cast<__m128i *>(dst + k), _mm_packus_epi16(v, v));
    uint32_t stops = eightStops(v, mode);
    if (stops != 0) return k + static_cast<uint32_t>(__builtin_ctz(stops)) / 2;
  }
#endif
  for (; k < limit; ++k) {
    uint16_t u = src[k];
    if (u >= 0x80 || escapes->length[u] != 0) break;
    dst[k] = static_cast<uint8_t>(u);
  }
  return k;
}

// n bytes (below 16) from s to d, in at most two overlapping pieces; d may
// take up to 16 bytes.
inline void copyShort(uint8_t *d, const uint8_t *s, uint32_t n) {
  if (n >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else if (n > 0) {
    d[0] = s[0];
    d[n / 2] = s[n / 2];
    d[n - 1] = s[n - 1];
  }
}

// Writes the tree's 8-bit form of character data from *sp up to `stop` at
// d, escaped for the mode (Text, Attr or None), and answers where the
// output ends; *sp ends at `stop`, or a little past it where a unit's bytes
// run on.  The text runs from `begin` to `end`; d has room for six bytes a
// byte and BUFFER_SLACK.  Plain bytes are copied sixteen at a time, and
// only a byte that stops them is looked at on its own: an escaped character, a
// control, or a unit from U+D000 up, which is decoded.
template <Esc M>
uint8_t *escape8(const uint8_t **sp, const uint8_t *stop, const uint8_t *begin, const uint8_t *end, uint8_t *d) {
  const EscapeTable &e = *escapesOf(M);
  const uint8_t *s = *sp;
  while (s < stop) {
#if defined(__SSE2__)
    if (stop - s >= 16) {
      __m128i v;
      uint32_t m;
      // Plain runs of sixteen, one after the other.
      for (;;) {
        v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), v);
        m = stops16<M>(v);
        if (m != 0) break;
        s += 16;
        d += 16;
        if (stop - s < 16) break;
      }
      if (m == 0) continue;
      // The escaped characters and controls of the sixteen are written from the
      // bits, the plain bytes between them copied from the block, kept
      // where sixteen can be read from any of its bytes; a unit from U+D000
      // up takes the careful way below.
      alignas(16) uint8_t block[32];
      _mm_store_si128(reinterpret_cast<__m128i *>(block), v);
      _mm_store_si128(reinterpret_cast<__m128i *>(block + 16), _mm_setzero_si128());
      uint32_t at = 0;
      for (;;) {
        uint32_t p = static_cast<uint32_t>(__builtin_ctz(m));
        d += p - at;
        uint32_t b = block[p];
        if (b >= 0x80) break;
        uint32_t n = e.length[b];
        if (n == 0) {
          *d++ = static_cast<uint8_t>(b);
        } else {
          std::memcpy(d, e.text[b], 8);
          d += n;
        }
        at = p + 1;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + at)));
        m &= m - 1;
        if (m == 0) break;
      }
      if (m == 0) {
        d += 16 - at;
        s += 16;
        continue;
      }
      s += static_cast<uint32_t>(__builtin_ctz(m));
    } else if (stop - begin >= 16) {
      // The last bytes, looked at through the sixteen that end there.
      uint32_t left = static_cast<uint32_t>(stop - s);
      uint32_t m = stops16<M>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(stop - 16))) >> (16 - left);
      uint32_t plain = m == 0 ? left : static_cast<uint32_t>(__builtin_ctz(m));
      copyShort(d, s, plain);
      s += plain;
      d += plain;
      if (s == stop) break;
    } else
#endif
    {
      uint8_t b = *s;
      if (b < 0x80 ? e.length[b] == 0 : (b | 2) != 0xEF) {
        *d++ = b;
        ++s;
        continue;
      }
    }
    uint32_t b = *s;
    if (b < 0x80) {
      // An escaped character or a control: a control the mode keeps stands as it is.
      uint32_t n = e.length[b];
      if (n == 0) {
        *d++ = static_cast<uint8_t>(b);
      } else {
        std::memcpy(d, e.text[b], 8);
        d += n;
      }
      ++s;
      continue;
    }
    // A unit from U+D000 or U+F000 up: three bytes.
    uint32_t u = ((b & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
    if (u < 0xD800 || (u >= 0xE000 && u < 0xFFFE)) {
      std::memcpy(d, s, 3);
      d += 3;
      s += 3;
      continue;
    }
    uint32_t cp = 0xFFFD, used = 3;
    if (u < 0xDC00 && end - s >= 6 && s[3] == 0xED && s[4] >= 0xB0) {
      uint32_t low = ((s[4] & 0x3F) << 6) | (s[5] & 0x3F) | 0xD000;
      cp = ((u - 0xD800) << 10) + (low - 0xDC00) + 0x10000;
      used = 6;
    }
    d += encodeUtf8(cp, d);
    s += used;
  }
  *sp = s;
  return d;
}

// The instance's output buffer in front of the current target file.  The
// first failure is kept; later output is dropped.
class Out {
 public:
  explicit Out(Private &p) : p_(p) {}

  bool ok() const { return p_.status == 0; }
  void fail(uint32_t st) {
    if (p_.status == 0) p_.status = st;
  }

  void flush() {
    uint32_t n = p_.bufferCount;
    p_.bufferCount = 0;
    if (n == 0 || !ok()) return;
    fail(ExXmlPutString(p_.target, p_.buffer, n));
    p_.flushed += n;
  }

  void byte(uint8_t b) {
    if (p_.bufferCount >= BUFFER_BYTES) flush();
    p_.buffer[p_.bufferCount++] = b;
  }

  void bytes(const char *s, size_t n) {
    while (n > 0) {
      if (p_.bufferCount >= BUFFER_BYTES) flush();
      size_t room = BUFFER_BYTES - p_.bufferCount;
      size_t k = n < room ? n : room;
      std::memcpy(p_.buffer + p_.bufferCount, s, k);
      p_.bufferCount += static_cast<uint32_t>(k);
      s += k;
      n -= k;
    }
  }

  void ascii(const char *s) { bytes(s, std::strlen(s)); }
  // A literal's length is known where it is written.
  template <size_t N>
  void lit(const char (&s)[N]) {
    if (p_.bufferCount + (N - 1) <= BUFFER_BYTES) {
      std::memcpy(p_.buffer + p_.bufferCount, s, N - 1);
      p_.bufferCount += static_cast<uint32_t>(N - 1);
    } else {
      bytes(s, N - 1);
    }
  }

  // A short piece (at most 8 bytes) from storage that can be read 8 bytes long.
  void shortPiece(const char *s, uint32_t n) {
    if (p_.bufferCount + 8 <= BUFFER_BYTES) {
      std::memcpy(p_.buffer + p_.bufferCount, s, 8);
      p_.bufferCount += n;
    } else {
      bytes(s, n);
    }
  }

  void codePoint(uint32_t cp) {
    // A character's bytes never straddle two writes.
    if (p_.bufferCount + 4 > BUFFER_BYTES) flush();
    p_.bufferCount += encodeUtf8(cp, p_.buffer + p_.bufferCount);
  }

  // Copies the runs of plain units of t straight into the buffer (at least
  // `room` bytes free before each), handing each unit that stops a run to
  // special, which writes it and answers how many units it took.
  template <typename Unit, typename Special>
  void runs(const Unit *t, uint32_t n, Esc mode, uint32_t room, Special special) {
    const EscapeTable *escapes = escapesOf(mode);
    uint32_t i = 0;
    while (i < n) {
      if (p_.bufferCount + room > BUFFER_BYTES) flush();
      uint32_t free = BUFFER_BYTES - p_.bufferCount;
      uint32_t limit = n - i < free ? n - i : free;
      uint32_t k = plainRun(t + i, limit, p_.buffer + p_.bufferCount, mode, escapes);
      p_.bufferCount += k;
      i += k;
      if (i >= n || k == limit) continue;
      i += special(t + i, n - i);
    }
  }

  // 16-bit text as UTF-8.  Whatever the mode, the result is XML 1.0
  // character data: lone surrogates and characters XML does not allow
  // become U+FFFD.  Runs of characters that need no escaping are copied
  // straight into the buffer; only the others take the careful path.
  void text(const uint16_t *t, uint32_t n, Esc mode) {
    const EscapeTable *escapes = escapesOf(mode);
    if (escapes == nullptr) return escapedText(t, n, mode);
    runs(t, n, mode, 1, [&](const uint16_t *s, uint32_t left) -> uint32_t {
      uint32_t u = s[0];
      if (u < 0x80) {
        shortPiece(escapes->text[u], escapes->length[u]);
        return 1;
      }
      uint32_t cp = u, used = 1;
      if (u >= 0xD800 && u < 0xDC00 && left > 1 && s[1] >= 0xDC00 && s[1] < 0xE000) {
        cp = ((u - 0xD800) << 10) + (s[1] - 0xDC00) + 0x10000;
        used = 2;
      } else if ((u >= 0xD800 && u < 0xE000) || u == 0xFFFE || u == 0xFFFF) {
        cp = 0xFFFD;
      }
      codePoint(cp);
      return used;
    });
  }

  void text(const XOSIZEDSTRINGtag &s, Esc mode) { text(s.text, s.length, mode); }

  // Bytes kept with NAME_PAD bytes after them, copied in pieces of that size.
  static constexpr size_t NAME_PAD = 16;
  void padded(const std::string &s) {
    size_t n = s.size() - NAME_PAD;
    if (p_.bufferCount + n + NAME_PAD <= BUFFER_BYTES) {
      uint8_t *dst = p_.buffer + p_.bufferCount;
      for (size_t k = 0; k < n; k += NAME_PAD) std::memcpy(dst + k, s.data() + k, NAME_PAD);
      p_.bufferCount += static_cast<uint32_t>(n);
    } else {
      bytes(s.data(), n);
    }
  }

  // Writes a name and hands back the bytes it became (padded as above), so
  // that it can be written again by a copy; false (nothing kept) for a name
  // too long for that.
  bool captureName(const XOSIZEDSTRINGtag &s, std::string *bytes) {
    uint64_t most = static_cast<uint64_t>(s.length) * 4 + 8;
    if (most > BUFFER_BYTES / 2) {
      text(s, Esc::None);
      return false;
    }
    if (p_.bufferCount + most > BUFFER_BYTES) flush();
    uint32_t at = p_.bufferCount;
    text(s, Esc::None);
    bytes->assign(reinterpret_cast<const char *>(p_.buffer + at), p_.bufferCount - at);
    bytes->append(NAME_PAD, '\0');
    return true;
  }

  // The same from the tree's 8-bit form (each unit as the UTF-8 bytes of
  // its own value), in the table-driven modes: plain bytes and whole
  // sequences are copied, only surrogates and the two non-characters need
  // decoding.
  template <Esc M>
  void text8(const uint8_t *t, uint32_t n) {
    const uint8_t *s = t, *end = t + n;
    while (s < end) {
      const uint8_t *stop = end;
      // Nearly all text fits the room left, six bytes a byte, in one go.
      if (static_cast<uint64_t>(end - s) * 6 + 64 > BUFFER_BYTES - p_.bufferCount) {
        if (BUFFER_BYTES - p_.bufferCount < 64) flush();
        // As much as six bytes a byte leave room for, vector stores included.
        size_t most = (BUFFER_BYTES - p_.bufferCount - 16) / 6;
        if (static_cast<size_t>(end - s) > most) stop = s + most;
      }
      uint8_t *d = escape8<M>(&s, stop, t, end, p_.buffer + p_.bufferCount);
      p_.bufferCount = static_cast<uint32_t>(d - p_.buffer);
    }
  }
  void text8(const uint8_t *t, uint32_t n, Esc mode) {
    if (mode == Esc::Text) return text8<Esc::Text>(t, n);
    if (mode == Esc::Attr) return text8<Esc::Attr>(t, n);
    text8<Esc::None>(t, n);
  }

  // Room for n bytes (at most BUFFER_BYTES) and the slack after them: where
  // they go, to be handed back to done.
  uint8_t *room(uint32_t n) {
    if (p_.bufferCount + n > BUFFER_BYTES) flush();
    return p_.buffer + p_.bufferCount;
  }
  void done(uint8_t *w) { p_.bufferCount = static_cast<uint32_t>(w - p_.buffer); }

  // A system literal from 8-bit text: quotes, controls and bytes outside
  // ASCII are percent-encoded, as in any URI.
  void systemLiteral(const char *s) {
    for (const unsigned char *q = reinterpret_cast<const unsigned char *>(s); *q != 0; ++q) {
      if (*q == '"' || *q < 0x20 || *q >= 0x7F) {
        char esc[4] = {'%', gpHex[*q >> 4], gpHex[*q & 0xF], 0};
        ascii(esc);
      } else {
        byte(*q);
      }
    }
  }

 private:
  // Comments, CDATA and system literals, one character at a time.
  void escapedText(const uint16_t *t, uint32_t n, Esc mode) {
    bool dash = false;     // comment: the last character was '-'
    uint32_t brackets = 0; // CDATA: run of ']' just written
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t cp = t[i];
      if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000) {
        cp = ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00) + 0x10000;
        ++i;
      } else if ((cp >= 0xD800 && cp < 0xE000) || cp == 0xFFFE || cp == 0xFFFF ||
                 (cp < 0x20 && cp != 0x09 && cp != 0x0A && cp != 0x0D)) {
        cp = 0xFFFD;
      }
      switch (mode) {
        case Esc::Comment:
          // "--" may not occur inside a comment.
          if (cp == '-' && dash) byte(' ');
          dash = cp == '-';
          break;
        case Esc::CData:
          // "]]>" would end the section: close it and open another.
          if (cp == '>' && brackets >= 2) lit("]]><![CDATA[");
          brackets = cp == ']' ? brackets + 1 : 0;
          break;
        case Esc::Location:
          // The literal is quoted with '"', which it may not contain.
          if (cp == '"') { lit("%22"); continue; }
          break;
        default:  // the table-driven modes never come here
          break;
      }
      if (cp < 0x80) {
        byte(static_cast<uint8_t>(cp));
      } else {
        codePoint(cp);
      }
    }
    // A comment's text may not end with '-' either.
    if (mode == Esc::Comment && dash) byte(' ');
  }

  Private &p_;
};

// 16-bit text as UTF-8 (lone surrogates as U+FFFD); false beyond cap bytes.
bool toUtf8(const uint16_t *t, size_t n, char *out, size_t cap) {
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    uint32_t cp = t[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000) {
      cp = ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00) + 0x10000;
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    uint8_t b[4];
    size_t len = encodeUtf8(cp, b);
    if (k + len + 1 > cap) return false;
    std::memcpy(out + k, b, len);
    k += len;
  }
  if (k + 1 > cap) return false;
  out[k] = 0;
  return true;
}

// The tree's 8-bit form of character data (each unit as the UTF-8 bytes of
// its own value, one to three) as the units.
void widen(const uint8_t *b, uint32_t n, std::vector<uint16_t> *units) {
  units->clear();
  for (uint32_t i = 0; i < n;) {
    uint32_t c = b[i];
    if (c < 0x80) {
      units->push_back(static_cast<uint16_t>(c));
      i += 1;
    } else if (c < 0xE0) {
      units->push_back(static_cast<uint16_t>(((c & 0x1F) << 6) | (b[i + 1] & 0x3F)));
      i += 2;
    } else {
      units->push_back(static_cast<uint16_t>(((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F)));
      i += 3;
    }
  }
}

size_t unitsUpToNul(const uint8_t *bytes, size_t maxUnits, std::vector<uint16_t> *units) {
  units->assign(maxUnits, 0);
  std::memcpy(units->data(), bytes, 2 * maxUnits);
  size_t n = 0;
  while (n < maxUnits && (*units)[n] != 0) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// Options.

uint32_t readU32(void *doc, uint32_t id, uint32_t fallback) {
  uint32_t v = 0;
  uint32_t size = sizeof v;
  return DAGetOption(doc, id, &v, &size) == 0 && size == sizeof v ? v : fallback;
}

uint16_t readU16(void *doc, uint32_t id, uint16_t fallback) {
  uint16_t v = 0;
  uint32_t size = sizeof v;
  return DAGetOption(doc, id, &v, &size) == 0 && size == sizeof v ? v : fallback;
}

// A 16-bit text option up to its first NUL; false when missing.
bool readText(void *doc, uint32_t id, uint32_t limit, std::vector<uint16_t> *out) {
  uint32_t size = 0;
  uint32_t st = DAGetOption(doc, id, nullptr, &size);
  if (st != 0 && st != TOO_SMALL) return false;
  if (size > limit) return false;
  std::vector<uint16_t> units((size + 1) / 2 + 1, 0);
  if (size > 0 && DAGetOption(doc, id, units.data(), &size) != 0) return false;
  size_t n = 0;
  while (n < size / 2 && units[n] != 0) ++n;
  units.resize(n);
  out->swap(units);
  return true;
}

// ---------------------------------------------------------------------------
// Names of files.

uint32_t queryText(HIOFILE f, uint32_t query, std::string *out) {
  if (!validFile(f)) return IO_STATUS_BADPARAM;
  uint32_t type = 2;
  if (f->getInfo(f, IOGETINFO_PATHTYPE, &type) != 0) type = 2;
  std::vector<uint8_t> buf(2 * IO_PATH_MAX + 2, 0);
  uint32_t st = f->getInfo(f, query, buf.data());
  if (st != 0) return IOMapIOERR(st);
  out->clear();
  if (type == IOSPEC_WIDEPATH) {
    std::vector<uint16_t> w;
    size_t n = unitsUpToNul(buf.data(), IO_PATH_MAX, &w);
    std::vector<char> utf8(4 * IO_PATH_MAX + 1);
    if (!toUtf8(w.data(), n, utf8.data(), utf8.size())) return XW_ERR_NOVALUE;
    out->assign(utf8.data());
  } else {
    size_t n = 0;
    while (n < IO_PATH_MAX && buf[n] != 0) ++n;
    out->assign(reinterpret_cast<const char *>(buf.data()), n);
  }
  return 0;
}

bool endsWithXml(const std::string &s) {
  if (s.size() <= 4) return false;
  const char *e = s.c_str() + s.size() - 4;
  return e[0] == '.' && (e[1] | 0x20) == 'x' && (e[2] | 0x20) == 'm' && (e[3] | 0x20) == 'l';
}

// "<base>.<element>.xml" (the k-th later occurrence: "<base>.<element>.<k+1>.xml").
uint32_t substreamName(HIOFILE main, uint32_t query, const char *element, uint32_t occurrence, char *out,
                       size_t cap) {
  std::string base;
  bool have = queryText(main, query, &base) == 0;
  if (have && endsWithXml(base)) base.resize(base.size() - 4);
  char suffix[16] = "";
  if (occurrence > 0) std::snprintf(suffix, sizeof suffix, ".%u", occurrence + 1);
  int n = have ? std::snprintf(out, cap, "%s.%s%s.xml", base.c_str(), element, suffix)
               : std::snprintf(out, cap, "%s%s.xml", element, suffix);
  return n >= 0 && static_cast<size_t>(n) < cap ? 0 : XW_ERR_NOVALUE;
}

void toLittleUnicode(const char *in, uint8_t *out, size_t capBytes) {
  size_t i = 0;
  for (; in[i] != 0 && 2 * i + 3 < capBytes; ++i) {
    out[2 * i] = static_cast<uint8_t>(in[i]);
    out[2 * i + 1] = 0;
  }
  out[2 * i] = out[2 * i + 1] = 0;
}

// ---------------------------------------------------------------------------
// Creating files.

void fillRequest(Private &p, bool mainFile, uint32_t openArg, uint32_t specType, const void *spec,
                 XWPATHBLOCK *block, XWCREATEFILE *rec) {
  std::memset(block, 0, sizeof *block);
  block->size = p.wideNames ? 4104 : 2056;
  *rec = XWCREATEFILE{};
  rec->parent = mainFile ? nullptr : p.mainFile;
  rec->format = mainFile ? 0 : XW_FORMAT;
  rec->fileKind = mainFile ? XW_FILE_MAIN : XW_FILE_SUBSTREAM;
  rec->openArg = mainFile ? (openArg & 0xFFFF) : XW_FORMAT;
  rec->reserved = 0;
  rec->specType = specType;
  rec->spec = spec;
  rec->path = block;
}

// The host's say before a file is made (callback 257, when asked); 0 to go on.
uint32_t askHost(Private &p, bool mainFile, XWCREATEFILE *rec) {
  bool ask = (p.callbackMask & XW_CALLBACK_ASK) != 0;
  if (mainFile && rec->spec == nullptr && !ask) return XW_ERR_NOFILESPEC;
  if ((mainFile && rec->spec == nullptr) || (!mainFile && ask)) {
    uint32_t st = EXDoCallback(p.document, XW_CALLBACK_CREATE, rec);
    if (st == EXERR_NOTHANDLED) st = 0;
    if (st != 0) return st;
  }
  return 0;
}

// The file of a request the host has answered; the report (callback 258)
// follows once it exists.
uint32_t makeFile(Private &p, XWCREATEFILE *rec, HIOFILE *file) {
  *file = reinterpret_cast<HIOFILE>(static_cast<intptr_t>(-1));
  HIOFILE created = nullptr;
  uint32_t st = IOMapIOERR(EXCreate(&created, rec->specType, rec->spec, IOOPEN_CREATE));
  if (st != 0 || created == nullptr) return st != 0 ? st : IO_STATUS_BADPARAM;
  *file = created;
  return 0;
}

void reportMade(Private &p, XWCREATEFILE *rec) {
  if ((p.callbackMask & XW_CALLBACK_REPORT) != 0) EXDoCallback(p.document, XW_CALLBACK_CREATED, rec);
}

uint32_t createMainFile(Private &p, uint32_t openArg, uint32_t specType, const void *spec) {
  std::unique_ptr<XWPATHBLOCK> block(new XWPATHBLOCK());
  XWCREATEFILE rec;
  fillRequest(p, true, openArg, specType, spec, block.get(), &rec);
  p.mainFile = reinterpret_cast<HIOFILE>(static_cast<intptr_t>(-1));
  uint32_t st = askHost(p, true, &rec);
  if (st == 0) st = makeFile(p, &rec, &p.mainFile);
  if (st != 0) return st;
  std::string path;
  char encoded[XW_PATH_BYTES];
  if (queryText(p.mainFile, IOGETINFO_PATH, &path) == 0 && URLEncode(encoded, sizeof encoded, path.c_str())) {
    if (p.wideNames) {
      toLittleUnicode(encoded, block->path, sizeof block->path);
    } else {
      std::memcpy(block->path, encoded, std::strlen(encoded) + 1);
    }
  }
  reportMade(p, &rec);
  return 0;
}

// A substream occurrence's file name, the host's request and its system id:
// everything the DOCTYPE needs, without making the file yet.
uint32_t nameOccurrence(Private &p, Spec &spec, uint32_t k) {
  Occurrence &o = *spec.occurrences[k];
  uint32_t st = createOutputFileName(p.mainFile, spec.elementName, k, o.fileName, sizeof o.fileName);
  if (st != 0) return st;
  o.block.reset(new XWPATHBLOCK());
  fillRequest(p, false, 0, IOSPEC_PATH_ALT, o.fileName, o.block.get(), &o.request);
  st = askHost(p, false, &o.request);
  if (st != 0) return st;
  XWPATHBLOCK *block = o.block.get();
  bool filled = block->path[0] != 0 || (p.wideNames && block->path[1] != 0);
  if (filled) {
    if (p.wideNames) {
      std::vector<uint16_t> w;
      size_t n = unitsUpToNul(block->path, XW_PATH_BYTES, &w);
      if (!toUtf8(w.data(), n, o.systemId, sizeof o.systemId)) return XW_ERR_NOVALUE;
    } else {
      size_t n = strnlen(reinterpret_cast<const char *>(block->path), XW_PATH_BYTES - 1);
      std::memcpy(o.systemId, block->path, n);
      o.systemId[n] = 0;
    }
  } else {
    st = createSystemId(p.mainFile, spec.elementName, k, o.systemId, sizeof o.systemId);
    if (st != 0) return st;
    if (p.wideNames) {
      toLittleUnicode(o.systemId, block->path, sizeof block->path);
    } else {
      std::memcpy(block->path, o.systemId, std::strlen(o.systemId) + 1);
    }
  }
  o.named = true;
  return 0;
}

// The name a made file can be removed by, from its own path query.
bool madeFileOf(HIOFILE f, MadeFile *out) {
  if (!validFile(f)) return false;
  uint32_t type = 2;
  if (f->getInfo(f, IOGETINFO_PATHTYPE, &type) != 0) type = 2;
  std::vector<uint8_t> buf(2 * IO_PATH_MAX + 2, 0);
  if (f->getInfo(f, IOGETINFO_PATH, buf.data()) != 0) return false;
  out->specKind = type == IOSPEC_WIDEPATH ? IOSPEC_WIDEPATH : IOSPEC_PATH;
  out->spec.swap(buf);
  return true;
}

std::unique_ptr<Occurrence> blankOccurrence() { return std::unique_ptr<Occurrence>(new Occurrence()); }

// Substream roots from option 78: pairs of namespace URI and local name.
uint32_t buildSpecs(Private &p, void *xo, uint32_t *firstError) {
  std::vector<uint16_t> option;
  if (!readText(p.document, XW_OPTION_SUBSTREAMS, UINT32_MAX, &option)) return 0;
  std::vector<std::vector<uint16_t>> parts(1);
  for (uint16_t u : option) {
    if (u == ',') {
      parts.emplace_back();
    } else {
      parts.back().push_back(u);
    }
  }
  void *sd = nullptr;
  bool haveRegistry = xo != nullptr && XOGetSchemaDef(xo, &sd) == 0 && sd != nullptr;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::vector<uint16_t> uri = parts[i], name = parts[i + 1];
    uri.push_back(0);
    name.push_back(0);
    uint32_t id = NO_ELEMENT;
    uint8_t ns = 0;
    SDINSTANCE *handle = static_cast<SDINSTANCE *>(sd);
    if (!haveRegistry || SDGetNamespaceId(handle, uri.data(), &ns) != 0 ||
        SDGetElementIdFromName(handle, ns, name.data(), &id) != 0) {
      // A pair the registry does not know matches no element: no file for it.
      continue;
    }
    Spec spec;
    spec.elementId = id;
    spec.pair = static_cast<uint32_t>(i / 2);
    if (!toUtf8(name.data(), name.size() - 1, spec.elementName, sizeof spec.elementName)) {
      if (*firstError == 0) *firstError = XW_ERR_NOVALUE;
      continue;
    }
    spec.occurrences.push_back(blankOccurrence());
    p.specs->list.push_back(std::move(spec));
    Spec &added = p.specs->list.back();
    std::snprintf(added.occurrences[0]->entityName, ENTITY_BYTES, "subdocument%u", static_cast<uint32_t>(i / 2));
    uint32_t st = nameOccurrence(p, added, 0);
    if (st != 0 && *firstError == 0) *firstError = st;
  }
  return 0;
}

Spec *specOf(Specs *specs, uint32_t elementId) {
  if (specs == nullptr) return nullptr;
  for (Spec &s : specs->list) {
    if (s.elementId == elementId) return &s;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// The tree walk.

struct Frame {
  XOSIZEDSTRINGtag name;
  const std::string *bytes;  // the name as written (Out::padded), when known
  bool document;
};

// Names as the bytes they are written as, each converted once per writer:
// a document uses few names again and again.  Keyed by element id, or by
// the registry's own text of an attribute name (which stays put).
class NameBytes {
 public:
  const std::string *find(uint64_t key) {
    Slot &s = slots_[slot(key)];
    if (s.bytes != nullptr && s.key == key) return s.bytes;
    auto it = all_.find(key);
    if (it == all_.end()) return nullptr;
    s = Slot{key, &it->second};
    return s.bytes;
  }
  const std::string *add(uint64_t key, std::string bytes) {
    std::string *kept = &all_[key];
    kept->swap(bytes);
    slots_[slot(key)] = Slot{key, kept};
    return kept;
  }

 private:
  struct Slot {
    uint64_t key;
    const std::string *bytes;  // null: empty slot
  };
  static size_t slot(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 58); }
  Slot slots_[64] = {};
  std::unordered_map<uint64_t, std::string> all_;
};

// While the tree streams, the main file's bytes come in the order of the
// document, but not every one is known when its turn comes: the
// declaration names every substream occurrence, so it waits for the last
// of them; a fragment that is still open waits until it is complete; a
// substream occurrence waits for its number, which comes in document order
// too.  What follows such a place goes to a spool, range by range, and the
// places are settled from the first on, into the main file, as soon as
// each is known: a fragment written where it stands, a range copied.
class Assembly {
 public:
  Assembly(Private &p, void *xo) : p_(p), xo_(xo) {}
  ~Assembly() {
    if (spool_ != nullptr) spool_->close(spool_);
  }
  Assembly(const Assembly &) = delete;
  Assembly &operator=(const Assembly &) = delete;

  // The declaration waits for the end (there are substream roots).
  uint32_t prologLater();
  // A fragment root that is not complete yet: its place.
  uint32_t park(const XONODEID_tag &root, size_t depth);
  // An occurrence of a substream root, met in the document.
  uint32_t occurrence(Spec &spec, const XONODESTEPtag &node);
  // When (in bytes written out, Private::flushed) it is time to see what
  // can be settled: a buffer's worth after the last look while a place
  // waits, never while a place is being settled.
  const uint64_t &settleAt() const { return settleAt_; }
  // Settles what it can; final: everything (the document has ended).
  uint32_t settle(bool final);
  uint32_t settleNow(bool final);

 private:
  static constexpr uint64_t SETTLE_BYTES = BUFFER_BYTES;
  enum class Kind { PROLOG, SPOOLED, FRAGMENT, OCCURRENCE, REFERENCE };
  struct Item {
    Kind kind;
    uint64_t from = 0, to = 0;  // SPOOLED, and an OCCURRENCE written already: its range
    XONODEID_tag root{};        // FRAGMENT, and an OCCURRENCE still open
    size_t depth = 0;           // FRAGMENT: the elements open in the file around it
    Spec *spec = nullptr;       // OCCURRENCE
    bool open = false;          // OCCURRENCE: its subtree is still to be written
    Occurrence *numbered = nullptr;  // REFERENCE
  };

  // Everything written so far is in its file.
  void sync() {
    Out(p_).flush();
    if (spool_ != nullptr && p_.target == spool_) spoolEnd_ += p_.flushed - mark_;
    mark_ = p_.flushed;
  }
  // Before a place is added: the spool takes what follows, and what came
  // before it there is a range of its own.
  uint32_t beginPlace();
  void endPlace() {
    rangeStart_ = spoolEnd_;
    plan();
  }
  void plan() { settleAt_ = !placing_ && !items_.empty() ? checked_ + SETTLE_BYTES : UINT64_MAX; }
  // Writes through f into the file `to`, and back.
  template <typename F>
  uint32_t into(HIOFILE to, F f) {
    sync();
    HIOFILE was = p_.target;
    p_.target = to;
    uint32_t st = f();
    sync();
    p_.target = was;
    return st != 0 ? st : p_.status;
  }
  bool complete(const XONODEID_tag &root) const {
    uint32_t done = 0;
    return XOIsSubtreeComplete(xo_, &root, &done) == 0 && done == 1;
  }
  // A fragment walked to its end with the second cursor, into the current
  // target: its occurrences numbered and written as met.
  uint32_t writeFragment(const XONODEID_tag &root, size_t depth);
  // The next number of the occurrence's root, its file made and written
  // (from the cursor's node `here`, from the tree, or from the spool); the
  // item then refers to it.
  uint32_t place(Item &item, const XONODESTEPtag *here = nullptr);
  // Makes, fills (by fill) and closes an occurrence's file.
  template <typename F>
  uint32_t writeOccurrenceFile(Occurrence &o, F fill);
  Occurrence *number(Spec &spec, uint32_t *status);
  void reference(const Occurrence &o) {
    Out out(p_);
    out.byte('&');
    out.ascii(o.entityName);
    out.byte(';');
  }

  Private &p_;
  void *xo_;
  std::vector<Item> items_;  // the places not settled, in document order
  HIOFILE spool_ = nullptr;
  uint64_t spoolEnd_ = 0;    // bytes in the spool
  uint64_t rangeStart_ = 0;  // where the range being written began
  uint64_t mark_ = 0;        // p_.flushed when the spool's end was last taken
  uint64_t checked_ = 0;     // p_.flushed at the last settle
  uint64_t settleAt_ = UINT64_MAX;
  bool placing_ = false;     // a fragment is written while everything before it is settled
};

class TreeWriter {
 public:
  // With an assembly, the tree streams: occurrences of substream roots and
  // fragments that are not complete yet take their places in it.
  TreeWriter(Private &p, void *xo, Specs *specs, Assembly *assembly = nullptr)
      : p_(p), out_(p), xo_(xo), specs_(specs), assembly_(assembly),
        settleAt_(assembly != nullptr ? assembly->settleAt() : kNever) {
    stack_.reserve(64);
  }

  // A fragment written apart from the file around it is nested as deep as
  // the place it is written into.
  void setOuterDepth(size_t depth) { outerDepth_ = depth; }

  // Writes the node under the cursor (as a step to it described it) and
  // everything below it.  One step of the walk a node: into an element's
  // first child, or on to the next node after the elements it climbs out of.
  uint32_t write(XONODESTEPtag node) {
    for (;;) {
      uint32_t st = 0;
      if (p_.flushed >= settleAt_ && (st = assembly_->settle(false)) != 0) return st;
      bool descend = false;
      st = visit(node, &descend);
      if (st != 0) return st;
      if (!out_.ok()) return p_.status;
      if (!descend && stack_.empty()) return 0;
      XOORDERSTEPtag step;
      st = XOStepInOrder(xo_, descend ? 1 : 0, static_cast<uint32_t>(stack_.size()), &step);
      if (descend) {
        if (st == 0 && step.into != 0) {
          if (!opening_.document) out_.byte('>');
          stack_.push_back(opening_);
          node = step.node;
          continue;
        }
        if (st != 0 && step.failed == 1) return st;
        if (node.type == XO_NODE_ELEMENT) out_.lit("/>");
      }
      // The node is written: a line feed after it, unless it is text
      // inside an element, and the same after each element the walk
      // climbed out of, once its end tag is written.
      uint8_t type = node.type;
      for (uint32_t k = 0;; ++k) {
        if (stack_.empty()) return 0;
        const Frame &f = stack_.back();
        if (f.document || type != XO_NODE_TEXT) out_.byte('\n');
        if (k == step.climbed) break;
        if (!f.document) endTag(f);
        type = f.document ? XO_NODE_DOCUMENT : XO_NODE_ELEMENT;
        stack_.pop_back();
      }
      if (st == 0) {
        node = step.node;
        continue;
      }
      if (step.failed == 2) UTBailOut(st & 0xFFFF);
      return st;
    }
  }

 private:
  // Character data in whichever form the tree keeps it (inlined: the walk
  // then calls the escaping itself).
  [[gnu::always_inline]] inline void chars(const XONODESTEPtag &node, Esc mode) {
    if (node.form == 16) {
      out_.text(static_cast<const uint16_t *>(node.data), node.length, mode);
    } else if (escapesOf(mode) != nullptr) {
      out_.text8(static_cast<const uint8_t *>(node.data), node.length, mode);
    } else {
      // Comments and CDATA are few: their 16-bit units serve.
      std::vector<uint16_t> units;
      widen(static_cast<const uint8_t *>(node.data), node.length, &units);
      out_.text(units.data(), static_cast<uint32_t>(units.size()), mode);
    }
  }

  // What XML allows beside the one root: comments, processing
  // instructions and white space.  Anything else would make the file
  // unreadable, so it is refused instead of written.  Met only beside
  // the root, as the root's start is only once: both are kept out of the
  // walk's loop.
  [[gnu::noinline]] bool fitsDocumentLevel(const XONODESTEPtag &node) const {
    switch (node.type) {
      case XO_NODE_ELEMENT:
        return p_.rootWritten == 0;
      case XO_NODE_TEXT:
        for (uint32_t i = 0; node.data != nullptr && i < node.length; ++i) {
          // White space is ASCII, one byte or unit in either form.
          uint32_t u = node.form == 16 ? static_cast<const uint16_t *>(node.data)[i]
                                       : static_cast<const uint8_t *>(node.data)[i];
          if (u != ' ' && u != '\t' && u != '\n' && u != '\r') return false;
        }
        return true;
      case XO_NODE_CDATA:
      case 5:
        return false;
      default:
        return true;
    }
  }

  [[gnu::noinline]] void rootStart() {
    out_.lit("<quorlandoc xmlns=\"");
    out_.lit(kNamespace);
    out_.byte('"');
    std::vector<uint16_t> location;
    if (readU32(p_.document, XW_OPTION_SCHEMA_MODE, XW_SCHEMA_NONE) == XW_SCHEMA_LOCATION &&
        readText(p_.document, XW_OPTION_SCHEMA_LOCATION, XW_PATH_BYTES, &location) && !location.empty()) {
      out_.lit(" xmlns:xsi=\"");
      out_.lit(kXsiNamespace);
      out_.lit("\" xsi:schemaLocation=\"");
      out_.lit(kNamespace);
      out_.byte(' ');
      out_.text(location.data(), static_cast<uint32_t>(location.size()), Esc::Attr);
      out_.byte('"');
    }
    p_.rootWritten = 1;
  }

  // The start of an element, up to its attributes; *descend when its
  // children are to be written here, the frame it opens then in opening_.
  uint32_t element(const XONODESTEPtag &node, XOSIZEDSTRINGtag name, const std::string *known, bool *descend) {
    static const uint16_t kRoot[] = {'q', 'u', 'o', 'r', 'l', 'a', 'n', 'd', 'o', 'c', 0};
    if (p_.rootWritten == 0) {
      rootStart();
      // The root's end tag must match the name its start tag was given.
      name = XOSIZEDSTRINGtag{10, const_cast<uint16_t *>(kRoot)};
      known = nullptr;
    } else {
      if (specs_ != nullptr && !specs_->list.empty()) {
        if (Spec *spec = specOf(specs_, node.elementId)) {
          if (assembly_ != nullptr) return assembly_->occurrence(*spec, node);
          // Every occurrence was found before writing; they come in the same order.
          size_t k = spec->met < spec->occurrences.size() ? spec->met : spec->occurrences.size() - 1;
          ++spec->met;
          spec->occurrences[k]->node = node.id;
          out_.byte('&');
          out_.ascii(spec->occurrences[k]->entityName);
          out_.byte(';');
          return 0;
        }
      }
      // A file nested deeper than the XML source reads is not written.
      if (elementDepth() >= MAX_ELEMENT_DEPTH) return XW_ERR_TOO_DEEP;
      // A fragment still open is written once it is complete; the
      // document goes on.
      if (assembly_ != nullptr && (node.flags & XO_STEP_PENDING) != 0 && !stack_.empty()) {
        return assembly_->park(node.id, elementDepth());
      }
      if (known != nullptr) {
        uint8_t *w = out_.room(static_cast<uint32_t>(known->size() - Out::NAME_PAD) + 1);
        *w = '<';
        out_.done(putPadded(w + 1, *known));
      } else {
        out_.byte('<');
        known = writeName(elementNames_, node.elementId, name, known);
      }
      const XOATTRVALUEtag *attrs = nullptr;
      uint32_t count = 0;
      uint32_t st = XOGetAttrValues(xo_, &attrs, &count);
      if (st != 0) return st;
      for (uint32_t k = 0; k < count; ++k) attribute(attrs[k]);
    }
    *descend = true;
    opening_ = Frame{name, known, false};
    return 0;
  }

  // The elements open in this file (the document's frame is none), those
  // around a fragment written apart included.
  size_t elementDepth() const {
    return outerDepth_ + stack_.size() - (!stack_.empty() && stack_.front().document ? 1 : 0);
  }

  void endTag(const Frame &f) {
    if (f.bytes != nullptr) {
      uint32_t n = static_cast<uint32_t>(f.bytes->size() - Out::NAME_PAD);
      uint8_t *w = out_.room(n + 3);
      w[0] = '<';
      w[1] = '/';
      w = putPadded(w + 2, *f.bytes);
      *w++ = '>';
      out_.done(w);
      return;
    }
    out_.lit("</");
    out_.text(f.name, Esc::None);
    out_.byte('>');
  }

  // Bytes kept with Out::NAME_PAD bytes after them at w, copied in pieces
  // of that size (the buffer's slack takes what goes past them); answers
  // where they end.
  static uint8_t *putPadded(uint8_t *w, const std::string &s) {
    size_t n = s.size() - Out::NAME_PAD;
    // Nearly every name is one piece long.
    std::memcpy(w, s.data(), Out::NAME_PAD);
    for (size_t k = Out::NAME_PAD; k < n; k += Out::NAME_PAD) std::memcpy(w + k, s.data() + k, Out::NAME_PAD);
    return w + n;
  }

  // " name=", the quote, the value and the quote; the first part kept as
  // bytes by attribute id.
  void attribute(const XOATTRVALUEtag &a) {
    const std::string *lead = attrNames_.find(a.attributeId);
    if (lead == nullptr) lead = attrLead(a);
    if (lead != nullptr && a.kind != XO_ATTR_VALUE) {
      // The lead, "id", the number and the closing quote at once.
      uint8_t *w = putPadded(out_.room(static_cast<uint32_t>(lead->size() - Out::NAME_PAD) + 16), *lead);
      w[0] = 'i';
      w[1] = 'd';
      w = putDecimal(w + 2, a.number);
      *w++ = '"';
      out_.done(w);
      return;
    }
    if (lead != nullptr) {
      uint8_t *w = out_.room(static_cast<uint32_t>(lead->size() - Out::NAME_PAD));
      out_.done(putPadded(w, *lead));
    } else {
      out_.byte(' ');
      out_.text(a.name, Esc::None);
      out_.lit("=\"");
    }
    if (a.kind != XO_ATTR_VALUE) {
      // "id" and the number, the closing quote with them.
      uint8_t *w = out_.room(16);
      w[0] = 'i';
      w[1] = 'd';
      w = putDecimal(w + 2, a.number);
      *w++ = '"';
      out_.done(w);
      return;
    }
    if (a.text.length > 0) out_.text(a.text, Esc::Attr);
    out_.byte('"');
  }

  // The bytes " name=" and the quote of an attribute, kept; null for a name
  // too long to keep.
  const std::string *attrLead(const XOATTRVALUEtag &a) {
    uint64_t most = static_cast<uint64_t>(a.name.length) * 4 + 8;
    if (most > BUFFER_BYTES / 2) return nullptr;
    // Converted where it goes, then taken back: the caller writes it.
    out_.room(static_cast<uint32_t>(most));
    uint32_t at = p_.bufferCount;
    out_.text(a.name, Esc::None);
    std::string bytes(1, ' ');
    bytes.append(reinterpret_cast<const char *>(p_.buffer + at), p_.bufferCount - at);
    p_.bufferCount = at;
    bytes += "=\"";
    bytes.append(Out::NAME_PAD, '\0');
    return attrNames_.add(a.attributeId, std::move(bytes));
  }

  // v in decimal at w; answers where it ends.
  static uint8_t *putDecimal(uint8_t *w, uint32_t v) {
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    if (v < 100) {
      // The common case: one or two digits.
      if (v < 10) {
        *w = static_cast<uint8_t>('0' + v);
        return w + 1;
      }
      w[0] = static_cast<uint8_t>(kPairs[v * 2]);
      w[1] = static_cast<uint8_t>(kPairs[v * 2 + 1]);
      return w + 2;
    }
    uint32_t digits = 3;
    for (uint32_t bound = 1000; digits < 10 && v >= bound; bound *= 10) ++digits;
    uint8_t *end = w + digits, *p = end;
    while (v >= 100) {
      uint32_t pair = (v % 100) * 2;
      v /= 100;
      p -= 2;
      p[0] = static_cast<uint8_t>(kPairs[pair]);
      p[1] = static_cast<uint8_t>(kPairs[pair + 1]);
    }
    if (v >= 10) {
      p[-2] = static_cast<uint8_t>(kPairs[v * 2]);
      p[-1] = static_cast<uint8_t>(kPairs[v * 2 + 1]);
    } else {
      p[-1] = static_cast<uint8_t>('0' + v);
    }
    return end;
  }

  // A name by its bytes when they are known, else converted and kept.
  const std::string *writeName(NameBytes &names, uint64_t key, const XOSIZEDSTRINGtag &name,
                               const std::string *known) {
    if (known != nullptr) {
      out_.padded(*known);
      return known;
    }
    std::string bytes;
    return out_.captureName(name, &bytes) ? names.add(key, std::move(bytes)) : nullptr;
  }

  // Writes what a node's step described, an element up to its attributes;
  // *descend when its children follow.
  uint32_t visit(const XONODESTEPtag &node, bool *descend) {
    const uint8_t type = node.type;
    XOSIZEDSTRINGtag name{0, nullptr};
    uint32_t st = 0;
    const std::string *known = type == XO_NODE_ELEMENT ? elementNames_.find(node.elementId) : nullptr;
    // Only elements, entity references and processing instructions write a
    // name; character data needs none.
    if (known == nullptr && type != XO_NODE_TEXT && type != XO_NODE_CDATA && type != XO_NODE_COMMENT) {
      st = XOGetNameFromId(xo_, &node.id, &name);
      if (st != 0) return st;
    }
    bool top = !stack_.empty() && stack_.back().document;
    if (top && !fitsDocumentLevel(node)) return XW_ERR_NODETYPE;
    switch (type) {
      case XO_NODE_ELEMENT:
        return element(node, name, known, descend);
      case XO_NODE_TEXT:
        if (node.data == nullptr) return XW_ERR_NOVALUE;
        // White space beside the root takes no character references.
        chars(node, top ? Esc::None : Esc::Text);
        return 0;
      case XO_NODE_CDATA:
        if (node.data == nullptr) return XW_ERR_NOVALUE;
        out_.lit("<![CDATA[");
        chars(node, Esc::CData);
        out_.lit("]]>");
        return 0;
      case 5:
        out_.byte('&');
        out_.text(name, Esc::None);
        out_.byte(';');
        return 0;
      case 7:
        out_.lit("<?");
        out_.text(name, Esc::None);
        out_.lit("?>");
        return node.data == nullptr ? XW_ERR_NOVALUE : 0;
      case XO_NODE_COMMENT:
        if (node.data == nullptr) return XW_ERR_NOVALUE;
        out_.lit("<!--");
        chars(node, Esc::Comment);
        out_.lit("-->");
        return 0;
      case XO_NODE_DOCUMENT:
        *descend = true;
        opening_ = Frame{name, nullptr, true};
        return 0;
      case 6:
      case 12:
      case 32:
        return 0;
      default:
        std::fprintf(stderr, "Unrecognized node type = %d\n", type);
        return XW_ERR_NODETYPE;
    }
  }

  Private &p_;
  Out out_;
  void *xo_;
  Specs *specs_;
  Assembly *assembly_;
  size_t outerDepth_ = 0;
  static constexpr uint64_t kNever = UINT64_MAX;
  const uint64_t &settleAt_;
  std::vector<Frame> stack_;
  Frame opening_{};  // the frame the element (or document) just started opens
  NameBytes elementNames_;
  NameBytes attrNames_;
};

void writeDeclaration(Private &p);

uint32_t Assembly::beginPlace() {
  sync();
  if (spool_ == nullptr) {
    uint32_t st = IOMapIOERR(IOCreateSpool(&spool_, p_.mainFile));
    if (st != 0) {
      spool_ = nullptr;
      Out(p_).fail(st);
      return st;
    }
    spoolEnd_ = rangeStart_ = 0;
  }
  if (p_.target == spool_ && spoolEnd_ > rangeStart_) {
    Item range{Kind::SPOOLED};
    range.from = rangeStart_;
    range.to = spoolEnd_;
    items_.push_back(range);
  }
  p_.target = spool_;
  mark_ = p_.flushed;
  return 0;
}

uint32_t Assembly::prologLater() {
  uint32_t st = beginPlace();
  if (st != 0) return st;
  items_.push_back(Item{Kind::PROLOG});
  endPlace();
  return 0;
}

uint32_t Assembly::park(const XONODEID_tag &root, size_t depth) {
  uint32_t st = beginPlace();
  if (st != 0) return st;
  Item item{Kind::FRAGMENT};
  item.root = root;
  item.depth = depth;
  items_.push_back(item);
  endPlace();
  return 0;
}

uint32_t Assembly::occurrence(Spec &spec, const XONODESTEPtag &node) {
  if (placing_) {
    // Everything before it is settled: its number is the next one, and its
    // subtree is written from here.
    Item item{Kind::OCCURRENCE};
    item.spec = &spec;
    uint32_t st = place(item, &node);
    if (st == 0) reference(*item.numbered);
    return st;
  }
  uint32_t st = beginPlace();
  if (st != 0) return st;
  Item item{Kind::OCCURRENCE};
  item.spec = &spec;
  item.root = node.id;
  if ((node.flags & XO_STEP_PENDING) != 0) {
    // Written from the tree once it is complete.
    item.open = true;
  } else {
    // Written now, into the spool, and copied to its file with its number.
    item.from = spoolEnd_;
    {
      TreeWriter w(p_, xo_, nullptr);
      st = w.write(node);
    }
    sync();
    item.to = spoolEnd_;
    if (st == 0) st = p_.status;
  }
  items_.push_back(item);
  endPlace();
  return st;
}

Occurrence *Assembly::number(Spec &spec, uint32_t *status) {
  size_t k = spec.met++;
  if (k < spec.occurrences.size()) return spec.occurrences[k].get();
  spec.occurrences.push_back(blankOccurrence());
  Occurrence &o = *spec.occurrences.back();
  std::snprintf(o.entityName, sizeof o.entityName, "subdocument%u_%u", spec.pair, static_cast<uint32_t>(k + 1));
  *status = nameOccurrence(p_, spec, static_cast<uint32_t>(k));
  return &o;
}

template <typename F>
uint32_t Assembly::writeOccurrenceFile(Occurrence &o, F fill) {
  if (!o.named) return XW_ERR_NOVALUE;
  uint32_t st = makeFile(p_, &o.request, &o.file);
  if (st != 0) return st;
  MadeFile made;
  if (madeFileOf(o.file, &made)) p_.specs->made.push_back(std::move(made));
  reportMade(p_, &o.request);
  o.block.reset();
  st = into(o.file, fill);
  uint32_t closed = IOMapIOERR(o.file->close(o.file));
  o.file = nullptr;
  return st != 0 ? st : closed;
}

uint32_t Assembly::place(Item &item, const XONODESTEPtag *here) {
  uint32_t st = 0;
  Occurrence *o = number(*item.spec, &st);
  if (st != 0) return st;
  if (here != nullptr) {
    st = writeOccurrenceFile(*o, [&] {
      TreeWriter w(p_, xo_, nullptr);
      return w.write(*here);
    });
  } else if (item.open) {
    st = writeOccurrenceFile(*o, [&] {
      XONODESTEPtag node;
      uint32_t r = XOSelectCursor(xo_, 1);
      if (r == 0) r = XOStepToNode(xo_, &item.root, &node);
      if (r == 0) {
        TreeWriter w(p_, xo_, nullptr);
        r = w.write(node);
      }
      XOSelectCursor(xo_, 0);
      return r;
    });
  } else {
    Out(p_).flush();
    st = writeOccurrenceFile(*o, [&] { return IOMapIOERR(IOCopyRange(o->file, spool_, item.from, item.to - item.from)); });
  }
  if (st != 0) return st;
  item = Item{Kind::REFERENCE};
  item.numbered = o;
  return 0;
}

uint32_t Assembly::writeFragment(const XONODEID_tag &root, size_t depth) {
  XONODESTEPtag node;
  uint32_t st = XOSelectCursor(xo_, 1);
  if (st == 0) st = XOStepToNode(xo_, &root, &node);
  if (st == 0) {
    bool was = placing_;
    placing_ = true;
    plan();
    TreeWriter w(p_, xo_, p_.specs, this);
    w.setOuterDepth(depth);
    st = w.write(node);
    placing_ = was;
    plan();
  }
  uint32_t back = XOSelectCursor(xo_, 0);
  return st != 0 ? st : back;
}

uint32_t Assembly::settle(bool final) {
  uint32_t st = settleNow(final);
  checked_ = p_.flushed;
  plan();
  return st;
}

uint32_t Assembly::settleNow(bool final) {
  if (items_.empty() || p_.status != 0) return p_.status;
  // The range being written ends here.
  sync();
  if (spoolEnd_ > rangeStart_) {
    Item range{Kind::SPOOLED};
    range.from = rangeStart_;
    range.to = spoolEnd_;
    items_.push_back(range);
    rangeStart_ = spoolEnd_;
  }
  uint32_t st = 0;
  // Occurrences are numbered in document order: each, and each fragment
  // that may hold some, is written as soon as nothing before it waits,
  // even where the declaration still waits in front of them all.
  if (!p_.specs->list.empty()) {
    for (Item &item : items_) {
      if (item.kind == Kind::FRAGMENT || (item.kind == Kind::OCCURRENCE && item.open)) {
        if (!final && !complete(item.root)) break;
      }
      if (item.kind == Kind::FRAGMENT) {
        Item range{Kind::SPOOLED};
        range.from = spoolEnd_;
        st = into(spool_, [&] { return writeFragment(item.root, item.depth); });
        range.to = spoolEnd_;
        item = range;
      } else if (item.kind == Kind::OCCURRENCE) {
        st = place(item);
      }
      if (st != 0) return st;
    }
  }
  // Into the main file, from the first place on, as far as each is known.
  size_t done = 0;
  sync();
  p_.target = p_.mainFile;
  mark_ = p_.flushed;
  for (; done < items_.size() && st == 0; ++done) {
    Item &item = items_[done];
    if (item.kind == Kind::PROLOG) {
      if (!final) break;
      writeDeclaration(p_);
    } else if (item.kind == Kind::SPOOLED) {
      Out(p_).flush();
      st = IOMapIOERR(IOCopyRange(p_.mainFile, spool_, item.from, item.to - item.from));
    } else if (item.kind == Kind::REFERENCE) {
      reference(*item.numbered);
    } else if (item.kind == Kind::FRAGMENT) {
      if (!final && !complete(item.root)) break;
      st = writeFragment(item.root, item.depth);
    } else {
      if (!final && item.open && !complete(item.root)) break;
      st = place(item);
      if (st == 0) reference(*item.numbered);
    }
  }
  if (st == 0) st = p_.status;
  if (st != 0) {
    Out(p_).fail(st);
    return st;
  }
  items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(done));
  if (items_.empty()) {
    // Nothing waits: the rest goes straight into the main file.
    Out(p_).flush();
    spool_->close(spool_);
    spool_ = nullptr;
    mark_ = p_.flushed;
    return 0;
  }
  sync();
  p_.target = spool_;
  mark_ = p_.flushed;
  return 0;
}

// Finds every occurrence of a substream root below the document, in the
// order the main pass meets them: the root element is never one, and
// nothing below an occurrence counts (it goes to the occurrence's file).
uint32_t findOccurrences(Private &p, void *xo) {
  std::vector<size_t> found(p.specs->list.size(), 0);
  bool rootSeen = false;
  size_t depth = 0;
  XONODEID_tag id;
  bool descend = true;
  for (;;) {
    uint32_t st = descend ? XOGetFirstChild(xo, &id, nullptr) : NOT_FOUND;
    if (st == 0) {
      ++depth;
    } else {
      if (st != NOT_FOUND) return st;
      for (;;) {
        if (depth == 0) goto done;
        st = XOGetNextSibling(xo, &id, nullptr);
        if (st == 0) break;
        if (st != NOT_FOUND) UTBailOut(st & 0xFFFF);
        st = XOGetParent(xo, nullptr);
        if (st != 0) return st;
        --depth;
      }
    }
    uint8_t type = 0;
    st = XOGetTypeFromId(xo, &id, &type);
    if (st != 0) return st;
    descend = type == XO_NODE_ELEMENT;
    if (type != XO_NODE_ELEMENT) continue;
    if (!rootSeen) {
      rootSeen = true;
      continue;
    }
    uint32_t elementId = 0;
    st = XOGetElementIdFromId(xo, &id, &elementId);
    if (st != 0) return st;
    Spec *spec = specOf(p.specs, elementId);
    if (spec == nullptr) continue;
    descend = false;
    size_t i = static_cast<size_t>(spec - p.specs->list.data());
    size_t k = found[i]++;
    if (k == 0) {
      spec->occurrences[0]->node = id;
      continue;
    }
    spec->occurrences.push_back(blankOccurrence());
    Occurrence &o = *spec->occurrences.back();
    o.node = id;
    std::snprintf(o.entityName, sizeof o.entityName, "subdocument%u_%u", spec->pair, static_cast<uint32_t>(k + 1));
    st = nameOccurrence(p, *spec, static_cast<uint32_t>(k));
    if (st != 0) return st;
  }
done:
  return 0;
}

void writeDeclaration(Private &p) {
  Out out(p);
  out.lit("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  uint32_t mode = readU32(p.document, XW_OPTION_SCHEMA_MODE, XW_SCHEMA_NONE);
  bool specs = p.specs != nullptr && !p.specs->list.empty();
  if (mode != XW_SCHEMA_DOCTYPE && !specs) return;
  out.lit("<!DOCTYPE quorlandoc");
  std::vector<uint16_t> location;
  if (mode == XW_SCHEMA_DOCTYPE && readText(p.document, XW_OPTION_SCHEMA_LOCATION, XW_PATH_BYTES, &location) &&
      !location.empty()) {
    out.lit(" SYSTEM \"");
    out.text(location.data(), static_cast<uint32_t>(location.size()), Esc::Location);
    out.byte('"');
  }
  if (specs) {
    out.lit(" [\n");
    for (const Spec &s : p.specs->list) {
      for (const std::unique_ptr<Occurrence> &o : s.occurrences) {
        out.lit("\t<!ENTITY ");
        out.ascii(o->entityName);
        out.lit(" SYSTEM \"");
        out.systemLiteral(o->systemId);
        out.lit("\">\n");
      }
    }
    out.byte(']');
  }
  out.lit(">\n");
}

}  // namespace

uint32_t ExXmlPutString(HIOFILE file, const void *bytes, uint32_t count) {
  if (file == nullptr) {
    return std::fwrite(bytes, 1, count, stdout) == count ? 0 : IO_STATUS_IOFAIL;
  }
  if (!validFile(file)) return IO_STATUS_BADPARAM;
  uint32_t written = 0;
  uint32_t st = IOMapIOERR(file->write(file, bytes, count, &written));
  if (st == 0 && written != count) st = IO_STATUS_IOFAIL;
  return st;
}

bool URLEncode(char *out, size_t cap, const char *in) {
  size_t n = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(in); *p != 0; ++p) {
    unsigned char c = *p;
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                std::strchr("$-_.+!*'()\\/:", c) != nullptr;
    if (keep) {
      if (n + 1 >= cap) return false;
      out[n++] = static_cast<char>(c);
    } else {
      if (n + 3 >= cap) return false;
      out[n++] = '%';
      out[n++] = gpHex[c >> 4];
      out[n++] = gpHex[c & 0xF];
    }
  }
  if (cap == 0) return false;
  out[n] = 0;
  return true;
}

uint32_t createOutputFileName(HIOFILE main, const char *element, uint32_t occurrence, char *out, size_t cap) {
  return substreamName(main, IOGETINFO_PATH, element, occurrence, out, cap);
}

uint32_t createSystemId(HIOFILE main, const char *element, uint32_t occurrence, char *out, size_t cap) {
  char plain[XW_PATH_BYTES];
  uint32_t st = substreamName(main, IOGETINFO_NAME, element, occurrence, plain, sizeof plain);
  if (st != 0) return st;
  return URLEncode(out, cap, plain) ? 0 : XW_ERR_NOVALUE;
}

uint32_t open(Private &p, void *document, void *xo, const XWFILESPEC *fileSpec, uint32_t c) {
  p.saveData = 0;
  p.document = document;
  p.mainFile = reinterpret_cast<HIOFILE>(static_cast<intptr_t>(-1));
  p.specs = nullptr;
  p.openPhase = 0;
  p.bufferCount = 0;
  p.rootWritten = 0;
  p.openStatus = 0;
  p.target = nullptr;
  p.status = 0;
  p.finished = 0;
  if (p.buffer == nullptr) p.buffer = new uint8_t[BUFFER_BYTES + BUFFER_SLACK];
  p.wideNames = readU16(document, XW_OPTION_WIDE_NAMES, 0);
  p.callbackMask = readU32(document, XW_OPTION_CALLBACK_MASK, 0xFFFFFFFFu);
  p.specs = new Specs();
  uint32_t st = createMainFile(p, c, fileSpec != nullptr ? fileSpec->specType : 0,
                               fileSpec != nullptr ? fileSpec->spec : nullptr);
  if (st != 0) {
    // Nothing is written later to a file that was never made.
    p.openStatus = st;
    p.openPhase = 1;
    return st;
  }
  uint32_t firstError = 0;
  buildSpecs(p, xo, &firstError);
  p.openPhase = 1;
  p.openStatus = firstError;
  uint32_t added = DAAddPipelineComponent(document, 0xC001, p.mainFile, 0);
  return firstError != 0 ? firstError : added;
}

namespace {

// Makes an occurrence's file, writes its subtree into it and closes it.
uint32_t writeOccurrence(Private &p, void *xo, Occurrence &o) {
  XONODESTEPtag node;
  uint32_t st = XOStepToNode(xo, &o.node, &node);
  if (st != 0) return st;
  if (!o.named) return XW_ERR_NOVALUE;
  st = makeFile(p, &o.request, &o.file);
  if (st != 0) return st;
  MadeFile made;
  if (madeFileOf(o.file, &made)) p.specs->made.push_back(std::move(made));
  reportMade(p, &o.request);
  o.block.reset();
  p.target = o.file;
  p.bufferCount = 0;
  {
    TreeWriter w(p, xo, nullptr);
    st = w.write(node);
    if (st != 0 && p.status == 0) p.status = st;
  }
  Out(p).flush();
  uint32_t closed = IOMapIOERR(o.file->close(o.file));
  o.file = nullptr;
  p.target = nullptr;
  if (p.status == 0) p.status = closed;
  return p.status;
}

// While the tree streams: the document written as it is made.
uint32_t executeStreaming(Private &p, void *xo, const XONODESTEPtag &docNode) {
  p.target = p.mainFile;
  p.bufferCount = 0;
  p.flushed = 0;
  Assembly assembly(p, xo);
  uint32_t st = 0;
  if (!p.specs->list.empty()) {
    st = assembly.prologLater();
  } else {
    writeDeclaration(p);
  }
  if (st == 0) {
    TreeWriter w(p, xo, p.specs, &assembly);
    st = w.write(docNode);
  }
  if (st == 0) st = assembly.settle(true);
  if (st != 0 && p.status == 0) p.status = st;
  Out(p).flush();
  if (p.status == 0) p.finished = 1;
  return p.status;
}

}  // namespace

uint32_t execute(Private &p, void *xo) {
  if (xo == nullptr) return XW_ERR_NOTREE;
  if (p.openStatus != 0) return p.openStatus;
  // The files hold one document each: a second run would append another.
  if (p.openPhase != 1) return XW_ERR_NODETYPE;
  p.openPhase = 2;
  uint32_t st = XOLockSubTree(xo, STYLE_TABLES_ID);
  if (st != 0) return st;
  XONODEID_tag doc;
  st = XOGetDocument(xo, &doc);
  if (st != 0) return st;
  XONODESTEPtag docNode{doc, XO_NODE_DOCUMENT, 0, 0, 0, 0, nullptr};
  p.status = 0;
  if (XOIsStreaming(xo) != 0) return executeStreaming(p, xo, docNode);
  if (!p.specs->list.empty()) {
    st = findOccurrences(p, xo);
    if (st != 0) return st;
    st = XOGetDocument(xo, &doc);
    if (st != 0) return st;
  }
  p.target = p.mainFile;
  p.bufferCount = 0;
  writeDeclaration(p);
  {
    TreeWriter w(p, xo, p.specs);
    st = w.write(docNode);
    if (st != 0 && p.status == 0) p.status = st;
  }
  Out(p).flush();
  for (Spec &s : p.specs->list) {
    for (std::unique_ptr<Occurrence> &o : s.occurrences) {
      if (p.status != 0) return p.status;
      if (o->node.w1 == 0xFFFFFFFFu && o->node.w2 == 0xFFFFFFFFu) continue;
      st = writeOccurrence(p, xo, *o);
      if (st != 0) return st;
    }
  }
  if (p.status == 0) p.finished = 1;
  return p.status;
}

// A conversion that did not write every file takes back what it made, so
// that nothing is left that looks like a finished document.
uint32_t close(Private &p) {
  MadeFile mainMade;
  bool keep = p.finished != 0;
  bool removeMain = !keep && madeFileOf(p.mainFile, &mainMade);
  if (p.specs != nullptr) {
    for (Spec &s : p.specs->list) {
      for (std::unique_ptr<Occurrence> &o : s.occurrences) {
        if (validFile(o->file)) o->file->close(o->file);
        o->file = nullptr;
      }
    }
    if (!keep) {
      for (const MadeFile &m : p.specs->made) IORemove(m.specKind, m.spec.data());
    }
    delete p.specs;
    p.specs = nullptr;
  }
  if (validFile(p.mainFile)) p.mainFile->close(p.mainFile);
  p.mainFile = nullptr;
  if (removeMain) IORemove(mainMade.specKind, mainMade.spec.data());
  delete[] p.buffer;
  p.buffer = nullptr;
  p.finished = 0;
  return 0;
}

}  // namespace xw
