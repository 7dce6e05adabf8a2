#include "engine/intake/PropertyString.h"

PropertyString::PropertyString(uint32_t id, const uint16_t *text, int32_t count, uint32_t charset)
    : id_(id), charset_(charset) {
  if (count <= 0 || text == nullptr) return;
  text_ = WString(text, 0, count);
  units_.setValue(text, count);
}

PropertyString::PropertyString(uint32_t id, const uint8_t *text, int32_t count, uint32_t charset)
    : id_(id), charset_(charset) {
  if (count <= 0 || text == nullptr) return;
  DataBuffer<uint16_t> wide;
  for (int32_t i = 0; i < count; ++i) wide.append(static_cast<uint16_t>(text[i]));
  text_ = WString(wide.getData(), 0, count);
  units_.setValue(wide.getData(), count);
}
