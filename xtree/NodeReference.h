// The tree's handle for a node that others point to (IDREF attributes).  It
// can exist before its node does (created by id) and outlives the node's
// release: it then resolves to null but still writes the node's number.
// A watch is a reference nobody points to yet: it resolves the same way but
// gives its node no id attribute, so that whoever keeps a node for later
// learns that it went without changing what the node writes.
//
// Who keeps a reference alive: its node, while the node lives; every
// NodeReferenceSlot that holds it (the IDREF attributes, and any other
// holder that counts itself in and out); the tree, from the moment the
// reference is handed out as a plain pointer (getNodeReference, a watch, a
// reference made by id), because nobody can tell afterwards who still has
// it; and the tree again, for its last NodeReferenceAnswer.  Once none of
// them does, nobody can write it or ask for it again: it is freed then, so
// that a document that makes a reference for every table, row, cell or
// bookmark keeps only those still in use.
#pragma once
#include <cstdint>

#include "platform/xo.h"
#include "util/HashKey.h"

class XNode;
class XTree;

class NodeReference : public HashKey {
 public:
  static const char *const CLASS_TAG;

  explicit NodeReference(XNode &node);
  explicit NodeReference(uint32_t id);
  ~NodeReference() override;

  // The bound node; null before binding and after the node's release.
  XNode *getNode() const { return node_; }
  void setNode(XNode &node);
  uint32_t getId() const { return id_; }
  void nodeReleased() { node_ = nullptr; }
  // The node was freed before it was ever written (it went with a subtree
  // thrown away): its id names no element of the document, so whoever kept
  // the reference to write later must not write it.
  bool isLost() const { return lost_; }
  void nodeLost() {
    node_ = nullptr;
    lost_ = true;
  }
  // The node is freed, written or lost: it no longer holds the reference.
  void nodeFreed(bool written) {
    if (written) {
      nodeReleased();
    } else {
      nodeLost();
    }
    dropHolder();
  }
  // Whether the node writes its id: false for a watch until the node is
  // asked for its reference.
  bool isNamed() const { return (flags_ & NAMED) != 0; }
  void setNamed(bool named) { flags_ = named ? flags_ | NAMED : flags_ & ~NAMED; }

  // The reference as a plain pointer, to keep for as long as one likes: the
  // tree holds it from now on, until the tree ends.
  NodeReference *handOut() {
    if (!isHandedOut()) keepInTree();
    return this;
  }
  bool isHandedOut() const { return (flags_ & HANDED_OUT) != 0; }
  // Named and kept by the tree: what getNodeReference answers at once.
  bool isNamedAndKept() const { return flags_ == (NAMED | HANDED_OUT); }
  // The tree keeps it from now on (XTree::keepNodeReference).
  void setHandedOut() {
    flags_ |= HANDED_OUT;
    ++holders_;
  }
  // The tree holds it until its next answer (NodeReferenceAnswer).
  void holdAsAnswer();
  // One holder more or less: the node, the tree, or a NodeReferenceSlot.
  void addHolder() { ++holders_; }
  void dropHolder() {
    if (--holders_ == 0) freeUnused();
  }

  uint32_t hashCode() const override;
  virtual bool equals(const HashKey &other) const;
  // The IDREF with the target's node number, bound or not.
  // Inline: every styled paragraph and run writes its style's id here.
  uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) {
    return XOAddIdRefAttrAsValueAtElement(xo, &element, attributeId, id_);
  }

 private:
  void keepInTree();
  void freeUnused();

  XNode *node_;
  // The tree of the node it was made for; null for one made by id, which
  // the tree keeps from the start.
  XTree *tree_;
  uint32_t id_;
  // The node while it lives, the tree once the reference is handed out,
  // and every slot that holds it.
  uint32_t holders_;
  static constexpr uint8_t NAMED = 1;
  static constexpr uint8_t HANDED_OUT = 2;
  uint8_t flags_ = NAMED;
  bool lost_ = false;
};

// A counted holder of a reference: every IDREF attribute is one, and so may
// be anything else that keeps a reference no longer than it is kept itself.
// What get() answers is valid while the slot holds it; whoever keeps the
// pointer beyond that hands it out.
class NodeReferenceSlot {
 public:
  NodeReferenceSlot() = default;
  explicit NodeReferenceSlot(NodeReference *reference) : reference_(reference) {
    if (reference_ != nullptr) reference_->addHolder();
  }
  NodeReferenceSlot(const NodeReferenceSlot &other) : NodeReferenceSlot(other.reference_) {}
  NodeReferenceSlot &operator=(const NodeReferenceSlot &other) {
    set(other.reference_);
    return *this;
  }
  ~NodeReferenceSlot() {
    if (reference_ != nullptr) reference_->dropHolder();
  }

  void set(NodeReference *reference) {
    // Taken before the old one is let go: they may be the same.
    if (reference != nullptr) reference->addHolder();
    NodeReference *old = reference_;
    reference_ = reference;
    if (old != nullptr) old->dropHolder();
  }
  void clear() { set(nullptr); }
  NodeReference *get() const { return reference_; }
  NodeReference *handOut() const { return reference_ != nullptr ? reference_->handOut() : nullptr; }
  bool isSet() const { return reference_ != nullptr; }

 private:
  NodeReference *reference_ = nullptr;
};

// A reference answered to a caller who may not want it (a release, most of
// the time).  Its tree holds it until the next answer, so that it stays
// valid while the caller decides: taken as a NodeReference * it is handed
// out; dropped, it costs the reference nothing.  A plain pointer, returned
// in a register.
class NodeReferenceAnswer {
 public:
  NodeReferenceAnswer() = default;
  explicit NodeReferenceAnswer(NodeReference *reference) : reference_(reference) {
    if (reference_ != nullptr && !reference_->isHandedOut()) reference_->holdAsAnswer();
  }
  operator NodeReference *() const { return reference_ != nullptr ? reference_->handOut() : nullptr; }
  // The reference, not handed out: valid until the tree's next answer.
  NodeReference *get() const { return reference_; }

 private:
  NodeReference *reference_ = nullptr;
};
