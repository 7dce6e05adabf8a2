// A text the source delivers once and later changes name by id.
#pragma once
#include <cstdint>

#include "util/DataBuffer.h"
#include "util/WString.h"

class PropertyString {
 public:
  // A count of 0 or less gives an empty text.
  PropertyString(uint32_t id, const uint16_t *text, int32_t count, uint32_t charset);
  // Each byte becomes one unit, widened without sign.
  PropertyString(uint32_t id, const uint8_t *text, int32_t count, uint32_t charset);

  uint32_t getId() const { return id_; }
  uint32_t getCharset() const { return charset_; }
  const WString &getText() const { return text_; }
  const DataBuffer<uint16_t> &getUnits() const { return units_; }

 private:
  uint32_t id_;
  uint32_t charset_;
  WString text_;
  DataBuffer<uint16_t> units_;
};

// One font-table entry.
struct SOFONTENTRYtag {
  uint32_t id;
  uint32_t family;
  uint32_t nameId;  // 0xFFFFFFFF without a name
  uint32_t nameLength;
  uint32_t charset;
};
