#include "vocabulary/text/TemporaryStory.h"

#include "util/Exception.h"
#include "xtree/XNode.h"

namespace {

constexpr uint32_t MISUSE = 15;

void checkDeletable(const XNode &node) {
  if (node.isNodeAttached()) throw QelErrException(MISUSE, "Can't delete a node that is attached");
  if (node.isNodeStarted()) throw QelErrException(MISUSE, "Can't delete a node that has been started");
  if (node.isLocked()) throw QelErrException(MISUSE, "Can't delete a node that is pinned");
}

}  // namespace

void deleteDetachedNode(XNode &node) {
  checkDeletable(node);
  delete &node;
}

void moveStoryInto(XNode &story, XNode &target) {
  checkDeletable(story);
  if (&story == &target) throw QelErrException(MISUSE, "Can't move a story into itself");
  // Throws before moving anything when either side is closed for children.
  story.transferChildrenTo(target);
  delete &story;
}
