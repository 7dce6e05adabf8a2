// The resumable writer of one subtree (the document's, or a fragment root's)
// into the XO tree.  The root node owns the document fragment; every
// fragment-root node owns one of its own, registered with the document
// fragment for as long as it lives.
//
// A pass walks from the cursor as far as the nodes' states allow: it writes a
// node's start once the node is attached and not write-suspended, its
// attributes once they are done, its children one after the other and its
// end once all children are attached and finished, then moves back up.  It
// stops at the first node that is not ready, when the XO tree asks for a
// break, or while an attribute pass runs; the next pass resumes at the
// cursor.  Each fragment's nodes are written by that fragment's own pass
// only: a pass that meets a fragment root runs the root's fragment instead of
// walking into it.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "util/ArrayList.h"

class XNode;

class XFragment {
 public:
  explicit XFragment(XNode &owner);
  ~XFragment();

  XFragment *getDocumentFragment() const { return documentFragment_; }
  XNode &getOwner() const { return *owner_; }
  XNode *getCursor() const { return cursor_; }
  int32_t getChildPosition() const { return childPosition_; }
  bool isStarted() const { return started_ != 0; }
  // The other fragments, in creation order (document fragment only).
  ArrayList<XFragment *> &getFragments() { return fragments_; }

  // One writing pass.  With force, the attribute phase of every node whose
  // children are all attached is ended, and child fragments are completed
  // as far as they can be.
  void finishFragment(bool force);
  // Marks the fragment as allowed to write and runs a pass.
  void startFragment();
  // The attribute pass over every started node (document fragment only):
  // ends their attribute phase and writes their attributes.
  void finishFragmentAttributes();

  // The three writing steps.  A non-zero XO status is thrown as
  // QelErrException; the step's state bit is then not set.
  void startNode(XNode &node);
  void finishAttributes(XNode &node);
  // May free the node.
  void finishNode(XNode &node);

  // The nodes whose start is written and whose attributes are not; kept on
  // the document fragment.
  void addStartedNode(XNode *node);
  void removeStartedNode(XNode *node);
  int32_t getStartedNodeCount() const;
  // Passes that stopped because the XO tree asked for a break (document
  // fragment only).  A pass that stopped otherwise is waiting for its
  // producer, and asking the XO tree again cannot tell the two apart: its
  // next answer is about the next step, not the last one.
  uint32_t getBreaksTaken() const { return breaksTaken_; }
  // Writing steps done so far (document fragment only).
  uint32_t getWriteCount() const { return writes_; }
  // Asks the XO tree whether to break (document fragment only).  Once it
  // has said no, it is not asked again until something is written: its
  // batch, and so its answer, can only grow with what is written.
  bool xoAsksForBreak() { return !(quiet_ && quietAt_ == writes_) && askXo(); }

  void writeTraceMessage(const char *message) {}

 private:
  XFragment(const XFragment &) = delete;
  XFragment &operator=(const XFragment &) = delete;

  enum class Scan { DONE, DESCENDED, STOPPED, MOVED };
  // What a pass carries from step to step.
  struct Pass {
    bool force;
    // A break asked for at a forced pass's start, taken after its first write.
    bool breakHeld;
    // Steps left before the XO tree is asked again; it is asked at the first.
    int32_t stepsToQuery;
    uint32_t writesBefore;
  };
  bool beginStep(Pass &pass);
  // Whether the pass may write the node and all below it in one sweep: none
  // of them started, suspended or a fragment root, all complete.  Looks at
  // budget nodes at most.
  static bool isReadyWhole(const XNode &node, int32_t &budget);
  // Writes such a node whole, its first step begun, and moves the cursor to
  // its parent; false when the pass stops on the way (a break).
  bool writeWhole(XNode &node, Pass &pass);
  bool onlyStopsAtCursor(const Pass &pass) const;
  // Step over the cursor's children from the child position.
  Scan scanChildren(XNode &node, bool force);
  // Starts (and with force completes) a child fragment root through its own
  // fragment; answers whether its start is written.
  static bool writeChildFragment(XNode &child, bool force);
  // A start and, its attributes being done, the attributes in the same
  // step: the node never waits among the started nodes.
  // node is one of this fragment's; its start goes into around.
  void startWithAttributes(XNode &node, uint32_t around);
  // finishAttributes into a fragment known to the caller.
  void finishAttributes(XNode &node, uint32_t fragmentId);
  // The slot addStartedNode takes next is free: adding needs neither a
  // search nor a larger array.
  bool startedSlotAtHand() const {
    return firstFreeSlot_ < startedCapacity_ && startedNodes_[firstFreeSlot_] == nullptr;
  }
  // The XO side of startNode and finishAttributes, into that fragment.
  void writeStart(XNode &node, uint32_t fragmentId);
  void writeAttributesOf(XNode &node, uint32_t fragmentId);
  // finishNode without its try to free the node.
  void writeFinish(XNode &node, uint32_t fragmentId);
  // Asks the XO tree whether to break.
  bool breakRequested() { return documentFragment_->xoAsksForBreak(); }
  // The query itself; notes a no.
  bool askXo();
  // Remembers what a node's attributes were when they were written, so that
  // a later change, which can no longer reach the XO tree, is caught.
  void rememberAttributes(XNode &node);
  void checkAttributesUnchanged(XNode &node);

  XFragment *documentFragment_;
  XNode *owner_;
  XNode *cursor_;
  int32_t childPosition_ = 0;
  uint32_t started_ = 0;
  int32_t attributePassCount_ = 0;
  int32_t noBreakCount_ = 0;
  // Passes of this fragment begun so far: a change tells that a pass nested
  // inside this one has moved the cursor.
  uint32_t passes_ = 0;
  // Writing steps done so far (document fragment only): tells whether a
  // pass, or one nested in it, has made progress.
  uint32_t writes_ = 0;
  uint32_t breaksTaken_ = 0;
  // The XO tree said no to a break with writes_ at this count.
  bool quiet_ = false;
  uint32_t quietAt_ = 0;
  XNode **startedNodes_ = nullptr;
  int32_t startedCapacity_ = 0;
  // Every slot below it is taken: the search for a free one starts there.
  int32_t firstFreeSlot_ = 0;
  ArrayList<XFragment *> fragments_;
  // Debug builds only: attribute digests of written, unfinished nodes.
  std::unordered_map<const XNode *, uint32_t> writtenAttributes_;
};
