#include "xtree/NodeReference.h"

#include "util/Exception.h"
#include "xtree/XNode.h"
#include "xtree/XTree.h"

const char *const NodeReference::CLASS_TAG = "com/valdrenk/xtree/NodeReference";

NodeReference::NodeReference(XNode &node)
    : HashKey(CLASS_TAG), node_(&node), tree_(&node.getTree()), id_(node.getId()), holders_(1) {}

NodeReference::NodeReference(uint32_t id)
    : HashKey(CLASS_TAG), node_(nullptr), tree_(nullptr), id_(id), holders_(0) {}

NodeReference::~NodeReference() { node_ = nullptr; }

void NodeReference::setNode(XNode &node) {
  if (node_ != nullptr) throw QelErrException(15, "Node is already assigned");
  if (node.getId() != id_) throw QelErrException(15, "Node id doesn't match node reference id");
  node_ = &node;
  ++holders_;
}

void NodeReference::keepInTree() { tree_->keepNodeReference(*this); }

void NodeReference::freeUnused() { tree_->freeNodeReference(this); }

void NodeReference::holdAsAnswer() { tree_->holdAnswer(*this); }

uint32_t NodeReference::hashCode() const { return id_; }

bool NodeReference::equals(const HashKey &other) const {
  return other.classType() == classType() && static_cast<const NodeReference &>(other).id_ == id_;
}
