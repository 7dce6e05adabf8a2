// Property strings, the font table, gradients and the tag stack: the maps
// the intake keeps for the translation routines, and the content-stream
// methods that fill them.
#include <cstring>
#include <string>

#include "engine/intake/VChunker.h"
#include "platform/ut.h"

namespace {
constexpr uint32_t NO_NAME = 0xFFFFFFFF;
// A paragraph-ending tag closes its line.
constexpr uint32_t PARAGRAPH_TAG = 0xA0010004;
}  // namespace

uint32_t VChunker::storePropertyString(std::unique_ptr<PropertyString> string, int32_t count) {
  PropertyString *p = string.get();
  propertyStrings_.push_back(std::move(string));
  propertyByChangeItem_.put(changeItemId_, p);
  propertyById_.put(p->getId(), p);
  if (count > 0) nextPropertyStringId_ += static_cast<uint32_t>(count);
  return p->getId();
}

uint32_t VChunker::addPropertyTextW(const uint16_t *text, int32_t count, uint32_t charset) {
  return storePropertyString(std::make_unique<PropertyString>(nextPropertyStringId_, text, count, charset), count);
}

uint32_t VChunker::addPropertyTextA(const uint8_t *text, int32_t count, uint32_t charset) {
  return storePropertyString(std::make_unique<PropertyString>(nextPropertyStringId_, text, count, charset), count);
}

void VChunker::SOStartFontTable(FILTERtag *) {}
void VChunker::SOEndFontTable(FILTERtag *) {}

void VChunker::SOPutFontTableEntryEx(uint32_t id, uint32_t family, uint16_t *name, uint32_t length, uint32_t charset,
                                     FILTERtag *) {
  flushBuffers();
  // A name longer than a signed count can hold is cut to what fits.
  int32_t count = length > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(length);
  if (name == nullptr) count = 0;
  auto entry = std::make_unique<SOFONTENTRYtag>();
  entry->id = id;
  entry->family = family & 0xFFFF;
  entry->nameId = count != 0 ? addPropertyTextW(name, count, charset) : NO_NAME;
  entry->nameLength = static_cast<uint32_t>(count);
  entry->charset = charset;
  fontById_.put(id, entry.get());
  fontList_.push_back(std::move(entry));
}

void VChunker::SOPutGradient(void *gradient, uint32_t *id, FILTERtag *) {
  flushBuffers();
  if (gradient != nullptr) {
    auto copy = std::make_unique<SOGRADIENTtag>();
    std::memcpy(copy.get(), gradient, sizeof(SOGRADIENTtag));
    gradientById_.put(changeItemId_, copy.get());
    gradients_.push_back(std::move(copy));
    callSlot(changeItems_.XlGradient, *static_cast<const SOGRADIENTtag *>(gradient));
  }
  if (id != nullptr) *id = changeItemId_;
  incrementChangeItemId();
}

void VChunker::pushTagStack(uint32_t tag, uint32_t value) {
  if (tagDepth_ < TAG_STACK_DEPTH) tagStack_[tagDepth_++] = {tag, value};
}

uint32_t VChunker::getTagId(uint32_t tag) const {
  for (uint32_t i = tagDepth_; i-- > 0;)
    if (tagStack_[i].tag == tag) return tagStack_[i].value;
  return NO_TAG_VALUE;
}

void VChunker::popTagStack(uint32_t tag, uint32_t value) {
  for (uint32_t i = tagDepth_; i-- > 0;) {
    if (tagStack_[i].tag != tag || (value != NO_TAG_VALUE && tagStack_[i].value != value)) continue;
    for (uint32_t j = i + 1; j < tagDepth_; ++j) tagStack_[j - 1] = tagStack_[j];
    --tagDepth_;
    return;
  }
}

void VChunker::SOBeginTag(uint32_t tag, uint32_t value, void *name, FILTERtag *) {
  flushBuffers();
  pushTagStack(tag, value);
  callSlot(changeItems_.XlBeginTag, tag, value, name);
  incrementChangeItemId();
}

void VChunker::SOEndTag(uint32_t tag, uint32_t value, FILTERtag *filter) {
  flushBuffers();
  if (value == NO_TAG_VALUE) value = getTagId(tag);
  callSlot(changeItems_.XlEndTag, tag, value);
  incrementChangeItemId();
  popTagStack(tag, value);
  if (tag == PARAGRAPH_TAG) SOPutSpecialChar(13, filter);
}

// ---------------------------------------------------------------------------
// The font table by name.

namespace {
// Units a font name converts into.
constexpr uint32_t FONT_NAME_UNITS = 88;
constexpr uint32_t GENERATED_FONT_IDS = 0x40000000;
}  // namespace

uint32_t VChunker::sourceCharset(const FILTERtag *filter) {
  return UTGetUnknownCharSet(filter != nullptr ? filter->charset : 0);
}

uint32_t VChunker::widenSourceText(const char *text, uint32_t bytes, uint32_t charset, DataBuffer<uint16_t> &units) {
  // Names keep the set they came in beside them; a double-byte set's lead
  // and trail byte become one unit, which the Unicode mapping expects.
  std::string copy(text, bytes);
  units.setLength(static_cast<int32_t>(bytes) + 1);
  uint32_t length = UTMultiToDoubleByte(copy.c_str(), units.getData(), bytes + 1, charset);
  units.setLength(static_cast<int32_t>(length));
  return length;
}

void VChunker::SOPutFontTableEntry(uint32_t id, uint32_t family, const char *name, FILTERtag *filter) {
  uint32_t charset = sourceCharset(filter);
  DataBuffer<uint16_t> units;
  uint32_t length = 0;
  if (name != nullptr) {
    // A longer name is cut to what the conversion buffer holds.
    size_t bytes = strnlen(name, FONT_NAME_UNITS - 1);
    length = widenSourceText(name, static_cast<uint32_t>(bytes), charset, units);
  }
  SOPutFontTableEntryEx(id, family, units.getData(), length, charset, filter);
}

uint32_t VChunker::addFontTableEntry(const char *name, uint16_t family, uint32_t *id, FILTERtag *filter) {
  const char *n = name != nullptr ? name : "";
  auto holds = [this](uint32_t fontId) {
    for (const auto &e : fontList_)
      if (e->id == fontId) return true;
    return false;
  };
  for (const auto &e : fontList_) {
    if (e->nameId == NO_NAME) continue;
    const PropertyString *s = propertyById_.get(e->nameId);
    if (s == nullptr) continue;
    const uint16_t *units = s->getUnits().getData();
    uint32_t i = 0;
    while (i < e->nameLength && n[i] != '\0' && static_cast<unsigned char>(n[i]) == (units[i] & 0xFF)) ++i;
    if (i == e->nameLength && n[i] == '\0') {
      if (id != nullptr) *id = e->id;
      return 1;
    }
  }
  uint32_t fresh = static_cast<uint32_t>(fontList_.size()) | GENERATED_FONT_IDS;
  while (holds(fresh)) ++fresh;
  SOPutFontTableEntry(fresh, family, n, filter);
  if (id != nullptr) *id = fresh;
  return 1;
}

void VChunker::SOPutCharFontByName(uint32_t family, const char *name, FILTERtag *filter) {
  flushBuffers();
  uint32_t id = 0;
  addFontTableEntry(name, static_cast<uint16_t>(family), &id, filter);
  SOPutCharFontById(id, filter);
}
