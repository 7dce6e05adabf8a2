// Test support: a live engine whose document has started, fed straight
// through its translation routines and read back from the XO tree.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/ChangeItems.h"
#include "xtree/XNodeInfo.h"
#include "tests/engine/chunker/EngineSupport.h"

namespace engine_test {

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
  static std::string element(const XNodeInfo &info) {
    char text[32];
    snprintf(text, sizeof text, "element 0x%08X\n", info.elementId);
    return text;
  }
  static size_t count(const std::string &haystack, const std::string &needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
  }

  int countContexts(uint32_t type) {
    int n = 0;
    for (Context *c = stack().getCurrentContext(); c != nullptr; c = c->parent()) n += c->getType() == type ? 1 : 0;
    return n;
  }

  Session session;
  QuorChunker engine;
};

}  // namespace engine_test
