// The resumable writer of one subtree (the document's, or a fragment root's)
// into the XO tree.  The root node owns the document fragment; every
// fragment-root node owns one of its own, registered with the document
// fragment for as long as it lives.
//
// The node side only creates fragments, asks for their cursor and starts a
// pass (finishFragment) when a node's state may let the writing go on.
#pragma once
#include <cstdint>

#include "util/ArrayList.h"

class XNode;

class XFragment {
 public:
  explicit XFragment(XNode &owner);
  ~XFragment();

  XFragment *getDocumentFragment() const { return documentFragment_; }
  XNode &getOwner() const { return *owner_; }
  XNode *getCursor() const { return cursor_; }
  bool isStarted() const { return started_ != 0; }
  // The other fragments, in creation order (document fragment only).
  ArrayList<XFragment *> &getFragments() { return fragments_; }

  // One writing pass.
  void finishFragment(bool force);
  // Marks the fragment as allowed to write and runs a pass.
  void startFragment();
  // The attribute pass over every started node (document fragment only).
  void finishFragmentAttributes();

 private:
  XFragment(const XFragment &) = delete;
  XFragment &operator=(const XFragment &) = delete;

  XFragment *documentFragment_;
  XNode *owner_;
  XNode *cursor_;
  int32_t childPosition_ = 0;
  uint32_t started_ = 0;
  int32_t attributePassCount_ = 0;
  int32_t noBreakCount_ = 0;
  XNode **startedNodes_ = nullptr;
  int32_t startedCapacity_ = 0;
  ArrayList<XFragment *> fragments_;
};
