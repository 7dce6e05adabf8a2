#include "engine/resources/locators/LocatorMap.h"

#include "engine/contexts/ContextStack.h"
#include "engine/resources/locators/LocatorOwner.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XTree.h"

namespace {

const int32_t LOCATOR_BUCKETS = 128;
const uint32_t NO_LOCATOR = 0xFFFFFFFFu;
// A range length above this is the source's way of saying "unknown".
const uint32_t MAX_RANGE_LENGTH = 0x0EFFFFFFu;

// Kinds that mark an object the engine must not extract on its own.
const uint32_t SPECIAL_KINDS[] = {4, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 16384};

// Kinds whose segment hands the platform its string.
bool isStringKind(uint32_t kind) { return kind == 1 || kind == 2 || kind == 32 || kind == 128 || kind == 512; }

template <class T>
T *createSegmentNode(LocatorOwner &owner) {
  return static_cast<T *>(owner.getContextStack().createXNode(T::NODE_INFO, XTree::ALLOCATE_NODE_ID));
}

WString slice(const WString &w, int32_t from, int32_t to) {
  if (to <= from) return WString();
  return WString(w, from, to - from);
}

// The leading decimal digits of a port, or 0 when there are none or they do
// not fit a signed 32-bit value.
int32_t portNumber(const WString &port) {
  int64_t n = 0;
  for (int32_t i = 0; i < port.length(); ++i) {
    unsigned char c = static_cast<unsigned char>(port[i] & 0xFF);
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(n);
}

// A property string as the string kinds read it.
struct PropertyText {
  WString text;
  uint32_t charset = 0;
  std::unique_ptr<DataBuffer<uint16_t>> units{new DataBuffer<uint16_t>()};

  bool fetch(LocatorOwner &owner, uint32_t changeItem) {
    return owner.getPropertyString(changeItem, text, charset, *units);
  }
  // The text in Unicode, by its own character set or the document's.
  WString converted(LocatorOwner &owner) const {
    WString out;
    owner.convertToUnicode(text, charset != 0 ? charset : owner.getDefaultCharset(), out);
    return out;
  }
};

}  // namespace

// ------------------------------------------------------------ entry

LocatorMapEntry::~LocatorMapEntry() {
  for (int32_t i = 0; i < segments_.size(); ++i) delete segments_.get(i);
}

void LocatorMapEntry::addLocatorSegment(LocatorOwner &owner, uint32_t kind, uint32_t value1, uint32_t value2) {
  std::unique_ptr<LocatorSegment> s(new LocatorSegment{kind, value1, value2, nullptr, nullptr, nullptr});
  XNode *node = nullptr;
  switch (kind) {
    case LOCATOR_OLE:
      node = createOleLocator(owner, *s);
      break;
    case LOCATOR_FILE:
      node = createFileLocator(owner, *s);
      break;
    case LOCATOR_SECTION:
      node = createSectionLocator(owner, *s);
      break;
    case LOCATOR_RANGE:
      node = createRangeLocator(owner, *s);
      break;
    case LOCATOR_URL:
      node = createUrlLocator(owner, *s);
      break;
    case LOCATOR_BOOKMARK:
      node = createBookmarkLocator(owner, *s);
      break;
    case LOCATOR_COMPRESSION:
      node = createCompressionLocator(owner, *s);
      break;
    case LOCATOR_INLINE:
      node = createInlineLocator(owner, *s);
      break;
    default:
      break;
  }
  // The url's bookmark part may be the only element it made.
  if (node == nullptr && s->extraNode != nullptr) {
    node = s->extraNode;
    s->extraNode = nullptr;
  }
  s->node = node;
  if (node != nullptr) prototype_.add(node);
  if (s->extraNode != nullptr) prototype_.add(s->extraNode);
  if (node == nullptr) incomplete_ = 1;
  segments_.add(s.release());
}

XNode *LocatorMapEntry::createOleLocator(LocatorOwner &owner, LocatorSegment &s) {
  PropertyText p;
  if (!p.fetch(owner, s.value1)) return nullptr;
  LocatorOle *node = createSegmentNode<LocatorOle>(owner);
  if (LocatorMap::containsInvalidCharacters(*p.units)) {
    String hex;
    LocatorMap::hexEncode(*p.units, hex);
    node->setPath(WString(hex));
    node->setPathEncoding(EEncoding::HEX);
  } else {
    node->setPath(p.text);
  }
  s.buffer = std::move(p.units);
  return node;
}

XNode *LocatorMapEntry::createFileLocator(LocatorOwner &owner, LocatorSegment &s) {
  PropertyText p;
  if (!p.fetch(owner, s.value1)) return nullptr;
  LocatorFile *node = createSegmentNode<LocatorFile>(owner);
  node->setPath(p.converted(owner));
  s.buffer = std::move(p.units);
  return node;
}

XNode *LocatorMapEntry::createRangeLocator(LocatorOwner &owner, LocatorSegment &s) {
  LocatorRange *node = createSegmentNode<LocatorRange>(owner);
  node->setOffset(static_cast<int32_t>(s.value1));
  if (s.value2 <= MAX_RANGE_LENGTH) node->setLength(static_cast<int32_t>(s.value2));
  return node;
}

XNode *LocatorMapEntry::createCompressionLocator(LocatorOwner &owner, LocatorSegment &s) {
  const ECompression *compression = nullptr;
  const EEncoding *encoding = nullptr;
  switch (s.value1) {
    case 1:
      compression = &ECompression::DEFLATE;
      break;
    case 2:
      encoding = &EEncoding::BASE_64;
      break;
    case 3:
      compression = &ECompression::LZSS;
      break;
    case 10:
      compression = &ECompression::PK_IMPLODE;
      break;
    default:
      return nullptr;
  }
  LocatorRange *node = createSegmentNode<LocatorRange>(owner);
  if (compression != nullptr) node->setCompression(*compression);
  if (encoding != nullptr) node->setEncoding(*encoding);
  return node;
}

XNode *LocatorMapEntry::createInlineLocator(LocatorOwner &owner, LocatorSegment &s) {
  NodeReference *target = owner.getContextStack().getRegisteredNodeReference(ReferencedObject::NODE_INFO, s.value1);
  if (target == nullptr) return nullptr;
  LocatorObject *node = createSegmentNode<LocatorObject>(owner);
  node->setObject(*target);
  return node;
}

XNode *LocatorMapEntry::createSectionLocator(LocatorOwner &owner, LocatorSegment &s) {
  uint32_t id = owner.getSectionNodeId(s.value1);
  if (id == 0) return nullptr;
  NodeReference *target = owner.getContextStack().getXTree().createNodeReference(id);
  if (target == nullptr) return nullptr;
  LocatorObject *node = createSegmentNode<LocatorObject>(owner);
  node->setObject(*target);
  return node;
}

XNode *LocatorMapEntry::createBookmarkLocator(LocatorOwner &owner, LocatorSegment &s) {
  PropertyText p;
  if (!p.fetch(owner, s.value1)) return nullptr;
  WString name = p.converted(owner);
  int32_t end = 0;
  while (end < name.length() && name[end] >= 0x20) ++end;
  name.setLength(end);
  s.buffer.reset(new DataBuffer<uint16_t>());
  s.buffer->setValue(name.value(), end);
  LocatorBookmark *node = createSegmentNode<LocatorBookmark>(owner);
  node->setBookmarkName(name);
  return node;
}

XNode *LocatorMapEntry::createUrlLocator(LocatorOwner &owner, LocatorSegment &s) {
  PropertyText p;
  if (!p.fetch(owner, s.value1)) return nullptr;
  s.buffer = std::move(p.units);
  // Split in Unicode: in a multi-byte set a byte of a character can look
  // like a separator, and every part is written as text.
  const WString text = p.converted(owner);

  WString protocol, host, port, fragment, rest(text);
  int32_t sep = text.indexOf(WString("://"));
  if (sep < 0) sep = text.indexOf(WString(":\\\\"));
  if (sep >= 0) {
    protocol = slice(text, 0, sep);
    rest = WString(text, sep + 3);
    if (rest.length() > 0) {
      int32_t end = rest.indexOf(static_cast<wchar16>('/'));
      if (end < 0) end = rest.indexOf(static_cast<wchar16>('\\'));
      if (end < 0) end = rest.length();
      host = slice(rest, 0, end);
      rest = WString(rest, end);
      int32_t colon = host.indexOf(static_cast<wchar16>(':'));
      if (colon >= 0) {
        for (int32_t i = colon + 1; i < host.length(); ++i) port.append(static_cast<wchar16>(host[i] & 0xFF));
        host.setLength(colon);
      }
    }
  }
  // The fragment follows the query, so it is taken off before the query
  // goes.
  int32_t hash = rest.indexOf(static_cast<wchar16>('#'));
  if (hash >= 0) {
    fragment = WString(rest, hash + 1);
    rest.setLength(hash);
  }
  int32_t query = rest.indexOf(static_cast<wchar16>('?'));
  if (query >= 0) rest.setLength(query);
  if (rest.length() == 1 && (rest[0] == '/' || rest[0] == '\\')) rest.clear();

  LocatorUrl *url = nullptr;
  if (protocol.length() > 0 || rest.length() > 0 || host.length() > 0) {
    url = createSegmentNode<LocatorUrl>(owner);
    if (protocol.length() > 0) url->setProtocol(protocol);
    if (host.length() > 0) url->setHostName(host);
    int32_t number = port.length() > 0 ? portNumber(port) : 0;
    if (number != 0) url->setPortNumber(number);
    if (rest.length() > 0) url->setFileName(rest);
  }
  if (fragment.length() > 0) {
    LocatorBookmark *bookmark = createSegmentNode<LocatorBookmark>(owner);
    bookmark->setBookmarkName(fragment);
    s.extraNode = bookmark;
  }
  return url;
}

// ------------------------------------------------------------ map

LocatorMap::LocatorMap(LocatorOwner &owner) : owner_(owner), locators_(LOCATOR_BUCKETS) {}

LocatorMap::~LocatorMap() {
  uint32_t count = locators_.count();
  if (count == 0) return;
  LocatorMapEntry **entries = locators_.values();
  locators_.clear();
  for (uint32_t i = 0; i < count; ++i) delete entries[i];
  delete[] entries;
}

void LocatorMap::beginLocator(uint32_t id) {
  if (open_ != nullptr) return;
  std::unique_ptr<LocatorMapEntry> entry(new LocatorMapEntry(id));
  LocatorMapEntry *previous = locators_.put(id, entry.get());
  open_ = entry.release();
  delete previous;
}

void LocatorMap::addLocatorSegment(uint32_t kind, uint32_t value1, uint32_t value2) {
  if (open_ != nullptr) open_->addLocatorSegment(owner_, kind, value1, value2);
}

LocatorMapEntry *LocatorMap::getLocatorById(uint32_t id) const {
  if (id == 0 || id == NO_LOCATOR) return nullptr;
  return locators_.get(id);
}

void LocatorMap::createLocatorSegments(uint32_t id, XNode &parent) const {
  LocatorMapEntry *entry = getLocatorById(id);
  // A locator with a segment that made no element says nothing sure of
  // where its target lives: the others are not appended without it.
  if (entry == nullptr || !entry->isComplete()) return;
  entry->getPrototype().appendClonesTo(parent);
}

bool LocatorMap::isSpecialEmbedding(uint32_t id) const {
  LocatorMapEntry *entry = getLocatorById(id);
  if (entry == nullptr) return false;
  for (int32_t i = 0; i < entry->getSegmentCount(); ++i) {
    for (uint32_t kind : SPECIAL_KINDS) {
      if (entry->getSegment(i).kind == kind) return true;
    }
  }
  return false;
}

void *LocatorMap::openEmbedding(uint32_t id, uint16_t flags) {
  LocatorMapEntry *entry = getLocatorById(id);
  if (entry == nullptr) return nullptr;
  int32_t count = entry->getSegmentCount();
  // The storage of an object saved elsewhere in the document only counts
  // when it is all there is to go by.
  bool dropInline = count >= 2;
  std::unique_ptr<LOCATORSEGMENTtag[]> segments(new LOCATORSEGMENTtag[count > 0 ? count : 1]());
  uint32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    const LocatorSegment &s = entry->getSegment(i);
    if (dropInline && s.kind == LOCATOR_INLINE) continue;
    LOCATORSEGMENTtag &out = segments[n++];
    out.kind = s.kind;
    if (isStringKind(s.kind)) {
      out.u.string.units = s.buffer ? s.buffer->getData() : nullptr;
      out.u.string.length = s.buffer ? static_cast<uint32_t>(s.buffer->getLength()) : 0;
    } else {
      out.u.values.value1 = s.value1;
      out.u.values.value2 = s.value2;
    }
  }
  LOCATIONSPECtag spec{};
  spec.size = sizeof(LOCATIONSPECtag);
  spec.exportHandle = owner_.getExportHandle();
  spec.count = n;
  spec.segments = segments.get();

  void *document = nullptr;
  // A document the platform failed to open is no document, whatever it
  // left in the handle.
  if (owner_.openDocument(&document, LOCATION_SPEC_TYPE, &spec, flags) != 0) return nullptr;
  uint32_t fileType = LOCATION_FILE_TYPE_NONE;
  owner_.setDocumentOption(document, LOCATION_OPTION_FILE_TYPE, &fileType, sizeof(fileType));
  void *filter = nullptr;
  if (owner_.getDocumentFilter(document, &filter) != 0) {
    owner_.closeDocument(document);
    return nullptr;
  }
  return document;
}

void LocatorMap::closeEmbedding(void *document) { owner_.closeDocument(document); }

void LocatorMap::hexEncode(const DataBuffer<uint16_t> &units, String &out) {
  static const char DIGITS[] = "0123456789ABCDEF";
  for (int32_t i = 0; i < units.getLength(); ++i) {
    uint16_t u = units.valueAt(i);
    char group[6];
    int32_t k = 0;
    if (i > 0) group[k++] = ' ';
    for (int shift = 12; shift >= 0; shift -= 4) group[k++] = DIGITS[(u >> shift) & 0xF];
    group[k] = '\0';
    out.append(group);
  }
}

bool LocatorMap::containsInvalidCharacters(const DataBuffer<uint16_t> &units) {
  int32_t end = units.getLength();
  while (end > 0 && units.valueAt(end - 1) == 0) --end;
  for (int32_t i = 0; i < end; ++i) {
    uint16_t u = units.valueAt(i);
    if (u < 0x20 || u > 0x7F) return true;
  }
  return false;
}
