// Underlines, once per type and flag combination, and the way back from a
// handed-out underline to its type.
#pragma once

#include "engine/resources/factories/ResourceServices.h"
#include "types/Enumerations.h"
#include "util/FastHashMap.h"

class UnderlineFactory : public ResourceFactory {
 public:
  explicit UnderlineFactory(ResourceServices &services);
  // Deletes the slot arrays; the nodes belong to the tree.
  ~UnderlineFactory() override;

  NodeReference *createPredefinedUnderline(const EPredefinedUnderline &type, bool spaces, bool tabs);
  // 0 neither, 1 spaces only, 2 tabs only, 3 both.
  static int32_t getArrayIndex(bool spaces, bool tabs);
  // The type's four slots, made empty on first use.
  NodeReference **getArray(const EPredefinedUnderline &type);
  // Null for a reference this factory did not hand out.
  const EPredefinedUnderline *getPredefinedUnderlineType(NodeReference &reference) const;

 private:
  FastHashMap<NodeReference *, const EPredefinedUnderline *> types_;
  FastHashMap<const EPredefinedUnderline *, NodeReference **> slots_;
};
