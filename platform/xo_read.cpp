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
#include "platform/xo_stream.h"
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
  // The name in id's slot, or null.
  const XOSIZEDSTRINGtag *recent(uint32_t id) const {
    const Slot &s = slots_[slot(id)];
    return s.name.text != nullptr && s.id == id ? &s.name : nullptr;
  }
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

// A place of the tree a consumer stands at.  Without a consumer thread the
// tree's own links lead from node to node; while a consumer streams, what
// lies behind the cursor may be gone, so the cursor keeps what it needs of
// the way it came: the ancestors, and the end records it has met.
struct Cursor {
  uint32_t node = NONE;
  // While streaming only.
  uint32_t lane = 0;          // the lane of node
  // The record node's subtree ends with, in the lane its siblings are in
  // (sibLane): the node itself for a leaf, its end record, the marker of a
  // fragment root; NONE while not known.
  uint32_t last = NONE;
  uint32_t sibLane = 0;
  uint32_t parentEnd = NONE;  // the parent's end record, once a step met it
  bool readable = false;      // node's record is still there (it was stepped onto)
  struct Up {
    uint32_t node;
    uint32_t lane;
    uint32_t hold;  // the record of lane the cursor comes back to: the child, or the marker of its fragment
  };
  // The ancestors, the way down: a step into a child adds one without a
  // call, the room kept as the cursor climbs.
  class Way {
   public:
    bool empty() const { return n_ == 0; }
    Up &back() { return v_[n_ - 1]; }
    void pop_back() { --n_; }
    void push_back(const Up &u) {
      if (n_ == v_.size()) grow();
      v_[n_++] = u;
    }
    const Up *begin() const { return v_.data(); }
    const Up *end() const { return v_.data() + n_; }

   private:
    [[gnu::noinline]] void grow() { v_.resize(v_.empty() ? 16 : 2 * v_.size()); }
    std::vector<Up> v_;
    size_t n_ = 0;
  };
  Way up;
  // The chunk of lane declareLane that was last declared done with below.
  uint32_t declareLane = NONE;
  uint32_t declareChunk = NONE;
};

struct Reader {
  Cursor cursors[2];
  uint32_t selected = 0;
  Cursor &cur() { return cursors[selected]; }
  Registry registry;
  std::vector<uint16_t> text;  // the last attribute value's units
  // XOGetAttrsAsStrings: the formatted values one after the other, and where each starts.
  std::vector<uint16_t> texts;
  std::vector<uint32_t> textAt;
  // Character data handed out while streaming, until the next call.
  std::vector<uint16_t> units;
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
  // Attributes passed over for want of a text form.
  uint32_t withoutText = 0;
  // XOGetAttrValues: the element's attributes.
  std::vector<XOATTRVALUEtag> values;
  // XOGetAttrValues of an element with a few references only, their names known.
  static constexpr uint32_t kFewRefs = 8;
  XOATTRVALUEtag refs[kFewRefs];
};

XoTree *tree(void *xo) { return static_cast<XoTree *>(xo); }

[[gnu::noinline]] Reader &makeReader(XoTree &t) {
  t.reader = std::make_shared<Reader>();
  return *static_cast<Reader *>(t.reader.get());
}

// Every call of the reading side starts here: made once, on first use.
inline Reader &reader(XoTree &t) {
  void *r = t.reader.get();
  return r != nullptr ? *static_cast<Reader *>(r) : makeReader(t);
}

void setValue(XoTree &t, uint32_t index, XOSIZEDSTRINGtag *value) {
  if (value == nullptr) return;
  uint32_t length = 0;
  const uint16_t *units = nullptr;
  if (t.stream() == nullptr) {
    units = t.units(index, &length);
  } else if (xo::hasCharacterData(t.node(index))) {
    // Nothing is kept for the consumer once it has moved on.
    std::vector<uint16_t> &u = reader(t).units;
    t.copyUnits(index, u);
    u.push_back(0);
    length = static_cast<uint32_t>(u.size() - 1);
    units = u.data();
  }
  *value = XOSIZEDSTRINGtag{length, const_cast<uint16_t *>(units)};
}

// What the record n at index is, as a step describes it, its fragment
// flags aside.
inline void describeRecord(const XoTree &t, uint32_t index, const XoNode &n, XONODESTEPtag *out) {
  static const uint8_t kEmpty[1] = {0};
  if (n.type == XO_NODE_ELEMENT) {
    *out = XONODESTEPtag{t.idOf(index), n.type, 0, 0, n.a, 0, nullptr};
  } else if (!xo::hasCharacterData(n)) {
    *out = XONODESTEPtag{t.idOf(index), n.type, 0, 0, 0, 0, nullptr};
  } else if (n.flags & xo::NODE_WIDE) {
    *out = XONODESTEPtag{t.idOf(index), n.type, 16, 0, 0, n.b,
                         n.b > 0 ? static_cast<const void *>(t.wideText(n.a)) : kEmpty};
  } else {
    *out = XONODESTEPtag{t.idOf(index), n.type, 8, 0, 0, n.b, n.b > 0 ? t.narrowText(n.a) : kEmpty};
  }
}

// ---------------------------------------------------------------------------
// Cursor moves while a consumer streams.  Each answers OK (moved), 25 (no
// such node: the cursor stays), or the status a wait ended with.  They run
// for every node a writer writes: the common step (to the next record of
// the same chunk, published already) is kept short.

class StreamMoves {
 public:
  StreamMoves(XoTree &t, Reader &r) : t_(t), s_(*t.stream()), r_(r), c_(r.cur()) {}

  // A record the consumer may still read: published and not declared done with.
  bool readable(uint32_t index) const {
    if ((index >> xo::NODE_SHIFT) >= s_.viewChunks) return false;
    uint32_t lane = t_.chunkLane(index);
    return index < s_.laneView(lane).end && index >= s_.declaredOf(lane);
  }

  uint32_t document() {
    while (s_.laneView(0).end == 0) {
      uint32_t st = s_.refresh(true);
      if (st != xo::OK) return st;
    }
    c_ = Cursor{};
    c_.node = 0;
    c_.readable = true;
    return xo::OK;
  }

  // firstChild and nextSibling serve the in-order step only where its own
  // short steps do not: kept out of it, they leave it registers to spare.
  [[gnu::noinline]] uint32_t firstChild() {
    if (!c_.readable && !readable(c_.node)) return xo::BAD_STATE;
    if ((t_.node(c_.node).flags & xo::NODE_CONTAINER) == 0) return xo::NOT_FOUND;
    uint32_t st = await(c_.lane, c_.node);
    if (st != xo::OK) return st;
    uint32_t r = nextIn(c_.node);
    if (t_.node(r).type == xo::REC_END) {
      // Empty: its end is where its siblings follow (a fragment root's
      // follow its marker).
      if (c_.last == NONE) c_.last = r;
      return xo::NOT_FOUND;
    }
    c_.up.push_back(Cursor::Up{c_.node, c_.lane, r});
    c_.parentEnd = NONE;
    onto(r, c_.lane);
    return xo::OK;
  }

  [[gnu::noinline]] uint32_t nextSibling() {
    if (c_.node == 0) return xo::NOT_FOUND;
    if (c_.last == NONE) {
      // An element whose subtree was not walked.
      if (!c_.readable && !readable(c_.node)) return xo::BAD_STATE;
      uint32_t st = skip(&c_.last);
      if (st != xo::OK) return st;
    }
    const uint32_t lane = c_.sibLane, last = c_.last;
    if (!visible(lane, last)) {
      uint32_t st = await(lane, last);
      if (st != xo::OK) return st;
    }
    uint32_t r = nextIn(last);
    if (t_.node(r).type == xo::REC_END) {
      c_.parentEnd = r;
      declare(lane, r);
      return xo::NOT_FOUND;
    }
    c_.parentEnd = NONE;
    onto(r, lane);
    return xo::OK;
  }

  uint32_t parent() {
    uint32_t end = c_.parentEnd;
    if (!c_.up.empty()) {
      const Cursor::Up &u = c_.up.back();
      c_.node = u.node;
      c_.lane = u.lane;
      c_.up.pop_back();
    } else {
      // Reached without the way down (toNode): the node itself names its parent.
      if (c_.node == 0) return xo::NOT_FOUND;
      if (!c_.readable && !readable(c_.node)) return xo::BAD_STATE;
      c_.node = t_.node(c_.node).parent;
      c_.lane = t_.chunkLane(c_.node);
    }
    // The parent's siblings follow its end, or its marker.
    c_.last = end;
    c_.sibLane = c_.lane;
    markRoot();
    c_.parentEnd = NONE;
    c_.readable = false;
    return xo::OK;
  }

  uint32_t toNode(uint32_t index) {
    s_.refresh(false);
    if (!readable(index)) return xo::NOT_FOUND;
    const XoNode &n = t_.node(index);
    if ((n.type == xo::REC_END || n.type == xo::REC_FRAGMENT) && (n.flags & xo::NODE_RETYPED) == 0) {
      return xo::NOT_FOUND;
    }
    Cursor fresh;
    fresh.node = index;
    fresh.lane = t_.chunkLane(index);
    fresh.sibLane = fresh.lane;
    fresh.readable = true;
    if ((n.flags & xo::NODE_CONTAINER) == 0) fresh.last = index;
    c_ = std::move(fresh);
    markRoot();
    return xo::OK;
  }

  // XOStepInOrder while streaming: the steps of firstChild, nextSibling
  // and parent.  The common ones (to the next record of the same chunk,
  // published already, that is no fragment's marker) are made here, the
  // others by those moves.
  uint32_t inOrder(uint32_t descend, uint32_t levels, XOORDERSTEPtag *out) {
    Cursor &c = c_;
    const xo::Nodes &nodes = t_.nodes();
    out->into = 0;
    out->climbed = 0;
    out->failed = 0;
    if (descend != 0) {
      const uint32_t e = c.node, lane = c.lane, r = e + 1;
      const XoNode &n = nodes[e];
      const bool near = c.readable && (r & xo::Nodes::kMask) != 0 && r < s_.laneView(lane).end;
      if (near && (n.flags & xo::NODE_CONTAINER) != 0 && nodes[r].type != xo::REC_FRAGMENT) {
        const XoNode &k = nodes[r];
        if (k.type != xo::REC_END) {
          c.up.push_back(Cursor::Up{e, lane, r});
          c.parentEnd = NONE;
          enter(r, lane, k);
          out->into = 1;
          tell(r, k, lane, &out->node);
          return xo::OK;
        }
        // Empty: its end is where its siblings follow.
        if (c.last == NONE) c.last = r;
      } else if (!near || (n.flags & xo::NODE_CONTAINER) != 0) {
        uint32_t st = firstChild();
        if (st == xo::OK) {
          out->into = 1;
          tell(c.node, nodes[c.node], c.lane, &out->node);
          return xo::OK;
        }
        if (st != xo::NOT_FOUND) {
          out->failed = 1;
          return st;
        }
      }
    }
    for (uint32_t climbed = 0; climbed < levels;) {
      const uint32_t last = c.last, lane = c.sibLane, j = last + 1;
      if (c.node != 0 && last != NONE && (j & xo::Nodes::kMask) != 0 && j < s_.laneView(lane).end &&
          nodes[j].type != xo::REC_FRAGMENT) {
        const XoNode &k = nodes[j];
        if (k.type != xo::REC_END) {
          c.parentEnd = NONE;
          enter(j, lane, k);
          tell(j, k, lane, &out->node);
          return xo::OK;
        }
        c.parentEnd = j;
        declare(lane, j);
      } else {
        uint32_t st = nextSibling();
        if (st == xo::OK) {
          tell(c.node, nodes[c.node], c.lane, &out->node);
          return xo::OK;
        }
        if (st != xo::NOT_FOUND) {
          out->failed = 2;
          return st;
        }
      }
      uint32_t st = parent();
      if (st != xo::OK) {
        out->failed = 3;
        return st;
      }
      out->climbed = ++climbed;
    }
    return xo::NOT_FOUND;
  }

  // The fragment the cursor's node is the root of, or NONE.
  uint32_t fragment() const {
    return c_.lane != 0 && t_.laneInfo(c_.lane).root == c_.node ? c_.lane : NONE;
  }
  bool complete(uint32_t fragment) const { return s_.laneView(fragment).complete != 0; }

 private:
  bool visible(uint32_t lane, uint32_t at) const { return at + 1 < s_.laneView(lane).end; }
  // Waits until the record after `at` in the lane is published.
  uint32_t await(uint32_t lane, uint32_t at) {
    while (!visible(lane, at)) {
      uint32_t st = s_.refresh(true);
      if (st != xo::OK) return st;
    }
    return xo::OK;
  }
  // The record after a published one in its lane (published itself).
  uint32_t nextIn(uint32_t at) const {
    uint32_t j = at + 1;
    if ((j & xo::Nodes::kMask) != 0) return j;
    return t_.nodes().chunk(at >> xo::NODE_SHIFT).next << xo::NODE_SHIFT;
  }
  // A fragment root's siblings follow its marker, in the parent's lane.
  void markRoot() {
    if (c_.lane == 0) return;
    const xo::LaneInfo &info = t_.laneInfo(c_.lane);
    if (info.root != c_.node) return;
    c_.last = info.marker;
    c_.sibLane = info.parent;
  }
  // Onto the record r of the lane, k, which is a node (no fragment's marker).
  void enter(uint32_t r, uint32_t lane, const XoNode &k) {
    if (!c_.up.empty()) c_.up.back().hold = r;
    c_.readable = true;
    c_.node = r;
    c_.lane = lane;
    c_.sibLane = lane;
    c_.last = (k.flags & xo::NODE_CONTAINER) != 0 ? NONE : r;
    declare(lane, r);
  }
  // What the cursor's node, the record k at index in the lane, is.
  void tell(uint32_t index, const XoNode &k, uint32_t lane, XONODESTEPtag *out) const {
    describeRecord(t_, index, k, out);
    if (k.type == XO_NODE_ELEMENT && lane != 0 && t_.laneInfo(lane).root == index) {
      out->flags = static_cast<uint16_t>(XO_STEP_FRAGMENT | (s_.laneView(lane).complete ? 0 : XO_STEP_PENDING));
    }
  }
  // Onto the child that the record r of the lane stands for.
  void onto(uint32_t r, uint32_t lane) {
    const XoNode &n = t_.node(r);
    if (!c_.up.empty()) c_.up.back().hold = r;
    c_.readable = true;
    if (n.type != xo::REC_FRAGMENT) {
      c_.node = r;
      c_.lane = lane;
      c_.sibLane = lane;
      c_.last = (n.flags & xo::NODE_CONTAINER) != 0 ? NONE : r;
      declare(lane, r);
      return;
    }
    declare(lane, r);
    c_.node = t_.laneInfo(n.a).root;
    c_.lane = n.a;
    c_.sibLane = lane;
    c_.last = r;
    declare(c_.lane, c_.node);
  }
  // The end record of the cursor's element, past a subtree that was not
  // walked (the fragments inside it lie in lanes of their own).
  uint32_t skip(uint32_t *end) {
    uint32_t depth = 0;
    for (uint32_t at = c_.node;;) {
      uint32_t st = await(c_.lane, at);
      if (st != xo::OK) return st;
      at = nextIn(at);
      const XoNode &n = t_.node(at);
      if (n.type == xo::REC_END) {
        if (depth == 0) {
          *end = at;
          return xo::OK;
        }
        --depth;
      } else if ((n.flags & xo::NODE_CONTAINER) != 0) {
        ++depth;
      }
    }
  }
  // Done with everything below `position` in the lane.  Chunks are let go
  // whole, so only a step into another chunk has anything to tell.
  void declare(uint32_t lane, uint32_t position) {
    uint32_t chunk = position >> xo::NODE_SHIFT;
    if (lane == c_.declareLane && chunk == c_.declareChunk) return;
    declareAway(lane, position);
  }
  // As far as the other cursor is done with it too.
  [[gnu::noinline]] void declareAway(uint32_t lane, uint32_t position) {
    c_.declareLane = lane;
    c_.declareChunk = position >> xo::NODE_SHIFT;
    const Cursor &o = r_.cursors[1 - r_.selected];
    if (o.node != NONE) {
      if (o.lane == lane && o.node < position) position = o.node;
      for (const Cursor::Up &u : o.up) {
        if (u.lane == lane && u.hold < position) position = u.hold;
      }
    }
    s_.declare(lane, position);
  }

  XoTree &t_;
  xo::Stream &s_;
  Reader &r_;
  Cursor &c_;
};

// The moves of the selected cursor, either way; each move is made for its
// kind at compile time, a writer's every step going through one of them.
enum class Move { DOCUMENT, FIRST_CHILD, NEXT_SIBLING, PARENT };

template <Move M>
uint32_t streamMove(XoTree &t, Reader &r) {
  StreamMoves s(t, r);
  if (M == Move::DOCUMENT) return s.document();
  if (r.cur().node == NONE) return xo::BAD_STATE;
  if (M == Move::FIRST_CHILD) return s.firstChild();
  if (M == Move::NEXT_SIBLING) return s.nextSibling();
  return s.parent();
}

template <Move M>
inline uint32_t move(XoTree &t, Reader &r) {
  if (t.stream() != nullptr) return streamMove<M>(t, r);
  Cursor &c = r.cur();
  uint32_t to = NONE;
  if (M == Move::DOCUMENT) {
    if (!t.started()) return xo::BAD_STATE;
    to = 0;
  } else {
    if (c.node == NONE) return xo::BAD_STATE;
    to = M == Move::FIRST_CHILD ? t.firstChild(c.node) : M == Move::NEXT_SIBLING ? t.nextSibling(c.node) : t.parentOf(c.node);
  }
  if (to == NONE) return xo::NOT_FOUND;
  c.node = to;
  return xo::OK;
}

// A move of the cursor, then the id and value of where it went.
template <Move M>
uint32_t moveAndTell(void *xo, XONODEID_tag *out, XOSIZEDSTRINGtag *value) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  Reader &r = reader(t);
  uint32_t st = move<M>(t, r);
  if (st != xo::OK) return st;
  uint32_t c = r.cur().node;
  if (out != nullptr) *out = t.idOf(c);
  setValue(t, c, value);
  return xo::OK;
}

// The node of a handle, when its record may be read.
uint32_t nodeOf(void *xo, const XONODEID_tag *node, uint32_t *index) {
  if (xo == nullptr || node == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  if (t.stream() != nullptr) {
    if (node->w2 != t.stamp()) return xo::NOT_FOUND;
    if (!StreamMoves(t, reader(t)).readable(node->w1)) return xo::NOT_FOUND;
    const XoNode &n = t.node(node->w1);
    if ((n.type == xo::REC_END || n.type == xo::REC_FRAGMENT) && (n.flags & xo::NODE_RETYPED) == 0) {
      return xo::NOT_FOUND;
    }
    *index = node->w1;
    return xo::OK;
  }
  uint32_t i = t.indexOf(node);
  if (i == NONE) return xo::NOT_FOUND;
  *index = i;
  return xo::OK;
}

// The cursor's node, when its record may be read.
inline uint32_t cursorOf(void *xo, uint32_t *index) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  const Cursor &cursor = reader(t).cur();
  uint32_t c = cursor.node;
  if (c == NONE) return xo::BAD_STATE;
  if (t.stream() != nullptr && !cursor.readable && !StreamMoves(t, reader(t)).readable(c)) return xo::BAD_STATE;
  *index = c;
  return xo::OK;
}

// Moves the cursor to a node named by its handle.
uint32_t moveToNode(void *xo, const XONODEID_tag *node) {
  uint32_t i = 0;
  uint32_t st = nodeOf(xo, node, &i);
  if (st != xo::OK) return st;
  XoTree &t = *tree(xo);
  if (t.stream() != nullptr) return StreamMoves(t, reader(t)).toNode(i);
  reader(t).cur().node = i;
  return xo::OK;
}

void putAscii(std::vector<uint16_t> &out, const char *s, size_t n) {
  out.resize(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(s[i]);
}

void putAscii(std::vector<uint16_t> &out, const char *s) { putAscii(out, s, std::strlen(s)); }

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
  putAscii(out, buf, static_cast<size_t>(r.ptr - buf));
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
// A name the cache does not hold yet, asked of the registry and kept.
[[gnu::noinline]] uint32_t nameFromRegistry(Reader &r, NameCache &cache, uint32_t id, XOSIZEDSTRINGtag *name) {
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

// Nearly every name is met again: its slot answers.
inline uint32_t nameOf(Reader &r, NameCache &cache, uint32_t id, XOSIZEDSTRINGtag *name) {
  if (const XOSIZEDSTRINGtag *known = cache.recent(id)) {
    *name = *known;
    return xo::OK;
  }
  return nameFromRegistry(r, cache, id, name);
}

// The text and name of the attribute at slot *a or, when that one has no
// text form, of the first after it that has: a value that no converter
// turns into text (a type the registry has no converter for, a converter
// that refuses the value, a value of the wrong size for its type) cannot be
// written, and is passed over and counted, so that the element's other
// attributes and the rest of the document still are.  Only a registry that
// cannot be bound ends the walk.  *a ends on the attribute answered and
// *position counts those passed over; 25 when none is left.  A text the
// tree holds is lent in *lent; any other is left in out.
uint32_t attrTextFrom(XoTree &t, Reader &r, uint32_t *a, uint32_t *position, std::vector<uint16_t> &out,
                      XOSIZEDSTRINGtag *name, XOSIZEDSTRINGtag *lent) {
  for (;; *a = t.attr(*a).next(), ++*position) {
    if (*a == NONE) return xo::NOT_FOUND;
    uint32_t st = builtInText(t, t.attr(*a), out, lent);
    if (st == SDERR_NOTSUPPORTED) {
      st = r.registry.bind();
      if (st != 0) return st;
      st = registryText(t, t.attr(*a), out);
    }
    if (st == xo::OK) break;
    ++r.withoutText;
  }
  return nameOf(r, r.names, t.attr(*a).id, name);
}

}  // namespace

namespace xo {

void prepareReader(XoTree &t) { reader(t).registry.bind(); }

}  // namespace xo

PLAT_API uint32_t XOLockSubTree(void *xo, uint32_t elementId) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  if (t.stream() != nullptr) {
    // The writer's first call: the document is there once it is published.
    xo::Stream &s = *t.stream();
    while (s.laneView(0).end == 0) {
      uint32_t st = s.refresh(true);
      if (st != xo::OK) return st;
    }
    return xo::OK;
  }
  return t.started() ? xo::OK : xo::BAD_STATE;
}

PLAT_API uint32_t XOGetDocument(void *xo, XONODEID_tag *out) { return moveAndTell<Move::DOCUMENT>(xo, out, nullptr); }

PLAT_API uint32_t XOGetFirstChild(void *xo, XONODEID_tag *out, XOSIZEDSTRINGtag *value) {
  return moveAndTell<Move::FIRST_CHILD>(xo, out, value);
}

PLAT_API uint32_t XOGetNextSibling(void *xo, XONODEID_tag *out, XOSIZEDSTRINGtag *value) {
  return moveAndTell<Move::NEXT_SIBLING>(xo, out, value);
}

PLAT_API uint32_t XOGetParent(void *xo, XONODEID_tag *out) { return moveAndTell<Move::PARENT>(xo, out, nullptr); }

PLAT_API uint32_t XOGetNodeById(void *xo, const XONODEID_tag *node, XOSIZEDSTRINGtag *value) {
  uint32_t st = moveToNode(xo, node);
  if (st != xo::OK) return st;
  setValue(*tree(xo), reader(*tree(xo)).cur().node, value);
  return xo::OK;
}

PLAT_API uint32_t XOGetCurrentNodeId(void *xo, XONODEID_tag *out) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t c = reader(*tree(xo)).cur().node;
  if (c == NONE) return xo::BAD_STATE;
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
    const XoAttr &at = t.attr(a);
    if (at.kind() == XO_ATTR_ID || at.kind() == XO_ATTR_IDREF) {
      // The commonest attributes of a document (styles name theirs by
      // reference), formatted straight into place.
      st = nameOf(r, r.names, at.id, &out[k].name);
      if (st != xo::OK) return st;
      char digits[16];
      std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, at.number());
      uint32_t length = 2 + static_cast<uint32_t>(end.ptr - digits);
      r.textAt.push_back(static_cast<uint32_t>(r.texts.size()));
      r.texts.push_back('i');
      r.texts.push_back('d');
      r.texts.insert(r.texts.end(), digits, end.ptr);
      r.texts.push_back(0);
      out[k].value = XOSIZEDSTRINGtag{length, nullptr};
      ++k;
      continue;
    }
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

namespace {

// XOGetAttrValues of any element.
[[gnu::noinline]] uint32_t attrValues(XoTree &t, Reader &r, const XoNode &n, const XOATTRVALUEtag **attrs,
                                      uint32_t *count) {
  uint32_t st = xo::OK;
  std::vector<XOATTRVALUEtag> &values = r.values;
  values.clear();
  bool formatted = false;
  uint32_t position = 0;
  for (uint32_t a = n.b; a != NONE; a = t.attr(a).next(), ++position) {
    const XoAttr &at = t.attr(a);
    XOATTRVALUEtag v{{0, nullptr}, at.id, at.kind(), 0, {0, nullptr}};
    if (v.kind == XO_ATTR_ID || v.kind == XO_ATTR_IDREF) {
      // The commonest attributes of a document (styles name theirs by
      // reference): the writer formats the number itself.
      st = nameOf(r, r.names, at.id, &v.name);
      if (st != xo::OK) return st;
      v.number = at.number();
      values.push_back(v);
      continue;
    }
    XOSIZEDSTRINGtag lent{0, nullptr};
    st = attrTextFrom(t, r, &a, &position, r.text, &v.name, &lent);
    if (st == xo::NOT_FOUND) break;
    if (st != xo::OK) return st;
    const XoAttr &found = t.attr(a);
    v.attributeId = found.id;
    v.kind = XO_ATTR_VALUE;
    if (lent.text != nullptr) {
      v.text = lent;
    } else {
      if (!formatted) {
        r.texts.clear();
        formatted = true;
      }
      // Where in the buffer for now: its place is known once it has stopped growing.
      v.text = XOSIZEDSTRINGtag{static_cast<uint32_t>(r.text.size()), nullptr};
      v.number = static_cast<uint32_t>(r.texts.size());
      r.texts.insert(r.texts.end(), r.text.begin(), r.text.end());
      r.texts.push_back(0);
    }
    values.push_back(v);
  }
  if (formatted) {
    for (XOATTRVALUEtag &v : values) {
      if (v.kind == XO_ATTR_VALUE && v.text.text == nullptr) {
        v.text.text = r.texts.data() + v.number;
        v.number = 0;
      }
    }
  }
  *attrs = values.data();
  *count = static_cast<uint32_t>(values.size());
  return xo::OK;
}

}  // namespace

PLAT_API uint32_t XOGetAttrValues(void *xo, const XOATTRVALUEtag **attrs, uint32_t *count) {
  uint32_t c = 0;
  uint32_t st = cursorOf(xo, &c);
  if (st != xo::OK) return st;
  if (attrs == nullptr || count == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  const XoNode &n = t.node(c);
  if (n.type != XO_NODE_ELEMENT) return WRONG_NODE;
  Reader &r = reader(t);
  // Most elements carry a style reference or an id, or nothing: they are
  // answered here, anything else (a value, a name not met yet, many
  // attributes) the whole way.
  uint32_t k = 0;
  for (uint32_t a = n.b; a != NONE; a = t.attr(a).next(), ++k) {
    const XoAttr &at = t.attr(a);
    const uint32_t kind = at.kind();
    const XOSIZEDSTRINGtag *name;
    if (k == Reader::kFewRefs || (kind != XO_ATTR_ID && kind != XO_ATTR_IDREF) ||
        (name = r.names.recent(at.id)) == nullptr) {
      return attrValues(t, r, n, attrs, count);
    }
    r.refs[k] = XOATTRVALUEtag{*name, at.id, kind, at.number(), {0, nullptr}};
  }
  *attrs = r.refs;
  *count = k;
  return xo::OK;
}

PLAT_API uint32_t XOGetAttributesWithoutText(void *xo) {
  return xo == nullptr ? 0 : reader(*tree(xo)).withoutText;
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
  // A consumer on another thread may be reading the node.
  if (tree(xo)->stream() != nullptr) return xo::BAD_STATE;
  XoNode &n = tree(xo)->mutableNode(i);
  n.type = type;
  n.flags |= xo::NODE_RETYPED;
  return xo::OK;
}

namespace {

// Describes the node under the cursor.
void describe(XoTree &t, const Cursor &c, XONODESTEPtag *out) {
  uint32_t index = c.node;
  const XoNode &n = t.node(index);
  describeRecord(t, index, n, out);
  if (n.type != XO_NODE_ELEMENT) return;
  if (xo::Stream *s = t.stream()) {
    // The cursor knows the lane it stands in.
    if (c.lane != 0 && t.laneInfo(c.lane).root == index) {
      out->flags = static_cast<uint16_t>(XO_STEP_FRAGMENT | (s->laneView(c.lane).complete ? 0 : XO_STEP_PENDING));
    }
  } else if (t.fragmentOf(index) != NONE) {
    out->flags = XO_STEP_FRAGMENT;
  }
}

template <Move M>
uint32_t step(void *xo, XONODESTEPtag *out) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  Reader &r = reader(t);
  if (r.cur().node == NONE) return xo::BAD_STATE;
  if (out == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = move<M>(t, r);
  if (st != xo::OK) return st;
  describe(t, r.cur(), out);
  return xo::OK;
}

}  // namespace

PLAT_API uint32_t XOStepFirstChild(void *xo, XONODESTEPtag *out) { return step<Move::FIRST_CHILD>(xo, out); }

PLAT_API uint32_t XOStepNextSibling(void *xo, XONODESTEPtag *out) { return step<Move::NEXT_SIBLING>(xo, out); }

PLAT_API uint32_t XOStepOnward(void *xo, XONODESTEPtag *out, uint32_t *climbed) {
  if (climbed == nullptr) return xo::BAD_ARGUMENT;
  *climbed = 0;
  uint32_t st = step<Move::NEXT_SIBLING>(xo, out);
  if (st != xo::NOT_FOUND) return st;
  *climbed = 1;
  XoTree &t = *tree(xo);
  return move<Move::PARENT>(t, reader(t));
}

namespace {

// XOStepInOrder of a tree read without a consumer thread.
uint32_t stepInOrder(XoTree &t, Reader &r, uint32_t descend, uint32_t levels, XOORDERSTEPtag *out) {
  out->into = 0;
  out->climbed = 0;
  out->failed = 0;
  uint32_t st;
  if (descend != 0) {
    st = move<Move::FIRST_CHILD>(t, r);
    if (st == xo::OK) {
      out->into = 1;
      describe(t, r.cur(), &out->node);
      return xo::OK;
    }
    if (st != xo::NOT_FOUND) {
      out->failed = 1;
      return st;
    }
  }
  for (uint32_t climbed = 0; climbed < levels;) {
    st = move<Move::NEXT_SIBLING>(t, r);
    if (st == xo::OK) {
      describe(t, r.cur(), &out->node);
      return xo::OK;
    }
    if (st != xo::NOT_FOUND) {
      out->failed = 2;
      return st;
    }
    st = move<Move::PARENT>(t, r);
    if (st != xo::OK) {
      out->failed = 3;
      return st;
    }
    out->climbed = ++climbed;
  }
  return xo::NOT_FOUND;
}

}  // namespace

PLAT_API uint32_t XOStepInOrder(void *xo, uint32_t descend, uint32_t levels, XOORDERSTEPtag *out) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  Reader &r = reader(t);
  if (r.cur().node == NONE) return xo::BAD_STATE;
  if (out == nullptr) return xo::BAD_ARGUMENT;
  if (t.stream() != nullptr) return StreamMoves(t, r).inOrder(descend, levels, out);
  return stepInOrder(t, r, descend, levels, out);
}

PLAT_API uint32_t XOStepToNode(void *xo, const XONODEID_tag *node, XONODESTEPtag *out) {
  uint32_t i = 0;
  uint32_t st = nodeOf(xo, node, &i);
  if (st != xo::OK) return st;
  if (out == nullptr) return xo::BAD_ARGUMENT;
  st = moveToNode(xo, node);
  if (st != xo::OK) return st;
  describe(*tree(xo), reader(*tree(xo)).cur(), out);
  return xo::OK;
}

PLAT_API uint32_t XOIsSubtreeComplete(void *xo, const XONODEID_tag *root, uint32_t *complete) {
  uint32_t i = 0;
  uint32_t st = nodeOf(xo, root, &i);
  if (st != xo::OK) return st;
  if (complete == nullptr) return xo::BAD_ARGUMENT;
  XoTree &t = *tree(xo);
  uint32_t fragment = t.fragmentOf(i);
  if (fragment == NONE) return xo::NOT_FOUND;
  if (xo::Stream *s = t.stream()) {
    s->refresh(false);
    *complete = s->laneView(fragment).complete;
  } else {
    *complete = t.fragment(fragment).ended && t.fragment(fragment).openInside == 0 ? 1 : 0;
  }
  return xo::OK;
}

PLAT_API uint32_t XOSelectCursor(void *xo, uint32_t cursor) {
  if (xo == nullptr || cursor > 1) return xo::BAD_ARGUMENT;
  reader(*tree(xo)).selected = cursor;
  return xo::OK;
}
