// The attribute slots of the generated style elements seen alike, so that
// an editor can list the attributes it reduces or copies once: a value slot
// (set flag and value), a reference, or an enumeration constant.
#pragma once
#include <cstdint>

#include "vocabulary/common/AttributeSlots.h"
#include "xtree/NodeReference.h"

namespace styleattr {

inline bool sameReference(const NodeReference *a, const NodeReference *b) {
  return a == b || (a != nullptr && b != nullptr && a->equals(*b));
}

template <class T>
bool sameValue(const T &a, const T &b) {
  return a.equals(b);
}
inline bool sameValue(uint16_t a, uint16_t b) { return a == b; }
inline bool sameValue(int32_t a, int32_t b) { return a == b; }

template <class T>
bool isSet(const AttrValue<T> &a) {
  return a.isSet != 0;
}
template <class T>
bool isSet(T *const &a) {
  return a != nullptr;
}
inline bool isSet(const NodeReferenceSlot &a) { return a.isSet(); }

// Both set and equal.
template <class T>
bool same(const AttrValue<T> &a, const AttrValue<T> &b) {
  return isSet(a) && isSet(b) && sameValue(a.value, b.value);
}
inline bool same(NodeReference *a, NodeReference *b) { return a != nullptr && b != nullptr && sameReference(a, b); }
inline bool same(const NodeReferenceSlot &a, const NodeReferenceSlot &b) { return same(a.get(), b.get()); }
// Enumeration constants compare by identity.
template <class E>
bool same(const E *a, const E *b) {
  return a != nullptr && a == b;
}

template <class T>
void unset(AttrValue<T> &a) {
  a.isSet = 0;
}
template <class T>
void unset(T *&a) {
  a = nullptr;
}
inline void unset(NodeReferenceSlot &a) { a.clear(); }

// Takes the base's value when the slot is unset and the base's is set.
struct CopyMissing {
  template <class T>
  void operator()(T &mine, const T &theirs) const {
    if (!isSet(mine) && isSet(theirs)) mine = theirs;
  }
};

}  // namespace styleattr
