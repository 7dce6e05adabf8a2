#include "engine/resources/factories/LinetypeFactory.h"

#include "vocabulary/common/CommonElements.h"

LinetypeFactory::LinetypeFactory(ResourceServices &services) : ResourceFactory(services) {}

NodeReference *LinetypeFactory::createPredefinedLinetype(const EPredefinedLineType &type) {
  return createPredefinedResource<LineType>(stack(), cache_, type);
}
