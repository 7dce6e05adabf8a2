// The engine's components and context stack over a whole conversion: what
// exists while a document is open, what a component made on the way ends up
// as in the XO tree, and the work done at a section change and after each
// read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineServices.h"
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/resources/locators/LocatorMap.h"
#include "engine/resources/factories/PenFactory.h"
#include "engine/state/registry/StyleRegistry.h"
#include "platform/utbail.h"
#include "util/Exception.h"
#include "util/WString.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XNode.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"
#include "tests/engine/chunker/EngineSupport.h"

using engine_test::dumpTree;
using engine_test::Session;

namespace {

typedef std::vector<std::pair<const char *, const void *>> Components;

// The seventeen components in field order.
Components components(const QuorChunker &c) {
  return {{"border", c.getBorderFactory()},     {"brush", c.getBrushFactory()},
          {"gradient", c.getGradientFactory()}, {"palette", c.getPaletteFactory()},
          {"pen", c.getPenFactory()},           {"hatch", c.getHatchFactory()},
          {"linetype", c.getLinetypeFactory()}, {"underline", c.getUnderlineFactory()},
          {"marker", c.getMarkerFactory()},     {"styles", c.getStyleRegistry()},
          {"subdocs", c.getSubdocRegistry()},   {"transforms", c.getTransformMap()},
          {"dates", c.getDateFactory()},        {"counters", c.getCounterInfoMap()},
          {"formats", c.getFormatSpecMap()},    {"locators", c.getLocatorMap()},
          {"frames", c.getFrameMap()}};
}

void expectAllNull(const QuorChunker &c, const char *when) {
  EXPECT_EQ(nullptr, c.getContextStack()) << when;
  for (const auto &entry : components(c)) EXPECT_EQ(nullptr, entry.second) << entry.first << " " << when;
}

std::string elementLine(const XNodeInfo &element) {
  char text[32];
  std::snprintf(text, sizeof text, "element 0x%08X", element.elementId);
  return text;
}

// Reads until the document is complete or a read answers non-zero.
void readToEnd(QuorChunker &c, Session &s) {
  for (int i = 0; i < 20 && !c.isDocumentComplete(); ++i) ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  ASSERT_TRUE(c.isDocumentComplete());
}

const char TWO_READS[] = "SOPutStringA \"a\" 1\nSOPutBreak 3 0\nSOPutStringA \"b\" 1\nSOPutBreak 2 0\n";

TEST(EngineComponents, TheComponentsLiveWhileTheDocumentIsOpen) {
  Session s(TWO_READS);
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  expectAllNull(c, "before the first read");
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  ASSERT_NE(nullptr, c.getContextStack());
  EXPECT_EQ(&c, &c.getContextStack()->getChunker());
  for (const auto &entry : components(c)) EXPECT_NE(nullptr, entry.second) << entry.first;
  EXPECT_EQ(c.getDateFactory(), c.getServices().getDateFactory());
  readToEnd(c, s);
  expectAllNull(c, "after the end");
}

TEST(EngineComponents, ATornDownOrNeverReadEngineHoldsNoComponent) {
  // The filter gives up in the second read, with the document half built
  // and resources made.
  Session s("SOPutStringA \"a\" 1\nSOPutBreak 3 0\nSOBailOut 36\n");
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  ASSERT_NE(nullptr, c.getPenFactory()->createNullPen());
  ASSERT_NE(nullptr, c.getStyleRegistry()->getDefaultParaStyle());
  EXPECT_THROW(c.componentRead(s.filter, s.xo), UTBailOutError);
  expectAllNull(c, "after a failed read");
  EXPECT_EQ(nullptr, c.getTree());

  QuorChunker idle;
  ASSERT_EQ(0u, idle.componentOpen(nullptr, s.filter, 0, 0));
  expectAllNull(idle, "never read");
}

TEST(EngineComponents, ServicesOutsideADocumentAreRefusedNotDereferenced) {
  QuorChunker c;
  EngineServices &services = c.getServices();
  EXPECT_THROW(services.getContextStack(), QelErrException);
  EXPECT_THROW(services.getPenFactory(), QelErrException);
  EXPECT_THROW(services.getStyleRegistry(), QelErrException);
  EXPECT_THROW(services.createNullBorder(), QelErrException);
  EXPECT_EQ(nullptr, services.getVectorSaveTagObject(1));
  EXPECT_EQ(nullptr, services.getDateFactory());
  EXPECT_EQ(EngineServices::DEFAULT_DRAWING_MODE, services.getDrawingMode());
}

// Text handed to the locators keeps its control characters only when it is
// already Unicode; otherwise they become the unmappable character.
TEST(EngineComponents, LocatorTextTurnsControlCharactersIntoTheUnmappableCharacter) {
  QuorChunker c;
  EngineServices &services = c.getServices();
  const wchar16 source[] = {'a', 0x09, 'b', 0x1F, 0x20, 0};
  struct Case {
    uint32_t charset;
    std::vector<wchar16> expected;
  };
  const wchar16 star = c.getUnmappableChar();
  const Case cases[] = {
      {EngineServices::UNICODE_CHARSET, {'a', 0x09, 'b', 0x1F, 0x20}},
      {StyleRegistry::FALLBACK_CHARSET, {'a', star, 'b', star, 0x20}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.charset);
    WString in(source);
    WString out;
    services.convertToUnicode(in, k.charset, out);
    EXPECT_EQ(k.expected, std::vector<wchar16>(out.value(), out.value() + out.length()));
  }
  EXPECT_EQ(StyleRegistry::FALLBACK_CHARSET, services.getDefaultCharset());
}

TEST(EngineComponents, LocatorsReserveSectionIdsAndOpenNoEmbeddedDocument) {
  Session s(TWO_READS);
  QuorChunker c;
  EngineServices &services = c.getServices();
  EXPECT_EQ(0u, services.getSectionNodeId(0)) << "no document yet";
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  uint32_t second = services.getSectionNodeId(1);
  EXPECT_NE(0u, second);
  EXPECT_EQ(second, c.getContextStack()->getSectionNodeId(1));
  EXPECT_EQ(0u, services.getSectionNodeId(0x80000000u)) << "beyond any section index";
  void *document = reinterpret_cast<void *>(1);
  EXPECT_NE(0u, services.openDocument(&document, LOCATION_SPEC_TYPE, nullptr, 0));
  EXPECT_EQ(nullptr, c.getLocatorMap()->openEmbedding(1, 0));
  readToEnd(c, s);
}

// Shared resources and default styles made during the document reach the
// output once each, and the end of the document releases them: without the
// clean-up the document could not complete.
TEST(EngineComponents, ResourcesAndDefaultStylesMadeDuringTheDocumentAreWrittenAtItsEnd) {
  Session s(TWO_READS);
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  NodeReference *pen = c.getPenFactory()->createNullPen();
  ASSERT_NE(nullptr, pen);
  EXPECT_EQ(pen, c.getPenFactory()->createNullPen()) << "made once";
  ASSERT_NE(nullptr, c.getStyleRegistry()->getDefaultCharStyle());
  readToEnd(c, s);
  std::string tree = dumpTree(s.xo);
  for (const XNodeInfo *element : {&PenTable::NODE_INFO, &Pen::NODE_INFO, &TxCharStyle::NODE_INFO}) {
    std::string line = elementLine(*element);
    size_t at = tree.find(line);
    EXPECT_NE(std::string::npos, at) << line << "\n" << tree;
    EXPECT_EQ(std::string::npos, tree.find(line, at + 1)) << line << " written once\n" << tree;
  }
}

TEST(EngineComponents, ASectionChangeReleasesTheDocumentPropertiesBeforeTheFilterGoesOn) {
  Session s("SOPutBreak 3 0\nSOPutBreak 3 0\nSOPutBreak 2 0\n");
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  ASSERT_TRUE(c.isSectionPending());
  ChunkerContextStack &stack = *c.getContextStack();
  ASSERT_NE(nullptr, stack.openNode(DocPropertyTable::NODE_INFO));
  ASSERT_EQ(1u, stack.isNodeOpen(DocPropertyTable::NODE_INFO));
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  ASSERT_NE(nullptr, c.getContextStack());
  EXPECT_EQ(0u, c.getContextStack()->isNodeOpen(DocPropertyTable::NODE_INFO));
  readToEnd(c, s);
  EXPECT_NE(std::string::npos, dumpTree(s.xo).find(elementLine(DocPropertyTable::NODE_INFO)));
}

// A queued embedded object gives up its node after the read only when its
// record asks for that and the node is in the tree.
TEST(EngineComponents, QueuedEmbeddingsReleaseTheirNodesAfterTheRead) {
  struct Case {
    const char *name;
    uint32_t release;
    bool attach;
    bool released;
  };
  const Case cases[] = {
      {"release, attached", 1, true, true},
      {"kept, attached", 0, true, false},
      {"release, not attached", 1, false, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    Session s(TWO_READS);
    QuorChunker c;
    ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
    XOSetBreakSchedule(s.xo, 1, 1);  // the XO tree holds the filter back
    ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
    ChunkerContextStack &stack = *c.getContextStack();
    XTree &tree = *c.getTree();
    XNode *node = tree.createNode(DocPropertyTable::NODE_INFO, tree.allocateNodeId());
    node->lock();  // kept in memory for the check below, written or not
    if (k.attach) tree.getRootNode().appendChild(*node);
    EMBEDDINGINFOtag info{};
    info.node = node;
    info.release = k.release;
    stack.pushEmbedding(info);
    stack.pushEmbedding(EMBEDDINGINFOtag{});  // no node at all
    ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
    EXPECT_EQ(0u, FLTGetEntryCount(s.filter, FLT_ENTRY_READ));
    EMBEDDINGINFOtag left{};
    EXPECT_EQ(0u, stack.popEmbedding(left)) << "the queue is drained";
    EXPECT_EQ(k.released, node->isProducerReleased());
    if (!k.released && k.attach) node->producerRelease();
    if (k.attach) {
      node->unlock();
    } else {
      delete node;
    }
    XOSetBreakSchedule(s.xo, 0, 0);
    readToEnd(c, s);
  }
}

}  // namespace
