#include "engine/resources/factories/UnderlineFactory.h"

#include "engine/contexts/ContextStack.h"
#include "vocabulary/text/TextElements.h"
#include "xtree/NodeReference.h"

namespace {
constexpr int32_t SLOTS = 4;
typedef FastHashMap<NodeReference *, const EPredefinedUnderline *> TypeMap;
typedef FastHashMap<const EPredefinedUnderline *, NodeReference **> SlotMap;
}  // namespace

UnderlineFactory::UnderlineFactory(ResourceServices &services)
    : ResourceFactory(services),
      types_(TypeMap::ClassHashCodeProc, TypeMap::ClassEqualsProc, RESOURCE_CACHE_BUCKETS),
      slots_(SlotMap::ClassHashCodeProc, SlotMap::ClassEqualsProc, RESOURCE_CACHE_BUCKETS) {}

UnderlineFactory::~UnderlineFactory() {
  const uint32_t n = slots_.count();
  if (n == 0) return;
  NodeReference ***arrays = slots_.values();
  slots_.clear();
  for (uint32_t i = 0; i < n; ++i) delete[] arrays[i];
  delete[] arrays;
}

int32_t UnderlineFactory::getArrayIndex(bool spaces, bool tabs) { return (spaces ? 1 : 0) | (tabs ? 2 : 0); }

NodeReference **UnderlineFactory::getArray(const EPredefinedUnderline &type) {
  NodeReference **slots = slots_.get(&type);
  if (slots == nullptr) {
    slots = new NodeReference *[SLOTS]();
    slots_.put(&type, slots);
  }
  return slots;
}

NodeReference *UnderlineFactory::createPredefinedUnderline(const EPredefinedUnderline &type, bool spaces, bool tabs) {
  NodeReference *&slot = getArray(type)[getArrayIndex(spaces, tabs)];
  if (slot != nullptr) return slot;
  TxUnderline *underline = static_cast<TxUnderline *>(stack().createNode(TxUnderline::NODE_INFO));
  if (underline == nullptr) return nullptr;
  underline->setPredefined(type);
  underline->setUnderlineSpaces(spaces ? 1 : 0);
  underline->setUnderlineTabs(tabs ? 1 : 0);
  slot = stack().releaseNode(TxUnderline::NODE_INFO);
  if (slot != nullptr) types_.put(slot, &type);
  return slot;
}

const EPredefinedUnderline *UnderlineFactory::getPredefinedUnderlineType(NodeReference &reference) const {
  return types_.get(&reference);
}
