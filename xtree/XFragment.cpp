#include "xtree/XFragment.h"

#include <cstdlib>

#include "xtree/XNode.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"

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

// The writing passes belong to the streaming writer; until it is built a
// pass writes nothing, so nodes wait in memory and are freed with the tree.
void XFragment::finishFragment(bool force) {}

void XFragment::startFragment() {
  started_ = 1;
  finishFragment(false);
}

void XFragment::finishFragmentAttributes() {}
