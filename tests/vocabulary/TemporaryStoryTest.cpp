// Moving a temporary story's text into its holder, and the direct deletion
// that goes with it, which only a node nothing else can reach may undergo.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "StyleWpSupport.h"
#include "util/Exception.h"
#include "vocabulary/text/TemporaryStory.h"

namespace {

using namespace stylewp;

class TemporaryStory : public StyleWpFixture {
 protected:
  // A story holding a text node and a run.
  TxS &story(const char16_t *text) {
    TxS &s = make<TxS>();
    appendText(s, text);
    appendNew<TxR>(s);
    return s;
  }

  // A note reference attached to a paragraph, as the engine opens it.
  WpNoteRef &noteRef() { return appendNew<WpNoteRef>(make<TxP>()); }
};

TEST_F(TemporaryStory, TextMovesIntoTheNoteRefAndTheStoryGoes) {
  WpNoteRef &ref = noteRef();
  TxS &s = story(u"1");
  NodeReference *storyRef = s.getNodeReference();
  XNode *text = s.getChildNode(0);
  XNode *run = s.getChildNode(1);
  disown(s);
  moveStoryInto(s, ref);
  EXPECT_EQ(nullptr, storyRef->getNode());
  ASSERT_EQ(2, ref.getChildCount());
  EXPECT_EQ(text, ref.getChildNode(0));
  EXPECT_EQ(run, ref.getChildNode(1));
  EXPECT_EQ(&ref, text->getParentNode());
  EXPECT_EQ(1, run->getNodeIndex());
}

TEST_F(TemporaryStory, RefusesWhatSomethingElseCanReach) {
  struct Case {
    const char *what;
    std::function<void(TxS &)> prepare;
    const char *message;
  } cases[] = {
      {"attached",
       [&](TxS &s) {
         disown(s);
         make<WpFrameGroup>().appendChild(s);
       },
       "Can't delete a node that is attached"},
      {"started", [](TxS &s) { s.setNodeState(XNode::STARTED); }, "Can't delete a node that has been started"},
      {"pinned", [](TxS &s) { s.lock(); }, "Can't delete a node that is pinned"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (int viaMove = 0; viaMove < 2; ++viaMove) {
      WpNoteRef &ref = noteRef();
      TxS &s = story(u"2");
      c.prepare(s);
      try {
        if (viaMove) {
          moveStoryInto(s, ref);
        } else {
          deleteDetachedNode(s);
        }
        ADD_FAILURE() << "no exception";
      } catch (const QelErrException &e) {
        EXPECT_EQ(0xC201000Fu, e.getCode());
        EXPECT_NE(nullptr, std::strstr(e.getMessageText(), c.message)) << e.getMessageText();
      }
      EXPECT_EQ(2, s.getChildCount()) << "nothing moved";
      EXPECT_EQ(0, ref.getChildCount());
      if (s.isLocked()) s.unlock();
    }
  }
}

TEST_F(TemporaryStory, ClosedStoryOrHolderMovesNothing) {
  WpNoteRef &ref = noteRef();
  TxS &closed = story(u"3");
  closed.attributesDone();
  EXPECT_THROW(moveStoryInto(closed, ref), QelErrException);
  EXPECT_EQ(2, closed.getChildCount());

  TxS &s = story(u"4");
  ref.allChildrenAttached();
  EXPECT_THROW(moveStoryInto(s, ref), QelErrException);
  EXPECT_EQ(2, s.getChildCount());

  EXPECT_THROW(moveStoryInto(s, s), QelErrException);
  EXPECT_EQ(2, s.getChildCount());
}

TEST_F(TemporaryStory, DeletingAnUnattachedStoryFreesItsChildren) {
  // The sanitizer's leak check stands for the assertion that nothing stays.
  TxS &s = story(u"5");
  NodeReference *r = s.getNodeReference();
  disown(s);
  deleteDetachedNode(s);
  EXPECT_EQ(nullptr, r->getNode());
}

}  // namespace
