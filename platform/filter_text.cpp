// The plain-text source filter: each line of the text becomes a paragraph.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/filter.h"
#include "platform/filter_internal.h"

PLAT_API FILTERtag *FLTCreatePlainText(const char *text, uint32_t length, uint32_t *status) {
  if (status != nullptr) *status = FLT_OK;
  if (text == nullptr && length != 0) {
    if (status != nullptr) *status = FLT_ERR_BADPARAM;
    return nullptr;
  }
  FILTERtag *f = flt::newRecord();
  flt::addCall(f, "SOPutSectionInfo", {0, 0, 0});
  std::string all(text == nullptr ? "" : text, length);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    size_t stop = end;
    if (stop > start && all[stop - 1] == '\r') --stop;
    // The string routine takes a 16-bit count: long lines go in pieces.
    for (size_t at = start; at < stop; at += 0xFFFF) {
      size_t count = std::min<size_t>(0xFFFF, stop - at);
      uint8_t *p = static_cast<uint8_t *>(flt::keep(f, count + 1));
      std::memcpy(p, all.data() + at, count);
      flt::addCall(f, "SOPutStringA", {reinterpret_cast<uintptr_t>(p), count});
    }
    flt::addCall(f, "SOPutBreak", {1, 0});
    start = end + 1;
  }
  flt::addCall(f, "SOPutBreak", {2, 0});
  return f;
}
