// The segments that make up one source location, kept once and cloned into
// every locator (or hyperlink) that points there.  The prototypes belong to
// no parent, so the tree never frees them: this object owns them and deletes
// them with itself.
#pragma once
#include <cstdint>

#include "util/ArrayList.h"

class XNode;

class LocatorPrototype {
 public:
  LocatorPrototype() {}
  ~LocatorPrototype();

  // Takes ownership of an unattached locator segment.  A node that is
  // attached, or is not a segment, is refused with QelErrException 15 and
  // stays the caller's.
  void add(XNode *segment);

  int32_t size() const { return segments_.size(); }
  XNode *get(int32_t index) const { return segments_.get(index); }

  // Appends a clone of every segment, in the order added, to parent and
  // hands each clone over to the tree (attributes done, released).
  void appendClonesTo(XNode &parent) const;

 private:
  LocatorPrototype(const LocatorPrototype &) = delete;
  LocatorPrototype &operator=(const LocatorPrototype &) = delete;

  ArrayList<XNode *> segments_;
};
