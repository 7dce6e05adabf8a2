// 16-bit string functions of the host utilities.
#include "platform/ut.h"

PLAT_API uint32_t UTwstrlen(const uint16_t *s) {
  uint32_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

PLAT_API int32_t UTwstrcmp(const uint16_t *a, const uint16_t *b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  return static_cast<int32_t>(*a) - static_cast<int32_t>(*b);
}

PLAT_API uint16_t *UTwstrcpy(uint16_t *dst, const uint16_t *src) {
  uint16_t *d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

PLAT_API uint32_t UTwstrlcpy(uint16_t *dst, const uint16_t *src, uint32_t cap) {
  if (cap == 0) return 0;
  uint32_t n = 0;
  while (n + 1 < cap && src[n] != 0) {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = 0;
  return n;
}

PLAT_API int32_t UTwtoi(const uint16_t *s) {
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    // Saturate instead of overflowing; the limit keeps -2^31 reachable.
    if (v > 2147483648LL) v = 2147483648LL;
  }
  if (negative) return static_cast<int32_t>(-v);
  return static_cast<int32_t>(v > 2147483647LL ? 2147483647LL : v);
}
