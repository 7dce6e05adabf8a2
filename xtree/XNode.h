// Nodes of the output tree and the producer protocol.
//
// A producer creates a node through its XTree, sets its attributes, attaches
// it to its parent (appendChild), attaches its children, ends the attribute
// phase (attributesDone) and the child list (allChildrenAttached) and finally
// gives it up (producerRelease).  Each of these steps may let the streaming
// writer go on.  A node frees itself once it is released, its end has been
// written, nobody pins it and every child it ever had has been freed; a freed
// child can so free its parent, and so on up the tree.
#pragma once
#include <cstdint>

#include "platform/xo.h"
#include "util/HashKey.h"
#include "util/IndexedList.h"
#include "xtree/NodePool.h"
#include "xtree/NodeReference.h"
#include "xtree/XFragment.h"
#include "xtree/XNodeInfo.h"
#include "xtree/XTree.h"

class XFragment;
class XTree;

class XNode : public HashKey {
 public:
  static const char *const CLASS_TAG;
  static const XONODEID_tag ZERO_NODEID;

  // State bits.
  static constexpr uint8_t ATTACHED = 1;
  static constexpr uint8_t ATTRIBUTES_DONE = 2;
  static constexpr uint8_t ALL_CHILDREN_ATTACHED = 4;
  static constexpr uint8_t RELEASED = 8;
  static constexpr uint8_t STARTED = 16;
  static constexpr uint8_t ATTRIBUTES_WRITTEN = 32;
  static constexpr uint8_t FINISHED = 64;
  static constexpr uint8_t WRITE_SUSPENDED = 128;

  static constexpr uint8_t MAX_LOCKS = 250;

  // Inline: every node class's constructor starts here.
  XNode(XTree &tree, uint32_t id) : HashKey(CLASS_TAG), tree_(&tree), children_(CHILD_GRANULE), id_(id) {
    tree.nodeCreated();
  }
  ~XNode() override;

  // Every node class takes its storage from the node pool: a streamed
  // document frees its nodes as fast as it makes them.
  static void *operator new(size_t size) { return nodepool::allocate(size); }
  static void operator delete(void *block, size_t size) noexcept { nodepool::release(block, size); }

  uint32_t hashCode() const override;
  virtual const XNodeInfo &getNodeInfo() const = 0;
  virtual bool equals(const HashKey &other) const;
  // A new, unattached node of the same class and content with a new id.
  virtual XNode *clone();
  // Makes the node the root of an XO fragment of its own.  Call it right
  // after creating the node, before attaching it.
  virtual void setFragment();
  virtual uint32_t writeStartNode(void *xo) = 0;
  virtual uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) = 0;
  virtual uint32_t writeFinishNode(void *xo) = 0;
  virtual bool dataEquals(const XNode &other) const;
  virtual uint32_t dataHashCode() const;
  virtual void copyAttributes(const XNode &other);

  // Same class, same child count and equal data (children included).
  bool equals(const XNode &other) const;

  XTree &getTree() const { return *tree_; }
  uint32_t getId() const { return id_; }
  XNode *getParentNode() const { return parent_; }
  int32_t getNodeIndex() const { return index_; }
  int32_t getChildCount() const { return childCount_; }
  // The child in that slot, or null for a freed or absent one.
  XNode *getChildNode(int32_t index) const { return index == 0 ? firstChild_ : children_.get(index); }
  // A reference that writes the node's id; a watch alone is none.
  bool hasNodeReference() const { return reference_ != nullptr && reference_->isNamed(); }
  const XONODEID_tag &getNodeId() const { return nodeId_; }
  void setNodeId(XONODEID_tag id) { nodeId_ = id; }
  void setFragmentId(uint32_t id) { fragmentId_ = id; }
  bool isFragment() const { return fragmentRoot_ != 0; }
  bool isLocked() const { return lockCount_ > 0; }
  uint8_t getLockCount() const { return lockCount_; }
  uint8_t getNodeState() const { return state_; }

  bool isNodeAttached() const { return (state_ & ATTACHED) != 0; }
  bool areAttributesDone() const { return (state_ & ATTRIBUTES_DONE) != 0; }
  bool areAllChildrenAttached() const { return (state_ & ALL_CHILDREN_ATTACHED) != 0; }
  bool isProducerDone() const {
    return (state_ & (ATTRIBUTES_DONE | ALL_CHILDREN_ATTACHED)) == (ATTRIBUTES_DONE | ALL_CHILDREN_ATTACHED);
  }
  bool isProducerReleased() const { return (state_ & RELEASED) != 0; }
  bool isNodeStarted() const { return (state_ & STARTED) != 0; }
  bool areAttributesWritten() const { return (state_ & ATTRIBUTES_WRITTEN) != 0; }
  bool isNodeFinished() const { return (state_ & FINISHED) != 0; }
  bool isWriteSuspended() const { return (state_ & WRITE_SUSPENDED) != 0; }
  void suspendWrite() { state_ |= WRITE_SUSPENDED; }
  void resumeWrite() { state_ &= static_cast<uint8_t>(~WRITE_SUSPENDED); }
  void setNodeState(uint8_t bits) { state_ |= bits; }

  // Producer operations, in the order a producer uses them.
  // The node's reference, handed out: kept by the tree until it ends.
  NodeReference *getNodeReference();
  // Gives the node its reference, so that it writes its id, without handing
  // it out: for an IDREF attribute or another NodeReferenceSlot to take at
  // once.  A reference that nobody holds when the node is freed goes with it.
  NodeReference &makeNodeReference();
  // The node's reference, or a watch when it has none: it resolves to null
  // once the node is released or freed, and gives the node no id.  For one
  // who keeps a node that others (an ancestor's deletion) may free; asked
  // before the node's release.
  NodeReference *getNodeWatch() { return makeNodeWatch().handOut(); }
  // The same, not handed out: for a NodeReferenceSlot to take at once.
  NodeReference &makeNodeWatch();
  void appendChild(XNode &child);
  void attributesDone();
  void allChildrenAttached();
  void producerDone();
  // The producer gives the node up and must not touch it afterwards; reach
  // it through its NodeReference, which resolves to null from now on.
  void producerRelease();

  // Moves every child slot, freed ones included, to the end of target.
  void transferChildrenTo(XNode &target);
  // This node is node or lies below it: a node cannot take the children of
  // a node it lies in (transferChildrenTo refuses).
  bool isInSubtreeOf(const XNode &node) const;

  // Pins that keep the node alive (the writer, de-duplication).  Inline:
  // the writer pins and unpins a node around every step it takes.
  void lock() {
    if (lockCount_ >= MAX_LOCKS) lockLimitReached();
    ++lockCount_;
  }
  void unlock() {
    if (lockCount_ == 0) notLocked();
    if (--lockCount_ == 0) checkSelfTerminate();
  }

  // Asked at every release, so the cached fragment answers inline.
  XFragment *getFragment() { return fragment_ != nullptr ? fragment_ : findFragment(); }
  // Asked at every writing step, so the cached fragment answers inline.
  uint32_t getFragmentId() const {
    if (fragmentRoot_) return fragmentId_;
    // A cached fragment is the one of the nearest fragment root above, or
    // the document's, owned by the top of the tree: its owner holds the id
    // the walk up the parents would find.  (A node caches its parent's
    // fragment only after the parent has, a fragment root cannot be made of
    // a node that has, and a node moved to another parent forgets it.)
    if (fragment_ != nullptr) return fragment_->getOwner().fragmentId_;
    return findFragmentId();
  }
  uint32_t getParentFragmentId() const { return parent_ != nullptr ? parent_->getFragmentId() : fragmentId_; }

  // Called by a child's destructor with the child's index.
  void childReleased(int32_t index);
  // Deletes the node when it is released, finished, unpinned and all of its
  // children are freed.  Answers whether it did; the node is gone then.
  // Inline: asked after every writing step and every unpin.
  bool checkSelfTerminate() {
    if (lockCount_ != 0 || (state_ & (RELEASED | FINISHED)) != (RELEASED | FINISHED) ||
        freedChildCount_ < childCount_) {
      return false;
    }
    deleteSelf();
    return true;
  }

 private:
  // Slots a child list's window grows by.
  static constexpr int32_t CHILD_GRANULE = 32;

  XNode(const XNode &) = delete;
  XNode &operator=(const XNode &) = delete;
  // attributesDone once the phase is known to be open.
  void endAttributePhase(uint32_t elementId);
  // Lets the writer go on when its cursor is at this node or its parent.
  void triggerWriter();
  // Forgets the fragment cached from a former parent, through the subtree.
  void forgetInheritedFragment();
  // The slow walk of getFragmentId, for a node whose fragment is not cached.
  uint32_t findFragmentId() const;
  // getFragment for a node whose fragment is not cached yet.
  XFragment *findFragment();
  void deleteSelf();
  // The child slot i, cleared; null for a freed or absent child.
  XNode *takeChild(int32_t i) {
    if (i != 0) return children_.remove(i);
    XNode *child = firstChild_;
    firstChild_ = nullptr;
    return child;
  }
  void putChild(int32_t i, XNode *child) {
    if (i == 0) {
      firstChild_ = child;
    } else {
      children_.set(i, child);
    }
  }
  [[noreturn]] static void lockLimitReached();
  [[noreturn]] static void notLocked();

  friend class XFragment;

  XTree *tree_;
  uint8_t state_ = 0;
  uint8_t lockCount_ = 0;
  // The node's slot in its document fragment's started-node array, so that
  // taking it out needs no search; -1 while it holds none.
  int32_t startedSlot_ = -1;
  XNode *parent_ = nullptr;
  XFragment *fragment_ = nullptr;
  int32_t index_ = -1;
  // Child 0 has a field of its own: most elements have one child (a
  // paragraph its text), and then need no slot array at all.  The list
  // holds children 1 and up.
  XNode *firstChild_ = nullptr;
  IndexedList<XNode *, nodepool::SlotStorage> children_;
  int32_t childCount_ = 0;
  int32_t freedChildCount_ = 0;
  uint32_t id_;
  NodeReference *reference_ = nullptr;
  XONODEID_tag nodeId_ = {0, 0};
  uint32_t fragmentId_ = 0;
  uint32_t fragmentRoot_ = 0;
};

// Base of every element class of a vocabulary.
class XElementNode : public XNode {
 public:
  XElementNode(XTree &tree, uint32_t id) : XNode(tree, id) {}
  ~XElementNode() override {}

  // XOStartFragment for a fragment root, else XOStartElement; keeps the ids.
  uint32_t writeStartNode(void *xo) override;
  // Elements without attributes of their own write nothing.  Inline: every
  // element's writer starts with it.
  uint32_t writeAttributes(void *xo, const XONODEID_tag &nodeId) override { return 0; }
  // XOEndFragment for a fragment root, else XOEndElement.
  uint32_t writeFinishNode(void *xo) override;
  bool dataEquals(const XNode &other) const override;
  uint32_t dataHashCode() const override;
};
