// Contexts: what each one declares, what its look-ups see along the chain,
// and how starting and finishing change it.
#include <gtest/gtest.h>

#include "ContextFixture.h"
#include "xtree/XNode.h"

using namespace ctest;

namespace {

const uint16_t INHERIT = Context::INHERIT_ELEMENTS | Context::INHERIT_STYLE;
const uint16_t INLINE = INHERIT | Context::INLINE;

enum : uint32_t { BOTTOM = 2, SCOPE = 10, ABOVE = 11, TOP = 12, DROP = 1, RANGE = 35 };

class ContextTest : public ::testing::Test, public Fixture {
 protected:
  void SetUp() override {
    stack->define(BOTTOM, 0, [](TestContext &c) {
      c.registerElement(DOC, 0);
      c.registerElement(TABLE, DOC, 0);
    });
  }
  Context &start(uint32_t type, uint32_t id = 0) {
    stack->startContext(type, id);
    return *stack->getCurrentContext();
  }
};

TEST_F(ContextTest, BottomHasNoRootAndEveryLaterContextSeesItsDeclarations) {
  stack->define(SCOPE, 0);
  Context &bottom = start(BOTTOM);
  EXPECT_EQ(nullptr, bottom.root());
  EXPECT_EQ(Context::STARTED, bottom.getState());

  // Neither inheriting nor declaring anything, it still finds the bottom's
  // own records.
  Context &scope = start(SCOPE);
  EXPECT_EQ(&bottom, scope.root());
  EXPECT_EQ(&bottom, scope.parent());
  EXPECT_EQ(&scope, bottom.child());
  ELEMENTTRACKERtag *table = scope.findElementTracker(TABLE);
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(&bottom.getTracker(1), table);
  EXPECT_EQ(&bottom.getTracker(0), table->parent);
  EXPECT_EQ(table, scope.getElementTracker(TABLE));
  EXPECT_EQ(nullptr, scope.findElementTracker(P));
}

TEST_F(ContextTest, AContextWithoutAParentStartsEmpty) {
  TestContext alone(*stack, SCOPE, 0, nullptr, INHERIT, nullptr, false);
  EXPECT_EQ(nullptr, alone.root());
  EXPECT_EQ(nullptr, alone.findElementTracker(DOC));
  alone.start();
  EXPECT_EQ(0, alone.getTrackerCount());
}

TEST_F(ContextTest, ADeclarationTwiceTakesTwoRecordsAndFinishReleasesBoth) {
  stack->define(SCOPE, 0, [](TestContext &c) {
    c.registerElement(P, DOC, 0);
    c.registerElement(P, DOC, 0);
  });
  start(BOTTOM);
  stack->setDocumentElement(*stack->openNode(DOC));
  Context &scope = start(SCOPE);
  ASSERT_EQ(2, scope.getTrackerCount());
  EXPECT_EQ(&scope.getTracker(1), scope.getElementTracker(P));

  XNode *later = stack->openNode(P);
  XNode *earlier = stack->getOrCreateNode(scope.getTracker(0));
  ASSERT_NE(later, earlier);
  stack->finishContext(&scope);
  EXPECT_TRUE(later->isProducerReleased());
  EXPECT_TRUE(earlier->isProducerReleased());
}

TEST_F(ContextTest, NothingIsDeclaredOrFoundInATerminatingContextNorAboveIt) {
  stack->define(SCOPE, INHERIT, [](TestContext &c) { c.registerElement(P, DOC, 0); });
  stack->define(DROP, Context::TERMINATING, [](TestContext &c) {
    c.registerElement(FREE, 0);
    c.inheritElement(P);
  });
  // Its own flags say nothing of terminating.
  stack->define(TOP, INHERIT, [](TestContext &c) { c.registerElement(MARK, 0); });
  start(BOTTOM);
  start(SCOPE);
  Context &drop = start(DROP);
  Context &top = start(TOP);

  EXPECT_TRUE(top.isTerminatingContext());
  for (Context *c : {&drop, &top}) {
    EXPECT_EQ(0, c->getTrackerCount());
    EXPECT_EQ(nullptr, c->getElementTracker(DOC));
    EXPECT_EQ(nullptr, c->findElementTracker(DOC));
    EXPECT_EQ(nullptr, c->findElementTracker(P));
  }
  EXPECT_EQ(nullptr, stack->openNode(DOC));
  EXPECT_EQ(nullptr, stack->createNode(P));
  EXPECT_EQ(nullptr, stack->releaseNode(DOC));
  EXPECT_EQ(0u, stack->isNodeOpen(DOC));
  EXPECT_EQ(nullptr, stack->getDefaultAttributes(DOC));
}

TEST_F(ContextTest, LookupsGoDownOnlyWhileTheContextSearchedInherits) {
  stack->define(SCOPE, 0, [](TestContext &c) { c.registerElement(P, DOC, 0); });
  stack->define(ABOVE, INHERIT);
  stack->define(TOP, INHERIT);
  stack->define(20, 0);
  start(BOTTOM);
  Context &scope = start(SCOPE);
  ELEMENTTRACKERtag *p = &scope.getTracker(0);

  Context &above = start(ABOVE);
  Context &top = start(TOP);
  EXPECT_EQ(p, top.findElementTracker(P));
  EXPECT_EQ(p, top.findElementTracker(P, scope));
  EXPECT_EQ(nullptr, top.findElementTracker(P, above));
  EXPECT_EQ(nullptr, top.getElementTracker(P));

  Context &closed = start(20);
  EXPECT_EQ(nullptr, closed.findElementTracker(P));
  EXPECT_NE(nullptr, closed.findElementTracker(TABLE));

  EXPECT_EQ(1u, closed.isParentContextStarted(SCOPE));
  EXPECT_EQ(0u, closed.isParentContextStarted(20));
  EXPECT_EQ(0u, scope.isParentContextStarted(SCOPE));
}

TEST_F(ContextTest, AnInheritedElementSharesTheAncestorsTracker) {
  stack->define(SCOPE, 0, [](TestContext &c) { c.registerElement(P, DOC, 0); });
  stack->define(ABOVE, 0, [](TestContext &c) {
    c.inheritElement(P);
    c.inheritElement(TABLE);  // the bottom's, through the root
    c.inheritElement(FREE);   // declared nowhere: nothing happens
    c.registerElement(R, P, 0);
  });
  start(BOTTOM);
  stack->setDocumentElement(*stack->openNode(DOC));
  Context &scope = start(SCOPE);
  Context &above = start(ABOVE);
  EXPECT_EQ(&scope.getTracker(0), above.getElementTracker(P));
  EXPECT_EQ(&scope.getTracker(0), above.getTracker(0).parent);
  EXPECT_EQ(nullptr, above.getElementTracker(FREE));

  XNode *p = stack->openNode(P);
  EXPECT_EQ(p, scope.getTracker(0).openNode);
  XNode *r = stack->openNode(R);
  EXPECT_EQ(p, r->getParentNode());

  // Finishing releases the context's own declarations only.
  stack->finishContext(&above);
  EXPECT_TRUE(r->isProducerReleased());
  EXPECT_EQ(p, scope.getTracker(0).openNode);
  EXPECT_FALSE(p->isProducerReleased());
}

TEST_F(ContextTest, MisuseIsRefused) {
  stack->define(RANGE, INLINE, [](TestContext &c) { c.registerElement(FREE, 0); });
  stack->define(SCOPE, 0, [](TestContext &c) { c.inheritElement(FREE); });
  stack->define(ABOVE, 0, [](TestContext &c) {
    for (int i = 0; i < Context::MAX_TRACKERS; ++i) c.registerElement(FREE, 0);
  });
  stack->define(TOP, 0);
  start(BOTTOM);
  start(RANGE);
  expectError([&] { start(SCOPE); }, 15, "Context::inheritElement: can't inherit elements from an inline context");

  Context &full = start(ABOVE);
  EXPECT_EQ(Context::MAX_TRACKERS, full.getTrackerCount());
  expectError([&] { full.registerElement(FREE, 0); }, 15, "Number of element trackers exceeds maximum");

  Context &top = start(TOP);
  expectError([&] { top.registerElement(R, P, 0); }, 15, "Parent element tracker not found");
  EXPECT_EQ(1, top.getTrackerCount());
  EXPECT_EQ(nullptr, top.getElementTracker(R));

  TestContext loose(*stack, TOP, 0, nullptr, 0, nullptr, false);
  expectError([&] { loose.finish(); }, 18, "Context.finish(): can't finish context in current state");
  loose.start();
  loose.finish();
  expectError([&] { loose.finish(); }, 18, "Context.finish(): can't finish context in current state");
}

TEST_F(ContextTest, FinishingAContextInTheMiddleRelinksItsNeighbours) {
  TestContext a(*stack, SCOPE, 0, nullptr, 0, nullptr, false);
  TestContext b(*stack, ABOVE, 0, &a, 0, nullptr, false);
  TestContext c(*stack, TOP, 0, &b, 0, nullptr, false);
  for (Context *x : {&a, &b, &c}) x->start();
  b.finish();
  EXPECT_EQ(Context::FINISHED, b.getState());
  EXPECT_EQ(&a, c.parent());
  EXPECT_EQ(&c, a.child());
  EXPECT_EQ(nullptr, b.parent());
  EXPECT_EQ(nullptr, b.child());
}

}  // namespace
