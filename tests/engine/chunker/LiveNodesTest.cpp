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

struct ScriptPeaks {
  int32_t nodes = -1;
  int32_t references = -1;
};

ScriptPeaks convertScript(const std::string &script) {
  ScriptPeaks peaks;
  uint32_t status = 0;
  FILTERtag *filter = FLTCreateReplay(script.c_str(), static_cast<uint32_t>(script.size()), &status);
  EXPECT_EQ(0u, status);
  void *xo = XOCreateTree();
  {
    QuorChunker c;
    EXPECT_EQ(0u, c.componentOpen(nullptr, filter, 0, 0));
    for (int i = 0; i < 1000 && !c.isDocumentComplete(); ++i) EXPECT_EQ(0u, c.componentRead(filter, xo));
    EXPECT_TRUE(c.isDocumentComplete());
    peaks.nodes = c.getPeakLiveNodeCount();
    peaks.references = c.getPeakLiveReferenceCount();
    c.componentClose(filter, nullptr);
  }
  FLTDestroy(filter);
  XODestroyTree(xo);
  return peaks;
}

std::string textLine(const std::string &text) {
  return "SOPutStringA \"" + text + "\" " + std::to_string(text.size()) + "\n";
}

std::string tableRows(int rows, int table = 0) {
  std::string script;
  for (int r = 0; r < rows; ++r) {
    script += "SOPutTableRowInfo TABLEROWINFO{height=300 heightKind=3}\n";
    for (int c = 0; c < 3; ++c) script += "SOPutTableCellInfoEx TABLECELLINFOEX{width=1440}\n";
    for (int c = 0; c < 3; ++c) {
      script += textLine("t" + std::to_string(table) + "r" + std::to_string(r) + "c" + std::to_string(c));
      script += "SOPutBreak 20 0\n";
    }
    script += "SOPutBreak 19 0\n";
  }
  return script;
}

// A script of tables: every row's cells, and the paragraphs in them, are
// freed once the row is written, so a long table keeps no more nodes alive
// than a short one.
TEST(LiveNodes, TableRowsAreFreedOnceWrittenSoALongTableKeepsNoMoreAlive) {
  auto table = [](int rows) {
    return convertScript("SOPutSectionInfo 0 0 0\nSOBeginTable\n" + tableRows(rows) +
                         "SOEndTable\nSOPutBreak 1 0\nSOPutBreak 2 0\n")
        .nodes;
  };
  const int32_t small = table(5);
  const int32_t large = table(500);
  ASSERT_GT(small, 0);
  EXPECT_LE(large, small + 10) << "rows kept alive after they were written";
}

// The references of nodes that others may point to (tables, rows, cells,
// bookmarks and their ends, links) go once their nodes are written and no
// element left to write points to them: many tables and marks keep no more
// references alive than a few.
TEST(LiveNodes, ReferencesGoOnceNothingLeftToWritePointsToTheirNodes) {
  auto document = [](int count) {
    std::string script = "SOPutSectionInfo 0 0 0\n";
    for (int i = 1; i <= count; ++i) {
      const std::string mark = std::to_string(2 * i), link = std::to_string(2 * i + 1);
      script += "SOBeginTag 0x80020008 " + mark + " BOOKMARKINFO{}\n" + textLine("Table " + std::to_string(i)) +
                "SOEndTag 0x80020008 " + mark + "\n" + textLine(" and ") + "SOBeginTag 0x8003000C " + link +
                " HYPERLINKINFO{}\n" + textLine("a link") + "SOEndTag 0x8003000C " + link + "\nSOPutBreak 1 0\n";
      script += "SOBeginTable\n" + tableRows(3, i) + "SOEndTable\n";
    }
    return convertScript(script + "SOPutBreak 1 0\nSOPutBreak 2 0\n");
  };
  const ScriptPeaks few = document(3);
  const ScriptPeaks many = document(300);
  ASSERT_GT(few.references, 0);
  EXPECT_LE(many.references, few.references + 10) << "references kept after nothing could write them";
  EXPECT_LE(many.nodes, few.nodes + 10);
}

}  // namespace
