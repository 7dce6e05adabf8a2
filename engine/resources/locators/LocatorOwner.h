// What the locator map needs of the engine: its context stack, the property
// strings of the intake, character-set conversion, the section ids the
// context stack reserves, and the platform's document calls for opening an
// embedded object.
#pragma once
#include <cstdint>

#include "platform/da.h"
#include "util/DataBuffer.h"
#include "util/WString.h"
#include "util/wchar16.h"

class ContextStack;

// The location of an embedded object, in the platform's records: string
// kinds carry their 16-bit string instead of the two values.
typedef DALOCATIONSEGMENT LOCATORSEGMENTtag;
typedef DALOCATIONSPEC LOCATIONSPECtag;

constexpr uint32_t LOCATION_SPEC_TYPE = DASPEC_LOCATION;
constexpr uint32_t LOCATION_OPTION_FILE_TYPE = 2;
constexpr uint32_t LOCATION_FILE_TYPE_NONE = 1998;

class LocatorOwner {
 public:
  virtual ~LocatorOwner() = default;

  virtual ContextStack &getContextStack() = 0;
  // The property string filed under a change item: its text (the source's
  // bytes), its character-set id (0: the document's default) and its raw
  // 16-bit units.  False when there is none.
  virtual bool getPropertyString(uint32_t changeItem, WString &text, uint32_t &charset,
                                 DataBuffer<uint16_t> &units) = 0;
  virtual void convertToUnicode(const WString &text, uint32_t charset, WString &out) = 0;
  virtual uint32_t getDefaultCharset() = 0;
  // The node id reserved for a section, or 0 when there is none.
  virtual uint32_t getSectionNodeId(uint32_t section) = 0;
  virtual void *getExportHandle() = 0;

  // The platform's document calls; 0 is success.
  virtual uint32_t openDocument(void **document, uint32_t specType, const void *spec, uint32_t flags) = 0;
  virtual uint32_t setDocumentOption(void *document, uint32_t id, const void *data, uint32_t size) = 0;
  virtual uint32_t getDocumentFilter(void *document, void **filter) = 0;
  virtual void closeDocument(void *document) = 0;
};
