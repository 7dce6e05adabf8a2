// Content-stream methods that turn one source record into several changes,
// or whose slot takes a record built from the call's own arguments.
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/intake/VChunker.h"

namespace {

constexpr uint32_t LINE_END = 13;
constexpr uint32_t EMPTY_CELL = 9;
constexpr uint32_t NO_ID = 0xFFFFFFFF;

// Change ids that the graphic-object conversion sends for its locators.
constexpr uint32_t LOCATOR_ITEM = 193;
constexpr uint32_t LOCATOR_END = 194;

// Vector routine ids handled as text.
constexpr uint32_t TEXT_AT_POINT = 786;
constexpr uint32_t TEXT_AT_ARC = 794;
constexpr uint32_t TEXT_IN_FRAME = 801;
constexpr uint32_t TEXT_RUN = 806;
constexpr uint32_t TEXT_PARAGRAPH_END = 807;
constexpr uint32_t VECTOR_TEXT_START = 1024;
constexpr uint32_t VECTOR_TEXT_END = 1025;
// Vector text attributes.
constexpr uint32_t TEXT_LOGICAL_FONT = 256;
constexpr uint32_t TEXT_COLOR = 262;
constexpr uint32_t TEXT_INDENTS = 268;
constexpr uint32_t TEXT_ALIGNMENT = 269;
// Change ids the text attributes become.
constexpr uint32_t CHANGE_CHAR_ATTRIBUTE = 8;
constexpr uint32_t CHANGE_CHAR_HEIGHT = 9;
constexpr uint32_t CHANGE_PARA_ALIGN = 12;
constexpr uint32_t CHANGE_PARA_INDENTS = 13;

}  // namespace

// ---------------------------------------------------------------------------
// Cells and numbers.

void VChunker::SOPutTextCell(void *cell, uint32_t length, const char *text, uint32_t more, FILTERtag *filter) {
  flushBuffers();
  ++cellCount_;
  if (changeItems_.XlTextCell35 != nullptr && cell != nullptr)
    changeItems_.XlTextCell35(*this, *static_cast<const SOTEXTCELLtag *>(cell));
  incrementChangeItemId();
  if (text != nullptr) {
    SOPutStringA(text, length, filter);
    if (more == 0) SOPutSpecialChar(LINE_END, filter);
  }
}

void VChunker::SOPutMoreText(uint32_t length, const char *text, uint32_t more, FILTERtag *filter) {
  flushBuffers();
  if (text != nullptr) {
    SOPutStringA(text, length, filter);
    if (more == 0) SOPutSpecialChar(LINE_END, filter);
  }
}

void VChunker::SOPutDataCell(void *cell, FILTERtag *filter) {
  flushBuffers();
  if (cell == nullptr) {
    // Without its record the cell still counts, as a forwarded call does.
    ++cellCount_;
    incrementChangeItemId();
    return;
  }
  const auto &d = *static_cast<const SODATACELLtag *>(cell);
  if (d.storage == EMPTY_CELL) {
    SOPutEmptyCells(1, 0, 0, 0, filter);
    return;
  }
  ++cellCount_;
  callSlot(changeItems_.XlDataCell35, d);
  incrementChangeItemId();
  // The low half of the storage word is the value's type; bits 0xF0 of the
  // format detail word its number flags.
  SOPutNumber(d.storage & 0xFFFF, d.formatDetail & 0xF0, const_cast<SONUMBERVALUEtag *>(&d.value), filter);
}

void VChunker::SOPutNumber(uint32_t a, uint32_t b, void *number, FILTERtag *) {
  flushBuffers();
  // Routines read the value through a 16-byte window: the record's 12 bytes
  // and zeroes.
  uint8_t value[16] = {};
  if (number != nullptr) std::memcpy(value, number, 12);
  callSlot(changeItems_.XlNumber, value, a & 0xFFFF, b & 0xFFFF);
  incrementChangeItemId();
}

// ---------------------------------------------------------------------------
// Tables, lines and tab stops: records built from the call.

void VChunker::SOPutTableRowFormat(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f,
                                   FILTERtag *) {
  flushBuffers();
  SOTABLEROWINFOtag row{};
  row.leftOffset = static_cast<int32_t>(a);
  row.height = b & 0xFFFF;
  row.heightKind = c & 0xFFFF;
  row.word4 = d & 0xFFFF;
  row.alignment = e & 0xFFFF;
  row.word6 = f & 0xFFFF;
  callSlot(changeItems_.XlRowFormat, &row);
  incrementChangeItemId();
}

void VChunker::SOPutTableCellInfo(void *cell, FILTERtag *) {
  flushBuffers();
  SOTABLECELLINFOEXtag ex{};
  ex.structSize = sizeof ex;
  ex.flags = 2;
  ex.shade.backColor = 0x00FFFFFF;
  ex.word10 = 0xFFFFFFFF;
  ex.alignment = 1;
  if (cell != nullptr) {
    const auto &c = *static_cast<const SOTABLECELLINFOtag *>(cell);
    ex.width = c.width;
    ex.mergeFlags = c.mergeFlags;
    // The short record's colour is the cell's colour: a solid blend of it
    // alone (no colour, no shading).
    if (c.shadeColor != 0) {
      ex.shade.pattern = 13;
      ex.shade.level = 255;
      ex.shade.foreColor = c.shadeColor;
    }
    ex.left = c.left;
    ex.right = c.right;
    ex.top = c.top;
    ex.bottom = c.bottom;
  }
  callSlot(changeItems_.XlCellFormat, &ex);
  incrementChangeItemId();
}

void VChunker::SODrawLine(void *position, uint32_t a, uint32_t b, uint32_t c, uint32_t d, FILTERtag *) {
  flushBuffers();
  SODRAWLINEtag line{};
  if (position != nullptr) line.position = *static_cast<const SOPAGEPOSITIONtag *>(position);
  line.color = a;
  line.shading = b & 0xFFFF;
  line.width = c;
  line.height = d;
  callSlot(changeItems_.XlDrawLine, &line);
  incrementChangeItemId();
}

void VChunker::SOPutTabstopModification(void *modification, uint32_t mode, FILTERtag *) {
  if (mode != 0 && mode != 1) return;
  flushBuffers();
  if (modification != nullptr) {
    const auto &m = *static_cast<const SOTABMODtag *>(modification);
    if (mode == 1) {
      SOTABtag tab{};
      tab.type = m.type;
      tab.alignChar = static_cast<uint16_t>(m.alignChar);
      tab.leader = m.leader;
      tab.position = m.position;
      callSlot(changeItems_.XlTabStop, &tab);
    } else {
      callSlot(changeItems_.XlTabStopRemove, m.position, m.range);
    }
  }
  incrementChangeItemId();
}

void VChunker::SOPutBitmap(uint32_t a, uint32_t b, uint32_t c, void *pattern, uint32_t *id, FILTERtag *) {
  flushBuffers();
  callSlot(changeItems_.XlBitmap, a, c, static_cast<const SOPATTERNtag *>(pattern), b);
  if (id != nullptr) *id = changeItemId_;
  incrementChangeItemId();
}

// ---------------------------------------------------------------------------
// Sections, property strings and locators.

void VChunker::SOPutSectionInfo(uint32_t a1, uint32_t a2, uint32_t a3, FILTERtag *filter) {
  flushBuffers();
  callSlot(changeItems_.XlSection, a1, a2, a3);
  incrementChangeItemId();
  // Bit 2 of the second word keeps the character set in force.
  if ((a2 & 4) == 0 && filter != nullptr) SOPutCharSet(filter->charset, filter);
}

void VChunker::SOPutSectionName(const char *name, FILTERtag *filter) {
  flushBuffers();
  uint32_t charset = filter != nullptr ? filter->charset : 0;
  uint32_t length = name != nullptr ? static_cast<uint32_t>(std::strlen(name)) : 0;
  int32_t count = length > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(length);
  uint32_t id = addPropertyTextA(reinterpret_cast<const uint8_t *>(name), count, charset);
  callSlot(changeItems_.XlPropertyText, id, charset, static_cast<uint32_t>(count));
  uint32_t text = changeItemId_;
  incrementChangeItemId();
  callSlot(changeItems_.XlSectionName, text, 1);
  incrementChangeItemId();
}

void VChunker::SOPutPropertyString(uint16_t *text, uint32_t charset, uint32_t count, uint32_t *id, FILTERtag *) {
  flushBuffers();
  int32_t n = text == nullptr ? 0 : count > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(count);
  uint32_t property = addPropertyTextW(text, n, charset);
  callSlot(changeItems_.XlPropertyText, property, charset, static_cast<uint32_t>(n));
  if (id != nullptr) *id = changeItemId_;
  incrementChangeItemId();
}

void VChunker::SOBeginLocator(uint32_t *id, FILTERtag *) {
  flushBuffers();
  callSlot(changeItems_.XlBeginLocator);
  if (id != nullptr) *id = changeItemId_;
  incrementChangeItemId();
}

template <size_t N>
uint32_t VChunker::putRecordText(const uint16_t (&field)[N], FILTERtag *filter) {
  // The text ends at its NUL or at the end of its field.
  uint32_t n = 0;
  while (n < N && field[n] != 0) ++n;
  uint32_t id = 0;
  SOPutPropertyString(const_cast<uint16_t *>(field), filter != nullptr ? filter->charset : 0, n, &id, filter);
  return id;
}

void VChunker::putPictureLocator(const SOGRAPHICOBJECTtag &g, uint32_t *id, FILTERtag *filter) {
  SOBeginLocator(id, filter);
  uint32_t flags = g.pictureFlags;
  if (flags & 0x1) SOPutChange(LOCATOR_ITEM, 2, putRecordText(g.pictureFile, filter), 0, filter);
  if (flags & 0x2) SOPutChange(LOCATOR_ITEM, 1, putRecordText(g.pictureUrl, filter), 0, filter);
  if (flags & 0x8) {
    SOPutChange(LOCATOR_ITEM, 2, putRecordText(g.pictureUrl, filter), 0, filter);
    SOPutChange(LOCATOR_ITEM, 16, 0, g.pictureWord1, filter);
  }
  if (flags & 0x20) SOPutChange(LOCATOR_ITEM, 4, g.pictureWord1, 0, filter);
  if (flags & 0x10) SOPutChange(LOCATOR_ITEM, 256, g.pictureWord1, g.pictureWord2, filter);
  if (flags & 0x4) SOPutChange(LOCATOR_ITEM, 8, g.pictureWord1, g.pictureWord2, filter);
  SOPutChange(LOCATOR_END, 0, 0, 0, filter);
}

void VChunker::putObjectLocator(const SOGRAPHICOBJECTtag &g, uint32_t *id, FILTERtag *filter) {
  SOBeginLocator(id, filter);
  uint32_t flags = g.objectFlags;
  if (flags & 0x1) SOPutChange(LOCATOR_ITEM, 2, putRecordText(g.objectFile, filter), 0, filter);
  if (flags & 0x2) SOPutChange(LOCATOR_ITEM, 1, putRecordText(g.objectUrl, filter), 0, filter);
  if (flags & 0x4) SOPutChange(LOCATOR_ITEM, 8, g.objectWord1, g.objectWord2, filter);
  SOPutChange(LOCATOR_END, 0, 0, 0, filter);
}

void VChunker::SOPutGraphicObject(void *object, FILTERtag *filter) {
  flushBuffers();
  if (object == nullptr) return;
  const auto &g = *static_cast<const SOGRAPHICOBJECTtag *>(object);
  // The embedded object takes the graphic object's words 4 to 131 as they
  // stand, and the ids of the locators built from the rest.
  SOEMBEDDEDOBJECTtag e{};
  constexpr size_t FIRST = offsetof(SOEMBEDDEDOBJECTtag, word1);
  constexpr size_t END = offsetof(SOEMBEDDEDOBJECTtag, pictureLocatorId);
  static_assert(offsetof(SOGRAPHICOBJECTtag, word1) == FIRST && offsetof(SOGRAPHICOBJECTtag, pictureFlags) == END,
                "the graphic object starts as an embedded object");
  std::memcpy(reinterpret_cast<uint8_t *>(&e) + FIRST, reinterpret_cast<const uint8_t *>(&g) + FIRST, END - FIRST);
  e.structSize = sizeof e;
  e.pictureLocatorId = NO_ID;
  e.objectLocatorId = NO_ID;
  e.nameId = 0;
  if (g.flags & 0x1) putPictureLocator(g, &e.pictureLocatorId, filter);
  if (g.flags & 0x6) putObjectLocator(g, &e.objectLocatorId, filter);
  SOPutEmbeddedObject(&e, filter);
}

// ---------------------------------------------------------------------------
// Vector objects, attributes and text.

void VChunker::SOVectorObject(uint32_t id, uint32_t length, void *data, FILTERtag *) {
  flushBuffers();
  dispatchVectorObject(id, length, static_cast<const uint8_t *>(data));
  incrementChangeItemId();
}

void VChunker::SOVectorAttr(uint32_t id, uint32_t length, void *data, FILTERtag *) {
  flushBuffers();
  const uint8_t *d = static_cast<const uint8_t *>(data);
  // Axis limits and intervals carry a number: it goes first to the number
  // routine, its type in the low half of the word after the value.
  if ((id == 0x433 || id == 0x434 || id == 0x437 || id == 0x438) && d != nullptr && length >= 16) {
    uint8_t value[16] = {};
    std::memcpy(value, d, 12);
    callSlot(changeItems_.XlNumber, value, wordAt(d, 12) & 0xFFFF, 0);
    incrementChangeItemId();
  }
  dispatchVectorAttr(id, length, d);
  incrementChangeItemId();
}

void VChunker::SOVectorTextObject(uint32_t id, uint32_t length, void *data, FILTERtag *filter) {
  flushBuffers();
  const uint8_t *d = static_cast<const uint8_t *>(data);
  uint32_t header = 0;
  switch (id) {
    case TEXT_AT_POINT: header = 16; break;
    case TEXT_AT_ARC: header = 8; break;
    case TEXT_IN_FRAME: header = 32; break;
    case TEXT_RUN:
      for (uint32_t i = 2; d != nullptr && i < length; ++i) SOPutChar(d[i], filter);
      return;
    case TEXT_PARAGRAPH_END: SOPutBreak(1, 0, filter); return;
    default: SOVectorObject(id, length, data, filter); return;
  }
  SOVectorObject(id, header, data, filter);
  SOVectorObject(VECTOR_TEXT_START, 0, nullptr, filter);
  for (uint32_t i = header; d != nullptr && i < length; ++i) SOPutChar(d[i], filter);
  SOVectorObject(VECTOR_TEXT_END, 0, nullptr, filter);
}

void VChunker::SOVectorTextAttr(uint32_t id, uint32_t length, void *data, FILTERtag *filter) {
  flushBuffers();
  const uint8_t *d = static_cast<const uint8_t *>(data);
  if (d == nullptr) return;
  switch (id) {
    case TEXT_LOGICAL_FONT: {
      if (length < 52) return;
      SOPutChange(CHANGE_CHAR_HEIGHT, wordAt(d, 0), 0, 0, filter);
      SOPutChange(CHANGE_CHAR_ATTRIBUTE, 2, wordAt(d, 16) > 500 ? 1 : 0, 0, filter);
      SOPutChange(CHANGE_CHAR_ATTRIBUTE, 3, wordAt(d, 20) != 0, 0, filter);
      SOPutChange(CHANGE_CHAR_ATTRIBUTE, 4, wordAt(d, 24) != 0, 0, filter);
      SOPutChange(CHANGE_CHAR_ATTRIBUTE, 12, wordAt(d, 28) != 0, 0, filter);
      // The face name runs to its NUL or to the end of the record.
      std::string name(reinterpret_cast<const char *>(d + 52), strnlen(reinterpret_cast<const char *>(d + 52), length - 52));
      SOPutCharFontByName(1, name.c_str(), filter);
      break;
    }
    case TEXT_COLOR:
      if (length >= 4) SOPutTextColor(0, wordAt(d, 0), filter);
      break;
    case TEXT_INDENTS:
      if (length >= 12) SOPutChange(CHANGE_PARA_INDENTS, wordAt(d, 4), wordAt(d, 8), wordAt(d, 0), filter);
      break;
    case TEXT_ALIGNMENT:
      if (length >= 4) SOPutChange(CHANGE_PARA_ALIGN, wordAt(d, 0), 0, 0, filter);
      break;
    default: break;
  }
}
