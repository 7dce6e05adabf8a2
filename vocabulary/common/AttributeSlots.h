// Per-kind storage and behaviour of element attributes.  The generated
// element classes hold one member per attribute and call these overloads to
// write, compare, hash and copy it, so each attribute costs one line per
// operation in the generated code.
//
// Storage by kind:
//  - numbers, booleans, 64-bit counts, single characters, single bytes,
//    strings and value types: AttrValue<T> {value, isSet};
//  - enumerations: a pointer to the shared constant, null when unset;
//  - IDREFs: a NodeReferenceSlot, which counts the element among the
//    reference's holders, empty when unset; a style's or a base's: a
//    pointer to a reference the tree keeps, null when unset;
//  - colours and sample models: a pointer to a copy the element owns.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "platform/xo.h"
#include "util/Exception.h"
#include "util/WString.h"
#include "util/wchar16.h"
#include "vocabulary/common/VocabularyTypes.h"
#include "xtree/NodeReference.h"
#include "xtree/XNode.h"
#include "xtree/XNodeInfo.h"
#include "xtree/XTree.h"

template <typename T>
struct AttrValue {
  T value{};
  uint32_t isSet = 0;
};

// A string attribute's value, made only when it is first given text: most
// elements leave most of their strings unset (every paragraph its language
// and its space), and an unmade one costs a pointer to make and to end
// instead of a whole string.  Unmade, it reads as the empty string.
class AttrString {
 public:
  AttrString() = default;
  AttrString(const AttrString &other) { setValue(other.get()); }
  AttrString &operator=(const AttrString &other) {
    setValue(other.get());
    return *this;
  }
  ~AttrString() { delete text_; }

  const WString &get() const { return text_ != nullptr ? *text_ : WString::EMPTY_STRING; }
  operator const WString &() const { return get(); }
  const wchar16 *value() const { return get().value(); }
  int32_t length() const { return text_ != nullptr ? text_->length() : 0; }
  void setValue(const WString &text) {
    if (text_ != nullptr || text.length() > 0) made().setValue(text);
  }
  void setValue(const wchar16 *text) {
    if (text_ != nullptr || (text != nullptr && text[0] != 0)) made().setValue(text);
  }
  bool equals(const AttrString &other) const { return get().equals(other.get()); }
  uint32_t hashCode() const { return get().hashCode(); }

 private:
  WString &made() {
    if (text_ == nullptr) text_ = new WString();
    return *text_;
  }
  WString *text_ = nullptr;
};

template <>
struct AttrValue<WString> {
  AttrString value;
  uint32_t isSet = 0;
};

// Truncation toward zero to 32 bits for hashing a float or double; values
// from 2^31 upwards count as unsigned.  Values no 32-bit integer holds
// (NaN, infinities, beyond 2^32) hash to a fixed word instead of invoking
// an undefined conversion.
inline uint32_t truncatedHash(double v) {
  if (!(v > -2147483649.0 && v < 4294967296.0)) return 0x7FC00000u;
  if (v >= 2147483648.0) return static_cast<uint32_t>(v);
  return static_cast<uint32_t>(static_cast<int32_t>(v));
}

// The reference an uncounted IDREF setter stores for a target element,
// handed out; creates the target's reference when it has none.
NodeReference *referenceOf(XElementNode &target);

// What an uncounted IDREF setter is given: a reference the tree keeps
// already (every style's is).  Checked where assertions are on.
inline NodeReference &checkKept(NodeReference &r) {
#ifndef NDEBUG
  if (!r.isHandedOut()) throw QelErrException(15, "An uncounted IDREF was given a reference nobody keeps");
#endif
  return r;
}

// The id attribute: written only when the node has a reference.  Inline:
// every element's writer asks, and few elements have one.
inline uint32_t writeIdAttribute(XNode &node, void *xo, const XONODEID_tag &nodeId) {
  if (!node.hasNodeReference()) return 0;
  XONODEID_tag copy = nodeId;
  return XOAddIdAttrAsValueAtElement(xo, &copy, 0x4A010000u, node.getId());
}

// -- writing -----------------------------------------------------------------

template <typename T>
uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, const AttrValue<T> &a) {
  if (!a.isSet) return 0;
  XONODEID_tag copy = node;
  if constexpr (std::is_arithmetic<T>::value) {
    return XOAddAttributeAtElement(xo, &copy, id, &a.value, sizeof(T));
  } else {
    return const_cast<T &>(a.value).writeAttribute(xo, copy, id);
  }
}
uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, const AttrValue<char16_t> &a);
// Inline, as most elements leave most of their attributes unset: the test
// then costs no call.
inline uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, const AttrValue<WString> &a) {
  if (!a.isSet) return 0;
  XONODEID_tag copy = node;
  return XOAddAttributeAtElement(xo, &copy, id, a.value.value(), static_cast<uint32_t>(a.value.length()));
}
uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, const XEnumeration *e);
inline uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, NodeReference *r) {
  return r == nullptr ? 0 : r->writeAttribute(xo, node, id);
}
inline uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, const NodeReferenceSlot &r) {
  return attrWrite(xo, node, id, r.get());
}
uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, ColorValue *c);
uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, PixelSampleModel *m);

// -- equality: set on both sides and equal, or unset on both ----------------

template <typename T>
bool attrEquals(const AttrValue<T> &a, const AttrValue<T> &b) {
  if (!a.isSet || !b.isSet) return !a.isSet && !b.isSet;
  if constexpr (std::is_arithmetic<T>::value) {
    return a.value == b.value;
  } else {
    return const_cast<decltype(AttrValue<T>::value) &>(a.value).equals(b.value);
  }
}
inline bool attrEquals(const XEnumeration *a, const XEnumeration *b) { return a == b; }
bool attrEquals(const NodeReference *a, const NodeReference *b);
inline bool attrEquals(const NodeReferenceSlot &a, const NodeReferenceSlot &b) { return attrEquals(a.get(), b.get()); }
bool attrEquals(const ColorValue *a, const ColorValue *b);
bool attrEquals(const PixelSampleModel *a, const PixelSampleModel *b);

// -- hashing: the contribution of a set attribute, 0 when unset -------------

template <typename T>
uint32_t attrHash(const AttrValue<T> &a) {
  if (!a.isSet) return 0;
  if constexpr (std::is_floating_point<T>::value) {
    return truncatedHash(a.value);
  } else if constexpr (std::is_arithmetic<T>::value) {
    return static_cast<uint32_t>(a.value);  // 64-bit counts: the low 32 bits
  } else {
    return const_cast<decltype(AttrValue<T>::value) &>(a.value).hashCode();
  }
}
uint32_t attrHash(const XEnumeration *e);
uint32_t attrHash(const NodeReference *r);
inline uint32_t attrHash(const NodeReferenceSlot &r) { return attrHash(r.get()); }
uint32_t attrHash(const ColorValue *c);
uint32_t attrHash(const PixelSampleModel *m);

// -- copying: every member and flag, set or not ------------------------------

template <typename T>
void attrCopy(AttrValue<T> &dst, const AttrValue<T> &src) {
  if constexpr (std::is_arithmetic<T>::value) {
    dst.value = src.value;
  } else {
    dst.value.setValue(src.value);
  }
  dst.isSet = src.isSet;
}
template <typename E>
void attrCopy(const E *&dst, const E *src) {
  dst = src;
}
inline void attrCopy(NodeReference *&dst, NodeReference *src) { dst = src; }
inline void attrCopy(NodeReferenceSlot &dst, const NodeReferenceSlot &src) { dst = src; }

// -- owned values ------------------------------------------------------------

// A new copy of an owned value, owned by the caller.
inline ColorValue *ownedCopy(const ColorValue &v) { return ColorValue::createColorValue(v); }
inline PixelSampleModel *ownedCopy(const PixelSampleModel &v) { return PixelSampleModel::createPixelSampleModel(v); }

template <typename T>
struct IsOwnedValue : std::integral_constant<bool, std::is_same<T, ColorValue>::value ||
                                                       std::is_same<T, PixelSampleModel>::value> {};

// Stores a copy of the value, then frees the one held before (so assigning
// the held value to itself is safe).
template <typename T, typename = typename std::enable_if<IsOwnedValue<T>::value>::type>
void attrAssign(T *&slot, const T &value) {
  T *copy = ownedCopy(value);
  delete slot;
  slot = copy;
}

template <typename T, typename = typename std::enable_if<IsOwnedValue<T>::value>::type>
void attrRelease(T *&slot) {
  delete slot;
  slot = nullptr;
}

// The copy gets a value of its own.
template <typename T, typename = typename std::enable_if<IsOwnedValue<T>::value>::type>
void attrCopy(T *&dst, const T *src) {
  if (dst == src) return;
  if (src == nullptr) {
    attrRelease(dst);
  } else {
    attrAssign(dst, *src);
  }
}
