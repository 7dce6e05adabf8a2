#include "../StateFixture.h"

#include <cstdio>
#include <string>

#include "engine/state/AttributeFactory.h"
#include "xtree/XFragment.h"
#include "xtree/XRootNode.h"
#include "platform/xo.h"
#include "vocabulary/QuorlandocNodeFactory.h"

namespace statetest {
namespace {

using RegistryTest = Fixture;

const wchar16 NAME_A[] = {'A', 0};

SOSTYLEINFOtag info(uint32_t styleId, uint32_t basedOn) {
  SOSTYLEINFOtag r = {};
  r.word0 = 0x11;
  r.styleId = styleId;
  r.basedOnStyleId = basedOn;
  r.word6 = 0x66;
  return r;
}

TEST_F(RegistryTest, SourceStylesByTagAndById) {
  NodeReference *a = tree->createNodeReference(500);
  NodeReference *b = tree->createNodeReference(501);
  registry().registerStyle(a, 7, 70, StyleRegistry::NO_ID, info(70, StyleRegistry::NO_ID));

  StyleRegistryEntry *entry = registry().queryStyleEntryByTagId(7);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(7u, entry->tagId);
  EXPECT_EQ(70u, entry->styleId);
  EXPECT_EQ(StyleRegistry::NO_ID, entry->basedOnStyleId);
  EXPECT_EQ(a, entry->styleReference);
  EXPECT_EQ(0x11u, entry->styleInfo.word0);
  EXPECT_EQ(0x66u, entry->styleInfo.word6);
  EXPECT_EQ(entry, registry().queryStyleEntryById(70));
  EXPECT_EQ(a, registry().getStyleById(70));
  EXPECT_EQ(a, registry().getStyleByTagId(7));

  // A later style of the same id takes the id over; the first keeps its tag.
  registry().registerStyle(b, 8, 70, 3, info(70, 3));
  EXPECT_EQ(b, registry().getStyleById(70));
  EXPECT_EQ(a, registry().getStyleByTagId(7));

  // Without a style id the entry is reachable by its tag only.
  NodeReference *c = tree->createNodeReference(502);
  registry().registerStyle(c, 9, StyleRegistry::NO_ID, StyleRegistry::NO_ID, info(0, 0));
  EXPECT_EQ(c, registry().getStyleByTagId(9));
  EXPECT_EQ(b, registry().getStyleById(70));
  EXPECT_EQ(nullptr, registry().queryStyleEntryById(StyleRegistry::NO_ID));

  // Unknown ids: queries create nothing, the tag look-up makes an empty entry.
  EXPECT_EQ(nullptr, registry().getStyleById(71));
  EXPECT_EQ(nullptr, registry().queryStyleEntryByTagId(10));
  EXPECT_EQ(nullptr, registry().getStyleByTagId(10));
  StyleRegistryEntry *empty = registry().queryStyleEntryByTagId(10);
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(StyleRegistry::NO_ID, empty->styleId);
  EXPECT_EQ(StyleRegistry::NO_ID, empty->basedOnStyleId);
  EXPECT_EQ(nullptr, empty->styleReference);
}

TEST_F(RegistryTest, EqualUnnamedStylesAreWrittenOnce) {
  TxParaStyle *p1 = static_cast<TxParaStyle *>(stack().createXNode(TxParaStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  TxParaStyle *p2 = static_cast<TxParaStyle *>(stack().createXNode(TxParaStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  TxParaStyle *p3 = static_cast<TxParaStyle *>(stack().createXNode(TxParaStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  p1->setOutlineLevel(2);
  p2->setOutlineLevel(2);
  p3->setOutlineLevel(3);

  TxParaStyle *first = registry().saveParaStyle(*p1, false);
  ASSERT_NE(nullptr, first);
  EXPECT_NE(p1, first);  // a copy goes into the table
  EXPECT_TRUE(first->isNodeAttached());
  EXPECT_TRUE(first->isProducerDone());
  EXPECT_FALSE(first->isProducerReleased());
  EXPECT_EQ(first, registry().saveParaStyle(*p2, false));
  TxParaStyle *other = registry().saveParaStyle(*p3, true);
  EXPECT_NE(first, other);

  XNode *table = open(TxParaStyleTable::NODE_INFO);
  EXPECT_EQ((std::vector<XNode *>{first, other}), children(*table));

  // The saved copies are released at the end of the document, once.
  NodeReference *ref = first->getNodeReference();
  registry().releaseAll();
  EXPECT_EQ(nullptr, ref->getNode());
  registry().releaseAll();
  delete p1;
  delete p2;
  delete p3;
}

TEST_F(RegistryTest, NamedStylesAreNeverShared) {
  TxCharStyle *s = static_cast<TxCharStyle *>(stack().createXNode(TxCharStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  s->setName(NAME_A);
  s->setAutoKerning(1);
  TxCharStyle *a = registry().saveCharStyle(*s, true);
  TxCharStyle *b = registry().saveCharStyle(*s, true);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->equals(*b));
  // Nor do they stand for an unnamed equal style later.
  s->removeName();
  TxCharStyle *c = registry().saveCharStyle(*s, false);
  EXPECT_NE(a, c);
  EXPECT_EQ(c, registry().saveCharStyle(*s, false));
  EXPECT_EQ(3, open(TxCharStyleTable::NODE_INFO)->getChildCount());
  delete s;
}

TEST_F(RegistryTest, EachKindHasItsOwnTable) {
  DrDrawStyle *d = static_cast<DrDrawStyle *>(stack().createXNode(DrDrawStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  SsCellStyle *c = static_cast<SsCellStyle *>(stack().createXNode(SsCellStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  DrDrawStyle *savedDraw = registry().saveDrawStyle(*d, false);
  SsCellStyle *savedCell = registry().saveCellStyle(*c, false);
  EXPECT_EQ(savedDraw, registry().saveDrawStyle(*d, false));
  EXPECT_EQ(savedCell, registry().saveCellStyle(*c, false));
  EXPECT_EQ(open(DrDrawStyleTable::NODE_INFO), savedDraw->getParentNode());
  EXPECT_EQ(open(SsCellStyleTable::NODE_INFO), savedCell->getParentNode());
  delete d;
  delete c;
}

TEST_F(RegistryTest, DefaultCharset) {
  EXPECT_EQ(0x30100u, registry().getDefaultCharset());
  EXPECT_FALSE(registry().isDefaultCharsetSet());
  registry().setDefaultCharset(0x14B00000);
  EXPECT_EQ(0x14B00000u, registry().getDefaultCharset());
  EXPECT_TRUE(registry().isDefaultCharsetSet());
  registry().setDefaultCharset(0);
  EXPECT_EQ(0x30100u, registry().getDefaultCharset());
  EXPECT_FALSE(registry().isDefaultCharsetSet());
}

TEST_F(RegistryTest, DefaultParagraphStyleBringsWhatItRefersTo) {
  TxParaStyle *para = registry().getDefaultParaStyle();
  ASSERT_NE(nullptr, para);
  EXPECT_EQ(para, registry().getDefaultParaStyle());
  TxCharStyle *chr = registry().getDefaultCharStyle();
  TxTabGroup *tabs = registry().getDefaultTabGroup();
  NodeReference *font = registry().getDefaultFont();
  ASSERT_NE(nullptr, chr);
  ASSERT_NE(nullptr, tabs);
  ASSERT_NE(nullptr, font);
  // Made in this order: the style, its character style with the font, the tab group.
  EXPECT_LT(para->getId(), chr->getId());
  EXPECT_LT(chr->getId(), font->getId());
  EXPECT_LT(font->getId(), tabs->getId());

  EXPECT_EQ(open(TxParaStyleTable::NODE_INFO), para->getParentNode());
  EXPECT_EQ(open(TxCharStyleTable::NODE_INFO), chr->getParentNode());
  EXPECT_EQ(open(TxTabGroupTable::NODE_INFO), tabs->getParentNode());
  EXPECT_EQ(open(TxFontTable::NODE_INFO), font->getNode()->getParentNode());

  EXPECT_EQ(registry().getDefaultCharStyleReference(), para->getCharStyle());
  EXPECT_EQ(registry().getDefaultTabGroupReference(), para->getTabGroup());
  EXPECT_EQ(env->nullBrush, para->getBackBrush());
  EXPECT_EQ(env->nullBorder, para->getBorder());
  EXPECT_EQ(env->nullPen, para->getSeparatorBorderPen());
  EXPECT_EQ(&EHorizontalOrigin::LEFT_MARGIN, &para->getLeftIndent().getOrigin());
  EXPECT_EQ(&EHorizontalOrigin::LEFT_MARGIN, &para->getFirstLineIndent().getOrigin());
  EXPECT_EQ(&EHorizontalOrigin::RIGHT_MARGIN, &para->getRightIndent().getOrigin());
  EXPECT_FLOAT_EQ(1.0f, para->getLineSpacing().getMultiple());
  ASSERT_NE(nullptr, para->getSpaceAbove().getAbsolute());
  EXPECT_FLOAT_EQ(0.0f, para->getSpaceAbove().getAbsolute()->getValue());
  EXPECT_TRUE(para->isOutlineLevelSet());
  EXPECT_TRUE(para->isPageBreakBeforeSet());
  EXPECT_FALSE(para->isBasedonSet());
  EXPECT_FALSE(para->isNameSet());

  EXPECT_EQ(font, chr->getFont());
  EXPECT_EQ(env->blackBrush, chr->getTextBrush());
  EXPECT_EQ(env->noUnderline, chr->getUnderline());
  EXPECT_TRUE(env->underlineSpaces);
  EXPECT_TRUE(env->underlineTabs);
  EXPECT_FLOAT_EQ(160.0f / 1440.0f, chr->getAutoKernAbove().getValue());

  TxFont *f = static_cast<TxFont *>(font->getNode());
  EXPECT_EQ(&EFontWeight::NORMAL, f->getFontWeight());
  EXPECT_TRUE(f->getName().equals(WString("times")));
  EXPECT_FLOAT_EQ(10.0f, f->getSize().getValue());
  EXPECT_EQ(&ELinearUnits::POINTS, &f->getSize().getUnits());

  EXPECT_FLOAT_EQ(0.5f, tabs->getDefaultTabWidth().getValue());
  EXPECT_FLOAT_EQ(0.1f, tabs->getDefaultTolerance().getValue());
  EXPECT_TRUE(tabs->areAllChildrenAttached());
}

TEST_F(RegistryTest, DefaultCellAndDrawStyles) {
  env->angleShift = 360.0f;  // the drawing's axes turn angles round
  SsCellStyle *cell = registry().getDefaultCellStyle();
  ASSERT_NE(nullptr, cell);
  EXPECT_FLOAT_EQ(360.0f, cell->getBaselineAngle().getValue());
  EXPECT_EQ(registry().getDefaultCharStyleReference(), cell->getCharStyle());
  EXPECT_EQ(&EHorizontalAlignment::GENERAL, cell->getHorizontalAlignment());
  EXPECT_EQ(&ETextDirection::LTR, cell->getTextDirection());
  EXPECT_EQ(env->nullBorder, cell->getBorder());

  // The format spec is written at once: Default > default format > run > "@".
  NodeReference *spec = registry().getDefaultFormatSpec();
  ASSERT_NE(nullptr, spec);
  EXPECT_EQ(spec, cell->getFormatSpec());
  EXPECT_EQ(spec, registry().getDefaultFormatSpec());
  EXPECT_EQ(nullptr, spec->getNode());
  XNode *specTable = open(SsFormatSpecTable::NODE_INFO);
  ASSERT_EQ(1, specTable->getChildCount());
  XNode *node = specTable->getChildNode(0);
  ASSERT_NE(nullptr, node);
  EXPECT_TRUE(static_cast<SsFormatSpec *>(node)->getName().equals(WString("Default")));
  const XNodeInfo *chain[] = {&SsDefaultFormat::NODE_INFO, &SsFormatRun::NODE_INFO, &SsNumberFormatCode::NODE_INFO};
  for (const XNodeInfo *expected : chain) {
    EXPECT_TRUE(node->isProducerReleased());
    ASSERT_EQ(1, node->getChildCount());
    node = node->getChildNode(0);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(expected, &node->getNodeInfo());
  }
  EXPECT_TRUE(node->isProducerReleased());
  EXPECT_TRUE(static_cast<SsNumberFormatCode *>(node)->getFormat().equals(WString("@")));

  DrDrawStyle *draw = registry().getDefaultDrawStyle();
  ASSERT_NE(nullptr, draw);
  EXPECT_EQ(env->nullBrush, draw->getBrush());
  EXPECT_EQ(env->nullBrush, draw->getBackBrush());
  EXPECT_EQ(env->blackPen, draw->getPen());
  EXPECT_EQ(env->blackBrush, env->penBrush);
  EXPECT_EQ(env->solidLine, env->penLineType);
  EXPECT_EQ(0, env->penWidth);
  EXPECT_EQ(&EPolyFillMode::E_ALTERNATE, draw->getPolyFillMode());
}

TEST_F(RegistryTest, SavingDefaultsCompletesThemNowAndLater) {
  TxCharStyle *chr = registry().getDefaultCharStyle();
  EXPECT_FALSE(chr->areAttributesDone());
  registry().saveDefaults();
  EXPECT_TRUE(chr->areAttributesDone());
  EXPECT_TRUE(registry().getDefaultFont()->getNode()->areAttributesDone());
  // Made after the save: complete at once, with a reference all the same.
  TxTabGroup *tabs = registry().getDefaultTabGroup();
  EXPECT_TRUE(tabs->areAttributesDone());
  EXPECT_NE(nullptr, registry().getDefaultTabGroupReference());
  DrDrawStyle *draw = registry().getDefaultDrawStyle();
  EXPECT_TRUE(draw->areAttributesDone());
  EXPECT_FALSE(draw->isProducerReleased());
}

TEST_F(RegistryTest, DefaultCellStyleOfASheet) {
  SsCellStyle *fallback = registry().getDefaultCellStyle();
  EXPECT_EQ(fallback, registry().getDefaultCellStyleForSheet());

  SsCellStyle *own = static_cast<SsCellStyle *>(stack().createXNode(SsCellStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  own->setName(NAME_A);
  SsCellStyle *saved = registry().saveCellStyle(*own, true);
  registry().registerStyle(saved->getNodeReference(), 12, 120, StyleRegistry::NO_ID, info(120, 0));
  registry().setDefaultCellStyle(12);
  EXPECT_EQ(saved, registry().getDefaultCellStyleForSheet());

  // A tag without a style, and a style already released, give the default.
  registry().setDefaultCellStyle(13);
  EXPECT_EQ(fallback, registry().getDefaultCellStyleForSheet());
  registry().setDefaultCellStyle(12);
  saved->producerRelease();
  EXPECT_EQ(fallback, registry().getDefaultCellStyleForSheet());
  delete own;
}

TEST_F(RegistryTest, ReleasingEverythingReleasesEachStyleOnce) {
  // A registered free style goes into its table; a registered style that is
  // also the default, or also a saved one, is released only once.
  TxParaStyle *free = static_cast<TxParaStyle *>(stack().createXNode(TxParaStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  free->setName(NAME_A);
  NodeReference *freeRef = free->getNodeReference();
  TxCharStyle *pending = static_cast<TxCharStyle *>(stack().createXNode(TxCharStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  pending->setKerning(AttributeFactory::getPhysicalLength(20));
  TxCharStyle *saved = registry().saveCharStyle(*pending, false);
  NodeReference *savedRef = saved->getNodeReference();
  NodeReference *paraRef = registry().getDefaultParaStyleReference();
  NodeReference *fontRef = registry().getDefaultFont();

  registry().registerStyle(freeRef, 1, 10, StyleRegistry::NO_ID, info(10, 0));
  registry().registerStyle(savedRef, 2, 20, StyleRegistry::NO_ID, info(20, 0));
  registry().registerStyle(paraRef, 3, 30, StyleRegistry::NO_ID, info(30, 0));

  registry().releaseAll();
  EXPECT_EQ(open(TxParaStyleTable::NODE_INFO), free->getParentNode());
  EXPECT_TRUE(free->isProducerReleased());
  for (NodeReference *r : {freeRef, savedRef, paraRef, fontRef}) {
    EXPECT_EQ(nullptr, r->getNode());
  }
  EXPECT_EQ(nullptr, registry().queryStyleEntryByTagId(1));
  EXPECT_EQ(nullptr, registry().getStyleById(20));
  delete pending;
}

TEST(StyleRegistryOutsideADocument, DefaultsNeedTheDocumentContext) {
  void *xo = XOCreateTree();
  {
    XTree tree(xo);
    tree.addNodeFactory(new QuorlandocNodeFactory());
    Environment env(tree);
    Stack stack(tree);
    StyleRegistry registry(env);
    env.stack = &stack;
    env.registry = &registry;
    EXPECT_EQ(nullptr, registry.getDefaultParaStyle());
    EXPECT_EQ(nullptr, registry.getDefaultCellStyleReference());
    EXPECT_EQ(nullptr, registry.getDefaultFormatSpec());
    registry.saveDefaults();
    registry.releaseAll();
  }
  XODestroyTree(xo);
}


// Resources are left out, so every reference written leads into the document.
class BareEnvironment : public Environment {
 public:
  using Environment::Environment;
  NodeReference *createNullBrush() override { return nullptr; }
  NodeReference *createSolidRGBBrush(uint8_t, uint8_t, uint8_t) override { return nullptr; }
  NodeReference *createNullPen() override { return nullptr; }
  NodeReference *createPen(NodeReference *, NodeReference *, int32_t) override { return nullptr; }
  NodeReference *createNullBorder() override { return nullptr; }
  NodeReference *createPredefinedUnderline(const EPredefinedUnderline &, bool, bool) override { return nullptr; }
};

std::string dump(void *xo) {
  uint32_t needed = 0;
  XODumpTree(xo, nullptr, 0, &needed);
  std::string s(needed, '\0');
  XODumpTree(xo, &s[0], needed, &needed);
  s.resize(needed - 1);
  return s;
}

size_t countElements(const std::string &text, const XNodeInfo &element) {
  char start[32];
  std::snprintf(start, sizeof start, "element 0x%08X\n", static_cast<unsigned>(element.elementId));
  size_t n = 0;
  for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) ++n;
  return n;
}

// A document over a fresh XO tree whose nodes are written and freed as they
// complete; finish() ends it the way the engine does.
struct StreamedDocument {
  explicit StreamedDocument(void *xo) : tree(xo), env(tree), stack(tree), registry(env) {
    tree.addNodeFactory(new QuorlandocNodeFactory());
    env.stack = &stack;
    env.registry = &registry;
    tree.getRootNode().attributesDone();
    stack.startContext(DOCUMENT, 0);
    stack.setDocumentElement(*stack.openNode(Quorlandoc::NODE_INFO));
  }
  template <class Style>
  Style *create() {
    return static_cast<Style *>(stack.createXNode(Style::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  }
  bool finish() {
    registry.releaseAll();
    stack.finishContext(DOCUMENT);
    XRootNode &root = tree.getRootNode();
    if (!root.finishDocument()) return false;
    root.producerRelease();
    tree.producerComplete();
    return true;
  }
  XTree tree;
  BareEnvironment env;
  Stack stack;
  StyleRegistry registry;
};

TEST(StyleRegistryStream, EachDistinctStyleIsWrittenOnce) {
  void *xo = XOCreateTree();
  {
    StreamedDocument doc(xo);
    StyleRegistry &registry = doc.registry;
    ASSERT_NE(nullptr, registry.getDefaultParaStyle());
    registry.saveDefaults();
    TxParaStyle *pending[2];
    for (TxParaStyle *&p : pending) {
      p = doc.create<TxParaStyle>();
      p->setOutlineLevel(3);
      p->setBasedon(*registry.getDefaultParaStyleReference());
    }
    TxParaStyle *shared = registry.saveParaStyle(*pending[0], false);
    EXPECT_EQ(shared, registry.saveParaStyle(*pending[1], false));
    // A defined style that never went through the tables is written at the end.
    TxParaStyle *defined = doc.create<TxParaStyle>();
    defined->setName(NAME_A);
    registry.registerStyle(defined->getNodeReference(), 1, 10, StyleRegistry::NO_ID, info(10, 0));
    registry.registerStyle(shared->getNodeReference(), 2, 11, StyleRegistry::NO_ID, info(11, 0));

    ASSERT_TRUE(doc.finish());
    delete pending[0];
    delete pending[1];
  }
  const std::string text = dump(xo);
  EXPECT_EQ(3u, countElements(text, TxParaStyle::NODE_INFO)) << text;  // default, shared, defined
  EXPECT_EQ(1u, countElements(text, TxCharStyle::NODE_INFO)) << text;
  EXPECT_EQ(1u, countElements(text, TxFont::NODE_INFO)) << text;
  EXPECT_EQ(1u, countElements(text, TxTabGroup::NODE_INFO)) << text;
  XODestroyTree(xo);
}


// A conversion torn down midway deletes its context stack before the
// registry, and the tree after it.
TEST(StyleRegistryTearDown, NeedsNeitherTheStackNorTheNodes) {
  void *xo = XOCreateTree();
  {
    XTree tree(xo);
    tree.addNodeFactory(new QuorlandocNodeFactory());
    Environment env(tree);
    env.stack = new Stack(tree);
    env.registry = new StyleRegistry(env);
    env.stack->startContext(DOCUMENT, 0);
    env.stack->setDocumentElement(*env.stack->openNode(Quorlandoc::NODE_INFO));
    ASSERT_NE(nullptr, env.registry->getDefaultCellStyle());
    TxCharStyle *style =
        static_cast<TxCharStyle *>(env.stack->createXNode(TxCharStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
    TxCharStyle *saved = env.registry->saveCharStyle(*style, false);
    env.registry->registerStyle(saved->getNodeReference(), 4, 40, StyleRegistry::NO_ID, info(40, 0));
    delete style;
    // Registered but never placed in a table: its maker's to delete.
    TxParaStyle *loose =
        static_cast<TxParaStyle *>(env.stack->createXNode(TxParaStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
    env.registry->registerStyle(loose->getNodeReference(), 5, 50, StyleRegistry::NO_ID, info(50, 0));

    delete env.stack;
    env.stack = nullptr;
    delete env.registry;
    EXPECT_FALSE(loose->isNodeAttached());
    delete loose;
  }
  XODestroyTree(xo);
}

// A saved style given up before the end of the document is written and
// would free itself; an equal style saved later must neither compare
// against freed memory nor be answered with the gone node.
TEST(StyleRegistryStream, SavedStyleReleasedEarlyIsSavedAnew) {
  void *xo = XOCreateTree();
  {
    StreamedDocument doc(xo);
    TxCharStyle *pending = doc.create<TxCharStyle>();
    pending->setAutoKerning(1);
    TxCharStyle *first = doc.registry.saveCharStyle(*pending, false);
    NodeReference *firstRef = first->getNodeReference();
    first->producerRelease();
    doc.tree.getRootNode().getFragment()->finishFragment(false);
    EXPECT_EQ(nullptr, firstRef->getNode());

    TxCharStyle *second = doc.registry.saveCharStyle(*pending, false);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(firstRef, second->getNodeReference());
    EXPECT_EQ(second, doc.registry.saveCharStyle(*pending, false));

    ASSERT_TRUE(doc.finish());
    delete pending;
  }
  EXPECT_EQ(2u, countElements(dump(xo), TxCharStyle::NODE_INFO));
  XODestroyTree(xo);
}

}  // namespace
}  // namespace statetest
