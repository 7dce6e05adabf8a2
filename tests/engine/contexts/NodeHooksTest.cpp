// The node hooks over the engine's context stack and the real vocabulary:
// the document skeleton, the placing of special text children, parked
// headers and footers, the attributes taken from the formatting state, and
// the first cell and first view rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/hooks/NodeHooks.h"
#include "platform/xo.h"
#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/NodeReference.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"

namespace {

struct FakeChunker {
  int unused;
};

class TestEnvironment : public NodeHookEnvironment {
 public:
  ChunkerContextStack &getContextStack() override { return *stack; }
  bool shouldRemoveFontGroups() override { return removeFontGroups; }
  bool shouldIncludeTextOffsets() override { return textOffsets; }
  uint32_t getTextCharacterCount() override { return textCount; }
  NodeReference *getActiveCharacterStyle() override { return charStyle; }
  NodeReference *getActiveParagraphStyle() override { return paraStyle; }
  NodeReference *getDefaultDrawStyle() override { return drawStyle; }
  void releaseNoteSlots() override { ++noteSlotReleases; }
  ChunkerStateTracker *getStateTracker() override { return nullptr; }
  const ELanguage *getActiveLanguage() override { return language; }
  uint32_t getDefaultCharset() override { return 0x14B00000u; }
  uint32_t claimSectionObjectId(int32_t) override { return 0xFFFFFFFFu; }

  ChunkerContextStack *stack = nullptr;
  bool removeFontGroups = false;
  bool textOffsets = false;
  uint32_t textCount = 0;
  NodeReference *charStyle = nullptr;
  NodeReference *paraStyle = nullptr;
  NodeReference *drawStyle = nullptr;
  int noteSlotReleases = 0;
  const ELanguage *language = nullptr;
};

FakeChunker fake{};

std::vector<uint32_t> childElements(const XNode &node) {
  std::vector<uint32_t> ids;
  for (int32_t i = 0; i < node.getChildCount(); ++i) {
    if (XNode *child = node.getChildNode(i)) ids.push_back(child->getNodeInfo().elementId);
  }
  return ids;
}

std::vector<uint32_t> ids(std::initializer_list<const XNodeInfo *> elements) {
  std::vector<uint32_t> out;
  for (const XNodeInfo *e : elements) out.push_back(e->elementId);
  return out;
}

class NodeHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xo = XOCreateTree();
    tree = new XTree(xo);
    tree->getRootNode().suspendWrite();
    tree->addNodeFactory(new QuorlandocNodeFactory());
    stack = new ChunkerContextStack(*reinterpret_cast<QuorChunker *>(&fake), *tree);
    env.stack = stack;
    installNodeHooks(*tree, env);
  }
  void TearDown() override {
    delete styleNode;
    styleNode = nullptr;
    delete stack;
    delete tree;
    XODestroyTree(xo);
  }
  void startDocument() {
    stack->startContext(CONTEXT_DOCUMENT, 0);
    document = stack->openNode(Quorlandoc::NODE_INFO);
    stack->setDocumentElement(*document);
  }
  // A word-processing document with its section open.
  void startWordProcessing() {
    startDocument();
    stack->startContext(CONTEXT_WP_DOCUMENT, 0);
    section = stack->openNode(WpSection::NODE_INFO);
  }
  // A style node the formatting state can hand out.
  NodeReference &styleReference() {
    if (styleNode == nullptr) styleNode = stack->createXNode(TxCharStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID);
    return *styleNode->getNodeReference();
  }
  XNode *open(const XNodeInfo &element) { return stack->openNode(element); }

  TestEnvironment env;
  void *xo = nullptr;
  XTree *tree = nullptr;
  ChunkerContextStack *stack = nullptr;
  XNode *document = nullptr;
  XNode *section = nullptr;
  XNode *styleNode = nullptr;
};

TEST_F(NodeHooksTest, EveryMomentHasItsRegistrations) {
  int before = 0, created = 0, done = 0, released = 0;
  for (const XNodeInfo *element : QuorlandocNodeFactory::ELEMENTS) {
    before += tree->getBeforeNodeCreatedHook(element->elementId) != nullptr ? 1 : 0;
    created += tree->getNodeCreatedHook(element->elementId) != nullptr ? 1 : 0;
    done += tree->getNodeAttributesDoneHook(element->elementId) != nullptr ? 1 : 0;
    released += tree->getNodeReleasedHook(element->elementId) != nullptr ? 1 : 0;
  }
  EXPECT_EQ(36, before);
  EXPECT_EQ(66, created);
  EXPECT_EQ(4, done);
  EXPECT_EQ(14, released);
  EXPECT_EQ(&Section_BeforeNodeCreated, tree->getBeforeNodeCreatedHook(PrSlide::NODE_INFO.elementId));
  EXPECT_EQ(&TxSChild_BeforeNodeCreated, tree->getBeforeNodeCreatedHook(TxHyperlinkEnd::NODE_INFO.elementId));
  EXPECT_EQ(&DrAbstractStyledPrimitive_NodeCreated, tree->getNodeCreatedHook(DrBezier::NODE_INFO.elementId));
  EXPECT_EQ(&ChGraph_NodeReleased, tree->getNodeReleasedHook(ChGraph::NODE_INFO.elementId));
  EXPECT_EQ(static_cast<void *>(&env), tree->getHookUserData()) << "the hooks read this environment only";
}

TEST_F(NodeHooksTest, TheDocumentElementBuildsItsSkeletonInOrder) {
  std::vector<uint32_t> all = ids({&PaletteTable::NODE_INFO, &LineTypeTable::NODE_INFO, &HatchTable::NODE_INFO,
                                   &GradientTable::NODE_INFO, &BrushTable::NODE_INFO, &PenTable::NODE_INFO,
                                   &BorderTable::NODE_INFO, &PageStyleTable::NODE_INFO,
                                   &PrintSettingsTable::NODE_INFO, &TxUnderlineTable::NODE_INFO,
                                   &TxFontTable::NODE_INFO, &TxFontGroupTable::NODE_INFO,
                                   &TxTabGroupTable::NODE_INFO, &TxCharStyleTable::NODE_INFO,
                                   &TxCounterTable::NODE_INFO, &TxCounterFormatTable::NODE_INFO,
                                   &TxCounterStyleTable::NODE_INFO, &TxParaStyleTable::NODE_INFO,
                                   &TxRowStyleTable::NODE_INFO, &TxCellStyleTable::NODE_INFO,
                                   &WpColumnStyleTable::NODE_INFO, &DrTransformTable::NODE_INFO,
                                   &DrMarkerTable::NODE_INFO, &DrDrawStyleTable::NODE_INFO,
                                   &SsFormatSpecTable::NODE_INFO, &SsCellStyleTable::NODE_INFO});
  for (bool removeFontGroups : {false, true}) {
    SCOPED_TRACE(removeFontGroups ? "font groups removed" : "font groups kept");
    TearDown();
    SetUp();
    env.removeFontGroups = removeFontGroups;
    startDocument();
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(ids({&DocPropertyTable::NODE_INFO, &StyleTables::NODE_INFO, &Content::NODE_INFO}),
              childElements(*document));
    EXPECT_TRUE(document->areAttributesDone());
    EXPECT_TRUE(document->areAllChildrenAttached());

    XNode *tables = document->getChildNode(1);
    std::vector<uint32_t> expected = all;
    if (removeFontGroups) expected.erase(expected.begin() + 11);
    EXPECT_EQ(expected, childElements(*tables));
    EXPECT_TRUE(tables->areAttributesDone());
    EXPECT_TRUE(tables->areAllChildrenAttached());
    for (int32_t i = 0; i < tables->getChildCount(); ++i) {
      EXPECT_TRUE(tables->getChildNode(i)->areAttributesDone()) << i;
    }
    EXPECT_TRUE(document->getChildNode(0)->areAttributesDone());
    EXPECT_TRUE(document->getChildNode(2)->areAttributesDone());
  }
}

TEST_F(NodeHooksTest, HeadersAndFootersBeforeTheFirstParagraphWaitForItInOrder) {
  startWordProcessing();
  XNode *header = open(WpHeader::NODE_INFO);
  XNode *footer = open(WpFooter::NODE_INFO);
  ASSERT_NE(nullptr, header);
  EXPECT_FALSE(header->isNodeAttached());
  EXPECT_EQ(2, stack->getParagraphContent().size());

  XNode *p = open(TxP::NODE_INFO);
  EXPECT_EQ(ids({&WpHeader::NODE_INFO, &WpFooter::NODE_INFO}), childElements(*p));
  EXPECT_EQ(header, p->getChildNode(0));
  EXPECT_EQ(footer, p->getChildNode(1));
  EXPECT_EQ(0, stack->getParagraphContent().size());

  // With a paragraph open a note slot goes straight into it.
  stack->releaseNode(WpHeader::NODE_INFO);
  stack->releaseNode(WpFooter::NODE_INFO);
  XNode *slot = open(WpNoteSlot::NODE_INFO);
  EXPECT_EQ(p, slot->getParentNode());
  EXPECT_EQ(0, stack->getParagraphContent().size());
}

TEST_F(NodeHooksTest, ASpecialTextChildSitsInTheParagraphUnlessACharacterStyleIsActive) {
  startWordProcessing();
  NodeReference &style = styleReference();
  struct Case {
    const char *name;
    bool styled;
  } cases[] = {{"no style", false}, {"style active", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    XNode *p = open(TxP::NODE_INFO);
    XNode *run = open(TxR::NODE_INFO);
    env.charStyle = c.styled ? &style : nullptr;
    stack->startContext(CONTEXT_BOOKMARK_TAG, 0);
    XNode *mark = open(TxBookmark::NODE_INFO);
    ASSERT_NE(nullptr, mark);
    if (c.styled) {
      EXPECT_EQ(run, mark->getParentNode());
      EXPECT_TRUE(stack->isNodeOpen(TxR::NODE_INFO));
    } else {
      EXPECT_EQ(p, mark->getParentNode());
      EXPECT_FALSE(stack->isNodeOpen(TxR::NODE_INFO));  // the open run was closed
    }
    stack->finishContext(CONTEXT_BOOKMARK_TAG);
    env.charStyle = nullptr;
    stack->releaseNode(TxP::NODE_INFO);
  }
}

TEST_F(NodeHooksTest, AnEndMarkerStillLooseWhenItsProducerLetsItGoIsPlacedThen) {
  startWordProcessing();
  XNode *p = open(TxP::NODE_INFO);
  stack->startContext(CONTEXT_BOOKMARK_TAG, 0);
  XNode *end = open(TxBookmarkEnd::NODE_INFO);
  ASSERT_NE(nullptr, end);
  EXPECT_FALSE(end->isNodeAttached());
  ASSERT_NE(nullptr, open(TxR::NODE_INFO));
  // The tree runs this hook inside producerRelease, before it checks that
  // the node is attached.
  ASSERT_EQ(&TxBookmarkEnd_NodeReleased, tree->getNodeReleasedHook(TxBookmarkEnd::NODE_INFO.elementId));
  TxBookmarkEnd_NodeReleased(*end, &env);
  EXPECT_EQ(ids({&TxR::NODE_INFO, &TxBookmarkEnd::NODE_INFO}), childElements(*p));
  EXPECT_FALSE(stack->isNodeOpen(TxR::NODE_INFO));
  stack->finishContext(CONTEXT_BOOKMARK_TAG);
}

TEST_F(NodeHooksTest, RunsAndParagraphsTakeTheActiveStylesAndTextOffsets) {
  startWordProcessing();
  NodeReference &style = styleReference();
  for (bool offsets : {false, true}) {
    SCOPED_TRACE(offsets ? "offsets" : "no offsets");
    env.textOffsets = offsets;
    env.textCount = 17;
    env.charStyle = &style;
    auto *p = static_cast<TxP *>(open(TxP::NODE_INFO));
    auto *r = static_cast<TxR *>(open(TxR::NODE_INFO));
    EXPECT_EQ(offsets, p->isTextOffsetSet());
    EXPECT_EQ(offsets, r->isTextOffsetSet());
    if (offsets) {
      EXPECT_EQ(17u, p->getTextOffset());
      EXPECT_EQ(17u, r->getTextOffset());
    }
    EXPECT_EQ(&style, r->getStyle());
    env.charStyle = nullptr;
    stack->releaseNode(TxR::NODE_INFO);
    // The paragraph style in force when its attributes end, even none.
    p->setStyle(style);
    env.paraStyle = nullptr;
    p->attributesDone();
    EXPECT_FALSE(p->isStyleSet());
    stack->releaseNode(TxP::NODE_INFO);
  }
  env.paraStyle = &style;
  auto *p = static_cast<TxP *>(open(TxP::NODE_INFO));
  p->attributesDone();
  EXPECT_EQ(&style, p->getStyle());
}

TEST_F(NodeHooksTest, AnOpenPageStyleIsReferencedFromTheNextParagraph) {
  startWordProcessing();
  XNode *pageStyle = open(PageStyle::NODE_INFO);
  ASSERT_NE(nullptr, pageStyle);
  NodeReference *reference = pageStyle->getNodeReference();
  XNode *p = open(TxP::NODE_INFO);
  EXPECT_FALSE(stack->isNodeOpen(PageStyle::NODE_INFO));
  ASSERT_EQ(1, p->getChildCount());
  auto *ref = static_cast<WpPageStyleRef *>(p->getChildNode(0));
  ASSERT_EQ(WpPageStyleRef::NODE_INFO.elementId, ref->getNodeInfo().elementId);
  EXPECT_EQ(reference, ref->getPageStyle());
  EXPECT_FALSE(stack->isNodeOpen(WpPageStyleRef::NODE_INFO));
}

TEST_F(NodeHooksTest, PagePropertiesOpenedAfterAParagraphBeganReachItWhenItsAttributesEnd) {
  startWordProcessing();
  // Made with nothing to refer to, then a page style and print settings open
  // before its attributes end; a second paragraph finds nothing again.
  XNode *p = open(TxP::NODE_INFO);
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(0, p->getChildCount());
  NodeReference *style = open(PageStyle::NODE_INFO)->getNodeReference();
  NodeReference *settings = open(PrintSettings::NODE_INFO)->getNodeReference();
  p->attributesDone();
  ASSERT_EQ(ids({&WpPageStyleRef::NODE_INFO, &WpPrintSettingsRef::NODE_INFO}), childElements(*p));
  EXPECT_EQ(style, static_cast<WpPageStyleRef *>(p->getChildNode(0))->getPageStyle());
  EXPECT_EQ(settings, static_cast<WpPrintSettingsRef *>(p->getChildNode(1))->getPrintSettings());
  EXPECT_FALSE(stack->isNodeOpen(PageStyle::NODE_INFO));
  EXPECT_FALSE(stack->isNodeOpen(PrintSettings::NODE_INFO));
  stack->releaseNode(TxP::NODE_INFO);
  XNode *next = open(TxP::NODE_INFO);
  ASSERT_NE(nullptr, next);
  next->attributesDone();
  EXPECT_EQ(0, next->getChildCount());
  // Print settings alone, opened once the next paragraph exists.
  stack->releaseNode(TxP::NODE_INFO);
  XNode *third = open(TxP::NODE_INFO);
  open(PrintSettings::NODE_INFO);
  third->attributesDone();
  EXPECT_EQ(ids({&WpPrintSettingsRef::NODE_INFO}), childElements(*third));
}

TEST_F(NodeHooksTest, TablesCloseTheRunAndTheirFirstCellCompletesTheirAttributes) {
  startWordProcessing();
  open(TxP::NODE_INFO);
  open(TxR::NODE_INFO);
  XNode *table = open(TxTable::NODE_INFO);
  ASSERT_NE(nullptr, table);
  EXPECT_FALSE(stack->isNodeOpen(TxR::NODE_INFO));
  EXPECT_FALSE(table->areAttributesDone());
  stack->startContext(CONTEXT_TABLE, 0);
  open(TxCell::NODE_INFO);
  EXPECT_TRUE(table->areAttributesDone());
  EXPECT_TRUE(section->areAttributesDone());
}

TEST_F(NodeHooksTest, SectionObjectsCompleteTheirAttributesAndAdvanceTheSectionIndex) {
  startWordProcessing();
  XNode *doc = stack->openNode(WpDoc::NODE_INFO);
  EXPECT_TRUE(doc->areAttributesDone());
  EXPECT_EQ(0, stack->getSectionIndex());
  stack->releaseNode(WpDoc::NODE_INFO);
  EXPECT_EQ(1, stack->getSectionIndex());
}

TEST_F(NodeHooksTest, AWorksheetGetsItsRowsAndColumnsAndItsFirstViewAsDefault) {
  startDocument();
  stack->startContext(CONTEXT_WORKBOOK_DOCUMENT, 0);
  stack->startContext(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION, 0);
  auto *sheet = static_cast<SsWorksheet *>(open(SsWorksheet::NODE_INFO));
  ASSERT_NE(nullptr, sheet);
  EXPECT_EQ(ids({&SsDataRows::NODE_INFO, &SsCols::NODE_INFO}), childElements(*sheet));
  EXPECT_FALSE(sheet->areAttributesDone());

  XNode *first = open(SsView::NODE_INFO);
  stack->releaseNode(SsView::NODE_INFO);
  NodeReference *firstReference = sheet->getDefaultView();
  EXPECT_NE(nullptr, firstReference);
  open(SsView::NODE_INFO);
  EXPECT_EQ(firstReference, sheet->getDefaultView());
  (void)first;
}

TEST_F(NodeHooksTest, AReleasedParagraphLetsTheNoteSlotsGo) {
  startWordProcessing();
  open(TxP::NODE_INFO);
  EXPECT_EQ(0, env.noteSlotReleases);
  stack->releaseNode(TxP::NODE_INFO);
  EXPECT_EQ(1, env.noteSlotReleases);
}

TEST_F(NodeHooksTest, ACanvasTakesTheDefaultDrawingStyle) {
  for (bool withDefault : {false, true}) {
    SCOPED_TRACE(withDefault ? "default style" : "none");
    TearDown();
    SetUp();
    startDocument();
    stack->startContext(CONTEXT_EASEL_DOCUMENT, 0);
    stack->startContext(CONTEXT_VECTOR_SECTION, 0);
    env.drawStyle = withDefault ? &styleReference() : nullptr;
    auto *canvas = static_cast<DrCanvas *>(open(DrCanvas::NODE_INFO));
    ASSERT_NE(nullptr, canvas);
    EXPECT_EQ(env.drawStyle, canvas->getStyle());
  }
}

TEST_F(NodeHooksTest, HooksWithoutAnEnvironmentLeaveTheTreeAlone) {
  tree->setHookUserData(nullptr);
  startDocument();
  EXPECT_EQ(0, document->getChildCount());
  installNodeHooks(*tree, env);
}

}  // namespace
