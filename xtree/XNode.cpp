#include "xtree/XNode.h"

#include <vector>

#include "util/Exception.h"
#include "xtree/NodeReference.h"
#include "xtree/XFragment.h"
#include "xtree/XTree.h"

const char *const XNode::CLASS_TAG = "com/valdrenk/xtree/XNode";
const XONODEID_tag XNode::ZERO_NODEID = {0, 0};

namespace {

constexpr uint32_t MISUSE = 15;

[[noreturn]] void misuse(const char *text) { throw QelErrException(MISUSE, text); }

}  // namespace

// Every freed node tells its parent here, so it is inlined into the
// destructor below.
inline void XNode::childReleased(int32_t index) {
  XNode *child = takeChild(index);
  if (child == nullptr) return;
  ++freedChildCount_;
  if ((state_ & RELEASED) && freedChildCount_ >= childCount_) checkSelfTerminate();
}

XNode::~XNode() {
  // Asked first: once the parent hears of this node's end it may free itself
  // and with it a fragment this node only borrowed.
  bool ownsFragment = fragment_ != nullptr && &fragment_->getOwner() == this;
  if (freedChildCount_ < childCount_) {
    for (int32_t i = 0; i < childCount_; ++i) {
      // The slot is emptied first, so the child's call back into this node
      // finds nothing to count.
      XNode *child = takeChild(i);
      delete child;
    }
  }
  if (parent_ != nullptr) parent_->childReleased(index_);
  if (reference_ != nullptr) reference_->nodeFreed((state_ & STARTED) != 0);
  if (ownsFragment) delete fragment_;
  tree_->nodeFreed();
}

uint32_t XNode::hashCode() const {
  return getNodeInfo().index ^ static_cast<uint32_t>(childCount_) ^ dataHashCode();
}

bool XNode::equals(const HashKey &other) const {
  if (other.classType() != classType()) return false;
  return equals(static_cast<const XNode &>(other));
}

bool XNode::equals(const XNode &other) const {
  if (this == &other) return true;
  if (&getNodeInfo() != &other.getNodeInfo() || childCount_ != other.childCount_) return false;
  return dataEquals(other);
}

bool XNode::dataEquals(const XNode &other) const {
  // A freed child slot equals only another freed slot.
  for (int32_t i = 0; i < childCount_; ++i) {
    XNode *mine = getChildNode(i);
    XNode *theirs = other.getChildNode(i);
    if (mine == nullptr || theirs == nullptr) {
      if (mine != theirs) return false;
    } else if (!mine->equals(*theirs)) {
      return false;
    }
  }
  return true;
}

uint32_t XNode::dataHashCode() const {
  // A freed child slot hashes 0.
  uint32_t h = 0;
  for (int32_t i = 0; i < childCount_; ++i) {
    XNode *child = getChildNode(i);
    if (child != nullptr) h ^= child->hashCode();
  }
  return h;
}

void XNode::copyAttributes(const XNode &other) {}

XNode *XNode::clone() {
  for (int32_t i = 0; i < childCount_; ++i) {
    if (getChildNode(i) == nullptr) misuse("Child node released before clone() call");
  }
  XNode *copy = tree_->createNode(getNodeInfo(), tree_->allocateNodeId());
  try {
    copy->copyAttributes(*this);
    for (int32_t i = 0; i < childCount_; ++i) copy->appendChild(*getChildNode(i)->clone());
  } catch (...) {
    // The copy is nobody's yet; a failure deeper down must not leak it.
    delete copy;
    throw;
  }
  return copy;
}

void XNode::setFragment() {
  if (fragment_ != nullptr) misuse("Fragment is already allocated");
  fragmentRoot_ = 1;
  fragment_ = new XFragment(*this);
}

NodeReference *XNode::getNodeReference() {
  if (reference_ != nullptr && reference_->isNamedAndKept()) return reference_;
  return makeNodeReference().handOut();
}

NodeReference &XNode::makeNodeReference() {
  if (reference_ != nullptr && reference_->isNamed()) return *reference_;
  if (state_ & ATTRIBUTES_DONE) misuse("Can't create node id after attributes marked done");
  if (reference_ != nullptr) {
    reference_->setNamed(true);
  } else {
    reference_ = tree_->createNodeReference(*this);
  }
  return *reference_;
}

NodeReference &XNode::makeNodeWatch() {
  if (reference_ == nullptr) reference_ = tree_->createNodeReference(*this, false);
  return *reference_;
}

bool XNode::isInSubtreeOf(const XNode &node) const {
  for (const XNode *n = this; n != nullptr; n = n->parent_) {
    if (n == &node) return true;
  }
  return false;
}

void XNode::appendChild(XNode &child) {
  if (child.state_ & ATTACHED) misuse("Child node is already attached");
  if (state_ & ALL_CHILDREN_ATTACHED) misuse("Can't append children after allChildrenAttached");
  // An unattached node may already have children; hanging it below one of
  // them would make a cycle that no walk or destructor could get out of.  A
  // node that never had a child can only make one with itself, which spares
  // the walk up the ancestors for every leaf.
  if (&child == this || (child.childCount_ > 0 && isInSubtreeOf(child))) {
    misuse("Can't append a node to its own subtree");
  }
  // A long child list that is written and freed as it grows (a body of
  // paragraphs) has no live child when the next one reaches the end of the
  // window.  The list would scan the whole window to find that out before
  // it lays the next one; the counts already tell, so the list starts afresh
  // with a window around the new child.
  if (childCount_ != 0 && freedChildCount_ == childCount_ && childCount_ >= children_.getLast()) {
    children_.clear();
  }
  putChild(childCount_, &child);
  child.parent_ = this;
  child.index_ = childCount_;
  ++childCount_;
  child.state_ |= ATTACHED;
}

void XNode::triggerWriter() {
  if (!(state_ & ATTACHED)) return;
  XFragment *fragment = getFragment();
  if (fragment == nullptr) return;
  XNode *cursor = fragment->getCursor();
  if (cursor == this || (cursor != nullptr && cursor == parent_)) fragment->finishFragment(false);
}

void XNode::attributesDone() {
  if (state_ & ATTRIBUTES_DONE) return;
  endAttributePhase(getNodeInfo().elementId);
}

void XNode::endAttributePhase(uint32_t elementId) {
  XNodeHook hook = tree_->getNodeAttributesDoneHook(elementId);
  if (hook != nullptr) hook(*this, tree_->getHookUserData());
  state_ |= ATTRIBUTES_DONE;
  triggerWriter();
}

void XNode::allChildrenAttached() {
  if (state_ & ALL_CHILDREN_ATTACHED) return;
  state_ |= ALL_CHILDREN_ATTACHED;
  triggerWriter();
}

void XNode::producerDone() {
  attributesDone();
  allChildrenAttached();
}

// Every node passes here once; what it runs in this file is inlined.
__attribute__((flatten)) void XNode::producerRelease() {
  if (state_ & RELEASED) misuse("Node is already released");
  // The hook runs before the attachment check: a released hook may be the
  // one that attaches the node.
  // A node's class, and so its element id, is fixed: one virtual call serves
  // both hook look-ups.
  const uint32_t elementId = getNodeInfo().elementId;
  XNodeHook hook = tree_->getNodeReleasedHook(elementId);
  if (hook != nullptr) hook(*this, tree_->getHookUserData());
  if (!(state_ & ATTACHED)) misuse("Node is not attached at producerRelease()");
  // The attribute phase ends here without a pass of its own: the pass
  // below finds the node complete and writes it, children and end, at
  // once, where one at the end of the attribute phase would stop at the
  // still open child list and leave the end to a second pass.
  if (!(state_ & ATTRIBUTES_DONE)) {
    XNodeHook done = tree_->getNodeAttributesDoneHook(elementId);
    if (done != nullptr) done(*this, tree_->getHookUserData());
  }
  if (reference_ != nullptr) reference_->nodeReleased();
  state_ |= ATTRIBUTES_DONE | ALL_CHILDREN_ATTACHED;
  state_ &= static_cast<uint8_t>(~WRITE_SUSPENDED);
  triggerWriter();
  state_ |= RELEASED;
  checkSelfTerminate();
}

void XNode::transferChildrenTo(XNode &target) {
  if (state_ & (ATTRIBUTES_DONE | ALL_CHILDREN_ATTACHED)) {
    misuse("Can't transfer children after attributesDone or allChildrenAttached");
  }
  if (target.state_ & ALL_CHILDREN_ATTACHED) misuse("Can't append children after allChildrenAttached");
  if (&target == this) return;
  if (target.isInSubtreeOf(*this)) misuse("Can't append a node to its own subtree");
  for (int32_t i = 0; i < childCount_; ++i) {
    XNode *child = takeChild(i);
    int32_t slot = target.childCount_;
    if (child != nullptr) {
      target.putChild(slot, child);
      child->parent_ = &target;
      child->index_ = slot;
      child->forgetInheritedFragment();
    } else {
      // The empty slot travels as a freed child of the target, or the target
      // could never reach the point where all its children are freed.
      ++target.freedChildCount_;
    }
    ++target.childCount_;
  }
  children_.clear();
  firstChild_ = nullptr;
  childCount_ = 0;
  freedChildCount_ = 0;
}

void XNode::forgetInheritedFragment() {
  // Nodes below a new parent may belong to another fragment now; the cache
  // of the old one would send writer passes to the wrong place.
  std::vector<XNode *> todo{this};
  while (!todo.empty()) {
    XNode *node = todo.back();
    todo.pop_back();
    if (node->fragment_ == nullptr || &node->fragment_->getOwner() == node) continue;
    node->fragment_ = nullptr;
    for (int32_t i = 0; i < node->childCount_; ++i) {
      XNode *child = node->getChildNode(i);
      if (child != nullptr) todo.push_back(child);
    }
  }
}

void XNode::lockLimitReached() { misuse("Node lock count exceeds maximum"); }

void XNode::notLocked() { misuse("Node is not locked"); }

XFragment *XNode::findFragment() {
  if (parent_ != nullptr) {
    fragment_ = parent_->getFragment();
  } else if (state_ & ATTACHED) {
    fragment_ = new XFragment(*this);
  }
  return fragment_;
}

uint32_t XNode::findFragmentId() const {
  const XNode *node = this;
  while (!node->fragmentRoot_ && node->parent_ != nullptr) node = node->parent_;
  return node->fragmentId_;
}

void XNode::deleteSelf() { delete this; }

uint32_t XElementNode::writeStartNode(void *xo) {
  XONODEID_tag id = ZERO_NODEID;
  uint32_t status;
  if (isFragment()) {
    uint32_t fragmentId = 0;
    getTree().forgetActiveFragment();
    status = XOStartFragment(xo, getNodeInfo().elementId, &id, &fragmentId);
    if (status == 0) setFragmentId(fragmentId);
  } else {
    status = XOStartElement(xo, getNodeInfo().elementId, &id);
  }
  if (status == 0) setNodeId(id);
  return status;
}

uint32_t XElementNode::writeFinishNode(void *xo) {
  if (!isFragment()) return XOEndElement(xo);
  getTree().forgetActiveFragment();
  return XOEndFragment(xo, getFragmentId());
}

bool XElementNode::dataEquals(const XNode &other) const { return XNode::dataEquals(other); }

uint32_t XElementNode::dataHashCode() const { return XNode::dataHashCode(); }
