#include "engine/resources/factories/GradientFactory.h"

#include "engine/contexts/ContextStack.h"
#include "engine/state/AttributeFactory.h"
#include "vocabulary/common/CommonElements.h"
#include "xtree/XTree.h"

namespace {

// Per-cent values of the source stay numbers of per cent (a percentage holds
// the number its text shows): 50 is one half, written 50%.
RelativeLength percentOf(int32_t value) { return RelativeLength(Percent(static_cast<float>(value))); }

void setSteps(AbstractGradient &gradient, int32_t steps) {
  if (steps > 0) gradient.setStepCount(steps);
}

}  // namespace

GradientFactory::GradientFactory(ResourceServices &services) : ResourceFactory(services) {}

NodeReference *GradientFactory::createLinearGradient(uint32_t first, uint32_t second, int32_t angle, int32_t steps) {
  LinearGradient *g = static_cast<LinearGradient *>(stack().createNode(LinearGradient::NODE_INFO));
  if (g == nullptr) return nullptr;
  g->setRotation(getServices().createNormalizedAngle(angle));
  setSteps(*g, steps);
  return finish(LinearGradient::NODE_INFO, *g, first, second);
}

NodeReference *GradientFactory::createRadialGradient(uint32_t first, uint32_t second, int32_t fx, int32_t fy,
                                                     int32_t steps) {
  RadialGradient *g = static_cast<RadialGradient *>(stack().createNode(RadialGradient::NODE_INFO));
  if (g == nullptr) return nullptr;
  g->setFx(percentOf(fx));
  g->setFy(percentOf(fy));
  setSteps(*g, steps);
  return finish(RadialGradient::NODE_INFO, *g, first, second);
}

NodeReference *GradientFactory::createRectangularGradient(uint32_t first, uint32_t second, int32_t fx, int32_t fy,
                                                          int32_t angle, int32_t steps) {
  RadialBoxGradient *g = static_cast<RadialBoxGradient *>(stack().createNode(RadialBoxGradient::NODE_INFO));
  if (g == nullptr) return nullptr;
  g->setFx(percentOf(fx));
  g->setFy(percentOf(fy));
  g->setRotation(getServices().createNormalizedAngle(angle));
  setSteps(*g, steps);
  return finish(RadialBoxGradient::NODE_INFO, *g, first, second);
}

void GradientFactory::createGradientStop(XNode &gradient, uint32_t color, int32_t offset) {
  GradientStop *stop = static_cast<GradientStop *>(stack().createXNode(GradientStop::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  if (stop == nullptr) return;
  gradient.appendChild(*stop);
  stop->setColor(*AttributeFactory::createColorValue(color));
  stop->setOffset(percentOf(offset));
  stop->attributesDone();
  stop->allChildrenAttached();
}

NodeReference *GradientFactory::finish(const XNodeInfo &element, XNode &gradient, uint32_t first, uint32_t second) {
  createGradientStop(gradient, first, 0);
  createGradientStop(gradient, second, 100);
  return stack().releaseNode(element);
}
