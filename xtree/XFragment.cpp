#include "xtree/XFragment.h"

#include <cstdlib>
#include <cstring>

#include "util/Exception.h"
#include "xtree/XNode.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"

namespace {

constexpr uint32_t MISUSE = 15;
// The XO tree is asked whether to break every this many steps of a pass.
constexpr int32_t BREAK_PERIOD = 10;
constexpr int32_t FIRST_STARTED_CAPACITY = 8;
// Nodes a pass looks at, at most, to find a subtree it can write whole:
// enough for a paragraph and its runs, and no walk over a waiting part of
// the document again at every level of it.
constexpr int32_t WHOLE_BUDGET = 32;

void check(uint32_t status) {
  if (status != 0) throw QelErrException(status, static_cast<const char *>(nullptr));
}

// Keeps a node alive across calls that may free it; the pin is dropped when
// the scope ends, also when an XO failure unwinds the pass.
class Pin {
 public:
  explicit Pin(XNode &node) : node_(&node) { node.lock(); }
  ~Pin() { node_->unlock(); }

 private:
  Pin(const Pin &) = delete;
  Pin &operator=(const Pin &) = delete;
  XNode *node_;
};

// Counts up for the length of a scope.
class Raise {
 public:
  explicit Raise(int32_t &count) : count_(&count) { ++count; }
  ~Raise() {
    if (*count_ > 0) --*count_;
  }

 private:
  Raise(const Raise &) = delete;
  Raise &operator=(const Raise &) = delete;
  int32_t *count_;
};

bool allChildrenFinished(const XNode &node) {
  for (int32_t i = 0; i < node.getChildCount(); ++i) {
    const XNode *child = node.getChildNode(i);
    if (child != nullptr && !child->isNodeFinished()) return false;
  }
  return true;
}

#ifndef NDEBUG
// What the node's own attributes contribute to its data hash: the part of
// dataHashCode that is not its children's.  Only debug builds check that
// written attributes stay unchanged.
uint32_t attributeDigest(XNode &node) { return node.dataHashCode() ^ node.XNode::dataHashCode(); }
#endif

}  // namespace

XFragment::XFragment(XNode &owner) : owner_(&owner), cursor_(&owner) {
  XRootNode &root = owner.getTree().getRootNode();
  if (&owner == &root) {
    documentFragment_ = this;
  } else {
    documentFragment_ = root.getFragment();
    documentFragment_->fragments_.add(this);
  }
  // Only the document fragment may write from the start; every other one
  // waits until a pass of its parent's fragment reaches its owner.
  if (owner.getParentNode() == nullptr && owner.isNodeAttached()) started_ = 1;
}

XFragment::~XFragment() {
  if (documentFragment_ != this) {
    ArrayList<XFragment *> &list = documentFragment_->fragments_;
    int32_t at = list.indexOf(this);
    if (at >= 0) list.remove(at);
  }
  std::free(startedNodes_);
  startedNodes_ = nullptr;
}

bool XFragment::askXo() {
  uint16_t flag = 0;
  check(XOQueryBreak(owner_->getTree().getXO(), &flag));
  quiet_ = flag == 0;
  quietAt_ = writes_;
  return flag != 0;
}

void XFragment::startFragment() {
  started_ = 1;
  finishFragment(false);
}

// Inlined into the pass, its one caller, which runs it at every step.
__attribute__((always_inline)) inline XFragment::Scan XFragment::scanChildren(XNode &node, bool force) {
  const int32_t count = node.getChildCount();
  while (childPosition_ < count) {
    XNode *child = node.getChildNode(childPosition_);
    if (child != nullptr && !child->isNodeFinished()) {
      if (!child->isFragment()) {
        cursor_ = child;
        childPosition_ = 0;
        return Scan::DESCENDED;
      }
      if (!child->isNodeStarted() || force) {
        uint32_t before = passes_;
        bool started = writeChildFragment(*child, force);
        // The child fragment's hooks may have run a pass of this one, which
        // has moved the cursor or the child position.
        if (passes_ != before) return Scan::MOVED;
        if (!started) return Scan::STOPPED;
      }
    }
    ++childPosition_;
  }
  return Scan::DONE;
}

// The checks that open every step of a pass; false stops the pass.
__attribute__((always_inline)) inline bool XFragment::beginStep(Pass &pass) {
  XFragment &doc = *documentFragment_;
  if (owner_->isNodeFinished() || doc.attributePassCount_ > 0) return false;
  if (pass.breakHeld && doc.writes_ != pass.writesBefore) {
    ++doc.breaksTaken_;
    return false;
  }
  // Only one step in BREAK_PERIOD asks, so the countdown is tested first.
  if (pass.stepsToQuery != 0) {
    --pass.stepsToQuery;
    return true;
  }
  pass.stepsToQuery = BREAK_PERIOD - 1;
  if (doc.noBreakCount_ <= 0 && breakRequested()) {
    if (!pass.force || doc.writes_ != pass.writesBefore) {
      ++doc.breaksTaken_;
      return false;
    }
    pass.breakHeld = true;
  }
  return true;
}

bool XFragment::isReadyWhole(const XNode &node, int32_t &budget) {
  if (--budget < 0) return false;
  constexpr uint8_t NEEDED = XNode::ATTACHED | XNode::ATTRIBUTES_DONE | XNode::ALL_CHILDREN_ATTACHED;
  if ((node.state_ & (NEEDED | XNode::STARTED | XNode::WRITE_SUSPENDED)) != NEEDED || node.fragmentRoot_) return false;
  for (int32_t i = 0; i < node.childCount_; ++i) {
    const XNode *child = node.getChildNode(i);
    if (child != nullptr && !child->isNodeFinished() && !isReadyWhole(*child, budget)) return false;
  }
  return true;
}

// Whether the next step, at the cursor, would do nothing but stop the pass:
// no break query or held break is due at it, the cursor's attributes are
// not due, no child of it is left to look at, and its child list is still
// open, as a section's is while its paragraphs stream.  The pass may stop
// right away then.
bool XFragment::onlyStopsAtCursor(const Pass &pass) const {
  const XNode &node = *cursor_;
  return pass.stepsToQuery != 0 && !pass.breakHeld && node.isNodeStarted() &&
         (node.areAttributesWritten() || !node.areAttributesDone()) && !node.areAllChildrenAttached() &&
         childPosition_ == node.childCount_ - 1;
}

// The steps the pass would take over the node, in the same order and with
// the same break queries, without asking at each of them what the node's
// state allows: everything is known to be allowed.
bool XFragment::writeWhole(XNode &node, Pass &pass) {
  XFragment &doc = *documentFragment_;
  const uint32_t own = owner_->fragmentId_;
  if (doc.startedSlotAtHand()) {
    startWithAttributes(node, own);
  } else {
    writeStart(node, own);
    doc.addStartedNode(&node);
    finishAttributes(node, own);
  }
  const int32_t count = node.getChildCount();
  for (int32_t i = 0; i < count; ++i) {
    XNode *child = node.getChildNode(i);
    if (child == nullptr || child->isNodeFinished()) continue;
    // Down to the child and, once it is written, back to this node: a step
    // each.
    cursor_ = child;
    childPosition_ = 0;
    if (!beginStep(pass) || !writeWhole(*child, pass)) return false;
    if (!beginStep(pass)) return false;
  }
  writeFinish(node, own);
  childPosition_ = node.getNodeIndex();
  cursor_ = node.getParentNode();
  node.checkSelfTerminate();
  return true;
}

// Every writing step of the document runs through here: the steps it calls
// are inlined into it.
__attribute__((flatten)) void XFragment::finishFragment(bool force) {
  if (!started_ || owner_->isNodeFinished()) return;
  XFragment &doc = *documentFragment_;
  // The owner owns this fragment: pinning it keeps both alive for the pass.
  Pin ownerPin(*owner_);
  ++passes_;
  // A forced pass completes the document: if it gave in to a break before
  // writing anything, a break pattern that answers the same way at the same
  // point of every try would keep the document from ever finishing.  So it
  // holds a break back until it has written one step, then stops.
  Pass pass{force, false, 0, doc.writes_};
  // The owner never changes; a local spares reloading it at every step.
  const XNode &owner = *owner_;
  for (;;) {
    if (!beginStep(pass)) break;

    XNode *node = cursor_;
    // A node complete with all below it, as a finished paragraph is, goes
    // in one sweep.
    if (node != &owner && !node->isNodeStarted()) {
      int32_t budget = WHOLE_BUDGET;
      if (isReadyWhole(*node, budget)) {
        if (!writeWhole(*node, pass)) break;
        if (onlyStopsAtCursor(pass)) {
          // What that step would do: look past the last child and stop.
          childPosition_ = cursor_->childCount_;
          break;
        }
        continue;
      }
    }
    // Every node of the pass but the owner lies in this fragment: the
    // owner's start and end go into the fragment around it, and everything
    // else, the owner's attributes included, into the owner's own.
    const uint32_t around = node == &owner ? owner.getParentFragmentId() : owner.fragmentId_;
    // Writing a start sets no other state bit.
    const bool attributesDue = !node->areAttributesWritten() && node->areAttributesDone();
    if (!node->isNodeStarted()) {
      if (node->isWriteSuspended() || !node->isNodeAttached()) break;
      if (attributesDue && doc.startedSlotAtHand()) {
        startWithAttributes(*node, around);
      } else {
        writeStart(*node, around);
        doc.addStartedNode(node);
        if (attributesDue) finishAttributes(*node, owner.fragmentId_);
      }
    } else if (attributesDue) {
      finishAttributes(*node, owner.fragmentId_);
    }

    Scan scan = scanChildren(*node, force);
    if (scan == Scan::STOPPED) break;
    if (scan != Scan::DONE) continue;

    if (!node->areAllChildrenAttached()) break;
    if (!node->areAttributesWritten()) {
      if (!node->areAttributesDone()) {
        if (!force) break;
        Pin pin(*node);
        uint32_t before = passes_;
        // The hook may run a pass of this very fragment, whose cursor is the
        // node: that pass may write the attributes, end the node and move
        // on.  Then this pass goes on from wherever that one left the cursor.
        node->attributesDone();
        if (passes_ != before) continue;
      }
      if (!node->areAttributesWritten()) finishAttributes(*node, owner.fragmentId_);
    }

    if (!node->isNodeFinished()) {
      if (!allChildrenFinished(*node)) {
        // Only started fragment roots are left open below the node; they
        // are completed through their own fragments, never walked into
        // from here.  Their passes run hooks, which must not free the node.
        Pin pin(*node);
        uint32_t before = passes_;
        for (int32_t i = 0; i < node->getChildCount(); ++i) {
          XNode *child = node->getChildNode(i);
          if (child != nullptr && child->isFragment() && !child->isNodeFinished()) writeChildFragment(*child, true);
        }
        if (passes_ != before) continue;
        if (!allChildrenFinished(*node)) break;
      }
      // Writing the end calls nothing that could free the node.
      writeFinish(*node, node == &owner ? owner.getParentFragmentId() : owner.fragmentId_);
    }
    if (node != &owner) {
      childPosition_ = node->getNodeIndex();
      cursor_ = node->getParentNode();
    }
    // The node may free itself now that it is behind the cursor.
    node->checkSelfTerminate();
  }
}

bool XFragment::writeChildFragment(XNode &child, bool force) {
  Pin pin(child);
  XFragment *fragment = child.getFragment();
  if (!child.isNodeStarted()) fragment->startFragment();
  // The unforced first pass may have met a break before writing the owner's
  // start; a forced caller needs it started all the same.
  if (force && !child.isNodeFinished()) fragment->finishFragment(true);
  return child.isNodeStarted();
}

void XFragment::finishFragmentAttributes() {
  XFragment &doc = *documentFragment_;
  Raise passes(doc.attributePassCount_);
  Raise noBreaks(doc.noBreakCount_);
  // The array may grow while hooks run; it is read afresh at every slot.
  for (int32_t i = 0; i < doc.startedCapacity_; ++i) {
    XNode *node = doc.startedNodes_[i];
    if (node == nullptr) continue;
    Pin pin(*node);
    if (!node->areAttributesDone()) node->attributesDone();
    if (i < doc.startedCapacity_ && doc.startedNodes_[i] == node && !node->areAttributesWritten()) {
      finishAttributes(*node);
    }
  }
}

void XFragment::startNode(XNode &node) {
  writeStart(node, node.getParentFragmentId());
  documentFragment_->addStartedNode(&node);
}

void XFragment::finishAttributes(XNode &node) { finishAttributes(node, node.getFragmentId()); }

void XFragment::finishAttributes(XNode &node, uint32_t fragmentId) {
  writeAttributesOf(node, fragmentId);
  documentFragment_->removeStartedNode(&node);
  rememberAttributes(node);
}

void XFragment::startWithAttributes(XNode &node, uint32_t around) {
  writeStart(node, around);
  // Known only now for a fragment's owner: its start gave the id.
  const uint32_t own = owner_->fragmentId_;
  // Nothing between the two writes touches the started-node array, so the
  // node would leave it right where it entered: it enters only when its
  // attributes fail, in the slot it would have taken at its start (free, so
  // taking it allocates nothing that could fail in its place).
  try {
    writeAttributesOf(node, own);
  } catch (...) {
    documentFragment_->addStartedNode(&node);
    throw;
  }
  rememberAttributes(node);
}

void XFragment::writeStart(XNode &node, uint32_t fragmentId) {
  XTree &tree = node.getTree();
  void *xo = tree.getXO();
  // The document's start opens the main fragment: there is none to
  // activate before it.
  if (node.getParentNode() != nullptr) check(tree.activateFragment(fragmentId));
  check(node.writeStartNode(xo));
  node.setNodeState(XNode::STARTED);
  ++documentFragment_->writes_;
}

void XFragment::writeAttributesOf(XNode &node, uint32_t fragmentId) {
  XTree &tree = node.getTree();
  void *xo = tree.getXO();
  check(tree.activateFragment(fragmentId));
  check(node.writeAttributes(xo, node.getNodeId()));
  node.setNodeState(XNode::ATTRIBUTES_WRITTEN);
  ++documentFragment_->writes_;
}

void XFragment::finishNode(XNode &node) {
  writeFinish(node, node.getParentFragmentId());
  node.checkSelfTerminate();
}

void XFragment::writeFinish(XNode &node, uint32_t fragmentId) {
  checkAttributesUnchanged(node);
  XTree &tree = node.getTree();
  void *xo = tree.getXO();
  check(tree.activateFragment(fragmentId));
  check(node.writeFinishNode(xo));
  node.setNodeState(XNode::FINISHED);
  ++documentFragment_->writes_;
}

void XFragment::rememberAttributes(XNode &node) {
#ifndef NDEBUG
  documentFragment_->writtenAttributes_[&node] = attributeDigest(node);
#endif
}

void XFragment::checkAttributesUnchanged(XNode &node) {
#ifndef NDEBUG
  auto &written = documentFragment_->writtenAttributes_;
  auto it = written.find(&node);
  if (it == written.end()) return;
  uint32_t then = it->second;
  written.erase(it);
  if (attributeDigest(node) != then) throw QelErrException(MISUSE, "Attributes changed after they were written");
#endif
}

void XFragment::addStartedNode(XNode *node) {
  // The lowest free slot, as a scan from the front would find it: the
  // attribute pass walks the slots in order, so the order must not change.
  for (int32_t i = firstFreeSlot_; i < startedCapacity_; ++i) {
    if (startedNodes_[i] == nullptr) {
      startedNodes_[i] = node;
      node->startedSlot_ = i;
      firstFreeSlot_ = i + 1;
      return;
    }
  }
  int32_t capacity = startedCapacity_ == 0 ? FIRST_STARTED_CAPACITY : startedCapacity_ * 2;
  XNode **grown = static_cast<XNode **>(std::calloc(static_cast<size_t>(capacity), sizeof(XNode *)));
  if (grown == nullptr) throw std::bad_alloc();
  // The array was full, so its slots move to the front unchanged.
  if (startedCapacity_ > 0) std::memcpy(grown, startedNodes_, sizeof(XNode *) * static_cast<size_t>(startedCapacity_));
  grown[startedCapacity_] = node;
  node->startedSlot_ = startedCapacity_;
  firstFreeSlot_ = startedCapacity_ + 1;
  std::free(startedNodes_);
  startedNodes_ = grown;
  startedCapacity_ = capacity;
}

void XFragment::removeStartedNode(XNode *node) {
  int32_t at = node->startedSlot_;
  if (at < 0 || at >= startedCapacity_ || startedNodes_[at] != node) {
    for (at = 0; at < startedCapacity_ && startedNodes_[at] != node; ++at) {
    }
    if (at == startedCapacity_) return;
  }
  startedNodes_[at] = nullptr;
  node->startedSlot_ = -1;
  if (at < firstFreeSlot_) firstFreeSlot_ = at;
}

int32_t XFragment::getStartedNodeCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < startedCapacity_; ++i) {
    if (startedNodes_[i] != nullptr) ++n;
  }
  return n;
}
