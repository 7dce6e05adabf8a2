// Line types, once per predefined type.
#pragma once

#include "engine/resources/factories/PredefinedResource.h"
#include "engine/resources/factories/ResourceServices.h"
#include "types/Enumerations.h"

class LinetypeFactory : public ResourceFactory {
 public:
  explicit LinetypeFactory(ResourceServices &services);

  NodeReference *createPredefinedLinetype(const EPredefinedLineType &type);

 private:
  PredefinedResourceMap<EPredefinedLineType> cache_;
};
