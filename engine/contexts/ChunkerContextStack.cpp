#include "engine/contexts/ChunkerContextStack.h"

#include "engine/contexts/ChunkerContext.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

namespace {

const int32_t MAP_SIZE = 127;
const int32_t LIST_GRANULE = 32;

const uint16_t C000 = Context::INHERIT_ELEMENTS | Context::INHERIT_STYLE;
const uint16_t E000 = C000 | Context::INLINE;

// How each type number is made.  Types of a concrete context class of their
// own are built by that class; the others are a plain or a terminating
// context with the flags given here.
enum Kind : uint8_t { NONE, PLAIN, TERMINATING, OWN_CLASS };
struct TypeRow {
  Kind kind;
  uint16_t flags;
};

const TypeRow TYPES[CONTEXT_TYPE_COUNT] = {
    /* 0 */ {OWN_CLASS, C000},  {TERMINATING, 0},  {OWN_CLASS, 0},     {OWN_CLASS, C000},
    /* 4 */ {OWN_CLASS, C000},  {OWN_CLASS, C000}, {OWN_CLASS, C000},  {OWN_CLASS, C000},
    /* 8 */ {OWN_CLASS, C000},  {OWN_CLASS, C000}, {OWN_CLASS, C000},  {OWN_CLASS, C000},
    /* 12 */ {OWN_CLASS, C000}, {OWN_CLASS, C000}, {PLAIN, C000},      {PLAIN, 0},
    /* 16 */ {PLAIN, E000},     {OWN_CLASS, E000}, {OWN_CLASS, 0},     {OWN_CLASS, 0},
    /* 20 */ {PLAIN, E000},     {OWN_CLASS, 0},    {OWN_CLASS, 0},     {PLAIN, 0},
    /* 24 */ {PLAIN, 0},        {OWN_CLASS, 0},    {TERMINATING, 0},   {OWN_CLASS, E000},
    /* 28 */ {OWN_CLASS, E000}, {OWN_CLASS, 0},    {OWN_CLASS, 0},     {OWN_CLASS, 0},
    /* 32 */ {OWN_CLASS, C000}, {TERMINATING, 0},  {TERMINATING, 0},   {OWN_CLASS, E000},
    /* 36 */ {OWN_CLASS, 0},    {OWN_CLASS, 0},    {PLAIN, 0},         {OWN_CLASS, 0},
    /* 40 */ {OWN_CLASS, 0},    {TERMINATING, 0},  {OWN_CLASS, 0},     {OWN_CLASS, 0},
    /* 44 */ {OWN_CLASS, E000}, {PLAIN, 0},        {PLAIN, 0},         {TERMINATING, 0},
    /* 48 */ {OWN_CLASS, C000}, {OWN_CLASS, C000}, {PLAIN, 0},         {OWN_CLASS, 0},
    /* 52 */ {OWN_CLASS, C000}, {PLAIN, C000},     {PLAIN, C000},      {OWN_CLASS, 0},
    /* 56 */ {PLAIN, 0},        {PLAIN, E000},     {OWN_CLASS, 0},     {NONE, 0},
    /* 60 */ {TERMINATING, 0},  {OWN_CLASS, C000}, {OWN_CLASS, C000},  {OWN_CLASS, C000},
    /* 64 */ {OWN_CLASS, C000}, {OWN_CLASS, C000}, {OWN_CLASS, C000},
};

}  // namespace

ChunkerContextStack::ChunkerContextStack(QuorChunker &chunker, XTree &tree)
    : ContextStack(tree), chunker_(&chunker), sectionNames_(LIST_GRANULE), vectorSaveTagObjects_(MAP_SIZE) {
  tree.setHookUserData(&chunker);
}

ChunkerContextStack::~ChunkerContextStack() {
  done();
  for (int32_t i = sectionNames_.getFirst(); i >= 0 && i <= sectionNames_.getLast(); ++i) {
    delete sectionNames_.get(i);
  }
  for (int32_t i = 0; i < embeddings_.size(); ++i) delete embeddings_.get(i);
}

Context *ChunkerContextStack::createContext(uint32_t type, uint32_t id, Context *parent) {
  if (type >= CONTEXT_TYPE_COUNT) return nullptr;
  const TypeRow &row = TYPES[type];
  switch (row.kind) {
    case PLAIN:
      return new ChunkerContext(*this, type, id, parent, row.flags);
    case TERMINATING:
      return new TerminatingContext(*this, type, id, parent);
    case OWN_CLASS:
    case NONE:
      break;
  }
  return nullptr;
}

uint32_t ChunkerContextStack::isRowMajorSpreadsheet() const {
  return isContextStarted(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION);
}

namespace {

// The nodes of a map, taken out before any of them is settled: settling one
// may free it.
NodeReference **takeAll(RegisteredNodeMap &map, uint32_t &count) {
  count = map.count();
  NodeReference **references = map.values();
  map.clear();
  return references;
}

// A node that was never attached has no other owner; one attached but not
// given up yet is written.
void settle(XNode &node) {
  if (!node.isNodeAttached()) {
    delete &node;
  } else if (!node.isProducerReleased()) {
    node.producerRelease();
  }
}

}  // namespace

void ChunkerContextStack::done() {
  if (finished_) return;
  finished_ = 1;

  // Subdocument texts that never found their container.
  uint32_t count = 0;
  NodeReference **texts = takeAll(*getRegisteredNodeMap(TxS::NODE_INFO), count);
  for (uint32_t i = 0; i < count; ++i) {
    if (texts[i]->getNode() != nullptr) settle(*texts[i]->getNode());
  }
  delete[] texts;

  NodeReference **drawn = takeAll(*getRegisteredNodeMap(DrDrawText::NODE_INFO), count);
  for (uint32_t i = 0; i < count; ++i) {
    if (drawn[i]->getNode() != nullptr) settle(*drawn[i]->getNode());
  }
  delete[] drawn;

  // Counter formats are only compared and copied, never written themselves,
  // unless the writer has already begun one.
  UniqueNodeMap &formats = *getUniqueNodeMap(TxCounterFormat::NODE_INFO);
  count = formats.count();
  XNode **kept = formats.keys();
  formats.clear();
  for (uint32_t i = 0; i < count; ++i) {
    if (kept[i]->isNodeStarted()) {
      settle(*kept[i]);
    } else {
      delete kept[i];
    }
  }
  delete[] kept;

  for (int32_t i = 0; i < savedObjectReferences_.size(); ++i) {
    XNode *node = savedObjectReferences_.get(i)->getNode();
    if (node != nullptr) settle(*node);
  }
  savedObjectReferences_.clear();

  ContextStack::done();
}

void ChunkerContextStack::setSectionName(const DataBuffer<uint16_t> &name, uint32_t charset) {
  sectionName_.setValue(name.getData(), 0, name.getLength());
  sectionNameCharset_ = charset;
  WString *copy = new WString(sectionName_);
  WString *earlier;
  try {
    earlier = sectionNames_.get(sectionIndex_);
    sectionNames_.set(sectionIndex_, copy);
  } catch (...) {
    delete copy;
    throw;
  }
  delete earlier;
}

void ChunkerContextStack::clearSectionName() {
  sectionName_.setLength(0);
  sectionNameCharset_ = 0;
}

const WString *ChunkerContextStack::getSectionName(int32_t index) const { return sectionNames_.get(index); }

uint32_t ChunkerContextStack::getSectionNodeId(int32_t index) {
  if (index < 0) return sectionNodeIds_.get(index);  // throws
  while (sectionNodeIds_.size() <= index) sectionNodeIds_.add(getXTree().allocateNodeId());
  return sectionNodeIds_.get(index);
}

Angle ChunkerContextStack::createNormalizedAngle(int32_t tenths) const {
  if (clockwiseAngles()) tenths = 3600 - tenths;
  return Angle(static_cast<float>(tenths / 10.0), EAngularUnits::DEGREES);
}

uint32_t ChunkerContextStack::getVectorSaveTagId() const {
  Context *tag = getContext(CONTEXT_VECTOR_SAVE_TAG);
  return tag != nullptr ? tag->getId() : NO_VECTOR_SAVE_TAG;
}

NodeReference *ChunkerContextStack::getVectorSaveTagObject(uint32_t id) const {
  return vectorSaveTagObjects_.get(id);
}

void ChunkerContextStack::setVectorSaveTagObject(NodeReference &reference) {
  uint32_t id = getVectorSaveTagId();
  if (id != NO_VECTOR_SAVE_TAG) {
    NodeReference *earlier = vectorSaveTagObjects_.put(id, &reference);
    if (earlier != nullptr && earlier != &reference && earlier->getNode() != nullptr) {
      settle(*earlier->getNode());
    }
  }
  savedObjectReferences_.add(&reference);
}

void ChunkerContextStack::pushEmbedding(const EMBEDDINGINFOtag &info) {
  EMBEDDINGINFOtag *copy = new EMBEDDINGINFOtag(info);
  try {
    embeddings_.add(copy);
  } catch (...) {
    delete copy;
    throw;
  }
}

uint32_t ChunkerContextStack::popEmbedding(EMBEDDINGINFOtag &info) {
  if (embeddings_.size() == 0) return 0;
  EMBEDDINGINFOtag *oldest = embeddings_.get(0);
  embeddings_.remove(0);
  info = *oldest;
  delete oldest;
  return 1;
}
