// Locators tell where something outside the current text lives: the storage
// of an embedded object, the target of a hyperlink, a section.  The source
// describes one as a run of segments under an id; the map keeps each
// locator's segments with one template element per segment, appends clones
// of them wherever the locator is used, and opens an embedded object as a
// document of its own.
#pragma once
#include <cstdint>
#include <memory>

#include "util/ArrayList.h"
#include "util/DataBuffer.h"
#include "util/DwordHashMap.h"
#include "util/String.h"
#include "util/WString.h"
#include "vocabulary/common/LocatorPrototype.h"

class LocatorOwner;
class XNode;

// Segment kinds of the content stream.
enum : uint32_t {
  LOCATOR_OLE = 1,
  LOCATOR_FILE = 2,
  LOCATOR_SECTION = 4,
  LOCATOR_RANGE = 8,
  LOCATOR_URL = 128,
  LOCATOR_BOOKMARK = 512,
  LOCATOR_COMPRESSION = 8192,
  LOCATOR_INLINE = 16384,
};

struct LocatorSegment {
  uint32_t kind;
  uint32_t value1;
  uint32_t value2;
  // Templates owned by the entry's prototype; null when none was made.
  XNode *node;
  XNode *extraNode;
  std::unique_ptr<DataBuffer<uint16_t>> buffer;
};

class LocatorMapEntry {
 public:
  explicit LocatorMapEntry(uint32_t id) : id_(id) {}
  ~LocatorMapEntry();

  uint32_t getId() const { return id_; }
  int32_t getSegmentCount() const { return segments_.size(); }
  const LocatorSegment &getSegment(int32_t i) const { return *segments_.get(i); }
  // Whether every segment made its element.
  bool isComplete() const { return incomplete_ == 0; }
  const LocatorPrototype &getPrototype() const { return prototype_; }

  void addLocatorSegment(LocatorOwner &owner, uint32_t kind, uint32_t value1, uint32_t value2);

 private:
  LocatorMapEntry(const LocatorMapEntry &) = delete;
  LocatorMapEntry &operator=(const LocatorMapEntry &) = delete;

  XNode *createOleLocator(LocatorOwner &owner, LocatorSegment &s);
  XNode *createFileLocator(LocatorOwner &owner, LocatorSegment &s);
  XNode *createRangeLocator(LocatorOwner &owner, LocatorSegment &s);
  XNode *createUrlLocator(LocatorOwner &owner, LocatorSegment &s);
  XNode *createBookmarkLocator(LocatorOwner &owner, LocatorSegment &s);
  XNode *createCompressionLocator(LocatorOwner &owner, LocatorSegment &s);
  XNode *createInlineLocator(LocatorOwner &owner, LocatorSegment &s);
  XNode *createSectionLocator(LocatorOwner &owner, LocatorSegment &s);

  uint32_t id_;
  ArrayList<LocatorSegment *> segments_;
  LocatorPrototype prototype_;
  uint32_t incomplete_ = 0;
};

class LocatorMap {
 public:
  explicit LocatorMap(LocatorOwner &owner);
  ~LocatorMap();

  void beginLocator(uint32_t id);
  void addLocatorSegment(uint32_t kind, uint32_t value1, uint32_t value2);
  void endLocator() { open_ = nullptr; }

  LocatorMapEntry *getLocatorById(uint32_t id) const;
  bool locatorExists(uint32_t id) const { return locators_.get(id) != nullptr; }

  void createLocatorSegments(uint32_t id, XNode &parent) const;
  bool isSpecialEmbedding(uint32_t id) const;
  // The platform's document of the locator's object, or null.  The caller
  // closes it with closeEmbedding.
  void *openEmbedding(uint32_t id, uint16_t flags);
  void closeEmbedding(void *document);

  static void hexEncode(const DataBuffer<uint16_t> &units, String &out);
  static bool containsInvalidCharacters(const DataBuffer<uint16_t> &units);

 private:
  LocatorMap(const LocatorMap &) = delete;
  LocatorMap &operator=(const LocatorMap &) = delete;

  LocatorOwner &owner_;
  LocatorMapEntry *open_ = nullptr;
  DwordHashMap<LocatorMapEntry *> locators_;
};
