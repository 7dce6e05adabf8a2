// XML object tree (XO): the inner form and the producer calls.
#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <limits>
#include <string>

#include "platform/xo_tree.h"

namespace xo {

namespace {

std::atomic<uint32_t> g_stampSource{0x584F0001u};

uint32_t nextStamp() {
  uint32_t s = g_stampSource.fetch_add(1);
  return s != 0 ? s : g_stampSource.fetch_add(1);
}

// String attributes (type code 50) are sized in 16-bit units, all others in bytes.
constexpr uint32_t STRING_TYPE = 50;


}  // namespace

uint64_t narrowLength(const uint16_t *units, uint32_t n) {
  uint64_t bytes = n;
  uint32_t i = 0;
#if defined(__SSE2__)
  // Each unit takes 3 bytes less one for being below 0x80 and one for being
  // below 0x800; the lanes count those, emptied before they could pass
  // 32767 (two per block of eight units).
  const __m128i below80 = _mm_set1_epi16(0x7F);
  const __m128i below800 = _mm_set1_epi16(0x7FF);
  const __m128i zero = _mm_setzero_si128();
  while (i + 8 <= n) {
    uint32_t stop = n - i > 8u * 16383u ? i + 8u * 16383u : n;
    __m128i small = zero;
    uint32_t blocks = 0;
    for (; i + 8 <= stop; i += 8, ++blocks) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
      __m128i a = _mm_cmpeq_epi16(_mm_subs_epu16(v, below80), zero);
      __m128i b = _mm_cmpeq_epi16(_mm_subs_epu16(v, below800), zero);
      small = _mm_sub_epi16(_mm_sub_epi16(small, a), b);
    }
    __m128i sums = _mm_madd_epi16(small, _mm_set1_epi16(1));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(1, 0, 3, 2)));
    sums = _mm_add_epi32(sums, _mm_shuffle_epi32(sums, _MM_SHUFFLE(2, 3, 0, 1)));
    bytes += 16ull * blocks - static_cast<uint32_t>(_mm_cvtsi128_si32(sums));
  }
#endif
  for (; i < n; ++i) bytes += (units[i] >= 0x80) + (units[i] >= 0x800);
  return bytes;
}

namespace {

// One unit's bytes of the 8-bit form at out; answers where they end.
inline uint8_t *encodeUnit(uint32_t u, uint8_t *out) {
  if (u < 0x80) {
    *out++ = static_cast<uint8_t>(u);
  } else if (u < 0x800) {
    *out++ = static_cast<uint8_t>(0xC0 | (u >> 6));
    *out++ = static_cast<uint8_t>(0x80 | (u & 0x3F));
  } else {
    *out++ = static_cast<uint8_t>(0xE0 | (u >> 12));
    *out++ = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
    *out++ = static_cast<uint8_t>(0x80 | (u & 0x3F));
  }
  return out;
}

#if defined(__SSE2__)
// Whether the sixteen units at p are all ASCII; their bytes then into *bytes.
inline bool ascii16(const uint16_t *p, __m128i *bytes) {
  __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 8));
  __m128i high = _mm_and_si128(_mm_or_si128(v0, v1), _mm_set1_epi16(static_cast<short>(0xFF80)));
  *bytes = _mm_packus_epi16(v0, v1);
  return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
}
#endif

// Bytes up to this many are copied by copyShort.
constexpr uint32_t kShortCopy = 128;

// n bytes, 1 to kShortCopy, from src to dst (apart) without a call: the
// last block of a size overlaps the one before it.
inline void copyShort(uint8_t *dst, const uint8_t *src, uint32_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + n - 16));
    for (uint32_t i = 0; i + 16 < n; i += 16) {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + n - 16), last);
    return;
  }
#else
  if (n >= 16) {
    std::memcpy(dst, src, n);
    return;
  }
#endif
  if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + n - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + n - 4, 4);
    std::memcpy(dst, &a, 4);
    std::memcpy(dst + n - 4, &b, 4);
  } else {
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
}

}  // namespace

uint32_t narrowEncode(const uint16_t *units, uint32_t n, uint8_t *out) {
  uint8_t *start = out;
  uint32_t i = 0;
#if defined(__SSE2__)
  // Text shorter than a block (runs of a word or two, as the engine cuts
  // them by script or style) goes unit by unit.
  if (n < 8) {
    for (; i < n; ++i) out = encodeUnit(units[i], out);
    return static_cast<uint32_t>(out - start);
  }
  // Text that starts in ASCII, as most does, goes thirty-two units at a
  // time while it stays there, one byte a unit, then sixteen; fewer than
  // sixteen left after ASCII alone go as the sixteen that end the text,
  // some of them again, whose bytes stand where they stood.
  const __m128i outside = _mm_set1_epi16(static_cast<short>(0xFF80));
  for (; i + 32 <= n; i += 32) {
    const __m128i *at = reinterpret_cast<const __m128i *>(units + i);
    __m128i v0 = _mm_loadu_si128(at), v1 = _mm_loadu_si128(at + 1);
    __m128i v2 = _mm_loadu_si128(at + 2), v3 = _mm_loadu_si128(at + 3);
    __m128i high = _mm_and_si128(_mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3)), outside);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) break;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(v0, v1));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 16), _mm_packus_epi16(v2, v3));
  }
  __m128i bytes;
  if (i + 16 <= n && ascii16(units + i, &bytes)) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), bytes);
    i += 16;
  }
  if (i == n) return n;
  if (i + 16 > n && n >= 16 && ascii16(units + n - 16, &bytes)) {
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + n - 16), bytes);
    return n;
  }
  out += i;
#endif
  while (i < n) {
#if defined(__SSE2__)
    // Eight ASCII units at a time; before a unit outside ASCII the ASCII
    // ones ahead of it.  Eight bytes may be stored: the units left need at
    // least one byte each.  A unit outside ASCII starts no block: runs of
    // them go one by one.
    if (i + 8 <= n && units[i] < 0x80) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
      __m128i high = _mm_and_si128(v, outside);
      uint32_t ascii = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())));
      _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(v, v));
      if (ascii == 0xFFFF) {
        out += 8;
        i += 8;
        continue;
      }
      uint32_t lead = static_cast<uint32_t>(__builtin_ctz(~ascii & 0xFFFFu)) / 2;
      out += lead;
      i += lead;
    }
#endif
    out = encodeUnit(units[i++], out);
  }
  return static_cast<uint32_t>(out - start);
}

uint32_t narrowDecode(const uint8_t *bytes, uint32_t n, uint16_t *out) {
  uint32_t k = 0;
  for (uint32_t i = 0; i < n; ++k) {
    uint32_t b = bytes[i];
    if (b < 0x80) {
      out[k] = static_cast<uint16_t>(b);
      i += 1;
    } else if (b < 0xE0) {
      out[k] = static_cast<uint16_t>(((b & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
      i += 2;
    } else {
      out[k] = static_cast<uint16_t>(((b & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F));
      i += 3;
    }
  }
  return k;
}

XoTree::XoTree() : stamp_(nextStamp()) {}

void XoTree::copyFrom(const XoTree &o) {
  stamp_ = o.stamp_;
  phase_ = o.phase_;
  active_ = o.active_;
  activeLive_ = o.activeLive_;
  nodes_.copyFrom(o.nodes_);
  attrs_.copyFrom(o.attrs_);
  values_.copyFrom(o.values_);
  strings_.copyFrom(o.strings_);
  narrow_.copyFrom(o.narrow_);
  wide_.copyFrom(o.wide_);
  for (uint32_t k = 0; k < o.fragments_.size(); ++k) {
    lanes_[k] = o.lanes_[k];
  }
  fragments_ = o.fragments_;
  // The open elements' records are the copy's own.
  for (XoFragment &f : fragments_) {
    for (XoOpen &open : f.stack) open.record = &nodes_[open.index];
  }
  ids_ = o.ids_;
  idNames_ = o.idNames_;
  nextNamedId_ = o.nextNamedId_;
  queries_ = o.queries_;
  breakFirst_ = o.breakFirst_;
  breakPeriod_ = o.breakPeriod_;
  tracing_ = o.tracing_;
  trace_ = o.trace_;
  doctype = o.doctype;
  refreshQuiet();
}

void XoTree::copyUnits(uint32_t index, std::vector<uint16_t> &out) const {
  const XoNode &n = nodes_[index];
  out.clear();
  if (!hasCharacterData(n) || n.b == 0) return;
  if (n.flags & NODE_WIDE) {
    const uint16_t *u = wide_.at(n.a);
    out.assign(u, u + n.b);
    return;
  }
  out.resize(n.b);
  out.resize(narrowDecode(narrow_.at(n.a), n.b, out.data()));
}

const uint16_t *XoTree::units(uint32_t index, uint32_t *length) const {
  static const uint16_t kEmpty[1] = {0};
  const XoNode &n = nodes_[index];
  *length = 0;
  if (!hasCharacterData(n)) return nullptr;
  if (n.b == 0) return kEmpty;
  if (n.flags & NODE_WIDE) {
    *length = n.b;
    return wide_.at(n.a);
  }
  auto it = widened_.find(index);
  if (it == widened_.end()) {
    std::vector<uint16_t> u;
    copyUnits(index, u);
    it = widened_.emplace(index, std::move(u)).first;
  }
  *length = static_cast<uint32_t>(it->second.size());
  return it->second.data();
}

uint32_t XoTree::indexOf(const XONODEID_tag *id) const {
  if (id == nullptr || id->w2 != stamp_ || !nodes_.holds(id->w1)) return NONE;
  const XoNode &n = nodes_[id->w1];
  // An end or a fragment's marker is no node.
  if ((n.type == REC_END || n.type == REC_FRAGMENT) && (n.flags & NODE_RETYPED) == 0) return NONE;
  return id->w1;
}

uint32_t XoTree::findId(uint32_t id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? NONE : it->second;
}

uint32_t XoTree::nextSibling(uint32_t index) const {
  // The document has no siblings.
  if (index == 0) return NONE;
  const XoNode &n = nodes_[index];
  uint32_t at = index;
  if (n.flags & NODE_CONTAINER) {
    // A fragment's root stands where its marker is; any other element's
    // siblings follow its end.
    uint32_t k = fragmentOf(index);
    if (k != NONE) {
      at = lanes_[k].marker;
    } else {
      if (n.end == NONE) return NONE;
      at = n.end;
    }
  }
  uint32_t r = nextRecord(at);
  return r == NONE ? NONE : childAt(r);
}

bool XoTree::published(uint32_t index) const {
  // Nearly always the element just started, unpublished in the chunk being filled.
  if (nodes_.inFillingChunk(index)) return index < activePublished_;
  return index < publishedEnd(chunkLane(index));
}

bool XoTree::newNode(uint32_t parent, uint8_t type, uint8_t flags, uint32_t a, uint32_t b, uint32_t *index) {
  *index = nodes_.push(XoNode{type, flags, laneTag_, parent, NONE, a, b});
  return *index != NONE;
}

void XoTree::activateLane(uint32_t lane) {
  laneTag_ = laneTag(lane);
  activePublished_ = publishedEnd(lane);
  nodes_.setLane(lane);
  narrow_.setLane(lane);
  wide_.setLane(lane);
  touch(lane);
}

void XoTree::touch(uint32_t lane) {
  if (stream_ == nullptr) return;
  if (lane >= isTouched_.size()) isTouched_.resize(lane + 1, 0);
  if (isTouched_[lane]) return;
  isTouched_[lane] = 1;
  touched_.push_back(lane);
}

uint32_t XoTree::closeNode(const XoOpen &node, uint32_t lane) {
  uint32_t end = nodes_.pushTo(lane, XoNode{REC_END, 0, laneTag(lane), node.index, NONE, 0, 0});
  if (end == NONE) return BAD_ARGUMENT;
  // A consumer on another thread may be reading the node: it learns of the
  // end from the end record alone.
  if (stream_ == nullptr) node.record->end = end;
  touch(lane);
  return OK;
}

uint32_t XoTree::startDocument() {
  if (phase_ != NOT_STARTED) return BAD_STATE;
  lanes_[0] = LaneInfo{0, NONE, NONE};
  uint32_t doc = NONE;
  if (!newNode(NONE, XO_NODE_DOCUMENT, NODE_CONTAINER, 0, 0, &doc)) return BAD_ARGUMENT;
  phase_ = OPEN;
  fragments_.push_back(XoFragment{false, 0, {}});
  activeLive_ = true;
  refreshQuiet();
  touch(0);
  return OK;
}

uint32_t XoTree::endDocument() {
  if (phase_ != OPEN) return BAD_STATE;
  // Every element and every fragment must have been ended first: a document
  // closed around open content would silently lose their ends.
  for (const XoFragment &f : fragments_) {
    if (!f.stack.empty()) return BAD_STATE;
  }
  uint32_t st = closeNode(XoOpen{0, stream_ != nullptr ? nullptr : &nodes_[0]}, 0);
  if (st != OK) return st;
  phase_ = ENDED;
  activeLive_ = false;
  refreshQuiet();
  return OK;
}

uint32_t XoTree::startElement(uint32_t elementId, XONODEID_tag *out) {
  if (out == nullptr) return BAD_ARGUMENT;
  if (phase_ != OPEN) return BAD_STATE;
  uint32_t parent;
  if (!current(&parent)) return BAD_STATE;
  // Nearly every element goes where its records and its place among the
  // open elements have room: then nothing is allocated and no call is made.
  std::vector<XoOpen> &stack = fragments_[active_].stack;
  if (!nodes_.hasRoom() || stack.size() == stack.capacity()) return startElementAt(parent, elementId, out);
  uint32_t index;
  XoNode *record =
      nodes_.pushInRoom(XoNode{XO_NODE_ELEMENT, NODE_CONTAINER, laneTag_, parent, NONE, elementId, NONE}, &index);
  stack.push_back(XoOpen{index, record});
  *out = idOf(index);
  return OK;
}

uint32_t XoTree::startElementAt(uint32_t parent, uint32_t elementId, XONODEID_tag *out) {
  uint32_t index = NONE;
  if (!newNode(parent, XO_NODE_ELEMENT, NODE_CONTAINER, elementId, NONE, &index)) return BAD_ARGUMENT;
  fragments_[active_].stack.push_back(XoOpen{index, &nodes_[index]});
  *out = idOf(index);
  return OK;
}

uint32_t XoTree::startFragment(uint32_t elementId, XONODEID_tag *out, uint32_t *fragmentId) {
  if (out == nullptr || fragmentId == nullptr) return BAD_ARGUMENT;
  if (phase_ != OPEN) return BAD_STATE;
  uint32_t parent;
  if (!current(&parent)) return BAD_STATE;
  uint32_t id = static_cast<uint32_t>(fragments_.size());
  if (id >= lanes_.capacity()) return BAD_STATE;
  // The marker stands among the parent's children; the root opens the
  // fragment's own lane.
  uint32_t marker = NONE;
  if (!newNode(parent, REC_FRAGMENT, 0, id, 0, &marker)) return BAD_ARGUMENT;
  uint32_t root = nodes_.pushTo(id, XoNode{XO_NODE_ELEMENT, NODE_CONTAINER, laneTag(id), parent, NONE, elementId, NONE});
  if (root == NONE) return BAD_ARGUMENT;
  lanes_[id] = LaneInfo{root, marker, active_};
  fragments_.push_back(XoFragment{false, 0, {XoOpen{root, &nodes_[root]}}});
  for (uint32_t a = active_; a != NONE; a = lanes_[a].parent) ++fragments_[a].openInside;
  touch(id);
  *out = idOf(root);
  *fragmentId = id;
  return OK;
}

uint32_t XoTree::endElement() {
  if (phase_ != OPEN) return BAD_STATE;
  XoFragment &f = fragments_[active_];
  // A fragment's root is ended by XOEndFragment, never by XOEndElement.
  if (f.stack.empty() || (active_ != 0 && f.stack.size() == 1)) return BAD_STATE;
  // Nearly every end has room in its lane's chunk: then no call is made.
  if (!nodes_.hasRoom()) return endElementWithChunk();
  const XoOpen &e = f.stack.back();
  uint32_t end = nodes_.pushInRoom(XoNode{REC_END, 0, laneTag_, e.index, NONE, 0, 0});
  if (stream_ == nullptr) e.record->end = end;
  f.stack.pop_back();
  return OK;
}

uint32_t XoTree::endElementWithChunk() {
  if (!nodes_.makeRoom()) return BAD_ARGUMENT;
  return endElement();
}

uint32_t XoTree::endFragment(uint32_t fragmentId) {
  if (phase_ != OPEN) return BAD_STATE;
  if (fragmentId == 0 || fragmentId >= fragments_.size()) return NOT_FOUND;
  XoFragment &f = fragments_[fragmentId];
  if (f.ended || f.stack.size() != 1) return BAD_STATE;
  uint32_t st = closeNode(f.stack[0], fragmentId);
  if (st != OK) return st;
  f.stack.clear();
  f.ended = true;
  for (uint32_t a = lanes_[fragmentId].parent; a != NONE; a = lanes_[a].parent) --fragments_[a].openInside;
  if (fragmentId == active_) activeLive_ = false;
  refreshQuiet();
  return OK;
}

uint32_t XoTree::setActiveFragment(uint32_t fragmentId) {
  // The streaming writer names the fragment already active before nearly
  // every write: that answer needs no look at the fragments.
  if (fragmentId == active_ && activeLive_) return OK;
  if (phase_ != OPEN) return BAD_STATE;
  if (fragmentId >= fragments_.size() || fragments_[fragmentId].ended) return NOT_FOUND;
  active_ = fragmentId;
  activateLane(fragmentId);
  activeLive_ = true;
  refreshQuiet();
  return OK;
}

uint32_t XoTree::element(const XONODEID_tag *id, uint32_t *index) const {
  if (id == nullptr) return BAD_ARGUMENT;
  if (phase_ != OPEN) return BAD_STATE;
  uint32_t i = id->w1;
  if (id->w2 != stamp_) return NOT_FOUND;
  // What a consumer may have read already is final: its attributes may
  // have been written (and the record let go).  Nearly always the element
  // is one just started, in the chunk being filled: held, and asked about
  // once only.
  if (nodes_.inFillingChunk(i)) {
    if (stream_ != nullptr && i < activePublished_) return BAD_STATE;
  } else {
    if (!nodes_.holdsAway(i)) return NOT_FOUND;
    if (stream_ != nullptr && published(i)) return BAD_STATE;
  }
  if (nodes_[i].type != XO_NODE_ELEMENT) return NOT_FOUND;
  *index = i;
  return OK;
}

inline uint32_t XoTree::addAttr(uint32_t index, const XoAttr &attr) {
  // Nearly every attribute is its element's first, and goes to the lane
  // attributes went to last.
  XoNode &n = nodes_[index];
  if (n.b != NONE || attrs_.nextIndex() >= LINK_END || attrs_.lane() != n.lane) return addAttrAt(index, attr);
  n.b = attrs_.pushInRoom(attr);
  attrs_.usedBy(index);
  return OK;
}

uint32_t XoTree::addAttrAt(uint32_t index, XoAttr attr) {
  XoNode &n = nodes_[index];
  // A second value for the same attribute replaces the first in its place:
  // an element cannot carry one attribute twice.  The walk that checks this
  // also finds the last attribute, where a new one is chained.
  uint32_t last = NONE;
  for (uint32_t a = n.b; a != NONE; a = attrs_[a].next()) {
    if (attrs_[a].id == attr.id) {
      uint32_t next = attrs_[a].next();
      attrs_[a] = attr;
      attrs_[a].setNext(next);
      return OK;
    }
    last = a;
  }
  uint32_t lane = n.lane != LANE_FAR ? n.lane : chunkLane(index);
  uint32_t a;
  if (lane == attrs_.lane()) {
    a = attrs_.push(attr);
    if (a < LINK_END) attrs_.usedBy(index);
  } else {
    a = attrs_.pushTo(lane, attr, index);
  }
  if (a >= LINK_END) return BAD_ARGUMENT;
  if (last == NONE) {
    n.b = a;
  } else {
    attrs_[last].setNext(a);
  }
  return OK;
}

uint32_t XoTree::addValue(const XONODEID_tag *element, uint32_t attributeId, const void *data, uint32_t size) {
  uint32_t index = 0;
  uint32_t st = this->element(element, &index);
  if (st != OK) return st;
  uint64_t bytes = size;
  if ((attributeId >> 24) == STRING_TYPE) bytes *= 2;
  if (bytes > 0 && data == nullptr) return BAD_ARGUMENT;
  if (bytes > 0xFFFFFFFFull) return BAD_ARGUMENT;
  uint32_t off = 0;
  if (bytes <= 4 && !isStringLike(attributeId)) {
    // A few bytes stand in the record itself.
    if (bytes > 0) std::memcpy(&off, data, static_cast<size_t>(bytes));
  } else if (isStringLike(attributeId)) {
    // Text values keep their units, and a 0 unit after them, so that the
    // reading side can hand them out as they are.
    if (bytes > 0) {
      uint64_t units = (bytes + 1) / 2 + 1;
      strings_.setLane(laneOf(index));
      uint16_t *dst = units > 0xFFFFFFFFull ? nullptr : strings_.space(static_cast<uint32_t>(units), &off);
      if (dst == nullptr) return BAD_ARGUMENT;
      strings_.usedBy(index);
      // The arena is not cleared: the 0 unit (and the rest of an odd last unit) is set here.
      dst[units - 2] = 0;
      dst[units - 1] = 0;
      std::memcpy(dst, data, static_cast<size_t>(bytes));
    }
  } else {
    values_.setLane(laneOf(index));
    if (!values_.append(static_cast<const uint8_t *>(data), static_cast<uint32_t>(bytes), &off)) return BAD_ARGUMENT;
    values_.usedBy(index);
  }
  return addAttr(index, XoAttr::make(attributeId, XO_ATTR_VALUE, off, static_cast<uint32_t>(bytes)));
}

uint32_t XoTree::addId(const XONODEID_tag *element, uint32_t attributeId, uint32_t id) {
  uint32_t index = 0;
  uint32_t st = this->element(element, &index);
  if (st != OK) return st;
  // One number names one element; giving it to a second one would make every
  // IDREF to it ambiguous.
  auto it = ids_.find(id);
  if (it != ids_.end() && it->second != index) return BAD_STATE;
  // A new ID of the same element replaces the old one, which then names nothing.
  for (uint32_t a = nodes_[index].b; a != NONE; a = attrs_[a].next()) {
    if (attrs_[a].kind() == XO_ATTR_ID && attrs_[a].id == attributeId && attrs_[a].number() != id) {
      ids_.erase(attrs_[a].number());
    }
  }
  ids_[id] = index;
  return addAttr(index, XoAttr::make(attributeId, XO_ATTR_ID, id, 0));
}

uint32_t XoTree::addIdRef(const XONODEID_tag *element, uint32_t attributeId, uint32_t id) {
  uint32_t index = 0;
  uint32_t st = this->element(element, &index);
  if (st != OK) return st;
  return addAttr(index, XoAttr::make(attributeId, XO_ATTR_IDREF, id, 0));
}

uint32_t XoTree::addCharacterData(uint8_t type, const XOSIZEDSTRINGtag *text) {
  if (text == nullptr || (text->length > 0 && text->text == nullptr)) return BAD_ARGUMENT;
  if (phase_ != OPEN) return BAD_STATE;
  uint32_t parent;
  if (!current(&parent)) return BAD_STATE;
  // Most text is short and goes into the room left in the shared chunk:
  // encoded there, and only the bytes it came to are taken.  Text whose
  // 8-bit form came out larger than its units leaves the room as it was.
  uint32_t n = text->length;
  if (n - 1 < LanedRuns<uint8_t>::kChunk / 12) {
    if (uint8_t *dst = narrow_.top(3 * n)) {
      uint32_t narrow = narrowEncode(text->text, n, dst);
      if (narrow <= 2 * n) {
        uint32_t off = narrow_.takeTop(narrow);
        uint32_t index = nodes_.push(XoNode{type, 0, laneTag_, parent, NONE, off, narrow});
        if (index == NONE) return BAD_ARGUMENT;
        narrow_.usedBy(index);
        return OK;
      }
      return addUnits(parent, type, text);
    }
  }
  return addCharacterDataAt(parent, type, text);
}

uint32_t XoTree::addAsciiData(uint8_t type, const uint8_t *text, uint32_t length) {
  if (length > 0 && text == nullptr) return BAD_ARGUMENT;
  if (phase_ != OPEN) return BAD_STATE;
  uint32_t parent;
  if (!current(&parent)) return BAD_STATE;
  // ASCII is its own 8-bit form: the bytes are stored as they came.  A
  // short run, as most are, with room for it and its node, is copied here
  // with no call at all.
  if (length - 1 < kShortCopy && nodes_.hasRoom()) {
    if (uint8_t *dst = narrow_.top(length)) {
      copyShort(dst, text, length);
      uint32_t off = narrow_.takeTop(length);
      narrow_.usedBy(nodes_.pushInRoom(XoNode{type, 0, laneTag_, parent, NONE, off, length}));
      return OK;
    }
  }
  return addAsciiDataAt(parent, type, text, length);
}

uint32_t XoTree::addAsciiDataAt(uint32_t parent, uint8_t type, const uint8_t *text, uint32_t length) {
  uint32_t off = 0;
  uint8_t *dst = length > 0 ? narrow_.space(length, &off) : nullptr;
  if (dst == nullptr && length > 0) return BAD_ARGUMENT;
  if (length > 0) std::memcpy(dst, text, length);
  uint32_t index = NONE;
  if (!newNode(parent, type, 0, off, length, &index)) return BAD_ARGUMENT;
  if (length > 0) narrow_.usedBy(index);
  return OK;
}

uint32_t XoTree::addUnits(uint32_t parent, uint8_t type, const XOSIZEDSTRINGtag *text) {
  uint32_t off = 0;
  if (!wide_.append(text->text, text->length, &off)) return BAD_ARGUMENT;
  uint32_t index = NONE;
  if (!newNode(parent, type, NODE_WIDE, off, text->length, &index)) return BAD_ARGUMENT;
  if (text->length > 0) wide_.usedBy(index);
  return OK;
}

uint32_t XoTree::addCharacterDataAt(uint32_t parent, uint8_t type, const XOSIZEDSTRINGtag *text) {
  uint32_t off = 0;
  uint32_t stored = text->length;
  if (text->length <= LanedRuns<uint8_t>::kChunk / 12) {
    // Short text is encoded straight into room for its largest 8-bit form
    // (three bytes a unit), the rest handed back; text that came out larger
    // than its units is kept as units instead.
    uint32_t most = 3 * text->length;
    uint8_t *dst = narrow_.space(most, &off);
    if (dst == nullptr && most > 0) return BAD_ARGUMENT;
    uint32_t narrow = dst == nullptr ? 0 : narrowEncode(text->text, text->length, dst);
    if (narrow <= 2 * text->length) {
      if (most > 0) narrow_.giveBack(most - narrow);
      stored = narrow;
    } else {
      narrow_.giveBack(most);
      return addUnits(parent, type, text);
    }
  } else {
    uint64_t narrow = narrowLength(text->text, text->length);
    if (narrow > 2ull * text->length || narrow > 0xFFFFFFFFull) return addUnits(parent, type, text);
    // The 8-bit form is no larger: one byte for each ASCII character.
    uint8_t *dst = narrow_.space(static_cast<uint32_t>(narrow), &off);
    if (dst == nullptr) return BAD_ARGUMENT;
    narrowEncode(text->text, text->length, dst);
    stored = static_cast<uint32_t>(narrow);
  }
  uint32_t index = NONE;
  if (!newNode(parent, type, 0, off, stored, &index)) return BAD_ARGUMENT;
  if (stored > 0) narrow_.usedBy(index);
  return OK;
}

uint32_t XoTree::queryBreak(uint16_t *flag) {
  if (flag == nullptr) return BAD_ARGUMENT;
  uint32_t n = ++queries_;
  bool hit = false;
  if (breakFirst_ != 0 && n >= breakFirst_) {
    uint32_t past = n - breakFirst_;
    hit = past == 0 || (breakPeriod_ != 0 && past % breakPeriod_ == 0);
  }
  // A consumer thread sees only what has been published, after a read: a
  // batch large enough to be worth the hand-over ends the read.
  if (bytes_.taken >= breakAtTaken_) hit = true;
  *flag = hit ? 1 : 0;
  return OK;
}

void XoTree::trace(uint32_t status, const std::string &line) {
  trace_ += line;
  if (status != OK) trace_ += " = " + std::to_string(status);
  trace_ += '\n';
}

void XoTree::setBreakSchedule(uint32_t first, uint32_t period) {
  breakFirst_ = first == 0 ? 0 : queries_ + first;
  breakPeriod_ = period;
}

void XoTree::releaseBelow(uint32_t lane, uint32_t below) {
  nodes_.releaseBelow(lane, below);
  eachStore([&](auto &store) { store.releaseUsedBelow(lane, below); });
}

void XoTree::releaseLane(uint32_t lane) {
  nodes_.releaseLane(lane);
  eachStore([&](auto &store) { store.releaseLane(lane); });
}

}  // namespace xo

using xo::XoTree;

namespace {

XoTree *tree(void *xo) { return static_cast<XoTree *>(xo); }

std::string hex(uint32_t v) {
  std::string s;
  xo::hex32(s, v);
  return s;
}

// The trace lines are made out of line: the calls run millions of times with
// tracing off, and the strings would otherwise give each of them a stack
// frame of its own.  The busiest calls test tracing first (no producer call
// turns it on or off), so that without it they end in the tree's own call
// and keep nothing across it.
[[gnu::noinline, gnu::cold]] void traceLine(XoTree *t, uint32_t st, const char *line) { t->trace(st, line); }

[[gnu::noinline, gnu::cold]] void traceHex(XoTree *t, uint32_t st, const char *call, uint32_t v) {
  t->trace(st, call + hex(v));
}

[[gnu::noinline, gnu::cold]] void traceNumber(XoTree *t, uint32_t st, const char *call, uint32_t v) {
  t->trace(st, call + std::to_string(v));
}

[[gnu::noinline, gnu::cold]] void traceHexNumber(XoTree *t, uint32_t st, const char *call, uint32_t h, uint32_t v) {
  t->trace(st, call + hex(h) + " " + std::to_string(v));
}

[[gnu::noinline, gnu::cold]] void traceText(XoTree *t, uint32_t st, const char *call, const XOSIZEDSTRINGtag *text) {
  std::string s = call;
  s += ' ';
  if (text == nullptr || (text->length > 0 && text->text == nullptr)) {
    s += "(bad)";
  } else {
    xo::quoted(s, text->text, text->length);
  }
  t->trace(st, s);
}

// Traced as the same text given in 16-bit units would be.
[[gnu::noinline, gnu::cold]] void traceAscii(XoTree *t, uint32_t st, const uint8_t *text, uint32_t length) {
  std::vector<uint16_t> units;
  if (text != nullptr) units.assign(text, text + length);
  XOSIZEDSTRINGtag sized = {length, text != nullptr ? units.data() : nullptr};
  traceText(t, st, "Characters", &sized);
}

[[gnu::noinline, gnu::cold]] void traceFragment(XoTree *t, uint32_t st, uint32_t elementId, const uint32_t *fragmentId) {
  t->trace(st, "StartFragment " + hex(elementId) + (st == 0 ? " -> " + std::to_string(*fragmentId) : ""));
}

// The traced forms of the busiest calls, out of line for the reason above.
[[gnu::noinline, gnu::cold]] uint32_t tracedStartElement(XoTree *t, uint32_t elementId, XONODEID_tag *out) {
  uint32_t st = t->startElement(elementId, out);
  traceHex(t, st, "StartElement ", elementId);
  return st;
}

[[gnu::noinline, gnu::cold]] uint32_t tracedEndElement(XoTree *t) {
  uint32_t st = t->endElement();
  traceLine(t, st, "EndElement");
  return st;
}

[[gnu::noinline, gnu::cold]] uint32_t tracedAddAttribute(XoTree *t, const XONODEID_tag *element, uint32_t attributeId,
                                                         const void *data, uint32_t size) {
  uint32_t st = t->addValue(element, attributeId, data, size);
  traceHex(t, st, "AddAttribute ", attributeId);
  return st;
}

[[gnu::noinline, gnu::cold]] uint32_t tracedAddIdRef(XoTree *t, const XONODEID_tag *element, uint32_t attributeId,
                                                     uint32_t targetId) {
  uint32_t st = t->addIdRef(element, attributeId, targetId);
  traceHexNumber(t, st, "AddIdRef ", attributeId, targetId);
  return st;
}

[[gnu::noinline, gnu::cold]] uint32_t tracedAscii(XoTree *t, const uint8_t *text, uint32_t length) {
  uint32_t st = t->addAsciiData(XO_NODE_TEXT, text, length);
  traceAscii(t, st, text, length);
  return st;
}

[[gnu::noinline, gnu::cold]] uint32_t tracedQueryBreak(XoTree *t, uint16_t *breakFlag) {
  uint32_t st = t->queryBreak(breakFlag);
  traceLine(t, st, st == 0 && *breakFlag != 0 ? "QueryBreak -> break" : "QueryBreak");
  return st;
}

}  // namespace

PLAT_API void *XOCreateTree(void) { return new XoTree(); }

PLAT_API void XODestroyTree(void *xo) { delete tree(xo); }

PLAT_API void XOSetBreakSchedule(void *xo, uint32_t first, uint32_t period) {
  if (xo != nullptr) tree(xo)->setBreakSchedule(first, period);
}

PLAT_API void XOSetCallTrace(void *xo, uint32_t on) {
  if (xo != nullptr) tree(xo)->setTracing(on != 0);
}

PLAT_API uint32_t XOGetQueryCount(void *xo) { return xo == nullptr ? 0 : tree(xo)->queryCount(); }

PLAT_API uint32_t XOStartDocument(void *xo, uint32_t kind) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->startDocument();
  if (tree(xo)->tracing()) traceNumber(tree(xo), st, "StartDocument ", kind);
  return st;
}

PLAT_API uint32_t XOEndDocument(void *xo) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->endDocument();
  if (tree(xo)->tracing()) traceLine(tree(xo), st, "EndDocument");
  return st;
}

PLAT_API uint32_t XOStartElement(void *xo, uint32_t elementId, XONODEID_tag *out) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  if (!tree(xo)->tracing()) return tree(xo)->startElement(elementId, out);
  return tracedStartElement(tree(xo), elementId, out);
}

PLAT_API uint32_t XOStartFragment(void *xo, uint32_t elementId, XONODEID_tag *out, uint32_t *fragmentId) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->startFragment(elementId, out, fragmentId);
  if (tree(xo)->tracing()) traceFragment(tree(xo), st, elementId, fragmentId);
  return st;
}

PLAT_API uint32_t XOEndElement(void *xo) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  if (!tree(xo)->tracing()) return tree(xo)->endElement();
  return tracedEndElement(tree(xo));
}

PLAT_API uint32_t XOEndFragment(void *xo, uint32_t fragmentId) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->endFragment(fragmentId);
  if (tree(xo)->tracing()) traceNumber(tree(xo), st, "EndFragment ", fragmentId);
  return st;
}

namespace {

// Another fragment made active: out of line, so that the call for the one
// active already needs no stack frame.
[[gnu::noinline]] uint32_t switchFragment(XoTree *t, uint32_t fragmentId) {
  uint32_t st = t->setActiveFragment(fragmentId);
  if (t->tracing()) traceNumber(t, st, "SetActiveFragment ", fragmentId);
  return st;
}

}  // namespace

PLAT_API uint32_t XOSetActiveFragment(void *xo, uint32_t fragmentId) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  // The engine names the active fragment before nearly every write.
  if (tree(xo)->alreadyActive(fragmentId)) return xo::OK;
  return switchFragment(tree(xo), fragmentId);
}

PLAT_API uint32_t XOAddAttributeAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                          const void *data, uint32_t size) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  if (!tree(xo)->tracing()) return tree(xo)->addValue(element, attributeId, data, size);
  return tracedAddAttribute(tree(xo), element, attributeId, data, size);
}

PLAT_API uint32_t XOAddIdAttrAsValueAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                              uint32_t id) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->addId(element, attributeId, id);
  if (tree(xo)->tracing()) traceHexNumber(tree(xo), st, "AddId ", attributeId, id);
  return st;
}

PLAT_API uint32_t XOAddIdRefAttrAsValueAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                                 uint32_t targetId) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  if (!tree(xo)->tracing()) return tree(xo)->addIdRef(element, attributeId, targetId);
  return tracedAddIdRef(tree(xo), element, attributeId, targetId);
}

PLAT_API uint32_t XOCharacters(void *xo, const XOSIZEDSTRINGtag *text) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->addCharacterData(XO_NODE_TEXT, text);
  if (tree(xo)->tracing()) traceText(tree(xo), st, "Characters", text);
  return st;
}

PLAT_API uint32_t XOAsciiCharacters(void *xo, const uint8_t *text, uint32_t length) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  if (!tree(xo)->tracing()) return tree(xo)->addAsciiData(XO_NODE_TEXT, text, length);
  return tracedAscii(tree(xo), text, length);
}

PLAT_API uint32_t XOAddCData(void *xo, const XOSIZEDSTRINGtag *text) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->addCharacterData(XO_NODE_CDATA, text);
  if (tree(xo)->tracing()) traceText(tree(xo), st, "CData", text);
  return st;
}

PLAT_API uint32_t XOAddComment(void *xo, const XOSIZEDSTRINGtag *text) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  uint32_t st = tree(xo)->addCharacterData(XO_NODE_COMMENT, text);
  if (tree(xo)->tracing()) traceText(tree(xo), st, "Comment", text);
  return st;
}

PLAT_API uint32_t XOQueryBreak(void *xo, uint16_t *breakFlag) {
  if (xo == nullptr) return xo::BAD_ARGUMENT;
  if (!tree(xo)->tracing()) return tree(xo)->queryBreak(breakFlag);
  return tracedQueryBreak(tree(xo), breakFlag);
}
