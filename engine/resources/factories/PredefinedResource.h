// The resources that stand for one predefined value (a hatch, a line type):
// made once per value, kept by the value's constant.
#pragma once

#include "engine/contexts/ContextStack.h"
#include "engine/resources/factories/ResourceServices.h"
#include "util/FastHashMap.h"
#include "xtree/NodeReference.h"

template <class Value>
using PredefinedResourceCache = FastHashMap<const Value *, NodeReference *>;

// Hashed by the enumeration value, compared by identity.
template <class Value>
struct PredefinedResourceMap : PredefinedResourceCache<Value> {
  PredefinedResourceMap()
      : PredefinedResourceCache<Value>(PredefinedResourceCache<Value>::ClassHashCodeProc,
                                       PredefinedResourceCache<Value>::ClassEqualsProc, RESOURCE_CACHE_BUCKETS) {}
};

// The kept reference, or a new Element with predefined = value.  Nothing is
// kept when the context cannot make the element.
template <class Element, class Value>
NodeReference *createPredefinedResource(ContextStack &stack, PredefinedResourceCache<Value> &cache,
                                        const Value &value) {
  NodeReference *cached = cache.get(&value);
  if (cached != nullptr) return cached;
  Element *node = static_cast<Element *>(stack.createNode(Element::NODE_INFO));
  if (node == nullptr) return nullptr;
  node->setPredefined(value);
  NodeReference *reference = stack.releaseNode(Element::NODE_INFO);
  if (reference != nullptr) cache.put(&value, reference);
  return reference;
}
