// The vocabulary's constant tables, generated from module/vocabulary.txt.
#pragma once
#include "core/sd/sdmodule.h"

#define SD_TYPE_SLOTS 80u
#define SD_ELEMENT_COUNT 191u
#define SD_ELEMENT_SLOTS (SD_ELEMENT_COUNT + 1u)
#define SD_DOCUMENT_ELEMENT_INDEX 58u
#define SD_STRUCT_ATTRIBUTE_COUNT 159u
#define SD_ENUM_ATTRIBUTE_COUNT 102u

// An attribute an element accepts; the id already carries namespace id 1.
struct SDATTRIBUTEPAIR {
  const SDSIZEDNAME *name;
  uint32_t id;
};

// The converters of one structured or enumerated attribute definition.
struct SDATTRDEF {
  SDVALUETOSTRINGPROC toString;
  SDVALUEFROMSTRINGPROC fromString;
};

extern const uint32_t COUNTS_BY_TYPE[SD_TYPE_SLOTS];
// Per type code, the names of its definitions in index order (null-terminated).
extern const SDSIZEDNAME *const *const NAMES_BY_TYPE[SD_TYPE_SLOTS];
extern const uint32_t ATTRIB_COUNTS_BY_ELEMENT[SD_ELEMENT_SLOTS];
// Per element index, its attributes in ascending order of name.
extern const SDATTRIBUTEPAIR *const ATTRIB_NAMES_BY_ELEMENT[SD_ELEMENT_SLOTS];
extern const SDATTRDEF XO_TYPE_STRUCT_ATTRIBUTE_ATTRDEFS[SD_STRUCT_ATTRIBUTE_COUNT + 1];
extern const SDATTRDEF XO_TYPE_ENUM_ATTRIBUTE_ATTRDEFS[SD_ENUM_ATTRIBUTE_COUNT + 1];
