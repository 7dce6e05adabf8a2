// The interface between the schema-definition registry and schema modules:
// status codes, id layout, the module record and the module functions.
//
// Identifier layout, shared by every deliverable:
//   bits 24-31 type code, bits 16-23 namespace id, bits 0-15 index.
#pragma once
#include <stdint.h>

#include "platform/xo.h"
#include "util/wchar16.h"

// Status codes of the registry and of schema modules.
#define SDERR_OK 0u
#define SDERR_MODULEFILE 2u       // module file without the entry, or not loadable
#define SDERR_NOMEMORY 13u
#define SDERR_NOMODULE 15u        // no module for the namespace id, or a bad argument
#define SDERR_NOTSTARTED 21u      // registry not started, or a handle of an earlier start
#define SDERR_NOTFOUND 25u        // not found, end of enumeration, out of range
#define SDERR_NAMESPACESFULL 30u  // all 255 namespace ids in use
#define SDERR_BUFFERTOOSMALL 46u  // ask again with the size answered
#define SDERR_NOTSUPPORTED 50u    // datatype without a conversion

// Type codes (bits 24-31 of an id).  33 to 76 are the XML Schema built-in
// datatypes; only those the vocabulary uses are named here.
#define SDTYPE_ELEMENT 1u
#define SDTYPE_BOOLEAN 42u
#define SDTYPE_FLOAT 45u
#define SDTYPE_DOUBLE 46u
#define SDTYPE_STRING 50u
#define SDTYPE_NONNEGATIVEINTEGER 62u
#define SDTYPE_INT 64u
#define SDTYPE_POSITIVEINTEGER 67u
#define SDTYPE_ID 74u
#define SDTYPE_IDREF 75u
#define SDTYPE_STRUCT 77u
#define SDTYPE_ENUM 78u
#define SDTYPE_FIRST_BUILTIN 33u
#define SDTYPE_LAST_BUILTIN 76u
#define SDTYPE_LAST 78u

#define SDNS_RESERVED 0u
#define SDNS_QUORLANDOC4 1u
#define SDNS_MAX_IDS 255u

// The vocabulary's namespace URI (44 characters).
#define SD_QUORLANDOC4_URI "http://schema.valdrenk.com/xmlns/quorlandoc4"
#define SD_QUORLANDOC4_URI_LENGTH 44u

static inline uint32_t SDIdType(uint32_t id) { return id >> 24; }
static inline uint32_t SDIdNamespace(uint32_t id) { return (id >> 16) & 0xFFu; }
static inline uint32_t SDIdIndex(uint32_t id) { return id & 0xFFFFu; }
static inline uint32_t SDMakeId(uint32_t type, uint32_t ns, uint32_t index) {
  return (type << 24) | ((ns & 0xFFu) << 16) | (index & 0xFFFFu);
}

// A name of a module's tables: length in 16-bit units, NUL-terminated text.
typedef struct SDSIZEDNAMEtag {
  uint32_t length;
  const wchar16 *name;
} SDSIZEDNAME;

// Packed value of the string-like built-in datatypes: the text is not copied.
typedef struct SDPACKEDSTRINGtag {
  uint32_t length;
  const wchar16 *text;
} SDPACKEDSTRING;

// Schema-module functions.  Ids passed in have their namespace bits cleared.
// The value and out arguments of the conversions are passed through
// unchanged between the caller and the value type's converter:
//  - structured values: out of FromString is a value record {u32 capacity /
//    size; pointer to the buffer} (46 when too small); value of ToString is
//    a packed-value record {u32 size; pointer to the packed value};
//  - enumerations: out of FromString points to one 32-bit word; value of
//    ToString is the packed value itself, carried in the pointer word.
// ToString's out is a text record, its length the capacity on entry.
typedef uint32_t (*SDGETNAMEFROMIDPROC)(uint32_t id, const SDSIZEDNAME **name);
typedef uint32_t (*SDGETELEMENTIDFROMNAMEPROC)(const wchar16 *name, uint32_t *id);
typedef uint32_t (*SDGETATTRIBUTEIDFROMNAMEPROC)(uint32_t elementId, const wchar16 *name, uint32_t *id);
typedef uint32_t (*SDATTRFROMSTRINGPROC)(uint32_t attributeId, const wchar16 *text, void *out);
typedef uint32_t (*SDATTRTOSTRINGPROC)(uint32_t attributeId, const void *value, XOSIZEDSTRINGtag *out);

// The value types' own converters, which the module's rows point to and the
// registry's built-in conversions share: text to a packed value, and a
// packed value to text.
typedef uint32_t (*SDVALUEFROMSTRINGPROC)(const wchar16 *text, void *out);
typedef uint32_t (*SDVALUETOSTRINGPROC)(const void *value, XOSIZEDSTRINGtag *out);

#define SD_URI_CAPACITY 256u  // units, NUL included

// Filled by a schema module's entry "SDGetModuleInfo".
typedef struct SDMODULEINFOtag {
  wchar16 uri[SD_URI_CAPACITY];
  uint16_t uriLength;
  uint16_t reserved;
  void *library;  // set by the registry
  SDGETNAMEFROMIDPROC GetNameFromId;
  SDGETELEMENTIDFROMNAMEPROC GetElementIdFromName;
  SDGETATTRIBUTEIDFROMNAMEPROC GetAttributeIdFromName;
  SDATTRFROMSTRINGPROC StructAttributeFromString;
  SDATTRFROMSTRINGPROC EnumAttributeFromString;
  SDATTRTOSTRINGPROC StructAttributeToString;
  SDATTRTOSTRINGPROC EnumAttributeToString;
} SDMODULEINFO;

// The entry every schema module exports under the name "SDGetModuleInfo".
typedef uint32_t (*SDMODULEENTRYPROC)(SDMODULEINFO *record);
#define SD_MODULE_ENTRY_NAME "SDGetModuleInfo"

