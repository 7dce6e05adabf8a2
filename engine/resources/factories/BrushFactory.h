// Brushes: solid brushes once per colour, hatch and shading brushes,
// logical brushes (solid, hatched, gradient, pattern), and the one null and
// one automatic brush.
#pragma once
#include <cstdint>

#include "engine/resources/factories/ResourceServices.h"
#include "engine/resources/factories/SoDrawingRecords.h"
#include "util/DwordHashMap.h"

class ERasterOperator;
class XNode;
struct XNodeInfo;

class BrushFactory : public ResourceFactory {
 public:
  explicit BrushFactory(ResourceServices &services);

  // Drawing-mode codes 1 to 16; null for any other.
  static const ERasterOperator *getRasterOperator(int32_t mode);
  // Of the current context's drawing mode; COPY_SRC when it maps to none.
  const ERasterOperator &getCurrentRasterOperator();

  // A new open node of brush, gradient_brush or pattern_brush, with the
  // current raster operator (unless COPY_SRC) and, on a brush, the SOLID
  // hatch.  Null when the context cannot make the element.  The caller
  // fills and releases it.
  XNode *createBrushNode(const XNodeInfo &element);

  NodeReference *createSolidRGBBrush(uint8_t red, uint8_t green, uint8_t blue);
  NodeReference *createSolidBrush(uint32_t color);
  NodeReference *createHatchBrush(uint32_t fore, uint32_t back, int32_t pattern, int32_t level);
  NodeReference *createBrush(const SOSHADEtag &shade);
  // backColor and backMode are those in force where the brush is used.
  NodeReference *createBrush(const SOLOGBRUSHtag &brush, uint32_t backColor, int32_t backMode);
  NodeReference *createNullBrush();
  // Whether the reference is the null brush made above.
  bool isNullBrush(const NodeReference *brush) const { return brush != nullptr && brush == nullBrush_; }
  NodeReference *createAutoBrush();

 private:
  NodeReference *createGradientBrush(const SOLOGBRUSHtag &brush, uint32_t backColor);
  NodeReference *createPatternBrush(const SOLOGBRUSHtag &brush);

  DwordHashMap<NodeReference *> colors_;
  NodeReference *nullBrush_ = nullptr;
  NodeReference *autoBrush_ = nullptr;
};
