// Sections, breaks, special characters and text, fed straight into a live
// engine and read back from the XO tree it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/translate/Skeleton.h"
#include "types/Enumerations.h"
#include "tests/engine/chunker/EngineSupport.h"

using engine_test::dumpTree;
using engine_test::Session;

namespace {

// An engine whose document has started: the first read creates the tree.
class LiveEngine : public ::testing::Test {
 protected:
  LiveEngine() : session("SOPutStringA \"\" 0\n") {}
  void SetUp() override {
    ASSERT_EQ(0u, engine.componentOpen(nullptr, session.filter, 0, 0));
    ASSERT_EQ(0u, engine.componentRead(session.filter, session.xo));
    ASSERT_NE(nullptr, engine.getContextStack());
  }
  ChunkerContextStack &stack() { return *engine.getContextStack(); }
  void text(const std::u16string &units) {
    std::vector<uint16_t> buffer(units.begin(), units.end());
    XlText(engine, buffer.empty() ? nullptr : buffer.data(), static_cast<uint32_t>(buffer.size()));
  }
  // Ends the document and answers the tree written.
  std::string finish() {
    XlBreak(engine, 2, 0);
    EXPECT_EQ(0u, engine.componentRead(session.filter, session.xo));
    EXPECT_TRUE(engine.isDocumentComplete());
    return dumpTree(session.xo);
  }
  static size_t count(const std::string &haystack, const std::string &needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
  }

  Session session;
  QuorChunker engine;
};

TEST_F(LiveEngine, PlainTextBecomesParagraphsOfOneSection) {
  XlSection(engine, 0, 0, 0);
  text(u"Hello");
  XlBreak(engine, 1, 0);
  text(u"World");
  XlBreak(engine, 1, 0);
  std::string tree = finish();
  EXPECT_EQ(1u, count(tree, "\"Hello\"")) << tree;
  EXPECT_EQ(1u, count(tree, "\"World\"")) << tree;
  EXPECT_LT(tree.find("Hello"), tree.find("World")) << tree;
}
}  // namespace
