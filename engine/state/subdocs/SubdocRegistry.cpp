#include "engine/state/subdocs/SubdocRegistry.h"

#include <initializer_list>

#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/Context.h"
#include "engine/contexts/ContextStack.h"
#include "engine/state/AttributeFactory.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"

namespace {

const int32_t MAP_BUCKETS = 128;

SubdocRegistrySlotPosition positionOf(const SOPAGEPOSITIONtag &record, bool horizontal, bool vertical) {
  SubdocRegistrySlotPosition position;
  position.horizontalOrigin = horizontal ? AttributeFactory::createHorizontalOrigin(record) : nullptr;
  if (position.horizontalOrigin != nullptr) position.horizontalOffset = AttributeFactory::createHorizontalOffset(record);
  position.verticalOrigin = vertical ? AttributeFactory::createVerticalOrigin(record) : nullptr;
  if (position.verticalOrigin != nullptr) position.verticalOffset = AttributeFactory::createVerticalOffset(record);
  return position;
}

template <typename T>
T **takeAll(DwordHashMap<T *> &map, uint32_t &count) {
  count = map.count();
  T **values = map.values();
  map.clear();
  return values;
}

// The node a waiting entry keeps, or null once it has gone.
XNode *nodeOf(const NodeReference *watch) { return watch != nullptr ? watch->getNode() : nullptr; }

// Takes a waiting entry out: its node, or null once it has gone.
XNode *takeWaiting(NodeReferenceSlot *entry) {
  XNode *node = entry != nullptr ? nodeOf(entry->get()) : nullptr;
  delete entry;
  return node;
}

// Parks the node under the id, through a watch that the map holds; answers
// the node parked there before, or null.
XNode *park(DwordHashMap<NodeReferenceSlot *> &map, uint32_t id, XNode &node) {
  return takeWaiting(map.put(id, new NodeReferenceSlot(&node.makeNodeWatch())));
}

void dropWaiting(DwordHashMap<NodeReferenceSlot *> &map) {
  uint32_t count = 0;
  NodeReferenceSlot **entries = takeAll(map, count);
  for (uint32_t i = 0; i < count; ++i) delete entries[i];
  delete[] entries;
}

}  // namespace

SubdocRegistry::SubdocRegistry(SubdocServices &services)
    : services_(services),
      slots_(MAP_BUCKETS),
      waitingTexts_(MAP_BUCKETS),
      waitingContainers_(MAP_BUCKETS),
      waitingNoteRefs_(MAP_BUCKETS),
      waitingNoteTexts_(MAP_BUCKETS) {}

SubdocRegistry::~SubdocRegistry() {
  uint32_t count = 0;
  SubdocRegistrySlotInfo **slots = takeAll(slots_, count);
  for (uint32_t i = 0; i < count; ++i) delete slots[i];
  delete[] slots;
  // Texts that never met their container or reference are in no tree, so
  // nothing else would free them.
  for (DwordHashMap<TxS *> *parked : {&waitingTexts_, &waitingNoteTexts_}) {
    TxS **texts = takeAll(*parked, count);
    for (uint32_t i = 0; i < count; ++i) discardText(texts[i]);
    delete[] texts;
  }
  dropWaiting(waitingContainers_);
  dropWaiting(waitingNoteRefs_);
}

void SubdocRegistry::registerSlot(uint32_t slotId, uint32_t slotFlags, const Margin &margin,
                                  const SOPAGEPOSITIONtag &first, const SOPAGEPOSITIONtag &second,
                                  uint32_t positionFlags) {
  disableSlot(slotId);
  if ((slotFlags & (SLOT_HEADER | SLOT_OTHER)) != 0 && (positionFlags & POSITION_HEADER_NO_SECOND_VERTICAL) != 0) {
    positionFlags |= POSITION_NO_SECOND_VERTICAL;
  }
  const bool horizontal = (positionFlags & POSITION_NO_HORIZONTAL) == 0;
  SubdocRegistrySlotInfo *slot = new SubdocRegistrySlotInfo{
      slotId,
      slotFlags,
      margin,
      nullptr,
      positionOf(first, horizontal, (positionFlags & POSITION_NO_FIRST_VERTICAL) == 0),
      positionOf(second, horizontal, (positionFlags & POSITION_NO_SECOND_VERTICAL) == 0)};
  delete slots_.put(slotId, slot);
}

SubdocRegistrySlotInfo *SubdocRegistry::getSlotById(uint32_t slotId) const { return slots_.get(slotId); }

void SubdocRegistry::installSubdoc(uint32_t subdocId, uint32_t slotId) {
  SubdocRegistrySlotInfo *slot = getSlotById(slotId);
  if (slot == nullptr) return;
  if (slot->installedSubdoc != nullptr) disableSlot(slotId);

  const bool header = (slot->slotFlags & SLOT_HEADER) != 0;
  XNode *node = stack().createNode(header ? WpHeader::NODE_INFO : WpFooter::NODE_INFO);
  if (node == nullptr) return;
  WpAbstractSubdoc &subdoc = *static_cast<WpAbstractSubdoc *>(node);
  NodeReference *reference = node->getNodeReference();
  subdoc.setMargin(slot->margin);
  // The two element kinds name their position attributes alike but do not
  // share them, so each is filled through its own class.
  auto place = [slot](auto &target) {
    if (slot->first.horizontalOrigin != nullptr) {
      target.setLeftOrigin(*slot->first.horizontalOrigin);
      target.setLeftOffset(slot->first.horizontalOffset);
    }
    if (slot->first.verticalOrigin != nullptr) {
      target.setTopOrigin(*slot->first.verticalOrigin);
      target.setTopOffset(slot->first.verticalOffset);
    }
    if (slot->second.horizontalOrigin != nullptr) {
      target.setRightOrigin(*slot->second.horizontalOrigin);
      target.setRightOffset(slot->second.horizontalOffset);
    }
    if (slot->second.verticalOrigin != nullptr) {
      target.setBottomOrigin(*slot->second.verticalOrigin);
      target.setBottomOffset(slot->second.verticalOffset);
    }
  };
  if (header) {
    place(*static_cast<WpHeader *>(node));
  } else {
    place(*static_cast<WpFooter *>(node));
  }

  slot->installedSubdoc = reference;
  stack().suspendNode(header ? WpHeader::NODE_INFO : WpFooter::NODE_INFO);
  node->attributesDone();
  registerSubdocContainer(*node, subdocId);
  putSubdocReference(slotId, EHeaderFooterMode::ENABLE);
}

void SubdocRegistry::disableSlot(uint32_t slotId) { putSubdocReference(slotId, EHeaderFooterMode::DISABLE); }

void SubdocRegistry::pageSuppressSlot(uint32_t slotId) {
  putSubdocReference(slotId, EHeaderFooterMode::DISABLE_PAGE);
}

void SubdocRegistry::putSubdocReference(uint32_t slotId, const EHeaderFooterMode &mode) {
  SubdocRegistrySlotInfo *slot = getSlotById(slotId);
  if (slot == nullptr) return;
  // A header or footer installed in a text that was then thrown away went
  // with it unwritten: the slot shows nothing, as before any install, or
  // the reference would name no element.
  if (slot->installedSubdoc != nullptr && slot->installedSubdoc->isLost()) slot->installedSubdoc = nullptr;
  if (slot->installedSubdoc == nullptr) return;
  const bool header = (slot->slotFlags & SLOT_HEADER) != 0;
  const XNodeInfo &element = header ? WpHeaderRef::NODE_INFO : WpFooterRef::NODE_INFO;
  XNode *node = stack().createNode(element);
  if (node == nullptr) return;
  if (header) {
    static_cast<WpHeaderRef *>(node)->setHeader(*slot->installedSubdoc);
  } else {
    static_cast<WpFooterRef *>(node)->setFooter(*slot->installedSubdoc);
  }
  WpAbstractSubdocRef &ref = *static_cast<WpAbstractSubdocRef *>(node);
  if ((slot->slotFlags & SLOT_FIRST_PAGE) != 0) ref.setFirstPage(1);
  if ((slot->slotFlags & SLOT_EVEN_PAGES) != 0) ref.setEvenPages(1);
  if ((slot->slotFlags & SLOT_ODD_PAGES) != 0) ref.setOddPages(1);
  ref.setMode(mode);
  stack().releaseNode(element);
}

TxS *SubdocRegistry::beginSubdoc(uint32_t subdocId) {
  stack().startContext(CONTEXT_SUBDOC_TEXT_TAG, subdocId);
  return static_cast<TxS *>(stack().createNode(TxS::NODE_INFO));
}

void SubdocRegistry::endSubdoc(uint32_t subdocId) {
  TxS *text = suspendText(CONTEXT_SUBDOC_TEXT_TAG, subdocId);
  if (text != nullptr) {
    XNode *container = takeWaiting(waitingContainers_.remove(subdocId));
    if (container != nullptr) {
      moveText(*text, *container, waitingTexts_, subdocId);
      settle(*container);
    } else {
      discardText(waitingTexts_.put(subdocId, text));
    }
  }
  if (stack().isContextStarted(CONTEXT_SUBDOC_TEXT_TAG, subdocId)) {
    stack().finishContext(CONTEXT_SUBDOC_TEXT_TAG, subdocId);
  }
}

void SubdocRegistry::registerSubdocContainer(XNode &container, uint32_t subdocId) {
  TxS *text = waitingTexts_.remove(subdocId);
  if (text != nullptr) {
    moveText(*text, container, waitingTexts_, subdocId);
    settle(container);
    return;
  }
  XNode *earlier = park(waitingContainers_, subdocId, container);
  if (earlier != nullptr && earlier != &container) settle(*earlier);
}

TxS *SubdocRegistry::beginNoteReference(uint32_t contextType, uint32_t noteId) {
  if (stack().isContextStarted(CONTEXT_SUBDOC_TEXT_TAG, noteId)) return nullptr;
  stack().startContext(contextType, noteId);
  return static_cast<TxS *>(stack().createNode(TxS::NODE_INFO));
}

void SubdocRegistry::endNoteReference(uint32_t contextType, uint32_t noteId) {
  if (!stack().isContextStarted(contextType, noteId)) return;
  TxS *text = suspendText(contextType, noteId);
  if (text != nullptr) {
    XNode *ref = takeWaiting(waitingNoteRefs_.remove(noteId));
    if (ref != nullptr) {
      moveText(*text, *ref, waitingNoteTexts_, noteId);
      settle(*ref);
    } else {
      discardText(waitingNoteTexts_.put(noteId, text));
    }
  }
  stack().finishContext(contextType, noteId);
}

NodeReferenceAnswer SubdocRegistry::createNoteNode(uint32_t noteSlotIndex, uint32_t noteId) {
  // Both held here: the calls below may give up the slot, and write and
  // free the note.
  NodeReferenceSlot slot(getNoteSlotNode(noteSlotIndex));
  if (!slot.isSet()) return NodeReferenceAnswer();

  XNode *note = stack().createNode(WpNote::NODE_INFO);
  if (note == nullptr) return NodeReferenceAnswer();
  static_cast<WpNote *>(note)->setNoteSlot(*slot.get());
  NodeReferenceSlot noteReference(&note->makeNodeReference());
  stack().suspendNode(WpNote::NODE_INFO);
  registerSubdocContainer(*note, noteId);

  WpNoteRef *ref = static_cast<WpNoteRef *>(stack().createNode(WpNoteRef::NODE_INFO));
  if (ref == nullptr) return NodeReferenceAnswer(noteReference.get());
  ref->setNote(*noteReference.get());
  TxS *text = waitingNoteTexts_.remove(noteId);
  if (text != nullptr) {
    moveText(*text, *ref, waitingNoteTexts_, noteId);
    stack().suspendNode(WpNoteRef::NODE_INFO);
    settle(*ref);
  } else {
    XNode *earlier = park(waitingNoteRefs_, noteId, *ref);
    if (earlier != nullptr) settle(*earlier);
    stack().suspendNode(WpNoteRef::NODE_INFO);
  }
  return NodeReferenceAnswer(noteReference.get());
}

NodeReference *SubdocRegistry::getNoteSlotNode(uint32_t index) {
  if (index >= NOTE_SLOT_COUNT) return nullptr;
  NodeReference *slot = noteSlots_[index].get();
  if (slot != nullptr && slot->getNode() != nullptr) return slot;
  return createNoteSlotNode(index);
}

NodeReference *SubdocRegistry::createNoteSlotNode(uint32_t index) {
  if (index >= NOTE_SLOT_COUNT) return nullptr;
  XNode *node = stack().createNode(WpNoteSlot::NODE_INFO);
  if (node == nullptr) return nullptr;
  stack().suspendNode(WpNoteSlot::NODE_INFO);
  WpNoteSlot &slot = *static_cast<WpNoteSlot *>(node);
  slot.setNotePosition(index == 1   ? ENotePosition::END_OF_PAGE
                       : index == 2 ? ENotePosition::END_OF_FILE
                                    : ENotePosition::WINDOW);
  XNode *old = nodeOf(noteSlots_[index].get());
  if (old != nullptr) {
    if (!old->areAttributesDone()) old->attributesDone();
    if (!old->areAllChildrenAttached()) old->allChildrenAttached();
  }
  noteSlots_[index].set(&node->makeNodeReference());
  anyNoteSlot_ = true;
  return noteSlots_[index].get();
}

void SubdocRegistry::releaseLiveNoteSlots() {
  for (uint32_t index = 0; index < NOTE_SLOT_COUNT; ++index) {
    XNode *node = nodeOf(noteSlots_[index].get());
    if (node == nullptr || node->isProducerReleased()) continue;
    if (!node->areAttributesDone() && (index == 1 || index == 2)) {
      NodeReference *style =
          services_.getCounterStyle(index == 1 ? ECounterType::FOOTNOTE : ECounterType::ENDNOTE);
      if (style != nullptr) static_cast<WpNoteSlot *>(node)->setCounterStyle(*style);
    }
    settle(*node);
  }
}

void SubdocRegistry::done() {
  uint32_t count = 0;
  NodeReferenceSlot **containers = takeAll(waitingContainers_, count);
  for (uint32_t i = 0; i < count; ++i) {
    if (XNode *container = takeWaiting(containers[i])) settle(*container);
  }
  delete[] containers;

  TxS **texts = takeAll(waitingTexts_, count);
  for (uint32_t i = 0; i < count; ++i) discardText(texts[i]);
  delete[] texts;

  releaseNoteSlots();
  for (NodeReferenceSlot &slot : noteSlots_) slot.clear();
  anyNoteSlot_ = false;

  NodeReferenceSlot **refs = takeAll(waitingNoteRefs_, count);
  for (uint32_t i = 0; i < count; ++i) {
    if (XNode *ref = takeWaiting(refs[i])) settle(*ref);
  }
  delete[] refs;
}

TxS *SubdocRegistry::suspendText(uint32_t contextType, uint32_t id) {
  Context *context = stack().getContext(contextType, id);
  if (context == nullptr) return nullptr;
  ELEMENTTRACKERtag *tracker = context->getElementTracker(TxS::NODE_INFO);
  if (tracker == nullptr) return nullptr;
  return static_cast<TxS *>(stack().suspendNode(*tracker));
}

void SubdocRegistry::moveText(TxS &text, XNode &target, DwordHashMap<TxS *> &waiting, uint32_t id) {
  // The target stands in the text (a note or header in its own text, or in
  // one that went into it): it is left without, and the text waits as
  // though nothing had named it.
  if (target.isInSubtreeOf(text)) {
    discardText(waiting.put(id, &text));
    return;
  }
  try {
    text.transferChildrenTo(target);
  } catch (...) {
    // Off its tracker or out of its map, the text would be nobody's; it may
    // still hold nodes of open contexts, so it is kept for the end rather
    // than freed now.
    discardText(waiting.put(id, &text));
    throw;
  }
  discardText(&text);
}

void SubdocRegistry::discardText(TxS *text) {
  if (text == nullptr) return;
  if (text->isNodeAttached()) {
    if (!text->isProducerReleased()) text->producerRelease();
  } else {
    delete text;
  }
}

void SubdocRegistry::settle(XNode &node) {
  if (node.isNodeAttached()) {
    if (!node.isProducerReleased()) node.producerRelease();
    return;
  }
  if (!node.areAttributesDone()) node.attributesDone();
  if (!node.areAllChildrenAttached()) node.allChildrenAttached();
}
