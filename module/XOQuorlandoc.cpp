// The vocabulary's schema module: its entry fills the registry's module
// record with the namespace URI and the seven lookup and conversion functions.
#include "module/VocabularyTables.h"
#include "platform/ut.h"
#include "util/Export.h"

namespace {

// Binary search over n names in ascending UTwstrcmp order; nameAt(i) gives
// the i-th of them.
template <class NameAt>
bool searchNames(uint32_t n, NameAt nameAt, const wchar16 *name, uint32_t *found) {
  uint32_t low = 0, high = n;  // [low, high)
  while (low < high) {
    uint32_t mid = low + (high - low) / 2;
    int32_t c = UTwstrcmp(nameAt(mid), name);
    if (c == 0) {
      *found = mid;
      return true;
    }
    if (c > 0) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return false;
}

uint32_t GetNameFromId(uint32_t id, const SDSIZEDNAME **name) {
  if (name == nullptr) return SDERR_NOMODULE;
  uint32_t type = SDIdType(id), index = SDIdIndex(id);
  if (type < SD_TYPE_SLOTS && index < COUNTS_BY_TYPE[type]) {
    *name = NAMES_BY_TYPE[type][index];
    return SDERR_OK;
  }
  *name = nullptr;
  return SDERR_NOTFOUND;
}

// The document element stands at a fixed index out of the sorted order, so
// it is tested on its own and the search runs over the others.
uint32_t GetElementIdFromName(const wchar16 *name, uint32_t *id) {
  if (name == nullptr || id == nullptr) return SDERR_NOMODULE;
  const SDSIZEDNAME *const *table = NAMES_BY_TYPE[SDTYPE_ELEMENT];
  auto withoutDocument = [](uint32_t i) { return i < SD_DOCUMENT_ELEMENT_INDEX ? i : i + 1; };
  uint32_t index;
  if (UTwstrcmp(table[SD_DOCUMENT_ELEMENT_INDEX]->name, name) == 0) {
    index = SD_DOCUMENT_ELEMENT_INDEX;
  } else if (searchNames(
                 SD_ELEMENT_COUNT - 1, [&](uint32_t i) { return table[withoutDocument(i)]->name; }, name, &index)) {
    index = withoutDocument(index);
  } else {
    return SDERR_NOTFOUND;
  }
  *id = SDMakeId(SDTYPE_ELEMENT, 0, index);
  return SDERR_OK;
}

uint32_t GetAttributeIdFromName(uint32_t elementId, const wchar16 *name, uint32_t *id) {
  if (name == nullptr || id == nullptr) return SDERR_NOMODULE;
  uint32_t element = SDIdIndex(elementId);
  if (element >= SD_ELEMENT_COUNT) return SDERR_NOTFOUND;
  const SDATTRIBUTEPAIR *pairs = ATTRIB_NAMES_BY_ELEMENT[element];
  uint32_t i;
  if (!searchNames(ATTRIB_COUNTS_BY_ELEMENT[element], [&](uint32_t k) { return pairs[k].name->name; }, name, &i))
    return SDERR_NOTFOUND;
  *id = pairs[i].id;
  return SDERR_OK;
}

const SDATTRDEF *rowOf(const SDATTRDEF *table, uint32_t count, uint32_t attributeId) {
  uint32_t index = SDIdIndex(attributeId);
  return index < count ? &table[index] : nullptr;
}

uint32_t StructAttributeFromString(uint32_t attributeId, const wchar16 *text, void *out) {
  const SDATTRDEF *row = rowOf(XO_TYPE_STRUCT_ATTRIBUTE_ATTRDEFS, SD_STRUCT_ATTRIBUTE_COUNT, attributeId);
  if (row == nullptr || row->fromString == nullptr) return SDERR_NOTFOUND;
  return row->fromString(text, out);
}

uint32_t StructAttributeToString(uint32_t attributeId, const void *value, XOSIZEDSTRINGtag *out) {
  const SDATTRDEF *row = rowOf(XO_TYPE_STRUCT_ATTRIBUTE_ATTRDEFS, SD_STRUCT_ATTRIBUTE_COUNT, attributeId);
  if (row == nullptr || row->toString == nullptr) return SDERR_NOTFOUND;
  return row->toString(value, out);
}

uint32_t EnumAttributeFromString(uint32_t attributeId, const wchar16 *text, void *out) {
  const SDATTRDEF *row = rowOf(XO_TYPE_ENUM_ATTRIBUTE_ATTRDEFS, SD_ENUM_ATTRIBUTE_COUNT, attributeId);
  if (row == nullptr || row->fromString == nullptr) return SDERR_NOTFOUND;
  return row->fromString(text, out);
}

uint32_t EnumAttributeToString(uint32_t attributeId, const void *value, XOSIZEDSTRINGtag *out) {
  const SDATTRDEF *row = rowOf(XO_TYPE_ENUM_ATTRIBUTE_ATTRDEFS, SD_ENUM_ATTRIBUTE_COUNT, attributeId);
  if (row == nullptr || row->toString == nullptr) return SDERR_NOTFOUND;
  return row->toString(value, out);
}

const char NAMESPACE_URI[] = SD_QUORLANDOC4_URI;
static_assert(sizeof NAMESPACE_URI - 1 == SD_QUORLANDOC4_URI_LENGTH, "URI length");

}  // namespace

QUOR_API uint32_t SDGetModuleInfo(SDMODULEINFO *record) {
  if (record == nullptr) return SDERR_NOMODULE;
  for (uint32_t i = 0; i <= SD_QUORLANDOC4_URI_LENGTH; ++i) record->uri[i] = (unsigned char)NAMESPACE_URI[i];
  record->uriLength = SD_QUORLANDOC4_URI_LENGTH;
  record->GetNameFromId = GetNameFromId;
  record->GetElementIdFromName = GetElementIdFromName;
  record->GetAttributeIdFromName = GetAttributeIdFromName;
  record->StructAttributeFromString = StructAttributeFromString;
  record->EnumAttributeFromString = EnumAttributeFromString;
  record->StructAttributeToString = StructAttributeToString;
  record->EnumAttributeToString = EnumAttributeToString;
  return SDERR_OK;
}
