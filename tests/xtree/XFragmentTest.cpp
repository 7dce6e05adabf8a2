#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "WriterHarness.h"
#include "util/Exception.h"
#include "xtree/XEncodedBytesNode.h"

using namespace xtest;

namespace {

// The main fragment is active from the document's first element on: the
// writer names a fragment only when it changes.
const char *const START_P = "StartElement 0x00000001\n";
const char *const END_P = "EndElement\n";

TEST_F(WriterTest, OneParagraphGivesExactlyItsCalls) {
  openDocument();
  TElement &n = child(root());
  n.attributesDone();
  ASSERT_EQ(&n, document().getCursor());
  traceCalls();

  TElement &p = make(7);
  n.appendChild(p);
  EXPECT_EQ("", calls());

  p.attributesDone();
  EXPECT_EQ(std::string("QueryBreak\n") + START_P + "AddAttribute 0x40010001\n", calls());
  EXPECT_EQ(&p, document().getCursor());

  // The text's release ends its attribute phase and its child list at once,
  // so one pass writes it: text nodes have no start or end of their own.
  text(p, "x");
  EXPECT_EQ(
      "QueryBreak\n"
      "Characters \"x\"\n",
      calls());
  EXPECT_EQ(nullptr, p.getChildNode(0));
  EXPECT_EQ(&p, document().getCursor());

  uint32_t pid = p.getId();
  p.producerRelease();
  EXPECT_EQ(std::string("QueryBreak\n") + END_P, calls());
  EXPECT_EQ(std::vector<uint32_t>{pid}, destroyed);
  EXPECT_EQ(nullptr, n.getChildNode(0));
  EXPECT_EQ(&n, document().getCursor());
  EXPECT_EQ(
      "document\n"
      "  element 0x00000001\n"
      "    element 0x00000001\n"
      "      attr 0x40010001 bytes 07 00 00 00\n"
      "      text \"x\"\n",
      dump());
}

TEST_F(WriterTest, ABreakAtStepZeroWritesNothingAndTheNextPassStartsThere) {
  openDocument();
  TElement &p = child(root(), 1);
  XOSetBreakSchedule(xo, 1, 0);
  traceCalls();
  p.attributesDone();
  EXPECT_EQ("QueryBreak -> break\n", calls());
  EXPECT_EQ("document\n", dump());
  EXPECT_EQ(&root(), document().getCursor());

  beginRead();
  EXPECT_EQ(std::string("QueryBreak\n") + START_P + "AddAttribute 0x40010001\n", calls());
}

// The XO tree's answer can change only with what is written: once it has
// said no, passes that find nothing to write ask it nothing more.
TEST_F(WriterTest, AfterANoTheXoTreeIsAskedAgainOnlyOnceSomethingIsWritten) {
  openDocument();
  TElement &p = child(root());
  p.attributesDone();
  traceCalls();
  document().finishFragment(false);
  document().finishFragment(false);
  EXPECT_EQ("QueryBreak\n", calls());
  text(p, "x");
  EXPECT_EQ("Characters \"x\"\n", calls());
  document().finishFragment(false);
  document().finishFragment(false);
  EXPECT_EQ("QueryBreak\n", calls());
}

// A subtree released before it is reachable waits in memory; the pass that
// reaches it writes and frees it in one sweep, asking for a break every ten
// steps: a node and its parent's look at the next child take two.
TEST_F(WriterTest, AWaitingSubtreeGoesInOneSweepWithABreakQueryEveryTenSteps) {
  openDocument();
  TElement &n = make(1);
  for (int i = 0; i < 12; ++i) child(n, 100 + i).producerRelease();
  EXPECT_EQ(13u, liveElements());
  root().appendChild(n);
  uint32_t before = queries();
  XOSetBreakSchedule(xo, 2, 0);
  n.producerRelease();
  EXPECT_EQ(before + 2, queries());
  // Steps 1 to 10: the root, the parent and four children.
  std::string d = dump();
  EXPECT_NE(std::string::npos, d.find("bytes 67 00 00 00"));
  EXPECT_EQ(std::string::npos, d.find("bytes 68 00 00 00"));
  EXPECT_EQ(9u, liveElements());

  beginRead();
  EXPECT_EQ(before + 4, queries());  // 17 more steps
  EXPECT_NE(std::string::npos, dump().find("bytes 6f 00 00 00"));
  EXPECT_EQ(0u, liveElements());
  EXPECT_EQ(&root(), document().getCursor());
}

// Character data asks nothing of its own: the pass that writes it asks at
// its first step and then every ten steps, whatever the node.
TEST_F(WriterTest, NoNodeAsksForABreakAfterItsText) {
  struct Case {
    const char *kind;
    std::function<XNode *(XTree &)> create;
    uint32_t queries;  // for three nodes, each written by the pass of its release
  };
  static const wchar16 X[] = {'x'};
  const std::vector<Case> cases = {
      {"text", [](XTree &t) { return t.createTextNode(X, 1); }, 3},
      {"cdata", [](XTree &t) { return t.createCDataNode(X, 1); }, 3},
      {"comment", [](XTree &t) { return t.createCommentNode(X, 1); }, 3},
      {"encoded bytes", [](XTree &t) { return t.createEncodedBytesNode(); }, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    TearDown();
    SetUp();
    openDocument();
    TElement &p = child(root());
    p.attributesDone();
    uint32_t before = queries();
    for (int i = 0; i < 3; ++i) {
      XNode *n = c.create(*tree);
      p.appendChild(*n);
      n->producerRelease();
    }
    EXPECT_EQ(before + c.queries, queries());
  }
}

TEST_F(WriterTest, AWriteSuspendedNodeStopsThePassUntilItIsResumedOrReleased) {
  for (bool byRelease : {false, true}) {
    SCOPED_TRACE(byRelease ? "release" : "resumeWrite and the next read");
    TearDown();
    SetUp();
    openDocument();
    TElement &s = child(root(), 1);
    s.suspendWrite();
    s.attributesDone();
    child(root(), 2).producerRelease();
    EXPECT_EQ("document\n", dump());
    EXPECT_EQ(&s, document().getCursor());

    if (byRelease) {
      s.producerRelease();
    } else {
      s.resumeWrite();
      beginRead();
      EXPECT_EQ(
          "document\n"
          "  element 0x00000001\n"
          "    attr 0x40010001 bytes 01 00 00 00\n",
          dump());
      // The sibling waits for the node's end, as any sibling does.
      s.producerRelease();
    }
    EXPECT_EQ(
        "document\n"
        "  element 0x00000001\n"
        "    attr 0x40010001 bytes 01 00 00 00\n"
        "  element 0x00000001\n"
        "    attr 0x40010001 bytes 02 00 00 00\n",
        dump());
    EXPECT_EQ(0u, liveElements());
  }
}

// An element whose start is written in a read gets its attributes at the
// read's end, through its attributes-done hook; the passes that hook and
// the attribute phase trigger stop at once.
TEST_F(WriterTest, TheEndOfAReadWritesTheAttributesOfEveryStartedElement) {
  static int hookCalls;
  hookCalls = 0;
  tree->setNodeAttributesDoneHook(PLAIN, [](XNode &, void *) { ++hookCalls; });
  openDocument();
  // A chain deeper than the first size of the started-nodes array.
  std::vector<TElement *> chain;
  XNode *parent = &root();
  for (int i = 0; i < 20; ++i) {
    chain.push_back(&child(*parent, i));
    parent = chain.back();
  }
  chain.back()->allChildrenAttached();
  beginRead();
  EXPECT_EQ(20, document().getStartedNodeCount());
  EXPECT_EQ(0, hookCalls);
  traceCalls();
  endRead();
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += "AddAttribute 0x40010001\n";
  EXPECT_EQ(expected, calls());
  EXPECT_EQ(20, hookCalls);
  EXPECT_EQ(0, document().getStartedNodeCount());
  std::string d = dump();
  EXPECT_LT(d.find("bytes 00 00 00 00"), d.find("bytes 13 00 00 00"));

  // The next read ends what is complete, innermost first.
  for (int i = 19; i >= 0; --i) chain[static_cast<size_t>(i)]->producerRelease();
  EXPECT_EQ(0u, liveElements());
}

#ifndef NDEBUG
TEST_F(WriterTest, AnAttributeChangedAfterItWasWrittenIsAMisuse) {
  openDocument();
  TElement &e = child(root(), 5);
  e.allChildrenAttached();  // started, attribute phase still open
  endRead();
  ASSERT_TRUE(e.areAttributesWritten());
  e.value = 6;  // can no longer reach the XO tree
  try {
    e.producerRelease();
    ADD_FAILURE() << "no throw";
  } catch (const QelErrException &x) {
    EXPECT_STREQ("[0xC201000F] Attributes changed after they were written", x.getMessageText());
  }
  EXPECT_FALSE(e.isNodeFinished());
}
#endif

TEST_F(WriterTest, AnUnchangedElementEndsNormallyAfterTheReadsEnd) {
  openDocument();
  TElement &e = child(root(), 5);
  e.allChildrenAttached();
  endRead();
  e.producerRelease();
  EXPECT_EQ(0u, liveElements());
}

TEST_F(WriterTest, AFragmentIsWrittenThroughItsOwnPasses) {
  openDocument();
  TElement &f = fragment(root(), 3);
  // Not started: its own triggers write nothing.
  traceCalls();
  f.attributesDone();
  f.getFragment()->finishFragment(true);
  EXPECT_EQ("", calls());

  beginRead();
  // The fragment's start goes into the main fragment, active already; its
  // attributes into its own.  The fragment's pass, run from the main one's
  // before anything was written, does not ask the XO tree again.
  EXPECT_EQ(
      "QueryBreak\n"
      "StartFragment 0x00000001 -> 1\n"
      "SetActiveFragment 1\n"
      "AddAttribute 0x40010001\n",
      calls());
  EXPECT_TRUE(f.getFragment()->isStarted());

  child(f, 4).producerRelease();
  EXPECT_EQ(
      "QueryBreak\n"
      "StartElement 0x00000001\n"
      "AddAttribute 0x40010001\n"
      "EndElement\n",
      calls());
  EXPECT_EQ(&f, f.getFragment()->getCursor());
  EXPECT_EQ(&root(), document().getCursor());

  ASSERT_EQ(1, document().getFragments().size());
  f.producerRelease();
  EXPECT_EQ("QueryBreak\nSetActiveFragment 0\nEndFragment 1\n", calls());
  EXPECT_EQ(0, document().getFragments().size());  // freed with its owner
  EXPECT_EQ(
      "document\n"
      "  element 0x00000001 fragment 1\n"
      "    attr 0x40010001 bytes 03 00 00 00\n"
      "    element 0x00000001\n"
      "      attr 0x40010001 bytes 04 00 00 00\n",
      dump());
}

// The XO tree keeps the fragment it was last told to make active: the
// writer names a fragment only when the next write goes to another one.
TEST_F(WriterTest, TheActiveFragmentIsNamedWheneverTheWritesMoveToAnother) {
  openDocument();
  TElement &f = fragment(root(), 1);
  f.attributesDone();
  beginRead();  // the fragment's start and attributes: fragment 1 is active
  TElement &main = child(root(), 2);
  traceCalls();
  child(f, 3).producerRelease();
  main.attributesDone();
  child(f, 4).producerRelease();
  main.producerRelease();
  f.producerRelease();
  EXPECT_EQ(
      "QueryBreak\n"
      "StartElement 0x00000001\n"
      "AddAttribute 0x40010001\n"
      "EndElement\n"
      "QueryBreak\n"
      "SetActiveFragment 0\n"
      "StartElement 0x00000001\n"
      "AddAttribute 0x40010001\n"
      "QueryBreak\n"
      "SetActiveFragment 1\n"
      "StartElement 0x00000001\n"
      "AddAttribute 0x40010001\n"
      "EndElement\n"
      "QueryBreak\n"
      "SetActiveFragment 0\n"
      "EndElement\n"
      "QueryBreak\n"
      "EndFragment 1\n",  // its end goes into the main fragment, active already
      calls());
  EXPECT_EQ(
      "document\n"
      "  element 0x00000001 fragment 1\n"
      "    attr 0x40010001 bytes 01 00 00 00\n"
      "    element 0x00000001\n"
      "      attr 0x40010001 bytes 03 00 00 00\n"
      "    element 0x00000001\n"
      "      attr 0x40010001 bytes 04 00 00 00\n"
      "  element 0x00000001\n"
      "    attr 0x40010001 bytes 02 00 00 00\n",
      dump());
}

TEST_F(WriterTest, AFragmentRootThatCannotStartStopsTheEnclosingPass) {
  openDocument();
  TElement &f = fragment(root(), 1);
  f.attributesDone();
  f.suspendWrite();
  child(root(), 2).producerRelease();
  beginRead();
  EXPECT_EQ("document\n", dump());
  EXPECT_FALSE(f.getFragment()->isStarted() && f.isNodeStarted());

  f.resumeWrite();
  beginRead();
  EXPECT_EQ(
      "document\n"
      "  element 0x00000001 fragment 1\n"
      "    attr 0x40010001 bytes 01 00 00 00\n"
      "  element 0x00000001\n"
      "    attr 0x40010001 bytes 02 00 00 00\n",
      dump());
}

TEST_F(WriterTest, AnXOFailureIsThrownWithItsStatusAndTheStepIsNotMarked) {
  struct Case {
    const char *what;
    std::function<XNode &(WriterTest &)> setUp;  // the node whose step fails
    std::function<void(WriterTest &, XNode &)> run;
    uint8_t unmarked;
  };
  const std::vector<Case> cases = {
      {"start",
       [](WriterTest &t) -> XNode & {
         XOStartDocument(t.xo, 8);  // behind the writer's back
         return t.root();
       },
       [](WriterTest &t, XNode &) { t.openDocument(); }, XNode::STARTED},
      {"end",
       [](WriterTest &t) -> XNode & {
         t.openDocument();
         TElement &p = t.child(t.root(), 1);
         p.attributesDone();
         XOEndElement(t.xo);  // behind the writer's back
         return p;
       },
       [](WriterTest &, XNode &p) { p.producerRelease(); }, XNode::FINISHED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    XNode &n = c.setUp(*this);
    try {
      c.run(*this, n);
      ADD_FAILURE() << "no throw";
    } catch (const QelErrException &e) {
      EXPECT_EQ(18u, e.getCode() & 0xFFFF);
    }
    EXPECT_EQ(0, n.getNodeState() & c.unmarked);
  }
}

// A node whose attribute phase has ended before its start is written gets
// start and attributes in one step.  When its attributes fail there, it
// waits among the started nodes all the same, behind the one started before
// it, and the end of the read writes them in that order.
TEST_F(WriterTest, AttributesThatFailInTheStepOfTheirStartWaitForTheEndOfTheRead) {
  struct Failing : TElement {
    using TElement::TElement;
    uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override {
      if (failures > 0) {
        --failures;
        return 18;
      }
      return TElement::writeAttributes(xo, nodeId);
    }
    int failures = 1;
  };
  openDocument();
  TElement &a = child(root(), 1);
  auto *f = new Failing(*tree, tree->allocateNodeId(), PLAIN);
  f->value = 2;
  f->valueSet = true;
  f->attributesDone();
  f->allChildrenAttached();
  a.appendChild(*f);
  try {
    beginRead();
    ADD_FAILURE() << "no throw";
  } catch (const QelErrException &e) {
    EXPECT_EQ(18u, e.getCode() & 0xFFFF);
  }
  EXPECT_TRUE(f->isNodeStarted());
  EXPECT_FALSE(f->areAttributesWritten());
  EXPECT_EQ(2, document().getStartedNodeCount());
  traceCalls();
  endRead();
  EXPECT_EQ("AddAttribute 0x40010001\nAddAttribute 0x40010001\n", calls());
  EXPECT_TRUE(f->areAttributesWritten());
  EXPECT_EQ(0, document().getStartedNodeCount());
  std::string d = dump();
  EXPECT_LT(d.find("bytes 01 00 00 00"), d.find("bytes 02 00 00 00"));

  f->producerRelease();
  a.producerRelease();
  beginRead();
  // Only the root is left.
  EXPECT_EQ(1, tree->getLiveNodeCount());
}

// In a forced pass, ending a node's attribute phase runs a pass of the same
// fragment that writes the attributes and ends the node; the forced pass
// must not do either again.
TEST_F(WriterTest, AForcedAttributePhaseEndWritesAndEndsTheNodeOnce) {
  openDocument();
  TElement &x = child(root(), 9);
  x.allChildrenAttached();
  ASSERT_EQ(&x, document().getCursor());
  traceCalls();
  document().finishFragment(true);
  // The nested pass comes before anything is written: it asks nothing.
  EXPECT_EQ(std::string("QueryBreak\nAddAttribute 0x40010001\n") + END_P, calls());
  EXPECT_TRUE(x.isNodeFinished());
  EXPECT_EQ(&root(), document().getCursor());
}

// A complete node whose child fragment is still open is ended only after
// that fragment, which its own fragment completes as far as it can.
TEST_F(WriterTest, ANodeEndsOnlyAfterItsChildFragments) {
  const char *const endParent = "SetActiveFragment 0\nEndElement\n";
  for (bool fragmentComplete : {false, true}) {
    SCOPED_TRACE(fragmentComplete ? "child fragment complete, its attribute phase open"
                                  : "child fragment still takes children");
    TearDown();
    SetUp();
    openDocument();
    TElement &p = child(root(), 1);
    p.attributesDone();
    TElement &f = fragment(p, 2);
    TElement &g = child(f, 3);
    if (fragmentComplete) {
      g.producerRelease();
      f.allChildrenAttached();
    }
    traceCalls();
    p.producerRelease();
    std::string t = calls();
    if (fragmentComplete) {
      // Completed here through the fragment's own pass, then the parent ends.
      EXPECT_TRUE(f.isNodeFinished());
      ASSERT_NE(std::string::npos, t.find(endParent)) << t;
      EXPECT_LT(t.find("EndFragment 1"), t.find(endParent)) << t;
    } else {
      EXPECT_EQ(std::string::npos, t.find("EndElement")) << t;
      EXPECT_FALSE(p.isNodeFinished());
      g.producerRelease();
      f.producerRelease();
      t = calls();
      EXPECT_NE(std::string::npos, t.find("EndFragment 1")) << t;
      EXPECT_FALSE(p.isNodeFinished());
      // The next read ends the parent.
      beginRead();
      EXPECT_EQ(std::string("QueryBreak\n") + endParent, calls());
      EXPECT_EQ(0u, liveElements());
    }
    EXPECT_TRUE(closeDocument());
  }
}

// A complete node waiting for an open child fragment completes it through
// the fragment's own cursor, never its own: a node written and freed behind
// the fragment's back would leave that cursor dangling.
TEST_F(WriterTest, ANodeWaitingForAChildFragmentCompletesItThroughThatFragmentsCursor) {
  openDocument();
  TElement &f = fragment(root(), 1);
  f.attributesDone();
  beginRead();
  TElement &c = child(f, 2);
  c.attributesDone();
  ASSERT_EQ(&c, f.getFragment()->getCursor());
  XOSetBreakSchedule(xo, 1, 0);
  uint32_t cid = c.getId();
  c.producerRelease();  // its pass stops at once: c stays unfinished
  ASSERT_EQ(&c, f.getFragment()->getCursor());

  root().allChildrenAttached();
  EXPECT_EQ(std::vector<uint32_t>{cid}, destroyed);
  EXPECT_EQ(&f, f.getFragment()->getCursor());
  EXPECT_FALSE(f.isNodeFinished());  // still takes children

  f.producerRelease();
  EXPECT_TRUE(closeDocument());
  EXPECT_EQ(0u, liveElements());
  EXPECT_EQ(
      "document\n"
      "  element 0x00000001 fragment 1\n"
      "    attr 0x40010001 bytes 01 00 00 00\n"
      "    element 0x00000001\n"
      "      attr 0x40010001 bytes 02 00 00 00\n",
      dump());
}

// The whole road: a skeleton with nested fragments, content arriving over
// several reads, breaks scripted at different rates.  Whatever the breaks,
// the document comes out whole and in order and every node is freed on the
// way.
TEST_F(WriterTest, AMultiReadDocumentWithNestedFragmentsComesOutWhole) {
  const char *const expected =
      "document\n"
      "  comment \"made here\"\n"
      "  element 0x00000001\n"
      "    attr 0x40010001 bytes 01 00 00 00\n"
      "    element 0x00000001\n"
      "      attr 0x40010001 bytes 02 00 00 00\n"
      "      text \"props\"\n"
      "    element 0x00000001 fragment 1\n"
      "      attr 0x40010001 bytes 03 00 00 00\n"
      "      element 0x00000001 fragment 2\n"
      "        attr 0x40010001 bytes 1f 00 00 00\n"
      "        element 0x00000001\n"
      "          attr 0x40010001 bytes 20 00 00 00\n"
      "        element 0x00000001\n"
      "          attr 0x40010001 bytes 21 00 00 00\n"
      "      element 0x00000001 fragment 3\n"
      "        attr 0x40010001 bytes 29 00 00 00\n"
      "        element 0x00000001\n"
      "          attr 0x40010001 bytes 2a 00 00 00\n"
      "    element 0x00000001\n"
      "      attr 0x40010001 bytes 04 00 00 00\n"
      "      element 0x00000001\n"
      "        attr 0x40010001 bytes 05 00 00 00\n"
      "        text \"hello \"\n"
      "        element 0x00000001\n"
      "          attr 0x40010001 bytes 06 00 00 00\n"
      "          text \"world\"\n"
      "      element 0x00000001\n"
      "        attr 0x40010001 bytes 07 00 00 00\n"
      "        text \"second\"\n";
  struct Schedule {
    uint32_t first, period;
  };
  for (Schedule s : {Schedule{0, 0}, Schedule{1, 3}, Schedule{3, 3}, Schedule{2, 5}, Schedule{4, 7}, Schedule{1, 4},
                     Schedule{1, 2}, Schedule{2, 2}, Schedule{1, 1}}) {
    SCOPED_TRACE(testing::Message() << "breaks " << s.first << "/" << s.period);
    TearDown();
    SetUp();
    XOSetBreakSchedule(xo, s.first, s.period);
    traceCalls();
    // Read 1: the skeleton.
    openDocument();
    static const wchar16 made[] = {'m', 'a', 'd', 'e', ' ', 'h', 'e', 'r', 'e'};
    XNode *comment = tree->createCommentNode(made, 9);
    root().appendChild(*comment);
    comment->producerRelease();
    TElement &doc = child(root(), 1);
    doc.attributesDone();
    TElement &props = child(doc, 2);
    TElement &styles = fragment(doc, 3);
    styles.attributesDone();
    TElement &table1 = fragment(styles, 31);
    table1.attributesDone();
    TElement &table2 = fragment(styles, 41);
    table2.attributesDone();
    styles.allChildrenAttached();
    TElement &content = child(doc, 4);
    content.attributesDone();
    doc.allChildrenAttached();
    endRead();
    // Read 2: properties, a first entry, a paragraph.
    beginRead();
    text(props, "props");
    props.producerRelease();
    child(table1, 32).producerRelease();
    TElement &p1 = child(content, 5);
    p1.attributesDone();
    text(p1, "hello ");
    endRead();
    // Read 3: the paragraph's run, more entries.
    beginRead();
    TElement &run = child(p1, 6);
    run.attributesDone();
    text(run, "world");
    run.producerRelease();
    p1.producerRelease();
    child(table2, 42).producerRelease();
    child(table1, 33).producerRelease();
    endRead();
    // Read 4: a last paragraph; the producer lets go of everything.
    beginRead();
    TElement &p2 = child(content, 7);
    text(p2, "second");
    p2.producerRelease();
    content.producerRelease();
    table1.producerRelease();
    table2.producerRelease();
    styles.producerRelease();
    doc.producerRelease();
    endRead();
    int closes = 1;
    // A break at the step 0 of a forced pass leaves the document incomplete
    // until the next try.
    while (!closeDocument()) ASSERT_LT(++closes, 50);
    EXPECT_EQ(expected, dump());
    EXPECT_EQ(0u, liveElements());
    std::string t = calls();
    EXPECT_EQ("EndDocument\n", t.substr(t.size() - 12));
    EXPECT_EQ(0, document().getStartedNodeCount());
  }
}

TEST_F(WriterTest, TheEndOfTheDocumentCompletesFragmentsAndOpenAttributePhases) {
  openDocument();
  TElement &a = child(root(), 1);
  TElement &outer = fragment(a, 2);
  TElement &inner = fragment(outer, 3);
  TElement &leaf = child(inner, 4);
  leaf.allChildrenAttached();  // attribute phase left open
  outer.allChildrenAttached();
  a.allChildrenAttached();
  beginRead();
  // The inner fragment still takes children: nothing can end.
  EXPECT_FALSE(root().finishDocument());
  EXPECT_FALSE(outer.isNodeFinished());
  EXPECT_FALSE(root().isNodeFinished());

  inner.allChildrenAttached();
  traceCalls();
  EXPECT_TRUE(root().finishDocument());
  std::string t = calls();
  // Inner fragment first (it ends before the outer one can), the document last.
  EXPECT_LT(t.find("EndFragment 2"), t.find("EndFragment 1"));
  EXPECT_EQ("EndDocument\n", t.substr(t.size() - 12));
  EXPECT_TRUE(leaf.areAttributesWritten());
  EXPECT_TRUE(a.isNodeFinished());
  // Nothing more to write.
  document().finishFragment(true);
  outer.getFragment()->finishFragment(true);
  EXPECT_EQ("", calls());
  for (TElement *n : {&leaf, &inner, &outer, &a}) n->producerRelease();
  EXPECT_EQ(0u, liveElements());
  root().producerRelease();
}

// Breaks may hold back every pass of the reads, and the XO tree may answer
// the end-of-document passes in any pattern, also one that breaks at the
// same point of every try (every second query: the outer forced pass takes
// one, the start of the nested fragment the other).  Each try that does not
// complete the document must still write something, so the number of tries
// is bounded by the steps there are to write.
TEST_F(WriterTest, TheEndOfTheDocumentFinishesInBoundedTriesWhateverTheBreaks) {
  struct Case {
    const char *what;
    uint32_t buildFirst, buildPeriod;  // breaks while the tree is built
    uint32_t closeFirst, closePeriod;  // breaks at the end of the document
  } cases[] = {
      {"nothing written before the end, then every second query", 1, 1, 1, 2},
      {"nothing written before the end, then every second query from the second", 1, 1, 2, 2},
      {"every query breaks throughout", 1, 1, 1, 1},
      {"every second query throughout", 1, 2, 1, 2},
      {"every second query from the second throughout", 2, 2, 2, 2},
      {"every third query throughout", 1, 3, 2, 3},
  };
  std::string whole;
  for (bool withBreaks : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(withBreaks ? c.what : "no breaks");
      TearDown();
      SetUp();
      if (withBreaks) XOSetBreakSchedule(xo, c.buildFirst, c.buildPeriod);
      // A resource table holding a table of its own, and some content.
      openDocument();
      TElement &doc = child(root(), 1);
      doc.attributesDone();
      TElement &tables = fragment(doc, 2);
      tables.attributesDone();
      TElement &table = fragment(tables, 3);
      table.attributesDone();
      child(table, 4).producerRelease();
      table.producerRelease();
      tables.producerRelease();
      TElement &p = child(doc, 5);
      text(p, "x");
      p.producerRelease();
      doc.producerRelease();
      endRead();
      if (withBreaks) XOSetBreakSchedule(xo, c.closeFirst, c.closePeriod);
      // Root, five elements and a text: three steps each at most.
      const int bound = 3 * 7;
      int tries = 1;
      bool closed = closeDocument();
      for (; !closed && tries < bound; ++tries) closed = closeDocument();
      if (!closed) {
        ADD_FAILURE() << "still open after " << tries << " tries";
        continue;
      }
      EXPECT_EQ(0u, liveElements());
      if (!withBreaks) {
        whole = dump();
        break;
      }
      EXPECT_EQ(whole, dump());
    }
  }
}

TEST_F(WriterTest, EncodedBytesAreWrittenAsTheirText) {
  openDocument();
  TElement &tile = child(root(), 1);
  XEncodedBytesNode *bytes = tree->createEncodedBytesNode();
  bytes->setEncoding("base64");
  const unsigned char data[] = {'M', 'a', 'n', 'y'};
  bytes->setRawValue(data, 4);
  tile.appendChild(*bytes);
  bytes->producerRelease();
  tile.producerRelease();
  EXPECT_EQ(
      "document\n"
      "  element 0x00000001\n"
      "    attr 0x40010001 bytes 01 00 00 00\n"
      "    text \"TWFueQ==\"\n",
      dump());
}

}  // namespace
