#include "engine/contexts/ChunkerContextStack.h"

#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/contexts/ChunkerContext.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/DocumentContexts.h"
#include "engine/contexts/ScopeContexts.h"
#include "engine/state/trackers/SoTrackerRecords.h"
#include "platform/ut.h"
#include "util/Exception.h"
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

// The types whose context is a class of its own.
Context *createOwnClass(ChunkerContextStack &stack, uint32_t type, uint32_t id, Context *parent) {
  switch (type) {
    case CONTEXT_ARCHIVE_DOCUMENT: return new ArchiveDocumentContext(stack, id, parent);
    case CONTEXT_DOCUMENT: return new DocumentContext(stack);
    case CONTEXT_EASEL_DOCUMENT: return new EaselDocumentContext(stack, id, parent);
    case CONTEXT_SUBDOCUMENT: return new SubdocumentContext(stack, type, id, parent);
    case CONTEXT_PRESENTATION_DOCUMENT: return new PresentationDocumentContext(stack, id, parent);
    case CONTEXT_WORKBOOK_DOCUMENT: return new WorkbookDocumentContext(stack, id, parent);
    case CONTEXT_WP_DOCUMENT: return new WPDocumentContext(stack, id, parent);
    case CONTEXT_BITMAP_SECTION: return new BitmapSectionContext(stack, id, parent);
    case CONTEXT_CHART_SECTION: return new ChartSectionContext(stack, id, parent);
    case CONTEXT_COLUMN_MAJOR_WORKSHEET_SECTION: return new ColumnMajorWorksheetSectionContext(stack, id, parent);
    case CONTEXT_PRESENTATION_SECTION: return new PresentationSectionContext(stack, id, parent);
    case CONTEXT_ROW_MAJOR_WORKSHEET_SECTION: return new RowMajorWorksheetSectionContext(stack, id, parent);
    case CONTEXT_VECTOR_SECTION: return new VectorSectionContext(stack, id, parent);
    case CONTEXT_BOOKMARK_TAG: return new BookmarkTagContext(stack, id, parent);
    case CONTEXT_CELL_STYLE_TAG: return new CellStyleTagContext(stack, id, parent);
    case CONTEXT_CHARACTER_STYLE_TAG: return new CharacterStyleTagContext(stack, id, parent);
    case CONTEXT_COUNTER_FORMAT_TAG: return new CounterFormatTagContext(stack, id, parent);
    case CONTEXT_CUSTOM_DATA_FORMAT_TAG: return new CustomDataFormatTagContext(stack, id, parent);
    case CONTEXT_DOCUMENT_PROPERTY_TAG: return new DocumentPropertyTagContext(stack, id, parent);
    case CONTEXT_NOTE_REFERENCE_TAG:
    case CONTEXT_NOTE_REFERENCE_TAG_2: return new NoteReferenceTagContext(stack, type, id, parent);
    case CONTEXT_DR_FRAME_TAG: return new DRFrameTagContext(stack, id, parent);
    case CONTEXT_SS_FRAME_TAG: return new SSFrameTagContext(stack, id, parent);
    case CONTEXT_WP_FRAME_TAG: return new WPFrameTagContext(stack, id, parent);
    case CONTEXT_GENERATED_FIELD_TAG: return new GeneratedFieldTagContext(stack, id, parent);
    case CONTEXT_HYPERLINK_TAG: return new HyperlinkTagContext(stack, id, parent);
    case CONTEXT_INLINE_DATA_FORMAT_TAG: return new InlineDataFormatTagContext(stack, id, parent);
    case CONTEXT_LIST_STYLE_TAG: return new ListStyleTagContext(stack, id, parent);
    case CONTEXT_PARAGRAPH_STYLE_TAG: return new ParagraphStyleTagContext(stack, id, parent);
    case CONTEXT_REFERENCED_TEXT_TAG: return new ReferencedTextTagContext(stack, id, parent);
    case CONTEXT_SUBDOC_TEXT_TAG: return new SubdocTextTagContext(stack, id, parent);
    case CONTEXT_VECTOR_SAVE_TAG: return new VectorSaveTagContext(stack, id, parent);
    case CONTEXT_ANNOTATION: return new AnnotationContext(stack, id, parent);
    case CONTEXT_GROUP: return new GroupContext(stack, id, parent);
    case CONTEXT_PATH: return new PathContext(stack, id, parent);
    case CONTEXT_SYMBOL: return new SymbolContext(stack, id, parent);
    case CONTEXT_TABLE: return new TableContext(stack, id, parent);
    case CONTEXT_TEXT_FRAME: return new TextFrameContext(stack, id, parent);
    case CONTEXT_WP_COLUMN_INFO: return new WPColumnInfoContext(stack, id, parent);
    case CONTEXT_CHART_TITLE: return new ChartTitleContext(stack, id, parent);
    case CONTEXT_CHART_AXIS: return new ChartAxisContext(stack, id, parent);
    case CONTEXT_CHART_AXIS_SCALE: return new ChartAxisScaleContext(stack, id, parent);
    case CONTEXT_CHART_LEGEND: return new ChartLegendContext(stack, id, parent);
    case CONTEXT_CHART_CATEGORY: return new ChartCategoryContext(stack, id, parent);
    case CONTEXT_CHART_SERIES: return new ChartSeriesContext(stack, id, parent);
    default: return nullptr;
  }
}

}  // namespace

ChunkerContextStack::ChunkerContextStack(QuorChunker &chunker, XTree &tree)
    : ContextStack(tree), chunker_(&chunker), sectionNames_(LIST_GRANULE), vectorSaveTagObjects_(MAP_SIZE),
      vectorSaveTagTileInfos_(MAP_SIZE) {
  tree.setHookUserData(&chunker);
}

void ChunkerContextStack::currentContextChanged() { currentTracker_ = nullptr; }

ChunkerStateTracker *ChunkerContextStack::findChunkerStateTracker() {
  if (ChunkerContext *context = dynamic_cast<ChunkerContext *>(getCurrentContext())) {
    currentTracker_ = context->getStateTracker();
  }
  return currentTracker_;
}

ChunkerStateTracker *ChunkerContextStack::getChartStateTracker() const {
  ChunkerContext *section = dynamic_cast<ChunkerContext *>(getContext(CONTEXT_CHART_SECTION));
  return section != nullptr ? section->getStateTracker() : nullptr;
}

ChunkerStateTracker *ChunkerContextStack::createStateTracker(const ChunkerStateTracker *, StateTrackerDeleter &deleter) {
  deleter = nullptr;
  return nullptr;
}

ChunkerContextStack::~ChunkerContextStack() {
  done();
  // Content parked for a paragraph that never came (a note slot of a
  // document left unfinished) went into no tree: nothing else frees it.  A
  // context's tracker may still hold it, or a node below it.
  for (int32_t i = 0; i < paragraphContent_.size(); ++i) {
    XNode *parked = paragraphContent_.get(i);
    if (parked == nullptr || parked->isNodeAttached()) continue;
    forgetOpenNodesWithin(*parked);
    delete parked;
  }
  paragraphContent_.clear();
  for (int32_t i = sectionNames_.getFirst(); i >= 0 && i <= sectionNames_.getLast(); ++i) {
    delete sectionNames_.get(i);
  }
  for (int32_t i = 0; i < embeddings_.size(); ++i) delete embeddings_.get(i);
  for (int32_t i = 0; i < tileInfoCopies_.size(); ++i) delete tileInfoCopies_.get(i);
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
      return createOwnClass(*this, type, id, parent);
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
  // Mirrored in 64 bits: 3600 - (-2^31) is no 32-bit number.
  const int64_t angle = clockwiseAngles() ? 3600 - static_cast<int64_t>(tenths) : tenths;
  return Angle(static_cast<float>(static_cast<double>(angle) / 10.0), EAngularUnits::DEGREES);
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

void ChunkerContextStack::setVectorSaveTagTileInfo(const SOTILEINFOtag &info) {
  uint32_t id = getVectorSaveTagId();
  if (id == NO_VECTOR_SAVE_TAG) return;
  SOTILEINFOtag *copy = new SOTILEINFOtag(info);
  try {
    tileInfoCopies_.add(copy);
  } catch (...) {
    delete copy;
    throw;
  }
  SOTILEINFOtag *earlier = vectorSaveTagTileInfos_.put(id, copy);
  if (earlier == nullptr) return;
  for (int32_t i = 0; i < tileInfoCopies_.size(); ++i) {
    if (tileInfoCopies_.get(i) == earlier) {
      tileInfoCopies_.remove(i);
      break;
    }
  }
  delete earlier;
}

const SOTILEINFOtag *ChunkerContextStack::getVectorSaveTagTileInfo(uint32_t id) const {
  return vectorSaveTagTileInfos_.get(id);
}

void ChunkerContextStack::findPageTrackers() {
  pageTrackers_ = PageTrackers{};
  pageTrackers_.stamp = getLookupStamp();
  if (!isContextStarted(CONTEXT_WP_DOCUMENT) || isContextStarted(CONTEXT_GENERATED_FIELD_TAG)) return;
  pageTrackers_.pageStyle = openNodeSlot(findTracker(PageStyle::NODE_INFO));
  pageTrackers_.printSettings = openNodeSlot(findTracker(PrintSettings::NODE_INFO));
}

std::atomic<uint64_t> ChunkerContextStack::lastAsciiAnswer{0};

namespace {

using Ascii = ChunkerContextStack;

// Text nearly always comes in one charset, and most of it is ASCII: once a
// charset is known to keep ASCII, a text of nothing but ASCII needs no
// mapping at all.  The answer is the mapping's own, so it holds for sets
// that move ASCII elsewhere too.
__attribute__((noinline)) bool askKeepsAscii(uint32_t charset) {
  uint16_t probe[0x80];
  for (uint16_t unit = 0; unit < 0x80; ++unit) probe[unit] = unit;
  bool keeps = UTMapDBText(probe, 0x80, charset, UT_CHARSET_UNICODE) == 0;
  for (uint16_t unit = 0; keeps && unit < 0x80; ++unit) keeps = probe[unit] == unit;
  Ascii::lastAsciiAnswer.store(
      (static_cast<uint64_t>(charset) << 32) | Ascii::ASCII_KNOWN | (keeps ? Ascii::ASCII_KEPT : 0),
      std::memory_order_relaxed);
  return keeps;
}

void replaceControls(uint16_t *units, uint32_t count, uint16_t unmappable) {
  // Written as a select so that the compiler makes it a vector loop.
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t unit = units[i];
    units[i] = unit <= 0x1F ? unmappable : unit;
  }
}

#if defined(__SSE2__)
// Whether every unit of a text of at least eight lies in 0x20..0x7F, the
// text that needs neither mapping nor replacing in a charset that keeps
// ASCII.  Adding 0x7FE0 moves that range to the bottom of the signed range
// (0x20 to -0x8000) and everything else above it, so one signed maximum
// answers for both ends.  Sixteen units a step; the last sixteen (or, in a
// text shorter than that, the last eight) are read again from the end,
// overlapping units already seen, so that no step needs a count of its own.
bool printableAscii(const uint16_t *units, uint32_t count) {
  const __m128i shift = _mm_set1_epi16(0x7FE0);
  __m128i highest = _mm_set1_epi16(static_cast<short>(0x8000));
  auto take = [&](const uint16_t *at) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    highest = _mm_max_epi16(highest, _mm_add_epi16(eight, shift));
  };
  if (count < 16) {
    take(units);
    take(units + count - 8);
  } else {
    const uint16_t *const last = units + count - 16;
    for (const uint16_t *at = units; at < last; at += 16) {
      take(at);
      take(at + 8);
    }
    take(last);
    take(last + 8);
  }
  const __m128i outside = _mm_cmpgt_epi16(highest, _mm_set1_epi16(static_cast<short>(0x7F + 0x7FE0)));
  return _mm_movemask_epi8(outside) == 0;
}
#endif

// ASCII text in a charset that keeps ASCII: only controls are replaced.
// Answers whether the text is still all ASCII.
inline bool keepAscii(uint16_t *units, uint32_t count, uint16_t unmappable, bool controls) {
  if (!controls) return true;
  replaceControls(units, count, unmappable);
  return unmappable <= 0x7F;
}

// The rest of mapToUnicode, apart so that its common case saves no
// registers: what the one pass found tells whether to ask the charset.
// Answers as mapToUnicodeTellingAscii.
__attribute__((noinline)) bool mapThroughCharset(uint16_t *units, uint32_t count, uint32_t charset,
                                                  uint16_t unmappable, bool ascii, bool controls) {
  if (ascii && askKeepsAscii(charset)) return keepAscii(units, count, unmappable, controls);
  uint32_t result = UTMapDBText(units, count, charset, UT_CHARSET_UNICODE);
  if (result != 0) throw QelErrException(result, "Conversion to unicode failed");
  replaceControls(units, count, unmappable);
  return false;
}

}  // namespace

bool ChunkerContextStack::mapToUnicodeTellingAscii(uint16_t *units, uint32_t count, uint32_t charset,
                                                   uint16_t unmappable) {
  if (charset == UT_CHARSET_UNICODE || count == 0) return false;
#if defined(__SSE2__)
  if (count >= 8 && printableAscii(units, count) && Ascii::knownToKeepAscii(charset)) return true;
#endif
  // One read-only pass, four units a word: every unit or'ed together, and
  // every unit less 0x20 or'ed together.  When all units are ASCII, bit 15
  // of a lane of the second is set exactly when a unit below 0x20 is there
  // (such a unit borrows from the lane above it, which can only add to a
  // lane already found).  Both answers are read off the lanes, so the words
  // need no folding at the end.
  uint64_t all = 0;
  uint64_t lessSpace = 0;
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    uint64_t four;
    std::memcpy(&four, units + i, sizeof four);
    all |= four;
    lessSpace |= four - 0x0020002000200020ull;
  }
  for (; i < count; ++i) {
    all |= units[i];
    lessSpace |= static_cast<uint16_t>(units[i] - 0x20);
  }
  const bool ascii = (all & 0xFF80FF80FF80FF80ull) == 0;
  const bool controls = (lessSpace & 0x8000800080008000ull) != 0;
  // Mapping would leave every unit as it is.
  if (ascii && Ascii::knownToKeepAscii(charset)) return keepAscii(units, count, unmappable, controls);
  return mapThroughCharset(units, count, charset, unmappable, ascii, controls);
}

void ChunkerContextStack::mapToUnicode(const WString &source, uint32_t charset, WString &target,
                                       uint16_t unmappable) {
  target.setValue(source);
  if (charset == UT_CHARSET_UNICODE || source.length() == 0) return;
  const int32_t length = source.length();
  DataBuffer<uint16_t> units;
  units.setValue(source.value(), length);
  mapToUnicode(units.getData(), static_cast<uint32_t>(length), charset, unmappable);
  target.setValue(units.getData(), 0, length);
}

void ChunkerContextStack::convertToUnicode(const WString &source, uint32_t charset, WString &target) const {
  mapToUnicode(source, charset, target, unmappableChar_);
}

void ChunkerContextStack::pushEmbedding(const EMBEDDINGINFOtag &info) {
  QueuedEmbedding *copy = new QueuedEmbedding{info, info.node != nullptr ? info.node->getNodeWatch() : nullptr};
  try {
    embeddings_.add(copy);
  } catch (...) {
    delete copy;
    throw;
  }
}

uint32_t ChunkerContextStack::popEmbedding(EMBEDDINGINFOtag &info) {
  if (embeddings_.size() == 0) return 0;
  QueuedEmbedding *oldest = embeddings_.get(0);
  embeddings_.remove(0);
  info = oldest->info;
  info.node = oldest->watch != nullptr ? oldest->watch->getNode() : nullptr;
  delete oldest;
  return 1;
}
