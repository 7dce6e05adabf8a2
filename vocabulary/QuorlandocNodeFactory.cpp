#include "vocabulary/QuorlandocNodeFactory.h"

#include "util/Exception.h"
#include "util/String.h"

const char QuorlandocNodeFactory::NAMESPACE_URI[] = "http://schema.valdrenk.com/xmlns/quorlandoc4";
const Namespace QuorlandocNodeFactory::NAMESPACE(String(NAMESPACE_URI), String("qd"));

QuorlandocNodeFactory::QuorlandocNodeFactory() {
  for (uint32_t i = 0; i < ELEMENT_COUNT; ++i) m_creators[i] = CREATORS[i];
}

QuorlandocNodeFactory::~QuorlandocNodeFactory() {}

const Namespace *QuorlandocNodeFactory::getNamespace() { return &NAMESPACE; }

XNode *QuorlandocNodeFactory::createNode(XTree &tree, uint32_t id, const XNodeInfo &info) {
  uint32_t index = info.index;
  if (index >= ELEMENT_COUNT) throw QelErrException(15, "Element index outside the vocabulary's element list");
  return m_creators[index](tree, id, info);
}
