// The engine's context stack over the real vocabulary: its context types,
// the shared declaration groups and its per-document services.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/contexts/ChunkerContext.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "platform/ut.h"
#include "platform/xo.h"
#include "util/Exception.h"
#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/NodeReference.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"

namespace {

const uint16_t C000 = Context::INHERIT_ELEMENTS | Context::INHERIT_STYLE;
const uint16_t E000 = C000 | Context::INLINE;

class ScriptedContext : public ChunkerContext {
 public:
  typedef std::function<void(ChunkerContext &)> Declare;
  ScriptedContext(ChunkerContextStack &stack, uint32_t type, uint32_t id, Context *parent, uint16_t flags,
                  Declare declare)
      : ChunkerContext(stack, type, id, parent, flags), declare_(std::move(declare)) {}
  void init() override {
    ChunkerContext::init();
    if (declare_) declare_(*this);
  }

 private:
  Declare declare_;
};

// Stands in for the context classes of the document and scope contexts.
class ScriptedStack : public ChunkerContextStack {
 public:
  using ChunkerContextStack::ChunkerContextStack;
  void define(uint32_t type, uint16_t flags, ScriptedContext::Declare declare = nullptr) {
    scripted_[type] = {flags, std::move(declare)};
  }
  Context *createContext(uint32_t type, uint32_t id, Context *parent) override {
    auto it = scripted_.find(type);
    if (it == scripted_.end()) return ChunkerContextStack::createContext(type, id, parent);
    return new ScriptedContext(*this, type, id, parent, it->second.first, it->second.second);
  }

 private:
  std::map<uint32_t, std::pair<uint16_t, ScriptedContext::Declare>> scripted_;
};

// The resource tables and the drawing parents, as the document declares them.
void declareDocument(ChunkerContext &c) {
  c.registerElement(Quorlandoc::NODE_INFO, 0);
  for (const XNodeInfo *table :
       {&BorderTable::NODE_INFO, &BrushTable::NODE_INFO, &GradientTable::NODE_INFO, &HatchTable::NODE_INFO,
        &LineTypeTable::NODE_INFO, &PageStyleTable::NODE_INFO, &PrintSettingsTable::NODE_INFO,
        &PaletteTable::NODE_INFO, &PenTable::NODE_INFO, &SsFormatSpecTable::NODE_INFO,
        &TxCellStyleTable::NODE_INFO, &TxFontTable::NODE_INFO, &TxFontGroupTable::NODE_INFO,
        &TxRowStyleTable::NODE_INFO, &TxTabGroupTable::NODE_INFO, &TxUnderlineTable::NODE_INFO,
        &WpColumnStyleTable::NODE_INFO, &DrCanvas::NODE_INFO, &TxS::NODE_INFO, &DrDrawText::NODE_INFO}) {
    c.registerElement(*table, 0);
  }
  c.registerElement(TxCounterFormatTable::NODE_INFO, 0);
  c.registerElement(TxCounterFormat::NODE_INFO, TxCounterFormatTable::NODE_INFO, Context::UNIQUE);
}

struct FakeChunker {
  int unused;
};

class ChunkerContextStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xo = XOCreateTree();
    tree = new XTree(xo);
    tree->getRootNode().suspendWrite();
    tree->addNodeFactory(new QuorlandocNodeFactory());
    stack = new ScriptedStack(chunker(), *tree);
    stack->define(CONTEXT_DOCUMENT, 0, declareDocument);
    stack->startContext(CONTEXT_DOCUMENT, 0);
  }
  void TearDown() override {
    delete stack;
    delete tree;
    XODestroyTree(xo);
  }
  // The stack only hands the chunker on; no member of it is used here.
  QuorChunker &chunker() { return *reinterpret_cast<QuorChunker *>(&fake); }
  Context &start(uint32_t type, uint32_t id = 0) {
    stack->startContext(type, id);
    return *stack->getCurrentContext();
  }
  static const XNodeInfo *parentOf(Context &c, const XNodeInfo &element) {
    ELEMENTTRACKERtag *t = c.findElementTracker(element);
    return t != nullptr && t->parent != nullptr ? t->parent->nodeInfo : nullptr;
  }

  FakeChunker fake{};
  void *xo = nullptr;
  XTree *tree = nullptr;
  ScriptedStack *stack = nullptr;
};

TEST_F(ChunkerContextStackTest, PlainAndTerminatingTypesAreMadeWithTheirFlags) {
  EXPECT_EQ(static_cast<void *>(&fake), tree->getHookUserData());
  struct Case {
    uint32_t type;
    bool made;
    bool terminating;
    uint16_t flags;
  } cases[] = {
      {CONTEXT_VECTOR_SAVE_SECTION, true, false, C000}, {CONTEXT_PLAIN_15, true, false, 0},
      {CONTEXT_GENERIC_TAG, true, false, E000},         {CONTEXT_COMPILED_FIELD_TAG, true, false, E000},
      {CONTEXT_TAG, true, false, 0},                    {CONTEXT_COUNTER_FORMAT_TABS, true, false, C000},
      {CONTEXT_TABS, true, false, C000},                {CONTEXT_WP_COLUMN, true, false, E000},
      {CONTEXT_DROPPED_SECTION, true, true, 0},         {CONTEXT_TERMINATING_26, true, true, 0},
      {CONTEXT_DROPPED_TAG, true, true, 0},             {CONTEXT_DROPPED_TAG_3, true, true, 0},
      {CONTEXT_MISPLACED_TAG, true, true, 0},           {CONTEXT_TRANSFORM, false, false, 0},
      {CONTEXT_TYPE_COUNT, false, false, 0},            {0xFFFFFFFFu, false, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    Context *made = stack->ChunkerContextStack::createContext(c.type, 7, nullptr);
    EXPECT_EQ(c.made, made != nullptr);
    if (made == nullptr) continue;
    EXPECT_NE(nullptr, dynamic_cast<ChunkerContext *>(made));
    EXPECT_EQ(c.type, made->getType());
    EXPECT_EQ(7u, made->getId());
    EXPECT_EQ(c.terminating, made->isTerminatingContext());
    EXPECT_EQ((c.flags & Context::INHERIT_ELEMENTS) != 0, made->shouldInheritElements());
    EXPECT_EQ((c.flags & Context::INHERIT_STYLE) != 0, made->shouldInheritStyle());
    EXPECT_EQ((c.flags & Context::INLINE) != 0, made->isInlineContext());
    delete made;
  }
}

TEST_F(ChunkerContextStackTest, ResourcesGoUnderTheirTablesAndAllButPatternBrushesAreUnique) {
  stack->define(CONTEXT_CELL_STYLE_TAG, 0, [](ChunkerContext &c) { c.registerResources(); });
  Context &c = start(CONTEXT_CELL_STYLE_TAG);
  EXPECT_EQ(23, c.getTrackerCount());
  struct Case {
    const XNodeInfo &element;
    const XNodeInfo &table;
    bool unique;
  } cases[] = {
      {Border::NODE_INFO, BorderTable::NODE_INFO, true},
      {PatternBrush::NODE_INFO, BrushTable::NODE_INFO, false},
      {GradientBrush::NODE_INFO, BrushTable::NODE_INFO, true},
      {RadialBoxGradient::NODE_INFO, GradientTable::NODE_INFO, true},
      {TxFontGroupEntry::NODE_INFO, TxFontGroup::NODE_INFO, true},
      {TxTabGroupModifier::NODE_INFO, TxTabGroupTable::NODE_INFO, true},
      {WpColumnStyle::NODE_INFO, WpColumnStyleTable::NODE_INFO, true},
  };
  for (const Case &k : cases) {
    ELEMENTTRACKERtag *t = c.getElementTracker(k.element);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(&k.table, t->parent->nodeInfo);
    EXPECT_EQ(k.unique, t->uniqueNodes != nullptr);
  }
}

TEST_F(ChunkerContextStackTest, PrimitivesAndTheirTextGoUnderTheGivenParent) {
  stack->define(CONTEXT_VECTOR_SECTION, C000,
                [](ChunkerContext &c) { c.registerDrawingPrimitives(DrCanvas::NODE_INFO); });
  Context &c = start(CONTEXT_VECTOR_SECTION);
  EXPECT_EQ(27, c.getTrackerCount());
  EXPECT_EQ(&DrCanvas::NODE_INFO, parentOf(c, DrLine::NODE_INFO));
  EXPECT_EQ(&DrCanvas::NODE_INFO, parentOf(c, DrPath::NODE_INFO));
  EXPECT_EQ(&DrCanvas::NODE_INFO, parentOf(c, ReferencedObject::NODE_INFO));
  EXPECT_EQ(&DrDrawText::NODE_INFO, parentOf(c, TxP::NODE_INFO));
  EXPECT_EQ(&TxP::NODE_INFO, parentOf(c, TxR::NODE_INFO));
  EXPECT_EQ(&TxR::NODE_INFO, parentOf(c, TxSchar::NODE_INFO));
  EXPECT_EQ(&DrDrawText::NODE_INFO, c.getElementTracker(TxP::NODE_INFO)->parent->nodeInfo);
  // The drawn text's own tracker is this context's, not the document's.
  EXPECT_EQ(&c, c.getElementTracker(TxP::NODE_INFO)->parent->owner);
  EXPECT_EQ(nullptr, c.getElementTracker(CroppedObject::NODE_INFO)->parent);
  EXPECT_EQ(nullptr, c.getElementTracker(LinkedObject::NODE_INFO)->parent);
}

TEST_F(ChunkerContextStackTest, AGroupGoesUnderTheEnclosingGroupSymbolFigureOrCanvas) {
  stack->define(CONTEXT_GROUP, C000, [](ChunkerContext &c) { c.registerGroupElement(); });
  stack->define(CONTEXT_SYMBOL, 0, [](ChunkerContext &c) { c.registerElement(DrFigure::NODE_INFO, DrCanvas::NODE_INFO, 0); });

  Context &outer = start(CONTEXT_GROUP);
  EXPECT_EQ(&DrCanvas::NODE_INFO, outer.getElementTracker(DrGroup::NODE_INFO)->parent->nodeInfo);
  EXPECT_NE(nullptr, outer.getElementTracker(DrCanvas::NODE_INFO));

  Context &inner = start(CONTEXT_GROUP);
  EXPECT_EQ(outer.getElementTracker(DrGroup::NODE_INFO), inner.getElementTracker(DrGroup::NODE_INFO)->parent);
  stack->finishContext(&outer);

  Context &symbol = start(CONTEXT_SYMBOL);
  Context &grouped = start(CONTEXT_GROUP);
  ELEMENTTRACKERtag *figure = symbol.getElementTracker(DrFigure::NODE_INFO);
  EXPECT_EQ(figure, grouped.getElementTracker(DrFigure::NODE_INFO));
  EXPECT_EQ(figure, grouped.getElementTracker(DrGroup::NODE_INFO)->parent);
}

TEST_F(ChunkerContextStackTest, SectionNamesAreKeptPerIndex) {
  DataBuffer<uint16_t> name;
  for (char ch : {'a', 'b'}) name.append(static_cast<uint16_t>(ch));
  stack->setSectionIndex(2);
  stack->setSectionName(name, 0x14B00000);
  name.append('c');
  stack->setSectionName(name, 7);  // replaces the copy kept for section 2
  EXPECT_TRUE(stack->getSectionName().equals(WString("abc")));
  EXPECT_EQ(7u, stack->getSectionNameCharset());
  ASSERT_NE(nullptr, stack->getSectionName(2));
  EXPECT_TRUE(stack->getSectionName(2)->equals(WString("abc")));
  EXPECT_EQ(nullptr, stack->getSectionName(1));
  EXPECT_EQ(nullptr, stack->getSectionName(3));

  stack->clearSectionName();
  EXPECT_EQ(0, stack->getSectionName().length());
  EXPECT_EQ(0u, stack->getSectionNameCharset());
  EXPECT_TRUE(stack->getSectionName(2)->equals(WString("abc")));

  stack->setSectionIndex(-1);
  for (auto f : std::initializer_list<std::function<void()>>{[&] { stack->setSectionName(name, 0); },
                                                            [&] { stack->getSectionName(-1); }}) {
    try {
      f();
      ADD_FAILURE();
    } catch (const Exception &e) {
      EXPECT_EQ(QUOR_ERR_RANGE, e.getCode());
      EXPECT_NE(nullptr, std::strstr(e.getMessageText(), "IndexedList.get(): index must be 0 or greater"));
    }
  }
}

TEST_F(ChunkerContextStackTest, SectionNodeIdsAreReservedInSectionOrder) {
  uint32_t next = tree->allocateNodeId() + 1;
  EXPECT_EQ(next + 5, stack->getSectionNodeId(5));
  EXPECT_EQ(next + 6, tree->allocateNodeId());
  EXPECT_EQ(next + 2, stack->getSectionNodeId(2));
  EXPECT_EQ(next + 5, stack->getSectionNodeId(5));
  try {
    stack->getSectionNodeId(-1);
    ADD_FAILURE();
  } catch (const Exception &e) {
    EXPECT_EQ(QUOR_ERR_RANGE, e.getCode());
    EXPECT_NE(nullptr, std::strstr(e.getMessageText(), "ArrayList.get(): invalid parameter"));
  }
}

TEST_F(ChunkerContextStackTest, AnglesAreMirroredWhenTheAxesRunClockwise) {
  struct Case {
    bool xIsLeft, yIsUp;
    int32_t tenths;
    float degrees;
  } cases[] = {
      {true, false, 450, 45.0f}, {false, true, 450, 45.0f}, {true, true, 450, 315.0f},
      {false, false, 450, 315.0f}, {false, false, 0, 360.0f}, {true, false, 3599, 359.9f},
  };
  for (const Case &c : cases) {
    stack->setXIsLeft(c.xIsLeft);
    stack->setYIsUp(c.yIsUp);
    Angle a = stack->createNormalizedAngle(c.tenths);
    EXPECT_FLOAT_EQ(c.degrees, a.getValue()) << c.xIsLeft << c.yIsUp << " " << c.tenths;
    EXPECT_EQ(&EAngularUnits::DEGREES, &a.getType());
  }
}

TEST_F(ChunkerContextStackTest, ObjectsOfVectorSaveTagsAreKeptAndSettledAtTheEnd) {
  stack->define(CONTEXT_VECTOR_SAVE_TAG, 0);
  XNode *outside = stack->createXNode(ReferencedObject::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  NodeReference *outsideRef = outside->getNodeReference();
  EXPECT_EQ(ChunkerContextStack::NO_VECTOR_SAVE_TAG, stack->getVectorSaveTagId());
  stack->setVectorSaveTagObject(*outside->getNodeReference());

  start(CONTEXT_VECTOR_SAVE_TAG, 9);
  EXPECT_EQ(9u, stack->getVectorSaveTagId());
  XNode *canvas = stack->openNode(DrCanvas::NODE_INFO);
  stack->setDocumentElement(*canvas);
  XNode *first = stack->createXNode(ReferencedObject::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  canvas->appendChild(*first);
  stack->setVectorSaveTagObject(*first->getNodeReference());
  EXPECT_EQ(first->getNodeReference(), stack->getVectorSaveTagObject(9));
  XNode *second = stack->createXNode(ReferencedObject::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  canvas->appendChild(*second);
  NodeReference *secondRef = second->getNodeReference();
  stack->setVectorSaveTagObject(*secondRef);
  EXPECT_TRUE(first->isProducerReleased());  // the one it replaced
  EXPECT_EQ(secondRef, stack->getVectorSaveTagObject(9));
  EXPECT_EQ(nullptr, stack->getVectorSaveTagObject(8));

  // The free one is deleted, the attached one written.
  stack->done();
  EXPECT_EQ(nullptr, outsideRef->getNode());
  EXPECT_TRUE(second->isProducerReleased());
  EXPECT_TRUE(stack->isDone());
}

TEST_F(ChunkerContextStackTest, TheEndSettlesRegisteredTextsAndDropsCounterFormats) {
  XNode *lostText = stack->createXNode(TxS::NODE_INFO, XTree::ALLOCATE_NODE_ID);
  NodeReference *lostRef = lostText->getNodeReference();
  stack->registerNode(lostText, 3);
  XNode *drawn = stack->openNode(DrDrawText::NODE_INFO);
  stack->setDocumentElement(*drawn);
  stack->registerNode(drawn, 4);
  stack->suspendNode(DrDrawText::NODE_INFO);

  XNode *formats = stack->openNode(TxCounterFormatTable::NODE_INFO);
  stack->setDocumentElement(*formats);
  stack->openNode(TxCounterFormat::NODE_INFO);
  NodeReference *format = stack->releaseNode(TxCounterFormat::NODE_INFO);
  ASSERT_NE(nullptr, format);
  ASSERT_NE(nullptr, format->getNode());
  EXPECT_EQ(1u, stack->getUniqueNodeMap(TxCounterFormat::NODE_INFO)->count());

  stack->finishContext(CONTEXT_DOCUMENT);
  EXPECT_TRUE(stack->isDone());
  EXPECT_EQ(nullptr, lostRef->getNode());
  EXPECT_EQ(nullptr, stack->getRegisteredNodeReference(TxS::NODE_INFO, 3));
  EXPECT_EQ(nullptr, stack->getRegisteredNodeReference(DrDrawText::NODE_INFO, 4));
  EXPECT_TRUE(drawn->isProducerReleased());
  // Dropped, not written: its slot in the table is empty.
  EXPECT_EQ(nullptr, format->getNode());
  EXPECT_EQ(nullptr, formats->getChildNode(0));
  EXPECT_EQ(nullptr, stack->getCurrentContext());
}

TEST_F(ChunkerContextStackTest, EmbeddingsComeOutInTheOrderTheyWentIn) {
  EMBEDDINGINFOtag info;
  std::memset(&info, 0xAB, sizeof info);
  EMBEDDINGINFOtag untouched = info;
  EXPECT_EQ(0u, stack->popEmbedding(info));
  EXPECT_EQ(0, std::memcmp(&untouched, &info, sizeof info));

  for (uint32_t id : {5u, 6u, 7u}) {
    EMBEDDINGINFOtag in{};
    in.locatorId = id;
    in.verticalResolution = id * 10;
    stack->pushEmbedding(in);
  }
  for (uint32_t id : {5u, 6u}) {
    ASSERT_EQ(1u, stack->popEmbedding(info));
    EXPECT_EQ(id, info.locatorId);
    EXPECT_EQ(id * 10, info.verticalResolution);
  }
  // The one left is freed with the stack.
}

TEST_F(ChunkerContextStackTest, ARowMajorWorksheetIsSeenFromAboveIt) {
  stack->define(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION, C000);
  EXPECT_EQ(0u, stack->isRowMajorSpreadsheet());
  start(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION);
  start(CONTEXT_TABS);
  EXPECT_EQ(1u, stack->isRowMajorSpreadsheet());
}

// What mapping in place must give: the whole text through the character
// set, then every unit of code 0x1F or less replaced.
std::u16string mappedAsWhole(std::vector<uint16_t> units, uint32_t charset, uint16_t unmappable) {
  if (charset != UT_CHARSET_UNICODE && !units.empty()) {
    EXPECT_EQ(UT_OK, UTMapDBText(units.data(), static_cast<uint32_t>(units.size()), charset, UT_CHARSET_UNICODE));
    for (uint16_t &unit : units) unit = unit <= 0x1F ? unmappable : unit;
  }
  return std::u16string(units.begin(), units.end());
}

std::u16string mappedInPlace(std::vector<uint16_t> units, uint32_t charset, uint16_t unmappable) {
  ChunkerContextStack::mapToUnicode(units.data(), static_cast<uint32_t>(units.size()), charset, unmappable);
  return std::u16string(units.begin(), units.end());
}

std::vector<uint16_t> unitsOf(const char *text) {
  std::vector<uint16_t> units;
  for (const char *c = text; *c != 0; ++c) units.push_back(static_cast<uint8_t>(*c));
  return units;
}

// Sets that keep ASCII and one that does not (EBCDIC), a double-byte set,
// the default set and Unicode, taken in turns so that no set's answer is
// carried over to the next; texts of every length around the vector width,
// with and without control characters and units above ASCII, and a
// replacement that is itself above ASCII.
TEST(ChunkerContextStackMapping, EveryCharsetMapsInPlaceAsTheWholeTextMapsThroughIt) {
  const uint32_t CHARSETS[] = {0x14E40100u, 0x40250100u, 0x13A40000u, UT_CHARSET_DEFAULT, UT_CHARSET_UNICODE,
                               0x14E30100u};
  std::vector<std::vector<uint16_t>> texts = {
      unitsOf("Plain text of one paragraph, as most text is."),
      unitsOf("tab\there and a line\nend"),
      unitsOf("\x01"),
      {'M', 0xFC, 0x80, 0x9C},
      {'a', 0x81, 'b'},  // 0x81 maps to a control in windows-1252
      {0x93FA, 0x967B, 'a', 0xB1},
      {'a', 'b', 0x1F, 0x20, 0x7F, 0x7E},
  };
  const std::string ascii = "The quick brown fox jumps";
  for (size_t length = 1; length <= 20; ++length) {
    texts.push_back(unitsOf(ascii.substr(0, length).c_str()));
    std::vector<uint16_t> withControl = unitsOf(ascii.substr(0, length).c_str());
    withControl[length - 1] = 0x0D;
    texts.push_back(withControl);
    std::vector<uint16_t> withHigh = unitsOf(ascii.substr(0, length).c_str());
    withHigh[length / 2] = 0xE9;
    texts.push_back(withHigh);
  }
  for (const std::vector<uint16_t> &text : texts) {
    for (uint32_t charset : CHARSETS) {
      for (uint16_t unmappable : {uint16_t('*'), uint16_t(0x2022)}) {
        SCOPED_TRACE(testing::Message() << "charset " << std::hex << charset << " text of " << std::dec
                                        << text.size() << " units, first " << text[0]);
        EXPECT_EQ(mappedAsWhole(text, charset, unmappable), mappedInPlace(text, charset, unmappable));
      }
    }
  }
}

TEST(ChunkerContextStackMapping, OneUnitOutsidePlainAsciiIsSeenWhereverItStands) {
  // Each unit just outside 0x20..0x7F (and the range's own ends, which stay
  // as they are) at every place of texts long enough to be read in blocks.
  const uint16_t ODD[] = {0x00, 0x1F, 0x20, 0x7F, 0x80, 0xFF, 0x801F, 0x8020, 0xFFFF};
  const std::string ascii = "Several words of a paragraph, long enough for blocks";
  for (uint32_t charset : {0x14E40100u, UT_CHARSET_DEFAULT}) {
    for (size_t length = 8; length <= 40; ++length) {
      for (size_t at = 0; at < length; ++at) {
        for (uint16_t odd : ODD) {
          std::vector<uint16_t> text = unitsOf(ascii.substr(0, length).c_str());
          text[at] = odd;
          SCOPED_TRACE(testing::Message() << "charset " << std::hex << charset << " unit " << odd << std::dec
                                          << " at " << at << " of " << length);
          EXPECT_EQ(mappedAsWhole(text, charset, '*'), mappedInPlace(text, charset, '*'));
        }
      }
    }
  }
}

TEST(ChunkerContextStackMapping, TextToldToBeAsciiHoldsNothingElseOnceMapped) {
  const std::string plain = "Plain words of a paragraph, one tab";
  std::vector<std::vector<uint16_t>> texts;
  for (size_t length : {1, 5, 8, 16, 35}) {
    texts.push_back(unitsOf(plain.substr(0, length).c_str()));
    std::vector<uint16_t> withControl = texts.back();
    withControl[length / 2] = 0x09;
    texts.push_back(withControl);
    std::vector<uint16_t> withHigh = texts[texts.size() - 2];
    withHigh[length - 1] = 0x80;
    texts.push_back(withHigh);
  }
  for (const std::vector<uint16_t> &text : texts) {
    for (uint32_t charset : {0x14E40100u, 0x40250100u, UT_CHARSET_DEFAULT, UT_CHARSET_UNICODE}) {
      // A control given way to a unit outside ASCII leaves the text no
      // longer ASCII.
      for (uint16_t unmappable : {uint16_t('*'), uint16_t(0x2022)}) {
        SCOPED_TRACE(testing::Message() << "charset " << std::hex << charset << " unmappable " << unmappable
                                        << std::dec << ", " << text.size() << " units");
        std::vector<uint16_t> units = text;
        const bool told =
            ChunkerContextStack::mapToUnicodeTellingAscii(units.data(), static_cast<uint32_t>(units.size()), charset,
                                                          unmappable);
        EXPECT_EQ(mappedAsWhole(text, charset, unmappable), std::u16string(units.begin(), units.end()));
        if (told) {
          for (uint16_t unit : units) EXPECT_LE(unit, 0x7F);
        }
      }
    }
  }
  // Plain ASCII in a set that keeps it is told, whatever its length.
  for (size_t length : {1, 7, 8, 20}) {
    std::vector<uint16_t> units = unitsOf(plain.substr(0, length).c_str());
    EXPECT_TRUE(ChunkerContextStack::mapToUnicodeTellingAscii(units.data(), static_cast<uint32_t>(length),
                                                              0x14E40100u, '*'))
        << length;
  }
}

TEST(ChunkerContextStackMapping, ASetWithoutAMappingFailsEvenForPlainAscii) {
  for (const char *text : {"plain", "x"}) {
    std::vector<uint16_t> units = unitsOf(text);
    try {
      ChunkerContextStack::mapToUnicode(units.data(), static_cast<uint32_t>(units.size()), 0x77770100u, '*');
      ADD_FAILURE() << "no exception for " << text;
    } catch (const QelErrException &e) {
      EXPECT_NE(nullptr, std::strstr(e.getMessageText(), "Conversion to unicode failed"));
    }
  }
  // Nothing to map: nothing fails.
  ChunkerContextStack::mapToUnicode(nullptr, 0, 0x77770100u, '*');
}

}  // namespace
