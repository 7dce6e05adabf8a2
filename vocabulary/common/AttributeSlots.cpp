#include "vocabulary/common/AttributeSlots.h"

NodeReference *referenceOf(XElementNode &target) { return target.getNodeReference(); }

uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, const AttrValue<char16_t> &a) {
  if (!a.isSet) return 0;
  // The character goes out as a one-unit string.
  const wchar16 text[] = {static_cast<wchar16>(a.value), 0};
  XONODEID_tag copy = node;
  return XOAddAttributeAtElement(xo, &copy, id, text, 1);
}

uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, const XEnumeration *e) {
  if (e == nullptr) return 0;
  return const_cast<XEnumeration *>(e)->writeAttribute(xo, node, id);
}

uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, ColorValue *c) {
  if (c == nullptr) return 0;
  return c->writeAttribute(xo, node, id);
}

uint32_t attrWrite(void *xo, const XONODEID_tag &node, uint32_t id, PixelSampleModel *m) {
  if (m == nullptr) return 0;
  return m->writeAttribute(xo, node, id);
}

bool attrEquals(const NodeReference *a, const NodeReference *b) {
  if (a == nullptr || b == nullptr) return a == b;
  return const_cast<NodeReference *>(a)->equals(*b);
}

bool attrEquals(const ColorValue *a, const ColorValue *b) {
  if (a == nullptr || b == nullptr) return a == b;
  return const_cast<ColorValue *>(a)->equals(*b);
}

bool attrEquals(const PixelSampleModel *a, const PixelSampleModel *b) {
  if (a == nullptr || b == nullptr) return a == b;
  return const_cast<PixelSampleModel *>(a)->equals(*b);
}

uint32_t attrHash(const XEnumeration *e) { return e == nullptr ? 0 : e->getValue(); }

uint32_t attrHash(const NodeReference *r) {
  return r == nullptr ? 0 : const_cast<NodeReference *>(r)->hashCode();
}

uint32_t attrHash(const ColorValue *c) { return c == nullptr ? 0 : const_cast<ColorValue *>(c)->hashCode(); }

uint32_t attrHash(const PixelSampleModel *m) {
  return m == nullptr ? 0 : const_cast<PixelSampleModel *>(m)->hashCode();
}
