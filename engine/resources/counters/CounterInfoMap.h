// The list numbering of a word-processing document.  The source defines
// counters by type and level, lays out their numbers in counter-format tags,
// groups them into list styles and puts their values into the text; this
// map turns that stream into tx.counter, tx.counter_format, tx.counter_style
// with its tx.counter_level children, and tx.insert_counter.
//
// A counter is complete once it is finished: its tx.counter is released
// then, and every tx.insert_counter that refers to it earlier is held back
// until then, because only then is its numbering style known.  Equal counter
// formats are written once and shared by reference.
#pragma once
#include <cstdint>

#include "engine/contexts/ElementTracker.h"
#include "util/ArrayList.h"
#include "util/DwordHashMap.h"
#include "util/FastHashMap.h"

class ContextStack;
class CounterInfo;
class ECounterType;
class HorizontalOffset;
class NodeReference;
class TxCounterStyle;
class XNode;
struct XNodeInfo;

typedef DwordHashMap<CounterInfo *> CounterLevelMap;

// Marks the node and everything below it complete, the children first.
void markNodeDone(XNode &node);

class CounterInfoMap {
 public:
  static constexpr int32_t MAX_COUNTER_LEVEL = 64;
  static constexpr uint32_t NO_TAG = 0xFFFFFFFFu;
  static constexpr int32_t TYPE_COUNT = 8;

  explicit CounterInfoMap(ContextStack &stack);
  // Frees what the map owns; finishes nothing.
  virtual ~CounterInfoMap();
  // End of the document, before the stack releases its unique nodes:
  // finishes every counter and frees the counters and the kept formats.
  void close();

  // The forms taking a code map it with CounterInfo::counterTypeFromSO.
  CounterInfo *getCounterInfo(uint32_t code, uint16_t level);
  CounterInfo *getCounterInfo(const ECounterType &type, uint16_t level);
  // Null when no tx.counter_table opens in the current context.
  CounterInfo *createCounterInfo(uint32_t code, uint16_t level);
  CounterInfo *createCounterInfo(const ECounterType &type, uint16_t level);
  void finishCounter(CounterInfo &counter);
  void insertCounter(uint32_t code, uint16_t level);
  void insertCounter(const ECounterType &type, uint16_t level);

  NodeReference *getCounterStyle(uint32_t code);
  // Builds a style from the type's counters when it has none yet.
  NodeReference *getCounterStyle(const ECounterType &type);
  void setCounterStyle(uint32_t code, NodeReference *style);
  void setCounterStyle(const ECounterType &type, NodeReference *style);
  void resetCounterStyle(const ECounterType &type);

  // While a style is being defined every new counter is filed in it.
  TxCounterStyle *startCounterStyle();
  TxCounterStyle *finishCounterStyle();
  TxCounterStyle *finishCounterStyle(TxCounterStyle &style, CounterLevelMap &levels);

  void beginCounterFormat(uint32_t tagId) { openFormatTag_ = tagId; }
  void endCounterFormat();
  bool inCounterFormat() const { return openFormatTag_ != NO_TAG; }
  // Indents given inside the open counter-format tag (copies are kept).
  void setCounterFormatLeftIndent(const HorizontalOffset &indent);
  void setCounterFormatRightIndent(const HorizontalOffset &indent);
  void setCounterFormatFirstIndent(const HorizontalOffset &indent);
  HorizontalOffset *getCounterLeftIndentByTag(uint32_t tagId) const { return leftIndents_.get(tagId); }
  HorizontalOffset *getCounterRightIndentByTag(uint32_t tagId) const { return rightIndents_.get(tagId); }
  HorizontalOffset *getCounterFirstIndentByTag(uint32_t tagId) const { return firstIndents_.get(tagId); }

  // The level map of the style being defined, else the type's own.
  CounterLevelMap &getCounterMapByType(const ECounterType &type);
  // Takes every tx.insert_counter at or below the node off the held-back list.
  void removeSuspendInsertCounters(XNode *node);

  // How many tx.insert_counter nodes are held back now.
  int32_t getSuspendedInsertCount() const { return suspendedInserts_.size(); }

 private:
  struct StyleInfo;

  CounterInfoMap(const CounterInfoMap &) = delete;
  CounterInfoMap &operator=(const CounterInfoMap &) = delete;

  // A new node of the element appended to the open table; null when the
  // current context has no such table.
  XNode *appendToTable(const XNodeInfo &table, const XNodeInfo &element);
  void completeInsertCounters(CounterInfo &counter);
  void writeCounterFormat(CounterInfo &counter, XNode &format);
  void shareCounterFormat(CounterInfo &counter, XNode &format);
  void finishAll(CounterLevelMap &levels);
  static void fileIndent(DwordHashMap<HorizontalOffset *> &indents, uint32_t tagId, const HorizontalOffset &indent);

  ContextStack *stack_;
  StyleInfo *definedStyle_ = nullptr;
  DwordHashMap<HorizontalOffset *> leftIndents_;
  DwordHashMap<HorizontalOffset *> rightIndents_;
  DwordHashMap<HorizontalOffset *> firstIndents_;
  DwordHashMap<XNode *> formatNodes_;
  uint32_t openFormatTag_ = NO_TAG;
  CounterLevelMap *counterMaps_[TYPE_COUNT];
  NodeReference *currentStyles_[TYPE_COUNT];
  FastHashMap<NodeReference *, StyleInfo *> styles_;
  UniqueNodeMap *sharedFormats_;
  ArrayList<CounterInfo *> counters_;
  ArrayList<XNode *> suspendedInserts_;
};
