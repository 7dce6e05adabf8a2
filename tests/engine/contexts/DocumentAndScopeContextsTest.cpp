// The document contexts and the scopes above them, made by the engine's
// context stack over the real vocabulary: what each declares, and where the
// nodes made through them go.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <functional>
#include <initializer_list>
#include <vector>

#include "ContextFixture.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/DocumentContexts.h"
#include "engine/contexts/ScopeContexts.h"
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

struct FakeChunker {
  int unused;
};

class DocumentContextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xo = XOCreateTree();
    tree = new XTree(xo);
    tree->getRootNode().suspendWrite();
    tree->addNodeFactory(new QuorlandocNodeFactory());
    stack = new ChunkerContextStack(*reinterpret_cast<QuorChunker *>(&fake), *tree);
    stack->startContext(CONTEXT_DOCUMENT, 0);
    document = stack->openNode(Quorlandoc::NODE_INFO);
    stack->setDocumentElement(*document);
  }
  void TearDown() override {
    delete stack;
    delete tree;
    XODestroyTree(xo);
  }
  Context &start(uint32_t type, uint32_t id = 0) {
    stack->startContext(type, id);
    return *stack->getCurrentContext();
  }
  XNode *open(const XNodeInfo &element) { return stack->openNode(element); }
  static const XNodeInfo *parentOf(Context &c, const XNodeInfo &element) {
    ELEMENTTRACKERtag *t = c.findElementTracker(element);
    return t != nullptr && t->parent != nullptr ? t->parent->nodeInfo : nullptr;
  }

  FakeChunker fake{};
  void *xo = nullptr;
  XTree *tree = nullptr;
  ChunkerContextStack *stack = nullptr;
  XNode *document = nullptr;
};

TEST_F(DocumentContextsTest, TheDocumentDeclaresItsSkeletonAsFragmentsAndRefusesOutsideDeclarations) {
  Context &bottom = *stack->getBottomContext();
  DocumentContext *doc = dynamic_cast<DocumentContext *>(&bottom);
  ASSERT_NE(nullptr, doc);
  ASSERT_EQ(30, bottom.getTrackerCount());
  EXPECT_EQ(CONTEXT_DOCUMENT, bottom.getType());
  EXPECT_FALSE(bottom.shouldInheritElements());
  EXPECT_EQ(0u, doc->shouldInheritCounters());

  struct Case {
    int32_t index;
    const XNodeInfo &element;
    const XNodeInfo *parent;
    bool fragment;
  } cases[] = {
      {0, Quorlandoc::NODE_INFO, nullptr, false},
      // Held open until the document ends, so written apart from the content.
      {1, DocPropertyTable::NODE_INFO, &Quorlandoc::NODE_INFO, true},
      {2, StyleTables::NODE_INFO, &Quorlandoc::NODE_INFO, true},
      {3, Content::NODE_INFO, &Quorlandoc::NODE_INFO, false},
      {4, PaletteTable::NODE_INFO, &StyleTables::NODE_INFO, true},
      {13, TxUnderlineTable::NODE_INFO, &StyleTables::NODE_INFO, true},
      {19, TxCounterFormatTable::NODE_INFO, &StyleTables::NODE_INFO, true},
      {29, SsCellStyleTable::NODE_INFO, &StyleTables::NODE_INFO, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.index);
    ELEMENTTRACKERtag &t = bottom.getTracker(k.index);
    EXPECT_EQ(&k.element, t.nodeInfo);
    EXPECT_EQ(k.parent, t.parent != nullptr ? t.parent->nodeInfo : nullptr);
    EXPECT_EQ(k.fragment, t.fragment != 0);
  }
  for (int32_t i = 0; i < bottom.getTrackerCount(); ++i) EXPECT_EQ(nullptr, bottom.getTracker(i).uniqueNodes);

  ctest::expectError([&] { bottom.registerElement(TxP::NODE_INFO, 0); }, 15,
                     "Can't call registerElement on the root context");
  ctest::expectError([&] { doc->inheritElement(TxP::NODE_INFO, 0); }, 15,
                     "Can't call inheritElement on the root context");
  EXPECT_EQ(30, bottom.getTrackerCount());
}

TEST_F(DocumentContextsTest, AResourceTableOpenedFromAnyContextGoesUnderTheStyleTables) {
  start(CONTEXT_WP_DOCUMENT);
  open(WpDoc::NODE_INFO);
  open(TxP::NODE_INFO);
  open(TxTable::NODE_INFO);
  start(CONTEXT_TABLE);
  XNode *pens = open(PenTable::NODE_INFO);
  ASSERT_NE(nullptr, pens);
  ASSERT_NE(nullptr, pens->getParentNode());
  EXPECT_EQ(&StyleTables::NODE_INFO, &pens->getParentNode()->getNodeInfo());
  EXPECT_EQ(document, pens->getParentNode()->getParentNode());
  EXPECT_TRUE(pens->isFragment());
  // A resource made here lands in that table once released.
  ASSERT_NE(nullptr, open(Pen::NODE_INFO));
  NodeReference *pen = stack->releaseNode(Pen::NODE_INFO);
  ASSERT_NE(nullptr, pen);
  EXPECT_EQ(pens, pen->getNode()->getParentNode());
}

// The type, class flags and number of declarations of every type that has a
// class of its own; each is started above the contexts whose open elements
// its declarations name.
TEST_F(DocumentContextsTest, EveryContextClassIsMadeWithItsFlagsAndDeclarations) {
  struct Case {
    uint32_t type;
    std::vector<uint32_t> below;
    uint16_t flags;
    int32_t trackers;
  } cases[] = {
      {CONTEXT_ARCHIVE_DOCUMENT, {}, C000, 24},
      {CONTEXT_EASEL_DOCUMENT, {}, C000, 26},
      {CONTEXT_SUBDOCUMENT, {}, C000, 23},
      {CONTEXT_PRESENTATION_DOCUMENT, {}, C000, 26},
      {CONTEXT_WORKBOOK_DOCUMENT, {}, C000, 24},
      {CONTEXT_WP_DOCUMENT, {}, C000, 53},
      {CONTEXT_BITMAP_SECTION, {CONTEXT_EASEL_DOCUMENT}, C000, 4},
      // The chart section adds the markers and transforms a workbook lacks.
      {CONTEXT_CHART_SECTION, {CONTEXT_WORKBOOK_DOCUMENT}, C000, 36},
      {CONTEXT_COLUMN_MAJOR_WORKSHEET_SECTION, {CONTEXT_WORKBOOK_DOCUMENT}, C000, 15},
      {CONTEXT_PRESENTATION_SECTION, {CONTEXT_PRESENTATION_DOCUMENT}, C000, 29},
      {CONTEXT_ROW_MAJOR_WORKSHEET_SECTION, {CONTEXT_WORKBOOK_DOCUMENT}, C000, 15},
      {CONTEXT_VECTOR_SECTION, {CONTEXT_EASEL_DOCUMENT}, C000, 29},
      {CONTEXT_BOOKMARK_TAG, {}, E000, 2},
      {CONTEXT_CELL_STYLE_TAG, {}, 0, 23},
      {CONTEXT_CHARACTER_STYLE_TAG, {}, 0, 23},
      {CONTEXT_COUNTER_FORMAT_TAG, {}, 0, 29},
      {CONTEXT_CUSTOM_DATA_FORMAT_TAG, {}, 0, 23},
      {CONTEXT_DOCUMENT_PROPERTY_TAG, {}, 0, 1},
      {CONTEXT_NOTE_REFERENCE_TAG, {}, E000, 1},
      {CONTEXT_NOTE_REFERENCE_TAG_2, {}, E000, 1},
      {CONTEXT_DR_FRAME_TAG, {}, 0, 37},
      {CONTEXT_SS_FRAME_TAG, {}, 0, 35},
      {CONTEXT_WP_FRAME_TAG, {}, 0, 52},
      {CONTEXT_GENERATED_FIELD_TAG, {CONTEXT_WP_DOCUMENT}, C000, 9},
      {CONTEXT_HYPERLINK_TAG, {}, E000, 2},
      {CONTEXT_INLINE_DATA_FORMAT_TAG, {}, 0, 23},
      {CONTEXT_LIST_STYLE_TAG, {}, 0, 25},
      {CONTEXT_PARAGRAPH_STYLE_TAG, {}, 0, 25},
      {CONTEXT_REFERENCED_TEXT_TAG, {}, 0, 35},
      {CONTEXT_SUBDOC_TEXT_TAG, {}, 0, 52},
      {CONTEXT_VECTOR_SAVE_TAG, {CONTEXT_WP_DOCUMENT}, 0, 54},
      {CONTEXT_ANNOTATION, {}, E000, 2},
      {CONTEXT_GROUP, {CONTEXT_EASEL_DOCUMENT, CONTEXT_VECTOR_SECTION}, C000, 28},
      {CONTEXT_PATH, {CONTEXT_EASEL_DOCUMENT, CONTEXT_VECTOR_SECTION}, C000, 12},
      {CONTEXT_SYMBOL, {CONTEXT_EASEL_DOCUMENT, CONTEXT_VECTOR_SECTION}, 0, 53},
      {CONTEXT_TABLE, {CONTEXT_WP_DOCUMENT}, C000, 27},
      {CONTEXT_TEXT_FRAME, {CONTEXT_WP_DOCUMENT}, 0, 37},
      {CONTEXT_WP_COLUMN_INFO, {CONTEXT_WP_DOCUMENT}, 0, 23},
      {CONTEXT_CHART_TITLE, {}, C000, 10},
      {CONTEXT_CHART_AXIS, {}, C000, 13},
      {CONTEXT_CHART_AXIS_SCALE, {CONTEXT_CHART_AXIS}, C000, 10},
      {CONTEXT_CHART_LEGEND, {}, C000, 11},
      {CONTEXT_CHART_CATEGORY, {}, C000, 12},
      {CONTEXT_CHART_SERIES, {}, C000, 12},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.type);
    for (uint32_t below : k.below) start(below);
    Context &c = start(k.type, 5);
    EXPECT_NE(nullptr, dynamic_cast<ChunkerContext *>(&c));
    EXPECT_EQ(k.type, c.getType());
    EXPECT_EQ(5u, c.getId());
    EXPECT_EQ(k.trackers, c.getTrackerCount());
    EXPECT_EQ((k.flags & Context::INHERIT_ELEMENTS) != 0, c.shouldInheritElements());
    EXPECT_EQ((k.flags & Context::INHERIT_STYLE) != 0, c.shouldInheritStyle());
    EXPECT_EQ((k.flags & Context::INLINE) != 0, c.isInlineContext());
    EXPECT_FALSE(c.isTerminatingContext());
    stack->finishContext(&c);
    for (uint32_t below : k.below) stack->finishContext(below);
    EXPECT_EQ(stack->getBottomContext(), stack->getCurrentContext());
  }
  // The transform type has a class but is never started.
  EXPECT_EQ(nullptr, stack->createContext(CONTEXT_TRANSFORM, 0, stack->getBottomContext()));
}

TEST_F(DocumentContextsTest, TheClassesBehindTheirTypes) {
  Context *bottom = stack->getBottomContext();
  struct Case {
    uint32_t type;
    bool (*is)(Context *);
  } cases[] = {
      {CONTEXT_SUBDOCUMENT, [](Context *c) { return dynamic_cast<SubdocumentContext *>(c) != nullptr; }},
      {CONTEXT_WP_DOCUMENT, [](Context *c) { return dynamic_cast<WPDocumentContext *>(c) != nullptr; }},
      {CONTEXT_WP_FRAME_TAG, [](Context *c) { return dynamic_cast<TextSubstreamContext *>(c) != nullptr; }},
      {CONTEXT_TEXT_FRAME, [](Context *c) { return dynamic_cast<TextSubstreamContext *>(c) != nullptr; }},
      {CONTEXT_TABLE, [](Context *c) { return dynamic_cast<TextSubstreamContext *>(c) == nullptr; }},
      {CONTEXT_CUSTOM_DATA_FORMAT_TAG,
       [](Context *c) { return dynamic_cast<CustomDataFormatTagContext *>(c) != nullptr; }},
      {CONTEXT_PARAGRAPH_STYLE_TAG,
       [](Context *c) {
         auto *p = dynamic_cast<ParagraphStyleTagContext *>(c);
         return p != nullptr && p->shouldInheritCounters() == 0;
       }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.type);
    Context *c = stack->createContext(k.type, 0, bottom);
    ASSERT_NE(nullptr, c);
    EXPECT_TRUE(k.is(c));
    delete c;
  }
}

TEST_F(DocumentContextsTest, APlainSubdocumentProducesNoText) {
  start(CONTEXT_SUBDOCUMENT);
  EXPECT_EQ(nullptr, open(TxP::NODE_INFO));
  EXPECT_EQ(nullptr, open(TxR::NODE_INFO));
  EXPECT_NE(nullptr, open(Pen::NODE_INFO));
}

TEST_F(DocumentContextsTest, FinishingADocumentKindReleasesItsDocumentElement) {
  start(CONTEXT_WORKBOOK_DOCUMENT);
  XNode *workbook = open(SsWorkbook::NODE_INFO);
  start(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION);
  XNode *sheet = open(SsWorksheet::NODE_INFO);
  EXPECT_EQ(workbook, sheet->getParentNode());
  EXPECT_EQ(&Content::NODE_INFO, &workbook->getParentNode()->getNodeInfo());
  stack->finishContext(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION);
  stack->finishContext(CONTEXT_WORKBOOK_DOCUMENT);
  EXPECT_TRUE(workbook->isProducerReleased());
  EXPECT_EQ(0u, stack->isNodeOpen(SsWorkbook::NODE_INFO));

  start(CONTEXT_WP_DOCUMENT);
  XNode *wp = open(WpDoc::NODE_INFO);
  EXPECT_EQ(workbook->getParentNode(), wp->getParentNode());
  EXPECT_EQ(nullptr, open(SsWorkbook::NODE_INFO));
}

TEST_F(DocumentContextsTest, TextGoesWhereItsScopeSaysNodeByNode) {
  start(CONTEXT_WP_DOCUMENT);
  XNode *section = open(WpSection::NODE_INFO);
  XNode *para = open(TxP::NODE_INFO);
  EXPECT_EQ(section, para->getParentNode());
  XNode *table = open(TxTable::NODE_INFO);
  EXPECT_EQ(para, table->getParentNode());

  // In a table, paragraphs go into the open cell of the open row of the
  // enclosing paragraph's table.
  start(CONTEXT_TABLE);
  XNode *cellPara = open(TxP::NODE_INFO);
  ASSERT_NE(nullptr, cellPara);
  XNode *cell = cellPara->getParentNode();
  EXPECT_EQ(&TxCell::NODE_INFO, &cell->getNodeInfo());
  EXPECT_EQ(&TxRow::NODE_INFO, &cell->getParentNode()->getNodeInfo());
  EXPECT_EQ(table, cell->getParentNode()->getParentNode());
  EXPECT_NE(para, cellPara);
  stack->finishContext(CONTEXT_TABLE);

  // A generated field writes into the field open in the enclosing text.
  XNode *field = open(TxField::NODE_INFO);
  ASSERT_NE(nullptr, field);
  start(CONTEXT_GENERATED_FIELD_TAG);
  EXPECT_EQ(field, open(TxField::NODE_INFO));
  XNode *run = open(TxR::NODE_INFO);
  EXPECT_EQ(&TxFieldStream::NODE_INFO, &run->getParentNode()->getNodeInfo());
  EXPECT_EQ(field, run->getParentNode()->getParentNode());
  stack->finishContext(CONTEXT_GENERATED_FIELD_TAG);

  // A text frame's story goes under the insert-object open in the run.
  XNode *outerRun = open(TxR::NODE_INFO);
  XNode *insert = open(TxInsertObject::NODE_INFO);
  Context &frame = start(CONTEXT_TEXT_FRAME);
  XNode *story = open(TxS::NODE_INFO);
  EXPECT_EQ(insert, story->getParentNode());
  XNode *framePara = open(TxP::NODE_INFO);
  EXPECT_EQ(story, framePara->getParentNode());
  // Its own insert-object is a new one inside its own run.
  XNode *innerInsert = open(TxInsertObject::NODE_INFO);
  EXPECT_NE(insert, innerInsert);
  EXPECT_NE(outerRun, innerInsert->getParentNode());
  stack->finishContext(&frame);

  // The column information acts on the enclosing text's column reference.
  Context &columns = start(CONTEXT_WP_COLUMN_INFO);
  EXPECT_EQ(stack->getContext(CONTEXT_WP_DOCUMENT)->getElementTracker(WpColumnRef::NODE_INFO),
            columns.findElementTracker(WpColumnRef::NODE_INFO));
}

TEST_F(DocumentContextsTest, AChartLabelHoldsRunsStraightUnderItsStory) {
  start(CONTEXT_WORKBOOK_DOCUMENT);
  start(CONTEXT_CHART_SECTION);
  XNode *graph = open(ChGraph::NODE_INFO);
  EXPECT_EQ(&DrCanvas::NODE_INFO, &graph->getParentNode()->getNodeInfo());
  EXPECT_EQ(&ChChart::NODE_INFO, &graph->getParentNode()->getParentNode()->getNodeInfo());
  Context &axis = start(CONTEXT_CHART_AXIS);
  XNode *run = open(TxR::NODE_INFO);
  ASSERT_NE(nullptr, run);
  XNode *story = run->getParentNode();
  EXPECT_EQ(&TxS::NODE_INFO, &story->getNodeInfo());
  EXPECT_EQ(&ChTitle::NODE_INFO, &story->getParentNode()->getNodeInfo());
  EXPECT_EQ(&ChAxis::NODE_INFO, &story->getParentNode()->getParentNode()->getNodeInfo());
  EXPECT_EQ(nullptr, axis.getElementTracker(TxP::NODE_INFO));
  EXPECT_EQ(&ChAxisScaleStyle::NODE_INFO, parentOf(start(CONTEXT_CHART_AXIS_SCALE), ChLabel::NODE_INFO));
}

TEST_F(DocumentContextsTest, DrawingScopesNestGroupsAndSubpaths) {
  start(CONTEXT_EASEL_DOCUMENT);
  start(CONTEXT_VECTOR_SECTION);
  XNode *canvas = open(DrCanvas::NODE_INFO);
  EXPECT_EQ(&DrDrawing::NODE_INFO, &canvas->getParentNode()->getNodeInfo());
  EXPECT_EQ(&DrEasel::NODE_INFO, &canvas->getParentNode()->getParentNode()->getNodeInfo());

  Context &outer = start(CONTEXT_GROUP);
  XNode *outerGroup = open(DrGroup::NODE_INFO);
  EXPECT_EQ(canvas, outerGroup->getParentNode());
  Context &inner = start(CONTEXT_GROUP);
  XNode *innerGroup = open(DrGroup::NODE_INFO);
  EXPECT_EQ(outerGroup, innerGroup->getParentNode());
  XNode *line = open(DrLine::NODE_INFO);
  EXPECT_EQ(innerGroup, line->getParentNode());
  stack->finishContext(&inner);
  stack->finishContext(&outer);

  start(CONTEXT_SYMBOL);
  start(CONTEXT_GROUP);
  XNode *grouped = open(DrGroup::NODE_INFO);
  EXPECT_EQ(&DrFigure::NODE_INFO, &grouped->getParentNode()->getNodeInfo());
  EXPECT_EQ(canvas, grouped->getParentNode()->getParentNode());
  stack->finishContext(CONTEXT_SYMBOL);

  XNode *path = open(DrPath::NODE_INFO);
  EXPECT_EQ(canvas, path->getParentNode());
  start(CONTEXT_PATH);
  XNode *subpath = open(DrPath::NODE_INFO);
  EXPECT_NE(path, subpath);
  EXPECT_EQ(path, subpath->getParentNode());
  EXPECT_EQ(subpath, open(DrLine::NODE_INFO)->getParentNode());
}

TEST_F(DocumentContextsTest, SpreadsheetCellsAreFreeAndHoldTheirRuns) {
  start(CONTEXT_WORKBOOK_DOCUMENT);
  Context &sheet = start(CONTEXT_COLUMN_MAJOR_WORKSHEET_SECTION);
  EXPECT_EQ(nullptr, sheet.getElementTracker(SsCell::NODE_INFO)->parent);
  EXPECT_EQ(&SsCell::NODE_INFO, parentOf(sheet, TxR::NODE_INFO));
  EXPECT_EQ(&SsView::NODE_INFO, parentOf(sheet, SsViewProps::NODE_INFO));
  XNode *cell = open(SsCell::NODE_INFO);
  EXPECT_EQ(nullptr, cell->getParentNode());
  EXPECT_EQ(cell, open(TxR::NODE_INFO)->getParentNode());
  // Nothing attached it here; the section's end releases the run and the
  // stack's teardown frees the cell.
}

TEST_F(DocumentContextsTest, FinishingTheDocumentFinishesEverythingAboveIt) {
  start(CONTEXT_WP_DOCUMENT);
  open(TxP::NODE_INFO);
  open(TxTable::NODE_INFO);
  start(CONTEXT_TABLE);
  open(TxR::NODE_INFO);
  start(CONTEXT_HYPERLINK_TAG);
  open(TxHyperlink::NODE_INFO);
  XNode *styles = open(TxParaStyleTable::NODE_INFO);
  stack->finishContext(CONTEXT_DOCUMENT);
  EXPECT_EQ(nullptr, stack->getBottomContext());
  EXPECT_TRUE(stack->isDone());
  EXPECT_TRUE(document->isProducerReleased());
  EXPECT_TRUE(styles->isProducerReleased());
}

std::string line(int depth, const XNodeInfo &element, const char *tail = "") {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*selement 0x%08X%s\n", depth * 2 + 2, "", element.elementId, tail);
  return buf;
}

// Written for real: the skeleton's fragments, a resource written once in
// its table, and the text with its table, all completed and freed.
TEST(DocumentContextsStreamTest, AWordProcessingDocumentStreamsIntoTheTree) {
  void *xo = XOCreateTree();
  {
    XTree tree(xo);
    tree.addNodeFactory(new QuorlandocNodeFactory());
    FakeChunker fake{};
    ChunkerContextStack stack(*reinterpret_cast<QuorChunker *>(&fake), tree);
    tree.getRootNode().attributesDone();
    stack.startContext(CONTEXT_DOCUMENT, 0);
    stack.setDocumentElement(*stack.openNode(Quorlandoc::NODE_INFO));
    stack.startContext(CONTEXT_WP_DOCUMENT, 0);
    for (int i = 0; i < 2; ++i) {
      stack.openNode(Pen::NODE_INFO);
      stack.releaseNode(Pen::NODE_INFO);
    }
    stack.openNode(TxR::NODE_INFO);
    stack.openNode(TxTable::NODE_INFO);
    stack.startContext(CONTEXT_TABLE, 0);
    stack.openNode(TxR::NODE_INFO);
    stack.finishContext(CONTEXT_TABLE);
    stack.finishContext(CONTEXT_DOCUMENT);
    XRootNode &root = tree.getRootNode();
    ASSERT_TRUE(root.finishDocument());
    root.producerRelease();
    tree.producerComplete();
  }
  std::string expected = line(0, Quorlandoc::NODE_INFO) + line(1, StyleTables::NODE_INFO, " fragment 1") +
                         line(2, PenTable::NODE_INFO, " fragment 2") + line(3, Pen::NODE_INFO) +
                         line(1, Content::NODE_INFO) + line(2, WpDoc::NODE_INFO) + line(3, WpSection::NODE_INFO) +
                         line(4, TxP::NODE_INFO) + line(5, TxR::NODE_INFO) + line(5, TxTable::NODE_INFO) +
                         line(6, TxRow::NODE_INFO) + line(7, TxCell::NODE_INFO) + line(8, TxP::NODE_INFO) +
                         line(9, TxR::NODE_INFO);
  std::string written = ctest::dump(xo);
  // Attributes the vocabulary writes by default are not the point here.
  std::string elements;
  for (size_t at = 0; at < written.size();) {
    size_t end = written.find('\n', at);
    std::string l = written.substr(at, end - at + 1);
    if (l.find("element") != std::string::npos) elements += l;
    at = end + 1;
  }
  EXPECT_EQ("document\n" + expected, "document\n" + elements);
  XODestroyTree(xo);
}

}  // namespace
