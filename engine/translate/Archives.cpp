// The archive listing's field routines: they declare the columns of a record
// and begin each field, for the field map of the formatting state.
#include "engine/translate/Skeleton.h"

#include "engine/EngineServices.h"
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/fields/FieldMap.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "util/DataBuffer.h"
#include "util/WString.h"

namespace {

constexpr uint32_t FIELD_INFO_PREDEFINED = 0x4;

FieldMap *fieldMapOf(VChunker &chunker) {
  QuorChunker *engine = chunker.asEngine();
  if (engine == nullptr || engine->getContextStack() == nullptr) return nullptr;
  ChunkerStateTracker *tracker = engine->getContextStack()->getChunkerStateTracker();
  return tracker != nullptr ? &tracker->getFieldMap() : nullptr;
}

uint32_t predefinedKind(uint32_t id) {
  switch (id) {
    case 0x10113: return FieldMap::FIELD_NAME;
    case 0x10114: return FieldMap::FIELD_SIZE;
    case 0x10115: return FieldMap::FIELD_MODIFIED;
    case 0x1011E: return FieldMap::FIELD_COMMENT;
    case 0x10120: return FieldMap::FIELD_USER;
    case 0x10121: return FieldMap::FIELD_GROUP;
    case 0x10122: return FieldMap::FIELD_USER_ID;
    case 0x10123: return FieldMap::FIELD_GROUP_ID;
    default: return FieldMap::FIELD_UNKNOWN;
  }
}

bool equalsIgnoringAsciiCase(const WString &text, const char *name) {
  int32_t n = text.length();
  int32_t i = 0;
  for (; i < n && name[i] != '\0'; ++i) {
    uint16_t a = text.value()[i];
    uint16_t b = static_cast<unsigned char>(name[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<uint16_t>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<uint16_t>(b + 32);
    if (a != b) return false;
  }
  return i == n && name[i] == '\0';
}

uint32_t namedKind(QuorChunker &engine, uint32_t id) {
  if (id == 0xFFFFFFFFu) return FieldMap::FIELD_UNKNOWN;
  WString text;
  uint32_t charset = 0;
  DataBuffer<uint16_t> units;
  if (!engine.getServices().getPropertyString(id, text, charset, units)) return FieldMap::FIELD_UNKNOWN;
  static const char *const NAMES[] = {"Name", "Size", "Modified", "Comment", "User", "Group", "User ID", "Group ID"};
  for (uint32_t k = 0; k < sizeof NAMES / sizeof NAMES[0]; ++k) {
    if (equalsIgnoringAsciiCase(text, NAMES[k])) return FieldMap::FIELD_NAME + k;
  }
  return FieldMap::FIELD_UNKNOWN;
}

}  // namespace

void XlField(VChunker &chunker) {
  if (FieldMap *map = fieldMapOf(chunker)) map->beginField();
}

void XlStartFieldInfo(VChunker &chunker) {
  if (FieldMap *map = fieldMapOf(chunker)) map->startFieldInfo();
}

void XlEndFieldInfo(VChunker &chunker) {
  if (FieldMap *map = fieldMapOf(chunker)) map->endFieldInfo();
}

void XlFieldInfo(VChunker &chunker, uint32_t, uint32_t id, uint32_t flags) {
  FieldMap *map = fieldMapOf(chunker);
  if (map == nullptr) return;
  QuorChunker &engine = static_cast<QuorChunker &>(chunker);
  map->addField((flags & FIELD_INFO_PREDEFINED) != 0 ? predefinedKind(id) : namedKind(engine, id));
}
