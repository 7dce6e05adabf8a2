// A story that only collects text until the element that is to hold that
// text exists (a note's reference mark, a drawing's text box).  Once both
// are there the text moves over and the story is deleted directly, without
// going through the producer protocol.
//
// Deleting a node directly is sound only while nothing else can reach it:
// a node that is attached has a parent that counts it as a child, a node
// that was started is known to the writer, and a pinned one is held by
// someone who expects it to live.  Both operations check this first and
// throw QelErrException (status 15) without changing anything otherwise.
#pragma once

class XNode;

// Deletes a node that is not attached, not started and not pinned, with the
// children it still has.
void deleteDetachedNode(XNode &node);

// Moves every child slot of the story to the end of target, then deletes
// the story.  The story must be deletable as above and still open for
// children (its attribute phase and child list not ended), and target must
// still take children.
void moveStoryInto(XNode &story, XNode &target);
