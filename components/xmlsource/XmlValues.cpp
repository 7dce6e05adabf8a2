#include "components/xmlsource/XmlValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vxquor {

namespace {

bool isXmlSpace(wchar16 c) { return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D; }

// The text without surrounding white space, as ASCII; false when a unit
// outside ASCII remains (no lexical form of these types has one).
bool trimmedAscii(const wchar16 *text, size_t length, std::string *out) {
  size_t b = 0, e = length;
  while (b < e && isXmlSpace(text[b])) ++b;
  while (e > b && isXmlSpace(text[e - 1])) --e;
  out->clear();
  for (size_t i = b; i < e; ++i) {
    if (text[i] > 0x7F) return false;
    out->push_back(static_cast<char>(text[i]));
  }
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal (sign, digits, optional point and digits, at least one digit in
// all) followed by an optional exponent (e or E, sign, digits).
bool isDecimalForm(const std::string &s) {
  size_t i = 0, n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && isDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < n && isDigit(s[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == n;
}

bool refuse(ValueFault *fault, ValueFault why) {
  if (fault != nullptr) *fault = why;
  return false;
}

template <typename T>
bool parseReal(const wchar16 *text, size_t length, T *out, ValueFault *fault) {
  std::string s;
  if (!trimmedAscii(text, length, &s)) return refuse(fault, ValueFault::kUnreadable);
  if (s == "INF" || s == "+INF") {
    *out = std::numeric_limits<T>::infinity();
    return true;
  }
  if (s == "-INF") {
    *out = -std::numeric_limits<T>::infinity();
    return true;
  }
  if (s == "NaN") {
    *out = std::numeric_limits<T>::quiet_NaN();
    return true;
  }
  if (!isDecimalForm(s)) return refuse(fault, ValueFault::kUnreadable);
  // from_chars takes no leading plus.
  const char *b = s.data() + (s[0] == '+' ? 1 : 0);
  const char *e = s.data() + s.size();
  T v{};
  auto r = std::from_chars(b, e, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) return refuse(fault, ValueFault::kOutOfRange);
  if (r.ptr != e || r.ec != std::errc()) return refuse(fault, ValueFault::kUnreadable);
  *out = v;
  return true;
}

// Sign and digits; *negative set for a minus sign.  false when there are no
// digits or something else follows, or the magnitude exceeds 64 bits.
bool parseMagnitude(const std::string &s, bool *negative, uint64_t *magnitude, ValueFault *fault) {
  size_t i = 0;
  *negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    *negative = s[i] == '-';
    ++i;
  }
  if (i == s.size()) return refuse(fault, ValueFault::kUnreadable);
  uint64_t v = 0;
  bool tooLarge = false;
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) return refuse(fault, ValueFault::kUnreadable);
    uint64_t d = static_cast<uint64_t>(s[i] - '0');
    if (v > (std::numeric_limits<uint64_t>::max() - d) / 10) tooLarge = true;
    if (!tooLarge) v = v * 10 + d;
  }
  if (tooLarge) return refuse(fault, ValueFault::kOutOfRange);
  *magnitude = v;
  return true;
}

}  // namespace

uint16_t parseBoolean(const wchar16 *text, size_t length) {
  std::string s;
  if (!trimmedAscii(text, length, &s)) return 0;
  return (s == "true" || s == "1") ? 1 : 0;
}

bool parseFloat(const wchar16 *text, size_t length, float *out, ValueFault *fault) {
  return parseReal(text, length, out, fault);
}

bool parseDouble(const wchar16 *text, size_t length, double *out, ValueFault *fault) {
  return parseReal(text, length, out, fault);
}

bool parseInt(const wchar16 *text, size_t length, int32_t *out, ValueFault *fault) {
  std::string s;
  bool negative = false;
  uint64_t m = 0;
  if (!trimmedAscii(text, length, &s)) return refuse(fault, ValueFault::kUnreadable);
  if (!parseMagnitude(s, &negative, &m, fault)) return false;
  if (negative ? m > 0x80000000ull : m > 0x7FFFFFFFull) return refuse(fault, ValueFault::kOutOfRange);
  *out = negative ? static_cast<int32_t>(-static_cast<int64_t>(m)) : static_cast<int32_t>(m);
  return true;
}

namespace {

// Signs, white space, other forms and values past 19 digits: out of line,
// so that the plain digits of nearly every value need no string on the
// stack.
[[gnu::noinline]] bool parseUnsignedGeneral(const wchar16 *text, size_t length, uint64_t minimum, uint64_t *out,
                                            ValueFault *fault) {
  std::string s;
  bool negative = false;
  uint64_t m = 0;
  if (!trimmedAscii(text, length, &s)) return refuse(fault, ValueFault::kUnreadable);
  if (!parseMagnitude(s, &negative, &m, fault)) return false;
  if ((negative && m != 0) || m < minimum) return refuse(fault, ValueFault::kOutOfRange);
  *out = m;
  return true;
}

}  // namespace

bool parseUnsigned(const wchar16 *text, size_t length, uint64_t minimum, uint64_t *out, ValueFault *fault) {
  // The common form, up to 19 plain digits, read directly (it cannot
  // overflow 64 bits); anything else the general way.
  if (length > 0 && length <= 19) {
    uint64_t v = 0;
    size_t i = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10 + (text[i] - '0');
    if (i == length) {
      if (v < minimum) return refuse(fault, ValueFault::kOutOfRange);
      *out = v;
      return true;
    }
  }
  return parseUnsignedGeneral(text, length, minimum, out, fault);
}

}  // namespace vxquor
