// The engine's read cycle over a replay filter and an XO tree: the tree is
// created at the first read, reads end at breaks, the document completes at
// its end, and failures become statuses.
#include <gtest/gtest.h>

#include <string>

#include "engine/QuorChunker.h"
#include "platform/da.h"
#include "util/Exception.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"
#include "tests/engine/chunker/EngineSupport.h"

using engine_test::dumpTree;
using engine_test::Session;

namespace {

// Reads until the document is complete; answers the number of reads.
int readToEnd(QuorChunker &c, Session &s, int limit = 20) {
  int reads = 0;
  while (!c.isDocumentComplete() && reads < limit) {
    EXPECT_EQ(0u, c.componentRead(s.filter, s.xo));
    ++reads;
  }
  return reads;
}

TEST(QuorChunkerRead, ADocumentStartsWithTheGeneratorCommentAndCompletesAtItsEnd) {
  Session s(engine_test::shortDocument());
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  EXPECT_EQ(nullptr, c.getTree()) << "no tree before the first read";
  EXPECT_LT(readToEnd(c, s), 20);
  EXPECT_TRUE(c.isDone());
  EXPECT_EQ(nullptr, c.getTree());
  EXPECT_TRUE(FLTAtEnd(s.filter));
  std::string tree = dumpTree(s.xo);
  EXPECT_EQ(0u, tree.find(std::string("document\n  ") + engine_test::GENERATOR_LINE + "\n  element 0x0101003A"))
      << tree;
}

TEST(QuorChunkerRead, APlainTextSourceConvertsToTheEnd) {
  void *xo = XOCreateTree();
  const char text[] = "one\ntwo\n";
  FILTERtag *filter = FLTCreatePlainText(text, sizeof text - 1, nullptr);
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, filter, 0, 0));
  for (int i = 0; i < 20 && !c.isDocumentComplete(); ++i) ASSERT_EQ(0u, c.componentRead(filter, xo));
  EXPECT_TRUE(c.isDocumentComplete());
  EXPECT_TRUE(FLTAtEnd(filter));
  // Six characters of text, and each of the three breaks counts one.
  EXPECT_EQ(9u, c.getCurrentTextOffset());
  FLTDestroy(filter);
  XODestroyTree(xo);
}

// A finished paragraph is written by one pass, and the XO tree, asked at
// the paragraph's break, is not asked again by the next paragraph's pass
// before it writes: one query a paragraph.
TEST(QuorChunkerRead, APlainTextAsksTheXoTreeOnceAParagraph) {
  auto queries = [](int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\n";
    void *xo = XOCreateTree();
    FILTERtag *filter = FLTCreatePlainText(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    QuorChunker c;
    EXPECT_EQ(0u, c.componentOpen(nullptr, filter, 0, 0));
    for (int i = 0; i < 20 && !c.isDocumentComplete(); ++i) EXPECT_EQ(0u, c.componentRead(filter, xo));
    EXPECT_TRUE(c.isDocumentComplete());
    uint32_t n = XOGetQueryCount(xo);
    FLTDestroy(filter);
    XODestroyTree(xo);
    return n;
  };
  EXPECT_EQ(20u, queries(40) - queries(20));
}

TEST(QuorChunkerRead, EachReadEndsAtABreakThatAsksForIt) {
  Session s("SOPutBreak 3 0\nSOPutStringA \"a\" 1\nSOPutBreak 1 0\nSOPutBreak 2 0\n");
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  EXPECT_EQ(1u, FLTGetCallCount(s.filter)) << "the section end stops the first read";
  EXPECT_TRUE(c.isSectionPending());
  EXPECT_EQ(0u, FLTGetEntryCount(s.filter, FLT_ENTRY_SECTION));
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  EXPECT_EQ(1u, FLTGetEntryCount(s.filter, FLT_ENTRY_SECTION)) << "the pending section moves the filter first";
  EXPECT_EQ(4u, FLTGetCallCount(s.filter));
  EXPECT_TRUE(c.isDocumentComplete());
}

TEST(QuorChunkerRead, AHostSectionCallMovesTheFilterAtTheNextRead) {
  Session s(engine_test::shortDocument());
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  EXPECT_EQ(0u, c.componentSection(s.filter, s.xo));
  EXPECT_EQ(0u, FLTGetEntryCount(s.filter, FLT_ENTRY_SECTION));
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  EXPECT_EQ(1u, FLTGetEntryCount(s.filter, FLT_ENTRY_SECTION));
  EXPECT_GE(FLTGetEntryCount(s.filter, FLT_ENTRY_TELL), 2u);
}

TEST(QuorChunkerRead, WhenTheXoTreeAsksForABreakTheFilterIsNotRead) {
  Session s(engine_test::shortDocument());
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  XOSetBreakSchedule(s.xo, 1, 1);  // every query asks for a break
  EXPECT_EQ(0u, c.componentRead(s.filter, s.xo));
  EXPECT_EQ(0u, FLTGetEntryCount(s.filter, FLT_ENTRY_READ));
  EXPECT_NE(nullptr, c.getTree());
  XOSetBreakSchedule(s.xo, 0, 0);
  readToEnd(c, s);
  EXPECT_TRUE(c.isDocumentComplete());
}

TEST(QuorChunkerRead, BreaksEndTheReadAlwaysOrWhenTheXoTreeAsks) {
  Session s(engine_test::shortDocument());
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  EXPECT_FALSE(c.queryBreak(1)) << "no tree yet: nothing to ask";
  XOSetBreakSchedule(s.xo, 1, 1);
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));  // creates the tree; the XO tree holds the filter back
  XOSetBreakSchedule(s.xo, 1, 0);  // the next query only
  uint32_t queries = XOGetQueryCount(s.xo);
  EXPECT_TRUE(c.queryBreak(1));
  EXPECT_FALSE(c.queryBreak(20));
  EXPECT_EQ(queries + 2, XOGetQueryCount(s.xo));
  EXPECT_TRUE(c.queryBreak(2));
  EXPECT_TRUE(c.queryBreak(9));
  EXPECT_EQ(queries + 2, XOGetQueryCount(s.xo)) << "types 2, 3 and 9 end the read without asking";
  EXPECT_FALSE(c.isSectionPending());
  EXPECT_TRUE(c.queryBreak(3));
  EXPECT_TRUE(c.isSectionPending());
}

TEST(QuorChunkerRead, AReadAfterTheDocumentCompletedAddsNothing) {
  Session s(engine_test::shortDocument());
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  readToEnd(c, s);
  std::string before = dumpTree(s.xo);
  EXPECT_EQ(0u, c.componentRead(s.filter, s.xo));
  EXPECT_EQ(nullptr, c.getTree());
  EXPECT_EQ(before, dumpTree(s.xo));
}

TEST(QuorChunkerRead, AnOpenedEngineThatIsNeverReadHoldsNothing) {
  Session s(engine_test::shortDocument());
  QuorChunker *c = new QuorChunker();
  ASSERT_EQ(0u, c->componentOpen(nullptr, s.filter, 0, 0));
  EXPECT_EQ(nullptr, c->getTree());
  EXPECT_EQ(nullptr, c->getDateFactory());
  delete c;
}

TEST(QuorChunkerRead, ComponentsLiveFromTheFirstReadToTheEnd) {
  Session s("SOPutStringA \"a\" 1\nSOPutBreak 1 0\nSOPutBreak 3 0\nSOPutBreak 2 0\n");
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));
  EXPECT_NE(nullptr, c.getDateFactory());
  readToEnd(c, s);
  EXPECT_EQ(nullptr, c.getDateFactory());
}

TEST(QuorChunkerRead, ADocumentThatCannotBeCompletedAnswers15) {
  Session s("SOPutBreak 1 0\nSOPutBreak 2 0\n");
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  XOSetBreakSchedule(s.xo, 1, 1);
  ASSERT_EQ(0u, c.componentRead(s.filter, s.xo));  // the tree only
  XOSetBreakSchedule(s.xo, 0, 0);
  // A node its producer never gives up keeps the root from being written.
  XTree &tree = *c.getTree();
  XNode *stuck = tree.createNode(Quorlandoc::NODE_INFO, tree.allocateNodeId());
  tree.getRootNode().appendChild(*stuck);
  uint32_t code = 0;
  try {
    for (int i = 0; i < 5; ++i) c.componentRead(s.filter, s.xo);
  } catch (const QelErrException &e) {
    code = e.getCode() & 0xFFFF;
  }
  EXPECT_EQ(15u, code);
  EXPECT_EQ(nullptr, c.getTree());
}

TEST(QuorChunkerRead, AFailedReadTearsTheDocumentDownAndTheNextReadStartsAnew) {
  Session s("SOPutStringA \"a\" 1\nSOPutBreak 1 0\nSOPutBreak 1 0\nSOPutBreak 2 0\n");
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  EXPECT_THROW(c.componentRead(s.filter, nullptr), QelErrException);
  EXPECT_EQ(nullptr, c.getTree());
  EXPECT_EQ(nullptr, c.getDateFactory());
  readToEnd(c, s);
  EXPECT_TRUE(c.isDocumentComplete());
  EXPECT_EQ(0u, dumpTree(s.xo).find(std::string("document\n  ") + engine_test::GENERATOR_LINE));
}

TEST(VChunkerComponent, OperationsAnswerTheHostStatuses) {
  Session s("SOPutBreak 2 0\n");
  QuorChunker c;
  EXPECT_EQ(15u, c.componentOpen(nullptr, nullptr, 0, 0));
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  EXPECT_EQ(15u, c.componentRead(nullptr, s.xo));
  EXPECT_EQ(15u, c.componentTell(nullptr, s.xo));
  EXPECT_EQ(15u, c.componentSeek(nullptr, s.xo));
  EXPECT_EQ(15u, c.componentClose(nullptr, s.xo));
  EXPECT_EQ(15u, c.componentDoSpecial(nullptr, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(0u, c.componentClose(s.filter, s.xo));
  EXPECT_EQ(0u, c.componentDoSpecial(s.filter, 1, 2, 3, 4, 5, 6));
  EXPECT_EQ(1u, FLTGetEntryCount(s.filter, FLT_ENTRY_SPECIAL));
  FLTSetEntryAnswer(s.filter, FLT_ENTRY_TELL, 0x10003);
  FLTSetEntryAnswer(s.filter, FLT_ENTRY_SEEK, 0x10000);
  EXPECT_EQ(41u, c.componentTell(s.filter, s.xo));
  EXPECT_EQ(0u, c.componentSeek(s.filter, s.xo)) << "only the low half is a failure";
}

TEST(VChunkerComponent, AFailedSectionMoveAnswers41AndStillStartsARun) {
  Session s("SOPutBreak 2 0\n");
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  FLTSetEntryAnswer(s.filter, FLT_ENTRY_SECTION, 3);
  EXPECT_EQ(41u, c.VChunker::componentSection(s.filter, s.xo));
  EXPECT_EQ(1u, c.getRunNumber());
  EXPECT_EQ(1u << 16, c.getCurrentChangeItemId()) << "no section-start break was put";
}

TEST(VChunkerComponent, OpeningInstallsEveryRoutineAndBindsTheChunker) {
  Session s("");
  QuorChunker c;
  void *doc = DACreateDocument();
  ASSERT_EQ(0u, c.componentOpen(doc, s.filter, 7, 8));
  EXPECT_EQ(&c, FLTGetUser(s.filter)) << "the filter's user word is the chunker";
  EXPECT_EQ(doc, c.getHExport());
  DADestroyDocument(doc);
  ASSERT_EQ(120u, FLTGetInstallCount(s.filter));
  for (uint32_t i = 118; i < 120; ++i) {
    int16_t id = -1;
    SOROUTINE routine = reinterpret_cast<SOROUTINE>(1);
    ASSERT_EQ(0u, FLTGetInstallRow(s.filter, i, &id, &routine));
    EXPECT_EQ(0, id);
    EXPECT_EQ(nullptr, routine);
  }
  FILTERtag broken = *s.filter;
  broken.installRoutine = nullptr;
  EXPECT_EQ(15u, c.componentOpen(nullptr, &broken, 0, 0));
}

}  // namespace
