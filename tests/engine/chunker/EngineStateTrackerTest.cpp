// The formatting state in force as the engine's contexts come and go: one
// state per context that does not inherit style, kept while the context
// lives and answered again once the inner contexts are finished.
#include <gtest/gtest.h>

#include "engine/EngineServices.h"
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContext.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "tests/engine/chunker/EngineSupport.h"

using engine_test::Session;

namespace {

// A plain context with a state of its own, and one that shares its parent's.
constexpr uint32_t OWN_STATE = 15;
constexpr uint32_t SHARED_STATE = 16;

class EngineStateTrackerTest : public ::testing::Test {
 protected:
  EngineStateTrackerTest() : s_("SOPutStringA \"a\" 1\nSOPutBreak 3 0\nSOPutStringA \"b\" 1\nSOPutBreak 2 0\n") {}

  void SetUp() override {
    ASSERT_EQ(0u, c_.componentOpen(nullptr, s_.filter, 0, 0));
    ASSERT_EQ(0u, c_.componentRead(s_.filter, s_.xo));
    stack_ = c_.getContextStack();
    ASSERT_NE(nullptr, stack_);
  }

  Session s_;
  QuorChunker c_;
  ChunkerContextStack *stack_ = nullptr;
};

TEST_F(EngineStateTrackerTest, TheStateInForceFollowsTheCurrentContext) {
  ChunkerStateTracker *outer = stack_->getChunkerStateTracker();
  ASSERT_NE(nullptr, outer);
  EXPECT_EQ(&c_.getServices(), static_cast<EngineServices *>(&outer->getServices()));
  EXPECT_EQ(outer, stack_->getChunkerStateTracker());

  stack_->startContext(OWN_STATE, 0);
  ChunkerStateTracker *own = stack_->getChunkerStateTracker();
  ASSERT_NE(nullptr, own);
  EXPECT_NE(outer, own);
  own->setDrawingMode(7);
  EXPECT_EQ(7u, c_.getServices().getDrawingMode());

  stack_->startContext(SHARED_STATE, 0);
  EXPECT_EQ(own, stack_->getChunkerStateTracker()) << "a context inheriting style shares its parent's state";
  stack_->finishContext(SHARED_STATE);
  EXPECT_EQ(own, stack_->getChunkerStateTracker());

  stack_->finishContext(OWN_STATE);
  EXPECT_EQ(outer, stack_->getChunkerStateTracker());
  EXPECT_EQ(static_cast<uint32_t>(ChunkerStateTracker::DEFAULT_DRAWING_MODE), c_.getServices().getDrawingMode())
      << "the inner context's drawing mode ends with it";
}

TEST_F(EngineStateTrackerTest, AContextStartedAgainBeginsFromAFreshState) {
  stack_->startContext(OWN_STATE, 0);
  stack_->getChunkerStateTracker()->setDrawingMode(9);
  stack_->finishContext(OWN_STATE);

  stack_->startContext(OWN_STATE, 0);
  ChunkerStateTracker *again = stack_->getChunkerStateTracker();
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(ChunkerStateTracker::DEFAULT_DRAWING_MODE, again->getDrawingMode());
  stack_->finishContext(OWN_STATE);
}

TEST(EngineStateTracker, OutsideADocumentTheDrawingModeIsTheUntouchedOne) {
  QuorChunker c;
  EXPECT_EQ(EngineServices::DEFAULT_DRAWING_MODE, c.getServices().getDrawingMode());
}

}  // namespace
