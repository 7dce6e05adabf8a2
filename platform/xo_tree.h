// Inner form of the XML object tree (XO).  Internal to the platform library:
// the C calls of platform/xo.h are the only way in from outside.
//
// A document is kept as flat runs of records, one run (a lane) per
// fragment, in the order the producer made them:
//   - nodes:  one XoNode per document, element, text, CDATA and comment
//             node, one per element end (REC_END) and, where a fragment's
//             root stands among its parent's children, one marker
//             (REC_FRAGMENT) for it; each names its parent by index;
//   - attrs:  one XoAttr per attribute, chained per element in call order;
//   - values, strings: every attribute value, each contiguous (text types
//             as 16-bit units);
//   - narrow, wide: every character-data node's text, each contiguous, in
//             the smaller of two forms (narrowEncode).
// All of them grow in chunks (xo_arena.h), never by copying to a larger
// block, and each chunk holds one lane's records only.
// Node index 0 is the document node.  An XONODEID_tag handed out is
// {node index, tree stamp}; the stamp is never 0, so no valid id equals
// the all-zero "not written yet" id, and ids of another tree are refused.
//
// A node's first child is the record after it in its lane (unless that is
// its end, or the marker of a fragment whose root is then the child); its
// next sibling is the record after its end.  So a reader that goes through
// a lane in order sees the document as it was made, and needs nothing but
// the records it has reached: that is what lets a consumer on another
// thread write a document while it is being made (xo_stream.cpp), with the
// records behind it let go.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/xo.h"
#include "platform/xo_arena.h"

namespace xo {

constexpr uint32_t NONE = 0xFFFFFFFFu;

// Status codes answered by the producer calls.
constexpr uint32_t OK = 0;
constexpr uint32_t BAD_ARGUMENT = 15;  // null handle, null output, bad string record
constexpr uint32_t BAD_STATE = 18;     // call out of order (no document, nothing open...)
constexpr uint32_t NOT_FOUND = 25;     // unknown node id or fragment id
constexpr uint32_t TOO_SMALL = 46;     // output buffer too small

// Text helpers shared by the dump and the call trace.
void hex32(std::string &s, uint32_t v);
// The units between quotes, anything outside printable ASCII, a quote and a
// backslash escaped as \uXXXX.
void quoted(std::string &s, const uint16_t *units, size_t n);
// The text and its NUL into buf; *needed gets the size with the NUL; answers
// TOO_SMALL when cap is smaller (buf may then be null).
uint32_t copyOut(const std::string &s, char *buf, uint32_t cap, uint32_t *needed);

// A consumer thread is handed the producer's work in batches of about this
// many bytes of chunks (xo_stream.cpp).
constexpr uint64_t STREAM_BATCH_BYTES = 128 * 1024;

// Record types of a lane besides the node types of platform/xo.h.
constexpr uint8_t REC_END = 0x40;       // the end of the element (or document) `parent`
constexpr uint8_t REC_FRAGMENT = 0x41;  // fragment `a`'s root stands here among `parent`'s children

// Kept small: a document holds millions.
struct XoNode {
  uint8_t type;   // XO_NODE_* of platform/xo.h, REC_END or REC_FRAGMENT
  uint8_t flags;  // NODE_* below
  uint16_t lane;  // the fragment whose lane holds it; LANE_FAR for 0xFFFF and up
  uint32_t parent;
  // element, document: its REC_END record once ended (NONE before, and
  // always in a tree a consumer reads while it is made)
  uint32_t end;
  // element: element id; character data: offset into its text store;
  // REC_FRAGMENT: the fragment
  uint32_t a;
  // element: first attribute; character data: stored length (bytes of the
  // 8-bit form, or units)
  uint32_t b;
};
static_assert(sizeof(XoNode) == 20, "node record");

constexpr uint16_t LANE_FAR = 0xFFFF;
inline uint16_t laneTag(uint32_t lane) { return lane < LANE_FAR ? static_cast<uint16_t>(lane) : LANE_FAR; }

constexpr uint8_t NODE_RETYPED = 2;    // XOSetNodeType retyped it: no character data
constexpr uint8_t NODE_WIDE = 4;       // character data kept as 16-bit units
constexpr uint8_t NODE_CONTAINER = 8;  // made as an element or the document: it may have children

constexpr uint32_t NODE_SHIFT = 12;
using Nodes = LanedArray<XoNode, NODE_SHIFT>;

// A text, CDATA or comment node that was not retyped.
inline bool hasCharacterData(const XoNode &n) {
  return (n.flags & NODE_RETYPED) == 0 &&
         (n.type == XO_NODE_TEXT || n.type == XO_NODE_CDATA || n.type == XO_NODE_COMMENT);
}

// Character data is kept in one of two forms, whichever is smaller: its
// 16-bit units, or the 8-bit form, where each unit stands as the UTF-8
// bytes of its own value (1 to 3 bytes; a surrogate unit as three bytes of
// its own, so that every unit sequence, lone surrogates too, reads back as
// it came).  Text that is mostly ASCII, like that of most documents, takes
// about one byte a character.
uint64_t narrowLength(const uint16_t *units, uint32_t n);  // bytes of the 8-bit form
// The 8-bit form into out (room for narrowLength bytes); answers its byte count.
uint32_t narrowEncode(const uint16_t *units, uint32_t n, uint8_t *out);
// Units of an 8-bit form into out (room for `bytes` units); answers their count.
uint32_t narrowDecode(const uint8_t *bytes, uint32_t n, uint16_t *out);

// Attribute types whose values are text: kept as 16-bit units, each value
// followed by a 0 unit.
inline bool isStringLike(uint32_t attributeId) {
  // Types 48-52, 54-56, 72, 74 and 75, one bit each.
  constexpr uint64_t kLow = 0x1F7ull << 48;
  constexpr uint64_t kHigh = 0xD00ull;
  uint32_t type = attributeId >> 24;
  return type < 64 ? (kLow >> type) & 1 : type < 128 && ((kHigh >> (type - 64)) & 1);
}

// The kind shares a word with the chain link, so that a tree holds up to
// 2^30 - 1 attributes.
constexpr uint32_t LINK_END = 0x3FFFFFFFu;

struct XoAttr {
  uint32_t id;    // attribute id
  uint32_t link;  // XO_ATTR_* of platform/xo.h << 30 | next attribute of the same element (LINK_END: none)
  // XO_ATTR_VALUE: offset into values (into strings for text types), or
  // the bytes themselves when they are at most four and not text
  // (inlineValue); XO_ATTR_ID, XO_ATTR_IDREF: the number
  uint32_t value;
  uint32_t size;  // byte count (XO_ATTR_VALUE), else 0

  static XoAttr make(uint32_t id, uint32_t kind, uint32_t value, uint32_t size) {
    return XoAttr{id, kind << 30 | LINK_END, value, size};
  }
  uint32_t kind() const { return link >> 30; }
  uint32_t next() const {
    uint32_t n = link & LINK_END;
    return n == LINK_END ? NONE : n;
  }
  void setNext(uint32_t n) { link = (link & ~LINK_END) | (n == NONE ? LINK_END : n); }
  bool inlineValue() const { return kind() == XO_ATTR_VALUE && size <= 4 && !isStringLike(id); }
  uint32_t off() const { return value; }
  uint32_t number() const { return value; }
};
static_assert(sizeof(XoAttr) == 16, "attribute record");

// What a reader needs to know of a fragment, fixed when the fragment
// starts: kept where a consumer on another thread can read it.
struct LaneInfo {
  uint32_t root;    // the fragment's root element (0, the document, for fragment 0)
  uint32_t marker;  // its REC_FRAGMENT record in the parent's lane; NONE for fragment 0
  uint32_t parent;  // the fragment the root was started in; NONE for fragment 0
};

// An open element: its index, and its record, which stays where it is
// while the producer may still end it.
struct XoOpen {
  uint32_t index;
  XoNode *record;
};

// The producer's side of a fragment.
struct XoFragment {
  bool ended;
  // Fragments started inside this one (at any depth) that have not ended.
  uint32_t openInside;
  std::vector<XoOpen> stack;  // open elements of this fragment, innermost last
};

struct Stream;

class XoTree {
 public:
  XoTree();
  ~XoTree();
  XoTree(const XoTree &) = delete;
  XoTree &operator=(const XoTree &) = delete;
  // The same document in its present state, producer state included (not
  // of a tree a consumer reads while it is made).
  void copyFrom(const XoTree &other);

  uint32_t stamp() const { return stamp_; }
  bool started() const { return phase_ != NOT_STARTED; }
  bool ended() const { return phase_ == ENDED; }

  // Producer side; each answers an XO status.
  uint32_t startDocument();
  uint32_t endDocument();
  uint32_t startElement(uint32_t elementId, XONODEID_tag *out);
  uint32_t startFragment(uint32_t elementId, XONODEID_tag *out, uint32_t *fragmentId);
  uint32_t endElement();
  uint32_t endFragment(uint32_t fragmentId);
  uint32_t setActiveFragment(uint32_t fragmentId);
  uint32_t addValue(const XONODEID_tag *element, uint32_t attributeId, const void *data, uint32_t size);
  uint32_t addId(const XONODEID_tag *element, uint32_t attributeId, uint32_t id);
  uint32_t addIdRef(const XONODEID_tag *element, uint32_t attributeId, uint32_t id);
  uint32_t addCharacterData(uint8_t type, const XOSIZEDSTRINGtag *text);
  // Character data of ASCII bytes: their 8-bit form is the bytes themselves.
  uint32_t addAsciiData(uint8_t type, const uint8_t *text, uint32_t length);
  uint32_t queryBreak(uint16_t *flag);
  void setBreakSchedule(uint32_t first, uint32_t period);
  uint32_t queryCount() const { return queries_; }

  // The call trace: while on, every producer call adds one line.
  bool tracing() const { return tracing_; }
  void setTracing(bool on) {
    tracing_ = on;
    trace_.clear();
    refreshQuiet();
  }
  // Whether making fragment id active is answered OK at once, with no
  // line to trace: one load and one compare in the exported call.
  bool alreadyActive(uint32_t id) const { return quietActive_ && id == active_; }
  // Adds a line, with " = <status>" when the call failed.
  void trace(uint32_t status, const std::string &line);
  const std::string &traceText() const { return trace_; }

  // Consumer side.  Without a consumer thread (a tree built first and read
  // afterwards, or read between producer calls) the walks below answer from
  // everything made so far; a consumer on its own thread goes through
  // xo_stream.cpp instead.
  const XoNode &node(uint32_t index) const { return nodes_[index]; }
  XoNode &mutableNode(uint32_t index) { return nodes_[index]; }
  const Nodes &nodes() const { return nodes_; }
  const XoAttr &attr(uint32_t index) const { return attrs_[index]; }
  // The stored bytes of a value attribute (a must be the tree's own record).
  const void *valueData(const XoAttr &a) const {
    static const uint16_t kNone[1] = {0};
    if (a.inlineValue()) return &a.value;
    if (a.size == 0) return kNone;
    if (isStringLike(a.id)) return strings_.at(a.off());
    return values_.at(a.off());
  }
  // The fragment whose lane a record is in, from the record, or from its
  // chunk (where the record itself may have been let go).
  uint32_t laneOf(uint32_t index) const {
    uint16_t tag = nodes_[index].lane;
    return tag != LANE_FAR ? tag : chunkLane(index);
  }
  uint32_t chunkLane(uint32_t index) const { return nodes_.chunk(index >> NODE_SHIFT).lane; }
  const LaneInfo &laneInfo(uint32_t lane) const { return lanes_[lane]; }
  // The record after `index` in its lane, made so far; NONE when there is none.
  uint32_t nextRecord(uint32_t index) const { return nodes_.after(index); }
  // What a record in a run of children stands for: the child it is (a
  // fragment's marker stands for the fragment's root), or NONE for an end.
  uint32_t childAt(uint32_t record) const {
    const XoNode &n = nodes_[record];
    if (n.type == REC_FRAGMENT) return lanes_[n.a].root;
    return n.type == REC_END ? NONE : record;
  }
  uint32_t firstChild(uint32_t index) const {
    if ((nodes_[index].flags & NODE_CONTAINER) == 0) return NONE;
    uint32_t r = nextRecord(index);
    return r == NONE ? NONE : childAt(r);
  }
  uint32_t nextSibling(uint32_t index) const;
  uint32_t parentOf(uint32_t index) const { return nodes_[index].parent; }
  // Character data in its stored form (see narrowEncode).
  const uint8_t *narrowText(uint32_t off) const { return narrow_.at(off); }
  const uint16_t *wideText(uint32_t off) const { return wide_.at(off); }
  // The node's character data as 16-bit units, which stay where they are as
  // long as the tree (the 8-bit form is widened once, on first demand); null
  // for a node without character data.
  const uint16_t *units(uint32_t index, uint32_t *length) const;
  // The same into out, without keeping a widened copy.
  void copyUnits(uint32_t index, std::vector<uint16_t> &out) const;
  // The node index of a handle of this tree, or NONE (also for the records
  // that stand for no node).
  uint32_t indexOf(const XONODEID_tag *id) const;
  XONODEID_tag idOf(uint32_t index) const { return XONODEID_tag{index, stamp_}; }
  // The element that carries the given numeric ID, or NONE.
  uint32_t findId(uint32_t id) const;
  // The fragment whose root the node is, or NONE.
  uint32_t fragmentOf(uint32_t index) const {
    uint32_t lane = laneOf(index);
    return lane != 0 && lanes_[lane].root == index ? lane : NONE;
  }

  // The number of an ID given by name (xo_names.cpp): "id" and a decimal
  // number below 2^31 without leading zeros is that number, the form the
  // reading side writes; any other name gets a number of its own from 2^31 up.
  // NONE when the numbers are used up.
  uint32_t numberOfIdName(const uint16_t *name, uint32_t length);
  // The same for a name other than "id" and a number: out of line, so that
  // the names the reading side writes cost no string.
  [[gnu::noinline]] uint32_t numberOfOtherIdName(const uint16_t *name, uint32_t length);
  // The DOCTYPE a producer reported: name, public id, system id, "TRUE" or
  // "FALSE" for an internal subset.  Kept, not written.
  std::vector<std::u16string> doctype;

  // State of the reading side (cursor, registry binding), made and owned by
  // xo_read.cpp; released with the tree.
  std::shared_ptr<void> reader;

  // Streaming (xo_stream.cpp): the state shared with a consumer thread,
  // null when none was started.
  Stream *stream() const { return stream_; }
  // Producer side of streaming, each called by xo_stream.cpp.
  uint32_t startStream();
  // Makes everything produced so far visible to the consumer.
  void publish();
  // The fragments and lanes, for publishing.
  uint32_t fragmentCount() const { return static_cast<uint32_t>(fragments_.size()); }
  const XoFragment &fragment(uint32_t k) const { return fragments_[k]; }
  uint32_t laneEnd(uint32_t lane) const { return nodes_.laneEnd(lane); }
  // The records of a lane below this index have been published.
  uint32_t publishedEnd(uint32_t lane) const { return lane < published_.size() ? published_[lane] : 0; }
  // Lets go of what a consumer has gone past: records of the lane below
  // `below`, attributes and texts of elements below it.
  void releaseBelow(uint32_t lane, uint32_t below);
  void releaseLane(uint32_t lane);
  // Bytes the chunks hold now, and all they took so far.
  const ChunkBytes &chunkBytes() const { return bytes_; }

 private:
  // Whether a consumer may have read the record (streaming).
  bool published(uint32_t index) const;
  // The element a handle names, if the producer may still add to it.
  uint32_t element(const XONODEID_tag *id, uint32_t *index) const;
  // Inlined: an IDREF or a value is written for nearly every element.
  [[gnu::always_inline]] inline uint32_t addAttr(uint32_t element, const XoAttr &attr);
  // The attribute where the element has others or the attribute records
  // need a chunk first: out of line, so that an element's first attribute
  // costs no register saves for it.
  [[gnu::noinline]] uint32_t addAttrAt(uint32_t element, XoAttr attr);
  // The element where it does not fit the short path of startElement.
  [[gnu::noinline]] uint32_t startElementAt(uint32_t parent, uint32_t elementId, XONODEID_tag *out);
  // The end where the records need a chunk first, likewise.
  [[gnu::noinline]] uint32_t endElementWithChunk();
  // A record of the active lane; false when the indexes are used up.
  bool newNode(uint32_t parent, uint8_t type, uint8_t flags, uint32_t a, uint32_t b, uint32_t *index);
  // Character data that is not short 8-bit text with room left in the
  // shared chunk (or that needs a chunk first): out of line, so that the
  // common text of a document costs no register saves for it.
  [[gnu::noinline]] uint32_t addCharacterDataAt(uint32_t parent, uint8_t type, const XOSIZEDSTRINGtag *text);
  // ASCII character data that is not short with room left (or is empty).
  [[gnu::noinline]] uint32_t addAsciiDataAt(uint32_t parent, uint8_t type, const uint8_t *text, uint32_t length);
  // Character data kept as its 16-bit units.
  [[gnu::noinline]] uint32_t addUnits(uint32_t parent, uint8_t type, const XOSIZEDSTRINGtag *text);
  // The element new nodes go under in the active fragment (the document
  // when the main fragment has nothing open); false when the fragment is
  // ended.
  bool current(uint32_t *parent) const {
    const std::vector<XoOpen> &stack = fragments_[active_].stack;
    if (!stack.empty()) {
      *parent = stack.back().index;
      return true;
    }
    *parent = 0;
    return active_ == 0;
  }
  // Ends an element or fragment root: its end record in its lane.
  uint32_t closeNode(const XoOpen &node, uint32_t lane);
  // f on each store of attributes and texts.
  template <typename F>
  void eachStore(F f) {
    f(attrs_);
    f(values_);
    f(strings_);
    f(narrow_);
    f(wide_);
  }
  // The lanes of the text stores follow the active fragment.
  void activateLane(uint32_t lane);
  uint16_t laneTag_ = 0;  // laneTag of the active fragment
  uint32_t activePublished_ = 0;  // publishedEnd of the active fragment
  // A lane whose records changed since the last publish.
  void touch(uint32_t lane);

  uint32_t stamp_;
  // One test in each producer call: whether the document is open.
  enum Phase : uint8_t { NOT_STARTED, OPEN, ENDED };
  Phase phase_ = NOT_STARTED;
  uint32_t active_ = 0;
  // The document is started and not ended, and fragment active_ not ended:
  // making it active again is answered OK at once.
  bool activeLive_ = false;
  // activeLive_ with tracing off; set again wherever either changes.
  bool quietActive_ = false;
  void refreshQuiet() { quietActive_ = activeLive_ && !tracing_; }
  ChunkBytes bytes_;
  Nodes nodes_{&bytes_};
  LanedArray<XoAttr, 12> attrs_{&bytes_};
  LanedRuns<uint8_t> values_{&bytes_};
  LanedRuns<uint16_t> strings_{&bytes_};
  LanedRuns<uint8_t> narrow_{&bytes_};
  LanedRuns<uint16_t> wide_{&bytes_};
  StableTable<LaneInfo> lanes_;
  // Widened 8-bit forms handed out so far, by node.
  mutable std::unordered_map<uint32_t, std::vector<uint16_t>> widened_;
  std::vector<XoFragment> fragments_;
  std::unordered_map<uint32_t, uint32_t> ids_;
  std::unordered_map<std::u16string, uint32_t> idNames_;
  uint32_t nextNamedId_ = 0x80000000u;
  uint32_t queries_ = 0;
  uint32_t breakFirst_ = 0;
  uint32_t breakPeriod_ = 0;
  bool tracing_ = false;
  std::string trace_;
  // Streaming: the shared state, the records of each lane a consumer may
  // read (below them the producer adds no attributes), the lanes changed
  // since the last publish, and the chunk bytes taken when it was.
  Stream *stream_ = nullptr;
  std::vector<uint32_t> published_;
  std::vector<uint32_t> touched_;
  std::vector<uint8_t> isTouched_;
  // XOQueryBreak asks for a break once the chunks have taken this many
  // bytes (a batch since the last publish); never without a consumer.
  uint64_t breakAtTaken_ = UINT64_MAX;
};

}  // namespace xo
