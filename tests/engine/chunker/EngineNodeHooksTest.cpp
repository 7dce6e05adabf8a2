// The engine installs its node hooks: a converted document carries the
// skeleton of property and resource tables under its document element.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/QuorChunker.h"
#include "vocabulary/QuorlandocElements.h"
#include "tests/engine/chunker/EngineSupport.h"

namespace {

std::string elementLine(const XNodeInfo &info) {
  char text[32];
  std::snprintf(text, sizeof text, "element 0x%08X", info.elementId);
  return text;
}

TEST(EngineNodeHooks, AConvertedDocumentHasItsTablesInOrderAndNoFontGroupsByDefault) {
  engine_test::Session s(engine_test::shortDocument());
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  for (int i = 0; i < 20 && !c.isDocumentComplete(); ++i) ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  ASSERT_TRUE(c.isDocumentComplete());
  std::string tree = engine_test::dumpTree(s.xo);
  size_t at = 0;
  for (const XNodeInfo *info : {&Quorlandoc::NODE_INFO, &DocPropertyTable::NODE_INFO, &StyleTables::NODE_INFO,
                                &PaletteTable::NODE_INFO, &TxFontTable::NODE_INFO, &TxTabGroupTable::NODE_INFO,
                                &SsCellStyleTable::NODE_INFO, &Content::NODE_INFO}) {
    size_t found = tree.find(elementLine(*info), at);
    ASSERT_NE(std::string::npos, found) << elementLine(*info) << "\n" << tree;
    at = found;
  }
  EXPECT_EQ(std::string::npos, tree.find(elementLine(TxFontGroupTable::NODE_INFO))) << tree;
}

}  // namespace
