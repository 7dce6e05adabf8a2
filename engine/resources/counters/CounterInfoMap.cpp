#include "engine/resources/counters/CounterInfoMap.h"

#include "engine/contexts/ContextStack.h"
#include "engine/resources/counters/CounterInfo.h"
#include "engine/state/AttributeFactory.h"
#include "types/Enumerations.h"
#include "types/Offsets.h"
#include "util/Exception.h"
#include "vocabulary/text/TextElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

namespace {
const int32_t MAP_SIZE = 128;

uint32_t typeIndex(const ECounterType &type) { return type.getValue(); }

// Walks a level map's counters; the map may change under the walk.
template <class F>
void forEachCounter(const CounterLevelMap &levels, F f) {
  uint32_t n = levels.count();
  CounterInfo **counters = levels.values();
  try {
    for (uint32_t i = 0; i < n; ++i) f(*counters[i]);
  } catch (...) {
    delete[] counters;
    throw;
  }
  delete[] counters;
}

// Hands out the keys and values of a map and empties it, leaving the caller
// to dispose of them.
template <class Map, class F>
void drain(Map &map, F f) {
  uint32_t n = map.count();
  auto *values = map.values();
  map.clear();
  for (uint32_t i = 0; i < n; ++i) f(values[i]);
  delete[] values;
}
}  // namespace

struct CounterInfoMap::StyleInfo {
  explicit StyleInfo(TxCounterStyle &style) : node(&style), levels(MAP_SIZE) {}
  TxCounterStyle *node;
  CounterLevelMap levels;
};

void markNodeDone(XNode &node) {
  for (int32_t i = 0; i < node.getChildCount(); ++i) {
    XNode *child = node.getChildNode(i);
    if (child != nullptr) markNodeDone(*child);
  }
  node.attributesDone();
  node.allChildrenAttached();
}

CounterInfoMap::CounterInfoMap(ContextStack &stack)
    : stack_(&stack),
      leftIndents_(MAP_SIZE),
      rightIndents_(MAP_SIZE),
      firstIndents_(MAP_SIZE),
      formatNodes_(MAP_SIZE),
      styles_(FastHashMap<NodeReference *, StyleInfo *>::ClassHashCodeProc,
              FastHashMap<NodeReference *, StyleInfo *>::ClassEqualsProc, MAP_SIZE),
      sharedFormats_(stack.getUniqueNodeMap(TxCounterFormat::NODE_INFO)) {
  for (int32_t i = 0; i < TYPE_COUNT; ++i) {
    counterMaps_[i] = nullptr;
    currentStyles_[i] = nullptr;
  }
}

XNode *CounterInfoMap::appendToTable(const XNodeInfo &table, const XNodeInfo &element) {
  XNode *parent = stack_->openNode(table);
  if (parent == nullptr) return nullptr;
  XNode *node = stack_->createXNode(element, XTree::ALLOCATE_NODE_ID);
  if (node == nullptr) return nullptr;
  try {
    parent->appendChild(*node);
  } catch (...) {
    delete node;
    throw;
  }
  return node;
}

CounterInfoMap::~CounterInfoMap() {
  drain(leftIndents_, [](HorizontalOffset *h) { delete h; });
  drain(rightIndents_, [](HorizontalOffset *h) { delete h; });
  drain(firstIndents_, [](HorizontalOffset *h) { delete h; });
  drain(styles_, [](StyleInfo *s) { delete s; });
  for (int32_t i = 0; i < TYPE_COUNT; ++i) delete counterMaps_[i];
  for (int32_t i = 0; i < counters_.size(); ++i) delete counters_.get(i);
  // Left here only when the document never completed: the format nodes the
  // tree does not hold are freed, the ones it holds it frees itself.
  drain(formatNodes_, [](XNode *node) {
    if (!node->isNodeAttached()) delete node;
  });
}

// ------------------------------------------------------------- counters

CounterLevelMap &CounterInfoMap::getCounterMapByType(const ECounterType &type) {
  if (definedStyle_ != nullptr) return definedStyle_->levels;
  CounterLevelMap *&levels = counterMaps_[typeIndex(type)];
  if (levels == nullptr) levels = new CounterLevelMap(MAP_SIZE);
  return *levels;
}

CounterInfo *CounterInfoMap::getCounterInfo(uint32_t code, uint16_t level) {
  return getCounterInfo(CounterInfo::counterTypeFromSO(code), level);
}

CounterInfo *CounterInfoMap::getCounterInfo(const ECounterType &type, uint16_t level) {
  return getCounterMapByType(type).get(level);
}

CounterInfo *CounterInfoMap::createCounterInfo(uint32_t code, uint16_t level) {
  return createCounterInfo(CounterInfo::counterTypeFromSO(code), level);
}

CounterInfo *CounterInfoMap::createCounterInfo(const ECounterType &type, uint16_t level) {
  resetCounterStyle(type);
  if (definedStyle_ != nullptr && !definedStyle_->node->isTypeSet()) definedStyle_->node->setType(type);
  CounterLevelMap &levels = getCounterMapByType(type);
  CounterInfo *previous = levels.get(level);
  if (previous != nullptr) finishCounter(*previous);

  TxCounter *node = static_cast<TxCounter *>(appendToTable(TxCounterTable::NODE_INFO, TxCounter::NODE_INFO));
  if (node == nullptr) return nullptr;
  node->setType(type);
  CounterInfo *counter = new CounterInfo(type, level, *node);
  counters_.add(counter);
  levels.put(level, counter);
  return counter;
}

void CounterInfoMap::finishCounter(CounterInfo &counter) {
  if (counter.isDone()) return;
  TxCounter &node = counter.getCounterNode();
  if (!node.areAttributesDone()) {
    if (counter.getStart() != 1) node.setStart(counter.getStart());
    if (counter.getIncrement() != 1) node.setIncrement(counter.getIncrement());
  }
  completeInsertCounters(counter);
  XNode *format = formatNodes_.get(counter.getCounterFormatTagId());
  if (format != nullptr) {
    writeCounterFormat(counter, *format);
    shareCounterFormat(counter, *format);
  }
  counter.done();
}

void CounterInfoMap::completeInsertCounters(CounterInfo &counter) {
  for (int32_t i = suspendedInserts_.size() - 1; i >= 0; --i) {
    TxInsertCounter *insert = static_cast<TxInsertCounter *>(suspendedInserts_.get(i));
    NodeReference *target = insert->getCounter();
    if (target == nullptr || !target->equals(*counter.getNodeReference())) continue;
    suspendedInserts_.remove(i);
    insert->setNumberingStyle(counter.getNumberingStyle());
    insert->attributesDone();
    insert->allChildrenAttached();
  }
}

void CounterInfoMap::writeCounterFormat(CounterInfo &counter, XNode &node) {
  TxCounterFormat &format = static_cast<TxCounterFormat &>(node);
  const ENumberingStyle &style = counter.getNumberingStyle();
  format.setOrdered(&style != &ENumberingStyle::NONE && &style != &ENumberingStyle::BULLET &&
                            &style != &ENumberingStyle::CHICAGO_MANUAL
                        ? 1
                        : 0);
  const uint32_t tag = counter.getCounterFormatTagId();
  const HorizontalOffset *left = counter.getLeftIndent();
  if (left == nullptr) left = leftIndents_.get(tag);
  if (left != nullptr) format.setLeftIndent(*left);
  if (const HorizontalOffset *right = rightIndents_.get(tag)) format.setRightIndent(*right);
  if (const HorizontalOffset *first = firstIndents_.get(tag)) format.setFirstLineIndent(*first);
  if (counter.getFrequency() > 1) format.setFrequency(counter.getFrequency());
  if (counter.getMinGapTwips() > 0) {
    format.setMinGap(AttributeFactory::getPhysicalLength(counter.getMinGapTwips()));
  }
  if (counter.getMinWidthTwips() > 0) {
    format.setMinWidth(AttributeFactory::getPhysicalLength(counter.getMinWidthTwips()));
  }
}

void CounterInfoMap::shareCounterFormat(CounterInfo &counter, XNode &format) {
  XNode *copy = format.clone();
  NodeReference *equal = sharedFormats_ != nullptr ? sharedFormats_->get(copy) : nullptr;
  if (equal != nullptr) {
    counter.setFormatReference(equal);
    delete copy;
    return;
  }
  // Without a table the copy could never be written, and a reference to it
  // would point at nothing in the output.
  XNode *table = stack_->openNode(TxCounterFormatTable::NODE_INFO);
  if (table == nullptr) {
    delete copy;
    return;
  }
  NodeReference *reference = copy->getNodeReference();
  try {
    table->appendChild(*copy);
  } catch (...) {
    delete copy;
    throw;
  }
  counter.setFormatReference(reference);
  if (sharedFormats_ == nullptr) {
    markNodeDone(*copy);
    return;
  }
  XNode *key = copy->clone();
  markNodeDone(*copy);
  sharedFormats_->put(key, reference);
}

void CounterInfoMap::finishAll(CounterLevelMap &levels) {
  forEachCounter(levels, [this](CounterInfo &c) { finishCounter(c); });
}

void CounterInfoMap::insertCounter(uint32_t code, uint16_t level) {
  insertCounter(CounterInfo::counterTypeFromSO(code), level);
}

void CounterInfoMap::insertCounter(const ECounterType &type, uint16_t level) {
  CounterInfo *counter = getCounterMapByType(type).get(level);
  if (counter == nullptr) counter = createCounterInfo(type, level);
  if (counter == nullptr) return;
  TxInsertCounter *insert = static_cast<TxInsertCounter *>(stack_->createNode(TxInsertCounter::NODE_INFO));
  if (insert == nullptr) return;
  insert->setCounter(*counter->getNodeReference());
  insert->setNumberingStyle(counter->getNumberingStyle());
  if (counter->isDone()) {
    stack_->releaseNode(TxInsertCounter::NODE_INFO);
    return;
  }
  suspendedInserts_.add(insert);
  stack_->suspendNode(TxInsertCounter::NODE_INFO);
}

void CounterInfoMap::removeSuspendInsertCounters(XNode *node) {
  if (node == nullptr) return;
  if (&node->getNodeInfo() == &TxInsertCounter::NODE_INFO) {
    for (int32_t i = suspendedInserts_.size() - 1; i >= 0; --i) {
      if (suspendedInserts_.get(i) == node) suspendedInserts_.remove(i);
    }
    return;
  }
  for (int32_t i = 0; i < node->getChildCount(); ++i) removeSuspendInsertCounters(node->getChildNode(i));
}

// ------------------------------------------------------- counter formats

void CounterInfoMap::fileIndent(DwordHashMap<HorizontalOffset *> &indents, uint32_t tagId,
                                const HorizontalOffset &indent) {
  HorizontalOffset *copy = new HorizontalOffset(indent);
  delete indents.put(tagId, copy);
}

void CounterInfoMap::setCounterFormatLeftIndent(const HorizontalOffset &indent) {
  fileIndent(leftIndents_, openFormatTag_, indent);
}

void CounterInfoMap::setCounterFormatRightIndent(const HorizontalOffset &indent) {
  fileIndent(rightIndents_, openFormatTag_, indent);
}

void CounterInfoMap::setCounterFormatFirstIndent(const HorizontalOffset &indent) {
  fileIndent(firstIndents_, openFormatTag_, indent);
}

void CounterInfoMap::endCounterFormat() {
  XNode *node = stack_->openNode(TxCounterFormat::NODE_INFO);
  if (node == nullptr) {
    openFormatTag_ = NO_TAG;
    return;
  }
  node->getNodeReference();
  XNode *replaced = formatNodes_.put(openFormatTag_, node);
  if (replaced != nullptr && replaced != node) {
    if (!replaced->isNodeAttached()) {
      removeSuspendInsertCounters(replaced);
      delete replaced;
    } else if (!replaced->isProducerReleased()) {
      replaced->producerRelease();
    }
  }
  stack_->suspendNode(TxCounterFormat::NODE_INFO);
  openFormatTag_ = NO_TAG;
}

// -------------------------------------------------------- counter styles

NodeReference *CounterInfoMap::getCounterStyle(uint32_t code) {
  return getCounterStyle(CounterInfo::counterTypeFromSO(code));
}

NodeReference *CounterInfoMap::getCounterStyle(const ECounterType &type) {
  NodeReference *current = currentStyles_[typeIndex(type)];
  if (current != nullptr) return current;
  CounterLevelMap &levels = getCounterMapByType(type);
  if (levels.count() == 0) return nullptr;
  TxCounterStyle *style =
      static_cast<TxCounterStyle *>(appendToTable(TxCounterStyleTable::NODE_INFO, TxCounterStyle::NODE_INFO));
  if (style == nullptr) return nullptr;
  style->setType(type);
  finishCounterStyle(*style, levels);
  NodeReference *reference = style->getNodeReference();
  style->producerRelease();
  return reference;
}

void CounterInfoMap::setCounterStyle(uint32_t code, NodeReference *style) {
  setCounterStyle(CounterInfo::counterTypeFromSO(code), style);
}

void CounterInfoMap::setCounterStyle(const ECounterType &type, NodeReference *style) {
  currentStyles_[typeIndex(type)] = style;
  CounterLevelMap &levels = getCounterMapByType(type);
  StyleInfo *info = style != nullptr ? styles_.get(style) : nullptr;
  CounterLevelMap *source = info != nullptr ? &info->levels : nullptr;
  if (source == &levels) return;
  if (levels.count() > 0) {
    finishAll(levels);
    levels.clear();
  }
  if (source == nullptr) return;
  uint32_t n = source->count();
  uint32_t *keys = source->keys();
  CounterInfo **counters = source->values();
  for (uint32_t i = 0; i < n; ++i) levels.put(keys[i], counters[i]);
  delete[] keys;
  delete[] counters;
}

void CounterInfoMap::resetCounterStyle(const ECounterType &type) { currentStyles_[typeIndex(type)] = nullptr; }

TxCounterStyle *CounterInfoMap::startCounterStyle() {
  if (definedStyle_ != nullptr) throw QelErrException(15, "counter_style is already started");
  TxCounterStyle *style =
      static_cast<TxCounterStyle *>(appendToTable(TxCounterStyleTable::NODE_INFO, TxCounterStyle::NODE_INFO));
  if (style == nullptr) return nullptr;
  StyleInfo *info = new StyleInfo(*style);
  definedStyle_ = info;
  styles_.put(style->getNodeReference(), info);
  return style;
}

TxCounterStyle *CounterInfoMap::finishCounterStyle() {
  if (definedStyle_ == nullptr) return nullptr;
  StyleInfo *info = definedStyle_;
  TxCounterStyle *style = finishCounterStyle(*info->node, info->levels);
  definedStyle_ = nullptr;
  return style;
}

TxCounterStyle *CounterInfoMap::finishCounterStyle(TxCounterStyle &style, CounterLevelMap &levels) {
  if (levels.count() == 0) return &style;
  CounterInfo *slots[MAX_COUNTER_LEVEL + 1] = {};
  int32_t highest = -1;
  forEachCounter(levels, [&](CounterInfo &c) {
    int32_t slot = c.getLevel() < MAX_COUNTER_LEVEL ? c.getLevel() : MAX_COUNTER_LEVEL;
    slots[slot] = &c;
    if (slot > highest) highest = slot;
  });
  CounterInfo *filler = nullptr;
  for (int32_t s = 0; s <= highest && filler == nullptr; ++s) filler = slots[s];

  for (int32_t s = 0; s <= highest; ++s) {
    CounterInfo &counter = slots[s] != nullptr ? *slots[s] : *filler;
    TxCounterLevel *level = static_cast<TxCounterLevel *>(stack_->createNode(TxCounterLevel::NODE_INFO));
    if (level == nullptr) continue;
    level->setCounter(*counter.getNodeReference());
    if (counter.getFormatReference() != nullptr) level->setFormat(*counter.getFormatReference());
    style.appendChild(*level);
    stack_->releaseNode(TxCounterLevel::NODE_INFO);
  }
  const ECounterType &type = filler->getType();
  if (&levels == counterMaps_[typeIndex(type)]) {
    // Written from the type's own counters, the style stands for them: they
    // stay in force, so that a later restart or value still finds them.
    currentStyles_[typeIndex(type)] = style.getNodeReference();
  } else {
    setCounterStyle(type, style.getNodeReference());
  }
  style.attributesDone();
  style.allChildrenAttached();
  return &style;
}

// ------------------------------------------------------------- closing

void CounterInfoMap::close() {
  for (int32_t i = 0; i < TYPE_COUNT; ++i) {
    CounterLevelMap *levels = counterMaps_[i];
    if (levels == nullptr) continue;
    finishAll(*levels);
    delete levels;
    counterMaps_[i] = nullptr;
  }
  for (int32_t i = 0; i < counters_.size(); ++i) delete counters_.get(i);
  counters_.clear();
  if (sharedFormats_ != nullptr && sharedFormats_->count() > 0) {
    uint32_t n = sharedFormats_->count();
    XNode **keys = sharedFormats_->keys();
    sharedFormats_->clear();
    for (uint32_t i = 0; i < n; ++i) delete keys[i];
    delete[] keys;
    sharedFormats_ = nullptr;
  }
  // A format node that went into the tree belongs to it: it is given up
  // there, not deleted behind the tree's back.
  drain(formatNodes_, [this](XNode *node) {
    if (!node->isNodeAttached()) {
      removeSuspendInsertCounters(node);
      delete node;
    } else if (!node->isProducerReleased()) {
      node->producerRelease();
    }
  });
}
