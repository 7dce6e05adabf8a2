// A text conversion streams: each paragraph is written to the XO tree and
// freed once it is complete, so the nodes alive at once stay bounded by the
// document's open depth, not its length.  The document-property table, held
// open until the document ends, must not keep the content behind it waiting.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/QuorChunker.h"
#include "platform/filter.h"
#include "platform/io.h"
#include "platform/xo.h"

namespace {

struct TextConversion {
  int32_t peakLiveNodes = -1;
  uint32_t xoNodes = 0;
};

uint32_t countXoNodes(void *xo, const XONODEID_tag &node) {
  uint32_t n = 1;
  XONODEID_tag child{};
  if (XOWalkFirstChild(xo, &node, &child) != 0) return n;
  for (;;) {
    n += countXoNodes(xo, child);
    XONODEID_tag next{};
    if (XOWalkNextSibling(xo, &child, &next) != 0) break;
    child = next;
  }
  return n;
}

TextConversion convertLines(int paragraphs) {
  TextConversion result;
  std::string path = ::testing::TempDir() + "live_nodes_" + std::to_string(paragraphs) + ".txt";
  FILE *out = std::fopen(path.c_str(), "wb");
  EXPECT_NE(nullptr, out);
  if (out == nullptr) return result;
  for (int i = 0; i < paragraphs; ++i) std::fprintf(out, "Paragraph %d, some words & a <tag>\n", i);
  std::fclose(out);
  HIOFILE file = nullptr;
  EXPECT_EQ(0u, IOCreate(&file, IOSPEC_PATH, path.c_str(), IOOPEN_READ));
  if (file == nullptr) return result;
  FILTERtag *filter = FLTCreatePlainTextFile(file, nullptr);
  void *xo = XOCreateTree();
  {
    QuorChunker c;
    EXPECT_EQ(0u, c.componentOpen(nullptr, filter, 0, 0));
    for (int i = 0; i < 1000 && !c.isDocumentComplete(); ++i) EXPECT_EQ(0u, c.componentRead(filter, xo));
    EXPECT_TRUE(c.isDocumentComplete());
    result.peakLiveNodes = c.getPeakLiveNodeCount();
    c.componentClose(filter, nullptr);
  }
  XONODEID_tag root{};
  if (XOWalkDocument(xo, &root) == 0) result.xoNodes = countXoNodes(xo, root);
  FLTDestroy(filter);
  file->close(file);
  XODestroyTree(xo);
  std::remove(path.c_str());
  return result;
}

TEST(LiveNodes, TextParagraphsAreFreedAsTheyAreWrittenSoThePeakDoesNotGrowWithTheDocument) {
  TextConversion small = convertLines(100);
  TextConversion large = convertLines(5000);
  // Every paragraph reached the XO tree: a paragraph and its text each.
  EXPECT_GE(large.xoNodes, small.xoNodes + 2u * 4900u);
  ASSERT_GT(small.peakLiveNodes, 0);
  // The skeleton and its style tables, plus the paragraph being made.
  EXPECT_LT(large.peakLiveNodes, 100) << "small document: " << small.peakLiveNodes;
  EXPECT_LE(large.peakLiveNodes, small.peakLiveNodes + 10);
}

// A script of tables: every row's cells, and the paragraphs in them, are
// freed once the row is written, so a long table keeps no more nodes alive
// than a short one.
int32_t peakLiveNodesOfTable(int rows) {
  std::string script = "SOPutSectionInfo 0 0 0\nSOBeginTable\n";
  for (int r = 0; r < rows; ++r) {
    script += "SOPutTableRowInfo TABLEROWINFO{height=300 heightKind=3}\n";
    for (int c = 0; c < 3; ++c) script += "SOPutTableCellInfoEx TABLECELLINFOEX{width=1440}\n";
    for (int c = 0; c < 3; ++c) {
      const std::string text = "r" + std::to_string(r) + "c" + std::to_string(c);
      script += "SOPutStringA \"" + text + "\" " + std::to_string(text.size()) + "\nSOPutBreak 20 0\n";
    }
    script += "SOPutBreak 19 0\n";
  }
  script += "SOEndTable\nSOPutBreak 1 0\nSOPutBreak 2 0\n";
  uint32_t status = 0;
  FILTERtag *filter = FLTCreateReplay(script.c_str(), static_cast<uint32_t>(script.size()), &status);
  EXPECT_EQ(0u, status);
  void *xo = XOCreateTree();
  int32_t peak = -1;
  {
    QuorChunker c;
    EXPECT_EQ(0u, c.componentOpen(nullptr, filter, 0, 0));
    for (int i = 0; i < 1000 && !c.isDocumentComplete(); ++i) EXPECT_EQ(0u, c.componentRead(filter, xo));
    EXPECT_TRUE(c.isDocumentComplete());
    peak = c.getPeakLiveNodeCount();
    c.componentClose(filter, nullptr);
  }
  FLTDestroy(filter);
  XODestroyTree(xo);
  return peak;
}

TEST(LiveNodes, TableRowsAreFreedOnceWrittenSoALongTableKeepsNoMoreAlive) {
  const int32_t small = peakLiveNodesOfTable(5);
  const int32_t large = peakLiveNodesOfTable(500);
  ASSERT_GT(small, 0);
  EXPECT_LE(large, small + 10) << "rows kept alive after they were written";
}

}  // namespace
