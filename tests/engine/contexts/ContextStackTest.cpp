// The context stack: starting and finishing contexts, and creating, opening,
// releasing, suspending and de-duplicating nodes through element trackers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ContextFixture.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XRootNode.h"

using namespace ctest;

namespace {

const uint16_t INHERIT = Context::INHERIT_ELEMENTS | Context::INHERIT_STYLE;
const uint16_t INLINE = INHERIT | Context::INLINE;

enum : uint32_t { BOTTOM = 2, TABLE_SCOPE = 52, LINK = 35, INNER = 53, CLOSED = 40, OTHER = 41 };

const uint32_t END = ContextStack::END_OF_TYPES;

std::vector<std::string> *g_events;

std::string tagOf(const XNodeInfo &info) {
  std::string s;
  for (const wchar16 *c = info.tagName; *c; ++c) s += static_cast<char>(*c);
  return s;
}

uint32_t beforeCreated(const XNodeInfo &info, void *) {
  g_events->push_back("before:" + tagOf(info));
  return &info == &R ? 500 : XTree::ALLOCATE_NODE_ID;
}
void created(XNode &node, void *) { g_events->push_back("created:" + tagOf(node.getNodeInfo())); }
void released(XNode &node, void *) { g_events->push_back("released:" + tagOf(node.getNodeInfo())); }

class ContextStackTest : public ::testing::Test, public Fixture {
 protected:
  void SetUp() override {
    g_events = &stack->events;
    stack->define(BOTTOM, 0, declareDocument);
    stack->startContext(BOTTOM, 0);
    bottom = stack->getCurrentContext();
    doc = stack->openNode(DOC);
    stack->setDocumentElement(*doc);
  }
  void TearDown() override { g_events = nullptr; }

  Context &start(uint32_t type, uint32_t id = 0) {
    stack->startContext(type, id);
    return *stack->getCurrentContext();
  }
  Element &open(const XNodeInfo &info, int32_t value) {
    Element &e = el(stack->openNode(info));
    e.value = value;
    return e;
  }

  Context *bottom = nullptr;
  XNode *doc = nullptr;
};

TEST_F(ContextStackTest, AnUnknownTypeLeavesTheStackAsItWas) {
  uint32_t counter = stack->getChangeCounter();
  expectError([&] { stack->startContext(99, 0); }, 15, "couldn't create context");
  EXPECT_EQ(bottom, stack->getCurrentContext());
  EXPECT_EQ(counter, stack->getChangeCounter());
}

TEST_F(ContextStackTest, AContextWhoseInitSkipsItsBaseLeavesTheChain) {
  stack->define(OTHER, 0, nullptr, true);
  expectError([&] { stack->startContext(OTHER, 0); }, 18, "Context::start(): init() call wasn't passed through");
  EXPECT_EQ(bottom, stack->getCurrentContext());
  EXPECT_EQ(nullptr, bottom->child());
  stack->finishContext(bottom);
  EXPECT_EQ(nullptr, stack->getCurrentContext());
}

TEST_F(ContextStackTest, OpeningCreatesTheMissingAncestorsAndRunsTheirHooksInOrder) {
  for (const XNodeInfo *info : {&P, &R}) {
    tree->setBeforeNodeCreatedHook(*info, beforeCreated);
    tree->setNodeCreatedHook(*info, created);
  }
  XNode *r = stack->openNode(R);
  ASSERT_NE(nullptr, r);
  EXPECT_EQ((std::vector<std::string>{"before:r", "before:p", "created:p", "created:r"}), stack->events);
  EXPECT_EQ(500u, r->getId());
  XNode *p = r->getParentNode();
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(&P, &p->getNodeInfo());
  EXPECT_EQ(doc, p->getParentNode());
  EXPECT_EQ(r, stack->openNode(R));
  EXPECT_EQ(1u, stack->isNodeOpen(P));
  expectError([&] { stack->createNode(R); }, 15, "element is already open");
}

TEST_F(ContextStackTest, ReleasingAnswersTheNodesReferenceOrNothing) {
  stack->define(OTHER, 0, [](TestContext &c) { c.registerElement(ENTRY, TABLE, 0); });
  EXPECT_EQ(nullptr, stack->releaseNode(P));  // nothing open

  XNode *p = stack->openNode(P);
  EXPECT_EQ(nullptr, stack->releaseNode(P));
  EXPECT_TRUE(p->isProducerReleased());
  EXPECT_EQ(0u, stack->isNodeOpen(P));

  // Not attached anywhere: the node goes at its release.
  int live = Element::live;
  stack->openNode(FREE);
  EXPECT_EQ(live + 1, Element::live);
  EXPECT_EQ(nullptr, stack->releaseNode(FREE));
  EXPECT_EQ(live, Element::live);

  start(OTHER);
  XNode *entry = stack->openNode(ENTRY);
  NodeReference *ref = entry->getNodeReference();
  EXPECT_EQ(ref, stack->releaseNode(ENTRY));
  EXPECT_TRUE(entry->isProducerReleased());
}

TEST_F(ContextStackTest, AReleaseFromInsideTheReleaseDoesNothing) {
  static ContextStack *s;
  static NodeReference *inner;
  s = stack;
  inner = reinterpret_cast<NodeReference *>(1);
  tree->setNodeReleasedHook(P, [](XNode &, void *) { inner = s->releaseNode(P); });
  XNode *p = stack->openNode(P);
  stack->releaseNode(P);
  EXPECT_EQ(nullptr, inner);
  EXPECT_TRUE(p->isProducerReleased());
  EXPECT_EQ(0u, stack->isNodeOpen(P));
}

TEST_F(ContextStackTest, AReleaseThatFailsLeavesItsNodesOpenAndReleasableAgain) {
  // The run's released hook fails once, while the paragraph releases it.
  static bool fail;
  fail = true;
  tree->setNodeReleasedHook(R, [](XNode &, void *) {
    if (fail) {
      fail = false;
      throw std::runtime_error("hook failed");
    }
  });
  XNode *r = stack->openNode(R);
  XNode *p = r->getParentNode();
  EXPECT_THROW(stack->releaseNode(P), std::runtime_error);
  EXPECT_EQ(1u, stack->isNodeOpen(P));
  EXPECT_EQ(1u, stack->isNodeOpen(R));
  EXPECT_FALSE(p->isProducerReleased());

  stack->releaseNode(P);
  EXPECT_TRUE(r->isProducerReleased());
  EXPECT_TRUE(p->isProducerReleased());
  EXPECT_EQ(0u, stack->isNodeOpen(P));
  EXPECT_EQ(0u, stack->isNodeOpen(R));
}

TEST_F(ContextStackTest, ReleasingAParentReleasesItsOpenChildrenAndSuspendingCompletesThem) {
  XNode *mark = stack->openNode(MARK);
  XNode *r = mark->getParentNode();
  XNode *p = r->getParentNode();
  stack->releaseNode(P);
  for (XNode *n : {p, r, mark}) EXPECT_TRUE(n->isProducerReleased());
  for (const XNodeInfo *info : {&P, &R, &MARK}) EXPECT_EQ(0u, stack->isNodeOpen(*info));

  mark = stack->openNode(MARK);
  r = mark->getParentNode();
  p = r->getParentNode();
  EXPECT_EQ(p, stack->suspendNode(P));
  for (const XNodeInfo *info : {&P, &R, &MARK}) EXPECT_EQ(0u, stack->isNodeOpen(*info));
  EXPECT_FALSE(p->isProducerReleased());
  EXPECT_FALSE(p->areAttributesDone());
  for (XNode *n : {r, mark}) {
    EXPECT_FALSE(n->isProducerReleased());
    EXPECT_TRUE(n->isProducerDone());
  }
  EXPECT_EQ(nullptr, stack->suspendNode(P));
}

TEST_F(ContextStackTest, EqualUniqueNodesAreWrittenOnceAndShareOneReference) {
  XNode *table = stack->openNode(TABLE);
  int live = Element::live;

  Element &first = open(ENTRY, 1);
  EXPECT_FALSE(first.isNodeAttached());  // free until its release
  NodeReference *one = stack->releaseNode(ENTRY);
  ASSERT_NE(nullptr, one);
  EXPECT_EQ(&first, one->getNode());
  EXPECT_EQ(table, first.getParentNode());
  EXPECT_TRUE(first.isProducerDone());
  EXPECT_FALSE(first.isProducerReleased());

  open(ENTRY, 1);
  EXPECT_EQ(one, stack->releaseNode(ENTRY));
  EXPECT_EQ(live + 1, Element::live);
  EXPECT_EQ(1, table->getChildCount());

  // Children take part in the comparison; the child of a unique node is
  // completed inside it, not released.
  XNode *part = stack->openNode(PART);
  static_cast<Element *>(part->getParentNode())->value = 1;
  NodeReference *withChild = stack->releaseNode(ENTRY);
  EXPECT_NE(one, withChild);
  EXPECT_TRUE(part->isProducerDone());
  EXPECT_FALSE(part->isProducerReleased());
  EXPECT_EQ(2, table->getChildCount());

  // A duplicate goes with its open children; the trackers forget them.
  stack->openNode(PART);
  static_cast<Element *>(stack->openNode(ENTRY))->value = 1;
  EXPECT_EQ(withChild, stack->releaseNode(ENTRY));
  EXPECT_EQ(0u, stack->isNodeOpen(PART));
  EXPECT_EQ(live + 3, Element::live);

  open(ENTRY, 2);
  EXPECT_NE(one, stack->releaseNode(ENTRY));
  EXPECT_EQ(3, table->getChildCount());

  // At the end of the document every kept node is released; unique
  // elements released afterwards are written like any other.
  stack->done();
  EXPECT_TRUE(first.isProducerReleased());
  Element &late = open(ENTRY, 1);
  EXPECT_NE(one, stack->releaseNode(ENTRY));
  EXPECT_TRUE(late.isProducerReleased());
}

TEST_F(ContextStackTest, FinishingTheBottomFinishesEverythingAndRunsDoneOnceInBetween) {
  stack->define(OTHER, 0, [](TestContext &c) { c.registerElement(MARK, R, 0); });
  for (const XNodeInfo *info : {&DOC, &P, &R, &MARK}) tree->setNodeReleasedHook(*info, released);
  start(OTHER);
  start(OTHER, 1);
  stack->openNode(MARK);
  stack->finishContext(bottom);
  // The bottom releases its open nodes after done(), each after its children.
  EXPECT_EQ((std::vector<std::string>{"released:mark", "done", "released:r", "released:p", "released:doc"}),
            stack->events);
  EXPECT_EQ(nullptr, stack->getCurrentContext());
  EXPECT_EQ(nullptr, stack->getBottomContext());
  EXPECT_TRUE(doc->isProducerReleased());
}

TEST_F(ContextStackTest, InlineRangesOutliveTheInheritingContextTheyStartedIn) {
  stack->define(TABLE_SCOPE, INHERIT, [](TestContext &c) { c.registerElement(P, TABLE, 0); });
  stack->define(LINK, INLINE, [](TestContext &c) {
    c.inheritElement(P);
    c.registerElement(MARK, P, 0);
  });
  stack->define(INNER, INHERIT);
  stack->define(CLOSED, 0);

  Context &table = start(TABLE_SCOPE);
  Context &link = start(LINK);
  start(INNER);
  uint32_t counter = stack->getChangeCounter();
  stack->finishContext(TABLE_SCOPE);
  EXPECT_GT(stack->getChangeCounter(), counter);
  EXPECT_EQ(&link, stack->getCurrentContext());
  EXPECT_EQ(bottom, link.parent());
  EXPECT_EQ(nullptr, stack->getContext(INNER));
  (void)table;

  // The range no longer points into the finished context's records: its
  // look-ups fall back on the bottom's declarations.
  EXPECT_EQ(bottom, link.findElementTracker(P)->owner);
  EXPECT_EQ(bottom, link.getElementTracker(MARK)->parent->owner);
  XNode *mark = stack->openNode(MARK);
  EXPECT_EQ(doc, mark->getParentNode()->getParentNode());

  // A context that does not inherit takes its ranges with it.
  start(CLOSED);
  start(LINK);
  stack->finishContext(CLOSED);
  EXPECT_EQ(&link, stack->getCurrentContext());
  EXPECT_EQ(nullptr, link.child());

  // Finishing a range finishes nothing below it; a missing one changes nothing.
  stack->finishContext(LINK, 7);
  EXPECT_EQ(&link, stack->getCurrentContext());
  stack->finishContext(LINK);
  EXPECT_EQ(bottom, stack->getCurrentContext());
}

TEST_F(ContextStackTest, TheActiveContextIsSearchedOnlyThroughInheritingContexts) {
  stack->define(TABLE_SCOPE, INHERIT);
  stack->define(CLOSED, 0);
  stack->define(LINK, INLINE);
  start(TABLE_SCOPE);
  start(CLOSED);
  start(LINK, 4);

  struct Case {
    std::vector<uint32_t> types;
    uint32_t expected;
  } cases[] = {
      {{LINK, END}, LINK},
      {{TABLE_SCOPE, CLOSED, END}, CLOSED},
      {{TABLE_SCOPE, END}, ContextStack::NO_CONTEXT},
      {{END}, ContextStack::NO_CONTEXT},
  };
  for (const Case &c : cases) EXPECT_EQ(c.expected, stack->getActiveContext(c.types.data()));

  EXPECT_EQ(1u, stack->isContextStarted(LINK, 4));
  EXPECT_EQ(0u, stack->isContextStarted(LINK, 5));
  EXPECT_EQ(1u, stack->isContextStarted(TABLE_SCOPE));
}

TEST_F(ContextStackTest, NamedContextsAreAskedForTheirOwnDeclarationsOnly) {
  stack->define(CLOSED, 0, [](TestContext &c) { c.registerElement(PLAIN, P, 0); });
  stack->define(OTHER, INHERIT);
  Context &closed = start(CLOSED, 3);
  start(OTHER);

  // The named variants do not follow inheritance, but every context holds
  // the bottom's declarations.
  EXPECT_EQ(nullptr, stack->openNode(PLAIN, OTHER));
  EXPECT_EQ(0u, stack->isNodeOpen(PLAIN, OTHER));
  EXPECT_EQ(bottom, closed.getElementTracker(MARK)->owner);

  XNode *plain = stack->openNode(PLAIN, CLOSED);
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(1u, stack->isNodeOpen(PLAIN, CLOSED, 3));
  EXPECT_EQ(0u, stack->isNodeOpen(PLAIN, CLOSED, 4));
  EXPECT_EQ(nullptr, stack->openNode(PLAIN, CLOSED, 4));
  EXPECT_EQ(1u, stack->isNodeOpen(PLAIN));
  EXPECT_EQ(plain, stack->openNode(PLAIN, &closed));
  EXPECT_EQ(plain, stack->openNode(PLAIN, CLOSED, 3));
  EXPECT_EQ(plain, stack->suspendNode(PLAIN, CLOSED));
  EXPECT_EQ(0u, stack->isNodeOpen(PLAIN, CLOSED));
  EXPECT_EQ(nullptr, stack->suspendNode(PLAIN, OTHER));
}

TEST_F(ContextStackTest, NewNodesCarryTheDefaultAttributesAndTheFragmentFlag) {
  Element &defaults = el(stack->getDefaultAttributes(P));
  EXPECT_EQ(&defaults, stack->getDefaultAttributes(P));
  defaults.value = 7;
  Element &p = el(stack->openNode(P));
  EXPECT_NE(&defaults, &p);
  EXPECT_NE(defaults.getId(), p.getId());
  EXPECT_EQ(7, p.value);
  EXPECT_FALSE(defaults.isNodeAttached());

  EXPECT_TRUE(stack->openNode(FRAG)->isFragment());
  EXPECT_FALSE(p.isFragment());
}

TEST_F(ContextStackTest, FreeNodesAreCompleteAtOnceUnlessTheyTakeAttributes) {
  XNode *plain = stack->createXNode(PLAIN, 900);
  EXPECT_EQ(900u, plain->getId());
  EXPECT_TRUE(plain->areAttributesDone());
  XNode *mark = stack->createXNode(MARK, XTree::ALLOCATE_NODE_ID);
  EXPECT_FALSE(mark->areAttributesDone());
  EXPECT_TRUE(mark->areAllChildrenAttached());
  delete plain;
  delete mark;
}

TEST_F(ContextStackTest, RegisteredNodesAreFoundByElementAndId) {
  XNode *a = stack->openNode(P);
  stack->registerNode(a, 7);
  EXPECT_EQ(a->getNodeReference(), stack->getRegisteredNodeReference(P, 7));
  EXPECT_EQ(1u, stack->isNodeRegistered(a));
  EXPECT_EQ(nullptr, stack->getRegisteredNodeReference(R, 7));
  stack->releaseNode(P);

  XNode *b = stack->openNode(P);
  EXPECT_EQ(0u, stack->isNodeRegistered(b));
  stack->registerNode(b, 7);  // replaces the earlier entry
  EXPECT_EQ(1u, stack->isNodeRegistered(b));
  EXPECT_EQ(b->getNodeReference(), stack->removeRegisteredNodeReference(P, 7));
  EXPECT_EQ(nullptr, stack->getRegisteredNodeReference(P, 7));
  EXPECT_EQ(nullptr, stack->removeRegisteredNodeReference(P, 7));

  static const XNodeInfo BAD = {P.nameSpace, P.tagName, 0x0101FFFF, 0, nullptr, nullptr, 0x80000000u};
  try {
    stack->getRegisteredNodeMap(BAD);
    ADD_FAILURE();
  } catch (const Exception &e) {
    EXPECT_EQ(QUOR_ERR_RANGE, e.getCode());
    EXPECT_NE(nullptr, std::strstr(e.getMessageText(), "IndexedList.get(): index must be 0 or greater"));
  }
}

TEST_F(ContextStackTest, AStackGoingAwayUnfinishedFreesTheNodesNobodyHolds) {
  int live = Element::live;
  XNode *part = stack->openNode(PART);  // inside a unique entry, free until released
  EXPECT_FALSE(part->getParentNode()->isNodeAttached());
  stack->openNode(R);  // attached, like the table: the tree's
  EXPECT_EQ(live + 5, Element::live);  // table, entry, part, p, r
  delete stack;
  stack = nullptr;
  EXPECT_EQ(live + 3, Element::live);
}

}  // namespace

// The stack answers repeated look-ups without searching again; each step
// below changes what a search from the current context finds, and the next
// look-up must see the change.
TEST_F(ContextStackTest, EveryLookupSeesTheChainAndTheDeclarationsAsTheyAreNow) {
  stack->define(OTHER, INHERIT, [](TestContext &c) { c.registerElement(PLAIN, P, 0); });
  stack->define(CLOSED, 0);
  stack->define(INNER, Context::TERMINATING);
  stack->define(LINK, INHERIT);

  EXPECT_EQ(0u, stack->isNodeOpen(PLAIN));
  EXPECT_EQ(nullptr, stack->openNode(PLAIN));
  EXPECT_EQ(1u, stack->isNodeOpen(DOC));

  // Started: its declaration is found.
  Context &other = start(OTHER);
  XNode *inOther = stack->openNode(PLAIN);
  ASSERT_NE(nullptr, inOther);
  EXPECT_EQ(1u, stack->isNodeOpen(PLAIN));
  EXPECT_EQ(&P, &inOther->getParentNode()->getNodeInfo());

  // A context that does not inherit hides it, until it declares its own.
  Context &closed = start(CLOSED);
  EXPECT_EQ(0u, stack->isNodeOpen(PLAIN));
  EXPECT_EQ(nullptr, stack->openNode(PLAIN));
  closed.registerElement(PLAIN, 0);
  XNode *inClosed = stack->openNode(PLAIN);
  ASSERT_NE(nullptr, inClosed);
  EXPECT_NE(inOther, inClosed);
  EXPECT_EQ(1u, stack->isNodeOpen(PLAIN));
  stack->suspendNode(PLAIN);
  EXPECT_EQ(0u, stack->isNodeOpen(PLAIN));
  delete inClosed;

  // Above a terminating context nothing is found; once it goes, all is back.
  start(INNER);
  Context &aboveDrop = start(LINK);
  EXPECT_TRUE(aboveDrop.isTerminatingContext());
  EXPECT_EQ(0u, stack->isNodeOpen(DOC));
  EXPECT_EQ(nullptr, stack->openNode(DOC));
  stack->finishContext(INNER);
  EXPECT_EQ(&closed, stack->getCurrentContext());
  EXPECT_EQ(1u, stack->isNodeOpen(DOC));
  EXPECT_EQ(doc, stack->openNode(DOC));

  // Finished: the context below answers again with its own open node.
  stack->finishContext(&closed);
  EXPECT_EQ(&other, stack->getCurrentContext());
  EXPECT_EQ(1u, stack->isNodeOpen(PLAIN));
  EXPECT_EQ(inOther, stack->openNode(PLAIN));
  stack->finishContext(&other);
  EXPECT_EQ(0u, stack->isNodeOpen(PLAIN));
  EXPECT_EQ(nullptr, stack->openNode(PLAIN));
  EXPECT_EQ(nullptr, stack->releaseNode(PLAIN));
}

// Contexts are found by type whether they are started, made and dropped
// without starting, refused at start, or of a type number of any size.
TEST_F(ContextStackTest, ContextsAreFoundByTypeExactlyWhileTheyAreInTheChain) {
  const uint32_t LARGE = 1000;
  stack->define(LINK, INLINE);
  stack->define(LARGE, INHERIT);
  stack->define(OTHER, 0, nullptr, true);

  delete stack->createContext(LINK, 3, bottom);
  EXPECT_EQ(nullptr, stack->getContext(LINK));
  EXPECT_EQ(0u, stack->isContextStarted(LINK, 3));

  expectError([&] { stack->startContext(OTHER, 0); }, 18, "init() call wasn't passed through");
  EXPECT_EQ(nullptr, stack->getContext(OTHER));

  Context &large = start(LARGE, 8);
  Context &link = start(LINK, 3);
  Context &second = start(LINK, 4);
  EXPECT_EQ(&large, stack->getContext(LARGE));
  EXPECT_EQ(&large, stack->getContext(LARGE, 8));
  EXPECT_EQ(nullptr, stack->getContext(LARGE, 9));
  EXPECT_EQ(&second, stack->getContext(LINK));
  EXPECT_EQ(&link, stack->getContext(LINK, 3));
  EXPECT_EQ(bottom, stack->getContext(BOTTOM));

  stack->finishContext(&second);
  EXPECT_EQ(&link, stack->getContext(LINK));
  stack->finishContext(LARGE);
  EXPECT_EQ(nullptr, stack->getContext(LARGE));
  // The range started inside it lives on above the bottom.
  EXPECT_EQ(&link, stack->getContext(LINK, 3));
  stack->finishContext(LINK);
  EXPECT_EQ(nullptr, stack->getContext(LINK));
  EXPECT_EQ(0u, stack->isContextStarted(LINK));
}
