// The engine's context stack: the factory of the engine's context types and
// the per-document services the translation routines share (section names
// and node ids, the axis directions of drawings, objects kept for
// vector-save tags, the queue of embedded objects, the paragraph content
// parked until the next paragraph).
#pragma once
#include <atomic>
#include <cstdint>

#include "engine/contexts/ContextStack.h"
#include "platform/ut.h"
#include "types/Lengths.h"
#include "util/ArrayList.h"
#include "util/DataBuffer.h"
#include "util/DwordHashMap.h"
#include "util/IndexedList.h"
#include "util/WString.h"

class ChunkerStateTracker;
class QuorChunker;
struct SOTILEINFOtag;

// Frees a formatting state made by the stack that owns the context.
using StateTrackerDeleter = void (*)(ChunkerStateTracker *);

// One embedded object queued for extraction or conversion.
struct EMBEDDINGINFOtag {
  uint32_t locatorId;
  uint32_t kind;  // the low 16 bits count
  uint32_t displayFlags;
  XNode *node;  // under which locators are recorded; may be null
  uint32_t release;  // non-zero: the node is released once processed
  uint32_t width;    // displayed, in pixels
  uint32_t height;
  uint32_t cropLeft;  // percentages
  uint32_t cropTop;
  uint32_t cropRight;
  uint32_t cropBottom;
  uint32_t horizontalResolution;  // pixels per inch
  uint32_t verticalResolution;
};

class ChunkerContextStack : public ContextStack {
 public:
  static constexpr uint32_t NO_VECTOR_SAVE_TAG = 0xFFFFFFFFu;

  // The chunker becomes the tree's hook data.
  ChunkerContextStack(QuorChunker &chunker, XTree &tree);
  ~ChunkerContextStack() override;

  // Runs once: the nodes kept for registered subdocument texts, drawn texts,
  // counter formats and saved objects are settled, then the unique nodes.
  void done() override;
  // Null for a type without a context class.
  Context *createContext(uint32_t type, uint32_t id, Context *parent) override;
  // The formatting state in force changes with the current context.
  void currentContextChanged() override;

  // The formatting state of the current context, kept until the current
  // context changes; null while there is none or the stack makes none.
  // Asked several times a paragraph, so the kept answer costs no call.
  ChunkerStateTracker *getChunkerStateTracker() {
    return currentTracker_ != nullptr ? currentTracker_ : findChunkerStateTracker();
  }
  // openNode(element) and, when that gives a node, releaseNode(element): the
  // tracker is looked up once while the chain stays as it was (making the
  // node runs hooks, which may change it).  False when there was no node.
  bool openAndReleaseNode(const XNodeInfo &element) {
    ELEMENTTRACKERtag *tracker = findTracker(element);
    if (tracker == nullptr) return false;
    const uint64_t stamp = getLookupStamp();
    if (getOrCreateNode(*tracker) == nullptr) return false;
    if (stamp == getLookupStamp()) {
      releaseNode(*tracker);
    } else {
      releaseNode(element);
    }
    return true;
  }
  // A new formatting state for a context: a copy of from when given, else a
  // fresh one; deleter is set to what frees it.  This stack makes none (its
  // contexts are then without state); the engine's stack makes them.
  virtual ChunkerStateTracker *createStateTracker(const ChunkerStateTracker *from, StateTrackerDeleter &deleter);
  // The formatting state that keeps the parts of the open chart section for
  // its graph: the chart section context's, whatever context is current
  // (one above it may have a state of its own, which goes with it); null
  // outside a chart section.
  ChunkerStateTracker *getChartStateTracker() const;

  QuorChunker &getChunker() const { return *chunker_; }
  // A character style is edited inside a data format: the chunker's number
  // formats start a new text run.  This stack has none to tell.
  virtual void onEditCharStyleInDataFormat() {}
  uint32_t isRowMajorSpreadsheet() const;
  bool isDone() const { return finished_ != 0; }

  // Sections.
  void setSectionName(const DataBuffer<uint16_t> &name, uint32_t charset);
  void clearSectionName();
  const WString &getSectionName() const { return sectionName_; }
  // The name kept for a section index, or null.
  const WString *getSectionName(int32_t index) const;
  uint32_t getSectionNameCharset() const { return sectionNameCharset_; }
  void setSectionIndex(int32_t index) { sectionIndex_ = index; }
  int32_t getSectionIndex() const { return sectionIndex_; }
  // Reserves node ids for every section up to index, in section order.
  uint32_t getSectionNodeId(int32_t index);

  // Drawings: the directions of the source's axes.
  bool getYIsUp() const { return yIsUp_ != 0; }
  bool getXIsLeft() const { return xIsLeft_ != 0; }
  void setYIsUp(bool on) { yIsUp_ = on ? 1 : 0; }
  void setXIsLeft(bool on) { xIsLeft_ = on ? 1 : 0; }
  uint32_t clockwiseAngles() const { return getXIsLeft() == getYIsUp() ? 1 : 0; }
  // Groups and symbols begun past the deepest nesting a drawing is given,
  // not opened (their content draws into the one they lie in) and so ended
  // without finishing a context; a section starts with none.
  uint32_t &flatGroups() { return flatGroups_; }
  uint32_t &flatSymbols() { return flatSymbols_; }
  // An angle in tenths of a degree, in degrees, mirrored when the axes run
  // clockwise.
  Angle createNormalizedAngle(int32_t tenths) const;

  // Vector-save tags.
  uint32_t getVectorSaveTagId() const;
  NodeReference *getVectorSaveTagObject(uint32_t id) const;
  void setVectorSaveTagObject(NodeReference &reference);
  // A copy of the tile information of the current vector-save tag; nothing
  // outside one.
  void setVectorSaveTagTileInfo(const SOTILEINFOtag &info);
  const SOTILEINFOtag *getVectorSaveTagTileInfo(uint32_t id) const;

  // target := source mapped from the charset to Unicode, control characters
  // then given way to the unmappable-character setting; Unicode text stays
  // as it is.  A failed mapping throws, leaving the unmapped copy in target.
  void convertToUnicode(const WString &source, uint32_t charset, WString &target) const;
  static void mapToUnicode(const WString &source, uint32_t charset, WString &target, uint16_t unmappable);
  // Maps units in place the same way.
  static void mapToUnicode(uint16_t *units, uint32_t count, uint32_t charset, uint16_t unmappable) {
    mapToUnicodeTellingAscii(units, count, charset, unmappable);
  }
  // The same; true when every mapped unit is known to be ASCII (false tells
  // nothing), so that a caller need not look for other units again.
  static bool mapToUnicodeTellingAscii(uint16_t *units, uint32_t count, uint32_t charset, uint16_t unmappable);
  // Whether the charset is Unicode or known to map every unit below 0x80 to
  // itself (false tells nothing): text of units in 0x20..0x7F needs no
  // mapping at all then.  Inline: every text of bytes asks it.
  static bool keepsAscii(uint32_t charset) { return charset == UT_CHARSET_UNICODE || knownToKeepAscii(charset); }
  // The last charset asked about and whether it maps every unit below 0x80
  // to itself: (charset << 32) | ASCII_KNOWN, plus ASCII_KEPT when it does.
  // One word, so that threads converting at once each read a consistent
  // answer; a thread that finds another charset there simply asks again.
  static constexpr uint64_t ASCII_KNOWN = 1;
  static constexpr uint64_t ASCII_KEPT = 2;
  static std::atomic<uint64_t> lastAsciiAnswer;
  // Whether the charset is known to keep ASCII; false also when it is not
  // known yet.
  static bool knownToKeepAscii(uint32_t charset) {
    const uint64_t last = lastAsciiAnswer.load(std::memory_order_relaxed);
    return last == ((static_cast<uint64_t>(charset) << 32) | ASCII_KNOWN | ASCII_KEPT);
  }
  // What stands for characters of code 0x1F or less in mapped text.
  void setUnmappableChar(uint16_t unit) { unmappableChar_ = unit; }
  uint16_t getUnmappableChar() const { return unmappableChar_; }

  // Embedded objects, first in, first out.
  void pushEmbedding(const EMBEDDINGINFOtag &info);
  // 1 with the oldest record copied into info, 0 (info untouched) when empty;
  // its node is null when the node was freed or released since.
  uint32_t popEmbedding(EMBEDDINGINFOtag &info);

  ArrayList<XNode *> &getParagraphContent() { return paragraphContent_; }
  void addParagraphContent(XNode &node) { paragraphContent_.add(&node); }

  // Whether a page style or print settings node is open and would be
  // referred to by the paragraph or run being made: only inside a
  // word-processing document and outside a generated field.  Asked twice a
  // paragraph; the context questions and the trackers are kept until a
  // search could answer otherwise, the open nodes are read every time.
  bool hasOpenPageProperties() {
    if (pageTrackers_.stamp != getLookupStamp()) findPageTrackers();
    return *pageTrackers_.pageStyle != nullptr || *pageTrackers_.printSettings != nullptr;
  }

 private:
  // Where a missing tracker's open node is read: never set.
  static constexpr XNode *NO_OPEN_NODE = nullptr;
  struct PageTrackers {
    // Below every stamp of the stack, so that the first ask looks.
    uint64_t stamp = 0;
    // The trackers' open-node slots, so that the ask needs no test of
    // whether there is a tracker.
    XNode *const *pageStyle = &NO_OPEN_NODE;
    XNode *const *printSettings = &NO_OPEN_NODE;
  };
  static XNode *const *openNodeSlot(const ELEMENTTRACKERtag *tracker) {
    return tracker != nullptr ? &tracker->openNode : &NO_OPEN_NODE;
  }
  void findPageTrackers();
  // getChunkerStateTracker once the kept answer is gone.
  ChunkerStateTracker *findChunkerStateTracker();

  PageTrackers pageTrackers_;
  uint32_t flatGroups_ = 0;
  uint32_t flatSymbols_ = 0;
  QuorChunker *chunker_;
  uint32_t finished_ = 0;
  ChunkerStateTracker *currentTracker_ = nullptr;
  ArrayList<uint32_t> sectionNodeIds_;
  WString sectionName_;
  uint32_t sectionNameCharset_ = 0;
  int32_t sectionIndex_ = 0;
  IndexedList<WString *> sectionNames_;
  uint32_t yIsUp_ = 0;
  uint32_t xIsLeft_ = 0;
  DwordHashMap<NodeReference *> vectorSaveTagObjects_;
  ArrayList<NodeReference *> savedObjectReferences_;
  DwordHashMap<SOTILEINFOtag *> vectorSaveTagTileInfos_;
  ArrayList<SOTILEINFOtag *> tileInfoCopies_;
  uint16_t unmappableChar_ = '*';
  ArrayList<XNode *> paragraphContent_;
  // A queued object's node is held through a watch: a text or section that
  // is thrown away before the read ends may free it with its content.
  struct QueuedEmbedding {
    EMBEDDINGINFOtag info;
    NodeReference *watch;
  };
  ArrayList<QueuedEmbedding *> embeddings_;
};
