// XML object tree (XO): the cursor walk of export components and attribute
// text through the schema-definition registry.
#include "platform/xo_read.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/sd/sd.h"
#include "platform/ut.h"
#include "platform/xo_tree.h"

using xo::NONE;
using xo::XoAttr;
using xo::XoNode;
using xo::XoTree;

namespace {

constexpr uint32_t LOAD_FAILED = 2;
constexpr uint32_t WRONG_NODE = 18;
// Longest attribute text a converter may ask room for, in units.
constexpr uint32_t MAX_TEXT_UNITS = 1u << 24;

const char REGISTRY_FILE[] = "libkv_sd.so";

// What a structured value's converter reads: {size, the packed bytes}.
struct PackedValue {
  uint32_t size;
  void *data;
};

// The registry as the tree binds it: loaded once per tree, started and
// given a handle of its own, stopped and unloaded with the tree.
struct Registry {
  void *library = nullptr;
  decltype(&SDInit) init = nullptr;
  decltype(&SDDeInit) deinit = nullptr;
  decltype(&SDCreate) create = nullptr;
  decltype(&SDDestroy) destroy = nullptr;
  decltype(&SDGetNameFromId) nameFromId = nullptr;
  decltype(&SDAttributeToString) toString = nullptr;
  SDINSTANCE *handle = nullptr;
  bool started = false;
  uint32_t status = NONE;  // NONE: not tried yet

  ~Registry() {
    if (handle != nullptr) destroy(handle);
    if (started) deinit();
    UTUnloadLibrary(library);
  }

  uint32_t bind() {
    if (status != NONE) return status;
    std::string path = UTGetExePath();
    path.erase(path.rfind('/') + 1);
    path += REGISTRY_FILE;
    library = UTLoadLibrary(path.c_str(), 0);
    if (library == nullptr) return status = LOAD_FAILED;
    init = entry<decltype(init)>("SDInit");
    deinit = entry<decltype(deinit)>("SDDeInit");
    create = entry<decltype(create)>("SDCreate");
    destroy = entry<decltype(destroy)>("SDDestroy");
    nameFromId = entry<decltype(nameFromId)>("SDGetNameFromId");
    toString = entry<decltype(toString)>("SDAttributeToString");
    if (!init || !deinit || !create || !destroy || !nameFromId || !toString) return status = LOAD_FAILED;
    status = init();
    if (status != 0) return status;
    started = true;
    status = create(&handle);
    return status;
  }

  template <typename F>
  F entry(const char *name) {
    return reinterpret_cast<F>(UTGetEntryFunctionPointer(library, name));
  }
};

// Names by id: a small direct-mapped table in front of a map, since a
// document uses few names again and again.
class NameCache {
 public:
  const XOSIZEDSTRINGtag *find(uint32_t id) {
    Slot &s = slots_[slot(id)];
    if (s.name.text != nullptr && s.id == id) return &s.name;
    auto it = all_.find(id);
    if (it == all_.end()) return nullptr;
    s = Slot{id, it->second};
    return &s.name;
  }
  const XOSIZEDSTRINGtag *add(uint32_t id, XOSIZEDSTRINGtag name) {
    all_[id] = name;
    Slot &s = slots_[slot(id)];
    s = Slot{id, name};
    return &s.name;
  }

 private:
  struct Slot {
    uint32_t id;
    XOSIZEDSTRINGtag name;  // text null: empty slot
  };
  static uint32_t slot(uint32_t id) { return (id * 0x9E3779B1u) >> 24; }
  Slot slots_[256] = {};
  std::unordered_map<uint32_t, XOSIZEDSTRINGtag> all_;
};

struct Reader {
  uint32_t cursor = NONE;
  Registry registry;
  std::vector<uint16_t> text;  // the last attribute value's units
  // XOGetAttrsAsStrings: the formatted values one after the other, and where each starts.
  std::vector<uint16_t> texts;
  std::vector<uint32_t> textAt;
  // Where the last attribute read was: asking for the next position of the
  // same element goes on from there instead of walking its chain from the
  // start.  Attributes are only ever replaced in their slot or appended, so
  // the slot stays the attribute at that position.
  uint32_t attrNode = NONE;
  uint32_t attrPosition = 0;
  uint32_t attrSlot = NONE;
  // Attribute and element names by id, as the registry lent them (they
  // live as long as the registry does).
  NameCache names;
  NameCache elementNames;
};

XoTree *tree(void *xo) { return static_cast<XoTree *>(xo); }

Reader &reader(XoTree &t) {
  if (!t.reader) t.reader = std::make_shared<Reader>();
  return *static_cast<Reader *>(t.reader.get());
}

void setValue(const XoTree &t, uint32_t index, XOSIZEDSTRINGtag *value) {
  if (value == nullptr) return;
  uint32_t length = 0;
  const uint16_t *units = t.units(index, &length);
  *value = XOSIZEDSTRINGtag{length, const_cast<uint16_t *>(units)};
}

// Moves the cursor to index (NONE: 25, cursor unchanged).
uint32_t moveTo(XoTree &t, uint32_t index, XONODEID_tag *out, XOSIZEDSTRINGtag *value) {
  if (index == NONE) return xo::NOT_FOUND;
  reader(t).cursor = index;
  if (out != nullptr) *out = t.idOf(index);
  setValue(t, index, value);
  return xo::OK;
}

uint32_t cursorOf(void *xo, uint32_t *index) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t c = reader(*tree(xo)).cursor;
  if (c == NONE) return xo::BAD_STATE;
  *index = c;
  return xo::OK;
}

uint32_t nodeOf(void *xo, const XONODEID_tag *node, uint32_t *index) {
  if (xo == nullptr || node == nullptr) return xo::BAD_ARGUMENT;
  uint32_t i = tree(xo)->indexOf(node);
  if (i == NONE) return xo::NOT_FOUND;
  *index = i;
  return xo::OK;
}

void putAscii(std::vector<uint16_t> &out, const char *s) {
  out.clear();
  for (; *s != 0; ++s) out.push_back(static_cast<unsigned char>(*s));
}

template <typename T>
void putReal(std::vector<uint16_t> &out, T v) {
  if (std::isnan(v)) return putAscii(out, "NaN");
  if (std::isinf(v)) return putAscii(out, v < 0 ? "-INF" : "INF");
  // The shortest text that reads back to the same value of the type: 10,
  // not 1e+01 (a plain value stays plain where that is no longer).
  char buf[64];
  std::to_chars_result r = std::to_chars(buf, buf + sizeof buf - 1, v);
  *r.ptr = 0;
  putAscii(out, buf);
}

template <typename T>
bool load(const XoTree &t, const XoAttr &a, T *v) {
  if (a.size != sizeof(T)) return false;
  std::memcpy(v, t.valueData(a), sizeof(T));
  return true;
}

void putNumber(std::vector<uint16_t> &out, const char *prefix, uint64_t v, bool negative) {
  char buf[32];
  char *p = buf;
  while (*prefix != 0) *p++ = *prefix++;
  if (negative) *p++ = '-';
  std::to_chars_result r = std::to_chars(p, buf + sizeof buf - 1, v);
  *r.ptr = 0;
  putAscii(out, buf);
}

// Text of an attribute kept by the tree itself, or 50 for kinds the
// registry formats.  Text values are lent as they are stored (*lent), the
// others formatted into out.
uint32_t builtInText(const XoTree &t, const XoAttr &a, std::vector<uint16_t> &out, XOSIZEDSTRINGtag *lent) {
  static const uint16_t kTrue[] = {'t', 'r', 'u', 'e', 0};
  static const uint16_t kFalse[] = {'f', 'a', 'l', 's', 'e', 0};
  static const uint16_t kEmpty[] = {0};
  *lent = XOSIZEDSTRINGtag{0, nullptr};
  if (a.kind() == XO_ATTR_ID || a.kind() == XO_ATTR_IDREF) {
    putNumber(out, "id", a.number(), false);
    return xo::OK;
  }
  uint32_t type = SDIdType(a.id);
  switch (type) {
    case SDTYPE_BOOLEAN: {
      uint16_t v;
      if (!load(t, a, &v)) return xo::BAD_ARGUMENT;
      *lent = v != 0 ? XOSIZEDSTRINGtag{4, const_cast<uint16_t *>(kTrue)}
                     : XOSIZEDSTRINGtag{5, const_cast<uint16_t *>(kFalse)};
      return xo::OK;
    }
    case SDTYPE_FLOAT: {
      float v;
      if (!load(t, a, &v)) return xo::BAD_ARGUMENT;
      putReal(out, v);
      return xo::OK;
    }
    case SDTYPE_DOUBLE: {
      double v;
      if (!load(t, a, &v)) return xo::BAD_ARGUMENT;
      putReal(out, v);
      return xo::OK;
    }
    case SDTYPE_INT: {
      int32_t v;
      if (!load(t, a, &v)) return xo::BAD_ARGUMENT;
      uint64_t magnitude = v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
      putNumber(out, "", magnitude, v < 0);
      return xo::OK;
    }
    case SDTYPE_NONNEGATIVEINTEGER:
    case SDTYPE_POSITIVEINTEGER: {
      uint64_t v;
      if (!load(t, a, &v)) return xo::BAD_ARGUMENT;
      putNumber(out, "", v, false);
      return xo::OK;
    }
    default:
      if (xo::isStringLike(a.id)) {
        const uint16_t *units = static_cast<const uint16_t *>(t.valueData(a));
        if (a.size == 0) {
          *lent = XOSIZEDSTRINGtag{0, const_cast<uint16_t *>(kEmpty)};
        } else if (a.size % 2 == 0) {
          // Stored with a 0 unit after the value.
          *lent = XOSIZEDSTRINGtag{a.size / 2, const_cast<uint16_t *>(units)};
        } else {
          out.assign(units, units + a.size / 2);
        }
        return xo::OK;
      }
      return SDERR_NOTSUPPORTED;
  }
}

uint32_t registryText(XoTree &t, const XoAttr &a, std::vector<uint16_t> &out) {
  Registry &r = reader(t).registry;
  uint32_t st = r.bind();
  if (st != 0) return st;
  uint32_t type = SDIdType(a.id);
  PackedValue packed{a.size, const_cast<void *>(t.valueData(a))};
  const void *value = &packed;
  if (type == SDTYPE_ENUM) {
    uint32_t word;
    if (!load(t, a, &word)) return xo::BAD_ARGUMENT;
    value = reinterpret_cast<const void *>(static_cast<uintptr_t>(word));
  }
  // Converters either lend a text of their own or fill ours; 46 asks for more room.
  for (uint32_t cap = 256; cap <= MAX_TEXT_UNITS; cap *= 2) {
    out.resize(cap);
    XOSIZEDSTRINGtag text{cap, out.data()};
    st = r.toString(r.handle, SDIdNamespace(a.id), a.id, value, &text);
    if (st == SDERR_BUFFERTOOSMALL) continue;
    if (st != 0) return st;
    if (text.text != out.data()) {
      std::vector<uint16_t> lent(text.text, text.text + text.length);
      out.swap(lent);
    } else {
      out.resize(text.length);
    }
    return xo::OK;
  }
  return SDERR_BUFFERTOOSMALL;
}

// The registry's name of an element or attribute id, kept once known.
uint32_t nameOf(Reader &r, NameCache &cache, uint32_t id, XOSIZEDSTRINGtag *name) {
  const XOSIZEDSTRINGtag *known = cache.find(id);
  if (known == nullptr) {
    uint32_t st = r.registry.bind();
    if (st != 0) return st;
    const SDSIZEDNAME *sized = nullptr;
    st = r.registry.nameFromId(r.registry.handle, id, nullptr, &sized);
    if (st != 0) return st;
    if (sized == nullptr || sized->name == nullptr) return xo::NOT_FOUND;
    known = cache.add(id, XOSIZEDSTRINGtag{sized->length, const_cast<uint16_t *>(sized->name)});
  }
  *name = *known;
  return xo::OK;
}

// The text and name of the attribute at slot *a or, when that one has no
// text form, of the first after it that has: an attribute whose type the
// registry knows no converter for cannot be written, and is passed over so
// that the element's other attributes still are.  *a ends on the attribute
// answered and *position counts those passed over; 25 when none is left.
// A text the tree holds is lent in *lent; any other is left in out.
uint32_t attrTextFrom(XoTree &t, Reader &r, uint32_t *a, uint32_t *position, std::vector<uint16_t> &out,
                      XOSIZEDSTRINGtag *name, XOSIZEDSTRINGtag *lent) {
  uint32_t st = xo::OK;
  for (;; *a = t.attr(*a).next(), ++*position) {
    if (*a == NONE) return xo::NOT_FOUND;
    st = builtInText(t, t.attr(*a), out, lent);
    if (st == SDERR_NOTSUPPORTED) {
      st = registryText(t, t.attr(*a), out);
      if (st == xo::NOT_FOUND) continue;
    }
    break;
  }
  if (st != xo::OK) return st;
  return nameOf(r, r.names, t.attr(*a).id, name);
}

}  // namespace

PLAT_API uint32_t XOLockSubTree(void *xo, uint32_t elementId) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  return tree(xo)->started() ? xo::OK : xo::BAD_STATE;
}

PLAT_API uint32_t XOGetDocument(void *xo, XONODEID_tag *out) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  if (!t.started()) return xo::BAD_STATE;
  return moveTo(t, 0, out, nullptr);
}

PLAT_API uint32_t XOGetFirstChild(void *xo, XONODEID_tag *out, XOSIZEDSTRINGtag *value) {
  uint32_t c = 0;
  uint32_t st = cursorOf(xo, &c);
  if (st != xo::OK) return st;
  XoTree &t = *tree(xo);
  return moveTo(t, t.firstChild(c), out, value);
}

PLAT_API uint32_t XOGetNextSibling(void *xo, XONODEID_tag *out, XOSIZEDSTRINGtag *value) {
  uint32_t c = 0;
  uint32_t st = cursorOf(xo, &c);
  if (st != xo::OK) return st;
  XoTree &t = *tree(xo);
  return moveTo(t, t.nextSibling(c), out, value);
}

PLAT_API uint32_t XOGetParent(void *xo, XONODEID_tag *out) {
  uint32_t c = 0;
  uint32_t st = cursorOf(xo, &c);
  if (st != xo::OK) return st;
  XoTree &t = *tree(xo);
  return moveTo(t, t.parentOf(c), out, nullptr);
}

PLAT_API uint32_t XOGetNodeById(void *xo, const XONODEID_tag *node, XOSIZEDSTRINGtag *value) {
  uint32_t i = 0;
  uint32_t st = nodeOf(xo, node, &i);
  if (st != xo::OK) return st;
  return moveTo(*tree(xo), i, nullptr, value);
}

PLAT_API uint32_t XOGetCurrentNodeId(void *xo, XONODEID_tag *out) {
  uint32_t c = 0;
  uint32_t st = cursorOf(xo, &c);
  if (st != xo::OK) return st;
  if (out == nullptr) return xo::BAD_ARGUMENT;
  *out = tree(xo)->idOf(c);
  return xo::OK;
}

PLAT_API uint32_t XOGetTypeFromId(void *xo, const XONODEID_tag *node, uint8_t *type) {
  uint32_t i = 0;
  uint32_t st = nodeOf(xo, node, &i);
  if (st != xo::OK) return st;
  if (type == nullptr) return xo::BAD_ARGUMENT;
  *type = tree(xo)->node(i).type;
  return xo::OK;
}

PLAT_API uint32_t XOGetElementIdFromId(void *xo, const XONODEID_tag *node, uint32_t *elementId) {
  uint32_t i = 0;
  uint32_t st = nodeOf(xo, node, &i);
  if (st != xo::OK) return st;
  if (elementId == nullptr) return xo::BAD_ARGUMENT;
  const XoNode &n = tree(xo)->node(i);
  if (n.type != XO_NODE_ELEMENT) return WRONG_NODE;
  *elementId = n.a;
  return xo::OK;
}

PLAT_API uint32_t XOGetNameFromId(void *xo, const XONODEID_tag *node, XOSIZEDSTRINGtag *name) {
  uint32_t i = 0;
  uint32_t st = nodeOf(xo, node, &i);
  if (st != xo::OK) return st;
  if (name == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  static const uint16_t empty[1] = {0};
  *name = XOSIZEDSTRINGtag{0, const_cast<uint16_t *>(empty)};
  if (t.node(i).type != XO_NODE_ELEMENT) return xo::OK;
  return nameOf(reader(t), reader(t).elementNames, t.node(i).a, name);
}

PLAT_API uint32_t XOGetNextAttrAsString(void *xo, uint32_t *position, XOSIZEDSTRINGtag *name,
                                        XOSIZEDSTRINGtag *value) {
  uint32_t c = 0;
  uint32_t st = cursorOf(xo, &c);
  if (st != xo::OK) return st;
  if (position == nullptr || name == nullptr || value == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  const XoNode &n = t.node(c);
  if (n.type != XO_NODE_ELEMENT) return WRONG_NODE;
  Reader &r = reader(t);
  uint32_t a;
  if (*position > 0 && r.attrNode == c && r.attrPosition + 1 == *position && r.attrSlot != NONE) {
    a = t.attr(r.attrSlot).next();
  } else {
    a = n.b;
    for (uint32_t k = 0; a != NONE && k < *position; ++k) a = t.attr(a).next();
  }
  XOSIZEDSTRINGtag lent{0, nullptr};
  st = attrTextFrom(t, r, &a, position, r.text, name, &lent);
  if (st != xo::OK) return st;
  r.attrNode = c;
  r.attrPosition = *position;
  r.attrSlot = a;
  if (lent.text != nullptr) {
    *value = lent;
  } else {
    r.text.push_back(0);
    *value = XOSIZEDSTRINGtag{static_cast<uint32_t>(r.text.size() - 1), r.text.data()};
  }
  ++*position;
  return xo::OK;
}

PLAT_API uint32_t XOGetAttrsAsStrings(void *xo, XOATTRTEXTtag *out, uint32_t cap, uint32_t *count) {
  uint32_t c = 0;
  uint32_t st = cursorOf(xo, &c);
  if (st != xo::OK) return st;
  if (count == nullptr || (out == nullptr && cap > 0)) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  const XoNode &n = t.node(c);
  if (n.type != XO_NODE_ELEMENT) return WRONG_NODE;
  Reader &r = reader(t);
  uint32_t total = 0;
  for (uint32_t a = n.b; a != NONE; a = t.attr(a).next()) ++total;
  *count = total;
  if (total > cap) return xo::TOO_SMALL;
  // Formatted texts go one after the other into the reader's buffer.
  r.texts.clear();
  r.textAt.clear();
  uint32_t k = 0, position = 0;
  for (uint32_t a = n.b; a != NONE; a = t.attr(a).next(), ++position) {
    XOSIZEDSTRINGtag lent{0, nullptr};
    st = attrTextFrom(t, r, &a, &position, r.text, &out[k].name, &lent);
    if (st == xo::NOT_FOUND) break;
    if (st != xo::OK) return st;
    if (lent.text != nullptr) {
      out[k].value = lent;
    } else {
      // A null text for now: its place is known only once the buffer has
      // stopped growing.
      out[k].value = XOSIZEDSTRINGtag{static_cast<uint32_t>(r.text.size()), nullptr};
      r.textAt.push_back(static_cast<uint32_t>(r.texts.size()));
      r.texts.insert(r.texts.end(), r.text.begin(), r.text.end());
      r.texts.push_back(0);
    }
    ++k;
  }
  for (uint32_t i = 0, f = 0; i < k; ++i) {
    if (out[i].value.text == nullptr) out[i].value.text = r.texts.data() + r.textAt[f++];
  }
  *count = k;
  return xo::OK;
}

PLAT_API uint32_t XOGetSchemaDef(void *xo, void **handle) {
  if (xo == nullptr || handle == nullptr) return xo::BAD_ARGUMENT;
  Registry &r = reader(*tree(xo)).registry;
  uint32_t st = r.bind();
  *handle = st == 0 ? r.handle : nullptr;
  return st;
}

PLAT_API uint32_t XOSetNodeType(void *xo, const XONODEID_tag *node, uint8_t type) {
  uint32_t i = 0;
  uint32_t st = nodeOf(xo, node, &i);
  if (st != xo::OK) return st;
  XoNode &n = tree(xo)->mutableNode(i);
  n.type = type;
  n.flags |= xo::NODE_RETYPED;
  return xo::OK;
}

namespace {

// Moves the cursor to index and describes the node there (NONE: 25, cursor
// unchanged).
uint32_t stepTo(XoTree &t, uint32_t index, XONODESTEPtag *out) {
  if (index == NONE) return xo::NOT_FOUND;
  reader(t).cursor = index;
  const XoNode &n = t.node(index);
  *out = XONODESTEPtag{t.idOf(index), n.type, 0, 0, 0, 0, nullptr};
  if (n.type == XO_NODE_ELEMENT) {
    out->elementId = n.a;
  } else if (xo::hasCharacterData(n)) {
    static const uint8_t kEmpty[1] = {0};
    out->length = n.b;
    if (n.flags & xo::NODE_WIDE) {
      out->form = 16;
      out->data = n.b > 0 ? static_cast<const void *>(t.wideText(n.a)) : kEmpty;
    } else {
      out->form = 8;
      out->data = n.b > 0 ? t.narrowText(n.a) : kEmpty;
    }
  }
  return xo::OK;
}

// A step from the cursor to its first child or its next sibling.
uint32_t stepFrom(void *xo, bool toChild, XONODESTEPtag *out) {
  uint32_t c = 0;
  uint32_t st = cursorOf(xo, &c);
  if (st != xo::OK) return st;
  if (out == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  return stepTo(t, toChild ? t.firstChild(c) : t.nextSibling(c), out);
}

}  // namespace

PLAT_API uint32_t XOStepFirstChild(void *xo, XONODESTEPtag *out) { return stepFrom(xo, true, out); }

PLAT_API uint32_t XOStepNextSibling(void *xo, XONODESTEPtag *out) { return stepFrom(xo, false, out); }

PLAT_API uint32_t XOStepToNode(void *xo, const XONODEID_tag *node, XONODESTEPtag *out) {
  uint32_t i = 0;
  uint32_t st = nodeOf(xo, node, &i);
  if (st != xo::OK) return st;
  if (out == nullptr) return xo::BAD_ARGUMENT;
  return stepTo(*tree(xo), i, out);
}
