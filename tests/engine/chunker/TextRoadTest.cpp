// Text on the engine's road: scripts replayed into a QuorChunker and the XO
// tree it writes read back.  Character sets map text to Unicode and control
// characters give way to the unmappable-character option after mapping; font
// groups split paragraph text; the document-property table waits for the
// first section's content; two conversions in one process keep apart.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "platform/da.h"
#include "vocabulary/QuorlandocElements.h"
#include "tests/engine/chunker/EngineSupport.h"

using engine_test::dumpTree;
using engine_test::Session;

namespace {

size_t count(const std::string &haystack, const std::string &needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// Converts a script to the end with the given options and answers the tree.
std::string convert(const std::string &script, uint16_t fontGroupRemoval = 1, uint16_t unmappable = '*') {
  Session s(script);
  void *doc = DACreateDocument();
  DASetOption(doc, 87, &fontGroupRemoval, sizeof fontGroupRemoval);
  DASetOption(doc, 98, &unmappable, sizeof unmappable);
  QuorChunker c;
  c.setComponentOptions(doc);
  EXPECT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  for (int i = 0; i < 20 && !c.isDocumentComplete(); ++i) EXPECT_EQ(0u, c.componentRead(s.filter, s.xo));
  EXPECT_TRUE(c.isDocumentComplete());
  DADestroyDocument(doc);
  return dumpTree(s.xo);
}

std::string wordProcessing(const std::string &body) {
  return "SOPutSectionInfo 0 0 0\n" + body + "SOPutBreak 1 0\nSOPutBreak 2 0\n";
}

TEST(TextRoad, ControlCharactersGiveWayAfterMappingOnlyOutsideUnicode) {
  // Font groups stay together here: the option that splits them is off.
  std::string mapped = convert(wordProcessing("SOPutCharSet 0x14E40100\nSOPutStringA \"a\\tb\\x80\" 4\n"), 0, '#');
  EXPECT_EQ(1u, count(mapped, "text \"a#b\\u20ac\"")) << mapped;
  std::string unicode = convert(
      wordProcessing("SOPutCharSet 0x14B00000\nSOPutCharDirect 0x61\nSOPutCharDirect 9\nSOPutCharDirect 0x62\n"), 0, '#');
  EXPECT_EQ(1u, count(unicode, "text \"a\\u0009b\"")) << unicode;
}

TEST(TextRoad, ShiftJisReachesTheTreeAsUnicodeAndAnUnmappableUnitAsTheOption) {
  std::string tree = convert(wordProcessing("SOPutCharSet 0x13A40000\nSOPutCharDirect 0x93FA\nSOPutCharDirect 0x967B\n"
                                            "SOPutCharDirect 0x81FF\n"), 0);
  EXPECT_EQ(1u, count(tree, "text \"\\u65e5\\u672c*\"")) << tree;
}

TEST(TextRoad, FontGroupsSplitParagraphTextWhenTheOptionIsOn) {
  const std::string text = wordProcessing(
      "SOPutCharSet 0x14B00000\nSOPutStringA \"abc\" 3\nSOPutCharDirect 0x6F22\nSOPutCharDirect 0x5B57\n"
      "SOPutCharDirect 0x4EEE\nSOPutStringA \"d\" 1\n");
  std::string split = convert(text, 1);
  EXPECT_EQ(1u, count(split, "text \"abc\"")) << split;
  EXPECT_EQ(1u, count(split, "text \"\\u6f22\\u5b57\\u4eee\"")) << split;
  EXPECT_EQ(1u, count(split, "text \"d\"")) << split;
  std::string whole = convert(text, 0);
  EXPECT_EQ(1u, count(whole, "text \"abc\\u6f22\\u5b57\\u4eeed\"")) << whole;
}

TEST(TextRoad, AControlGivenWayToAFarEastUnitSplitsPlainAsciiText) {
  // The text is ASCII as it arrives; the unit standing for its tab is not,
  // and goes to a run of its own group.  Long and short texts alike.
  for (const char *body : {"SOPutStringA \"plain words\\there and more\" 25\n", "SOPutStringA \"a\\tb\" 3\n"}) {
    SCOPED_TRACE(body);
    const std::string text = wordProcessing(std::string("SOPutCharSet 0x14E40100\n") + body);
    std::string split = convert(text, 1, 0x65E5);
    const bool longer = std::string(body).find("plain") != std::string::npos;
    EXPECT_EQ(1u, count(split, longer ? "text \"plain words\"" : "text \"a\"")) << split;
    EXPECT_EQ(1u, count(split, "text \"\\u65e5\"")) << split;
    EXPECT_EQ(1u, count(split, longer ? "text \"here and more\"" : "text \"b\"")) << split;
    std::string plain = convert(text, 1, '#');
    EXPECT_EQ(1u, count(plain, longer ? "text \"plain words#here and more\"" : "text \"a#b\"")) << plain;
  }
}

TEST(TextRoad, TheDocumentPropertyTableWaitsForTheFirstSectionsContent) {
  Session s("SOPutSectionInfo 0 0 0\nSOPutStringA \"a\" 1\nSOPutBreak 1 0\nSOPutBreak 3 0\n"
            "SOPutSectionInfo 0 0 0\nSOPutStringA \"b\" 1\nSOPutBreak 3 0\nSOPutBreak 2 0\n");
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  // The host's order: open, section, read.
  ASSERT_EQ(0u, c.componentSection(s.filter, s.xo));
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  ASSERT_NE(nullptr, c.getContextStack());
  EXPECT_TRUE(c.getContextStack()->isNodeOpen(DocPropertyTable::NODE_INFO))
      << "the first section's properties still have their table";
  ASSERT_TRUE(c.isSectionPending());
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  ASSERT_NE(nullptr, c.getContextStack());
  EXPECT_FALSE(c.getContextStack()->isNodeOpen(DocPropertyTable::NODE_INFO)) << "released at the section change";
}

TEST(TextRoad, TwoConversionsInOneProcessKeepTheirOwnHooks) {
  const std::string english = wordProcessing("SOPutChange 65 9 0 0\nSOPutStringA \"one\" 3\n");
  const std::string french = wordProcessing("SOPutChange 65 12 0 0\nSOPutStringA \"deux\" 4\n");
  const std::string expectedEnglish = convert(english);
  const std::string expectedFrench = convert(french);
  ASSERT_NE(std::string::npos, expectedEnglish.find("\"one\"")) << expectedEnglish;
  for (int round = 0; round < 4; ++round) {
    std::string a, b;
    std::thread first([&] {
      for (int i = 0; i < 5; ++i) a = convert(english);
    });
    std::thread second([&] {
      for (int i = 0; i < 5; ++i) b = convert(french);
    });
    first.join();
    second.join();
    EXPECT_EQ(expectedEnglish, a);
    EXPECT_EQ(expectedFrench, b);
  }
  // Interleaved on one thread: each engine's hooks read its own state.
  Session s1(english), s2(french);
  QuorChunker c1, c2;
  ASSERT_EQ(0u, c1.componentOpen(nullptr, s1.filter, 0, 0));
  ASSERT_EQ(0u, c2.componentOpen(nullptr, s2.filter, 0, 0));
  for (int i = 0; i < 20 && !(c1.isDocumentComplete() && c2.isDocumentComplete()); ++i) {
    if (!c1.isDocumentComplete()) {
      ASSERT_EQ(0u, c1.componentRead(s1.filter, s1.xo));
    }
    if (!c2.isDocumentComplete()) {
      ASSERT_EQ(0u, c2.componentRead(s2.filter, s2.xo));
    }
  }
  EXPECT_EQ(expectedEnglish, dumpTree(s1.xo));
  EXPECT_EQ(expectedFrench, dumpTree(s2.xo));
}

}  // namespace
