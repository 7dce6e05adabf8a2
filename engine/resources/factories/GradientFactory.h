// Gradients with their two stops: the first colour at 0, the second at 100
// percent.  Colours are source colours.  Not cached: equal gradients are
// found equal when they are released.
#pragma once
#include <cstdint>

#include "engine/resources/factories/ResourceServices.h"

class XNode;
struct XNodeInfo;

class GradientFactory : public ResourceFactory {
 public:
  explicit GradientFactory(ResourceServices &services);

  NodeReference *createLinearGradient(uint32_t first, uint32_t second, int32_t angle, int32_t steps);
  NodeReference *createRadialGradient(uint32_t first, uint32_t second, int32_t fx, int32_t fy, int32_t steps);
  NodeReference *createRectangularGradient(uint32_t first, uint32_t second, int32_t fx, int32_t fy, int32_t angle,
                                           int32_t steps);
  // Appends a complete stop of the colour at offset percent.
  void createGradientStop(XNode &gradient, uint32_t color, int32_t offset);

 private:
  NodeReference *finish(const XNodeInfo &element, XNode &gradient, uint32_t first, uint32_t second);
};
