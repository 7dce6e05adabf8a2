// Database fields and column sets: the field types announced in the field
// information decide how each later field value is delivered.
#include <cstring>

#include "engine/intake/VChunker.h"

namespace {
constexpr uint32_t LINE_END = 13;
constexpr uint16_t TEXT_FIELD = 11;
constexpr uint32_t NO_FIELD_NAME = 0xFFFFFFFF;

// Bytes of a field value of each type that reach the number routine.
uint32_t fieldValueSize(uint16_t type) {
  switch (type) {
    case 0: case 1: case 2: case 3: case 13: case 14: return 4;
    case 4: case 5: case 8: return 8;
    case 6: case 7: return 10;
    default: return 0;
  }
}
}  // namespace

void VChunker::SOStartFieldInfo(FILTERtag *) {
  flushBuffers();
  callSlot(changeItems_.XlStartFieldInfo);
  incrementChangeItemId();
  fieldTypes_.setValue(nullptr, 0);
  fieldIndex_ = 0;
}

void VChunker::SOPutFieldAttr35(uint32_t a1, uint32_t a2, uint32_t a3, FILTERtag *) {
  flushBuffers();
  callSlot(changeItems_.XlFieldAttr35, a1, a2, a3);
  incrementChangeItemId();
  fieldTypes_.append(static_cast<uint16_t>(a3 & 0xFFFF));
}

void VChunker::SOEndFieldInfo(FILTERtag *) {
  flushBuffers();
  callSlot(changeItems_.XlEndFieldInfo);
  incrementChangeItemId();
  incrementChangeItemId();
}

void VChunker::SOPutField(void *data, FILTERtag *filter) {
  flushBuffers();
  ++cellCount_;
  callSlot(changeItems_.XlField);
  incrementChangeItemId();
  // A value beyond the announced fields has no type to read it by.
  if (data != nullptr && fieldIndex_ < fieldTypes_.getLength()) {
    uint16_t type = fieldTypes_.getData()[fieldIndex_];
    if (type == TEXT_FIELD) {
      const char *text = static_cast<const char *>(data);
      SOPutStringA(text, static_cast<uint32_t>(std::strlen(text)), filter);
      SOPutSpecialChar(LINE_END, filter);
    } else {
      uint8_t value[16] = {};
      std::memcpy(value, data, fieldValueSize(type));
      callSlot(changeItems_.XlNumber, value, type, 0);
      incrementChangeItemId();
    }
  }
  ++fieldIndex_;
}

void VChunker::SOPutMoreVarField(const char *data, uint32_t length, uint32_t more, FILTERtag *filter) {
  flushBuffers();
  if (data != nullptr) {
    SOPutStringA(data, length, filter);
    if (more == 0) SOPutSpecialChar(LINE_END, filter);
  }
  if (more == 0) ++fieldIndex_;
}

void VChunker::SOPutVarField(const char *data, uint32_t length, uint32_t more, FILTERtag *filter) {
  flushBuffers();
  ++cellCount_;
  callSlot(changeItems_.XlField);
  incrementChangeItemId();
  SOPutMoreVarField(data, length, more, filter);
}

void VChunker::SOBeginField(FILTERtag *) {
  flushBuffers();
  callSlot(changeItems_.XlField);
  incrementChangeItemId();
  ++fieldIndex_;
}

void VChunker::SOStartColumnInfo(FILTERtag *) {
  flushBuffers();
  callSlot(changeItems_.XlStartColumnInfo);
  incrementChangeItemId();
  columnCount_ = 0;
}

void VChunker::SOPutColumnInfoEx(uint32_t a1, uint32_t a2, uint32_t a3, FILTERtag *) {
  flushBuffers();
  callSlot(changeItems_.XlColumnInfo, a1, a2, a3);
  incrementChangeItemId();
  ++columnCount_;
}

void VChunker::SOEndColumnInfo(FILTERtag *) {
  flushBuffers();
  callSlot(changeItems_.XlEndColumnInfo);
  incrementChangeItemId();
  incrementChangeItemId();
}

void VChunker::SOPutColumnInfo(void *column, FILTERtag *filter) {
  flushBuffers();
  const uint8_t *c = static_cast<const uint8_t *>(column);
  uint32_t charset = filter != nullptr ? filter->charset : 0;
  const char *name = c != nullptr ? reinterpret_cast<const char *>(c + 8) : "";
  int32_t length = static_cast<int32_t>(std::strlen(name) & 0x7FFFFFFF);
  uint32_t id = addPropertyTextA(reinterpret_cast<const uint8_t *>(name), length, charset);
  callSlot(changeItems_.XlPropertyText, id, charset, static_cast<uint32_t>(length));
  uint32_t text = getCurrentChangeItemId();
  incrementChangeItemId();
  callSlot(changeItems_.XlColumnInfo, wordAt(c, 4), text, 1);
  incrementChangeItemId();
  callSlot(changeItems_.XlSeparator, 1);
  incrementChangeItemId();
  ++columnCount_;
}

void VChunker::SOPutFieldInfo(void *field, FILTERtag *filter) {
  flushBuffers();
  static const SOFIELDtag NO_FIELD{};
  const SOFIELDtag &f = field != nullptr ? *static_cast<const SOFIELDtag *>(field) : NO_FIELD;
  uint32_t charset = sourceCharset(filter);
  // The name ends at its NUL or at the end of its field.
  uint32_t length = 0;
  uint32_t id = NO_FIELD_NAME;
  size_t bytes = strnlen(f.name, sizeof f.name);
  if (bytes > 0) {
    DataBuffer<uint16_t> units;
    length = widenSourceText(f.name, static_cast<uint32_t>(bytes), charset, units);
    id = addPropertyTextW(units.getData(), static_cast<int32_t>(length), charset);
  }
  callSlot(changeItems_.XlPropertyText, id, charset, length);
  uint32_t text = getCurrentChangeItemId();
  incrementChangeItemId();
  callSlot(changeItems_.XlFieldInfo, f.width, text, 1);
  incrementChangeItemId();
  // The field type is the low half of the third word.
  SOPutFieldAttr35(uint32_t{f.attributesHigh} << 16 | f.attributesLow, f.attributes,
                   uint32_t{f.flagsHigh} << 16 | f.type, filter);
  callSlot(changeItems_.XlSeparator, 2);
  incrementChangeItemId();
}
