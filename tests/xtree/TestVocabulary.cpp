#include "TestVocabulary.h"

#include "platform/xo.h"

namespace xtest {

const Namespace NS{String("http://test.invalid/xmlns/t")};
const Namespace OTHER_NS{String("http://test.invalid/xmlns/other")};

namespace {
const wchar16 TAG_A[] = {'t', '.', 'a', 0};
const wchar16 TAG_E[] = {'t', '.', 'e', 0};
const wchar16 TAG_R[] = {'t', '.', 'r', 0};
const wchar16 TAG_F[] = {'f', '.', 'x', 0};
}  // namespace

const XNodeInfo PLAIN = {&NS, TAG_A, 1, XNodeInfo::TAKES_ATTRIBUTES, nullptr, nullptr, 1};
const XNodeInfo EMPTY = {&NS, TAG_E, 130, XNodeInfo::TAKES_ATTRIBUTES | XNodeInfo::EMPTY, nullptr, nullptr, 130};
const XNodeInfo REFERENCED = {&NS, TAG_R, 133, XNodeInfo::TAKES_ATTRIBUTES | XNodeInfo::REFERENCEABLE,
                              nullptr, nullptr, 133};
const XNodeInfo FOREIGN = {&OTHER_NS, TAG_F, 7, XNodeInfo::TAKES_ATTRIBUTES, nullptr, nullptr, 7};

std::vector<uint32_t> destroyed;

uint32_t TElement::writeAttributes(void *xo, const XONODEID_tag &nodeId) {
  if (!valueSet) return 0;
  return XOAddAttributeAtElement(xo, &nodeId, 0x40010001, &value, sizeof value);
}

bool TElement::dataEquals(const XNode &other) const {
  const TElement &o = static_cast<const TElement &>(other);
  return valueSet == o.valueSet && (!valueSet || value == o.value) && XElementNode::dataEquals(other);
}

uint32_t TElement::dataHashCode() const {
  return XElementNode::dataHashCode() ^ (valueSet ? static_cast<uint32_t>(value) : 0u);
}

void TElement::copyAttributes(const XNode &other) {
  const TElement &o = static_cast<const TElement &>(other);
  value = o.value;
  valueSet = o.valueSet;
}

XNode *TFactory::createNode(XTree &tree, uint32_t id, const XNodeInfo &info) {
  ++created;
  return new TElement(tree, id, info);
}

std::string dumpXO(void *xo) {
  uint32_t needed = 0;
  XODumpTree(xo, nullptr, 0, &needed);
  std::string s(needed, '\0');
  XODumpTree(xo, &s[0], needed, &needed);
  s.resize(needed - 1);
  return s;
}

}  // namespace xtest
