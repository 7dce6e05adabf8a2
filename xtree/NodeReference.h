// The tree's handle for a node that others point to (IDREF attributes).  It
// can exist before its node does (created by id) and outlives the node's
// release: it then resolves to null but still writes the node's number.
// A watch is a reference nobody points to yet: it resolves the same way but
// gives its node no id attribute, so that whoever keeps a node for later
// learns that it went without changing what the node writes.  The tree owns
// every reference.
#pragma once
#include <cstdint>

#include "platform/xo.h"
#include "util/HashKey.h"

class XNode;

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
  // Whether the node writes its id: false for a watch until the node is
  // asked for its reference.
  bool isNamed() const { return named_; }
  void setNamed(bool named) { named_ = named; }

  uint32_t hashCode() const override;
  virtual bool equals(const HashKey &other) const;
  // The IDREF with the target's node number, bound or not.
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId);

 private:
  XNode *node_;
  uint32_t id_;
  bool named_ = true;
  bool lost_ = false;
};
