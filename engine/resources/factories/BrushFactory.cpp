#include "engine/resources/factories/BrushFactory.h"

#include <memory>
#include <utility>

#include "engine/contexts/ContextStack.h"
#include "engine/resources/counters/CounterInfoMap.h"
#include "engine/resources/factories/GradientFactory.h"
#include "engine/resources/factories/HatchFactory.h"
#include "engine/state/AttributeFactory.h"
#include "types/Colors.h"
#include "vocabulary/common/CommonElements.h"
#include "xtree/NodeReference.h"

namespace {

// Logical brush styles.
constexpr uint32_t STYLE_SOLID = 0;
constexpr uint32_t STYLE_HATCHED = 2;
constexpr uint32_t STYLE_GRADIENT = 6;
constexpr uint32_t STYLE_PATTERN = 8;

// Shading patterns the brush factory handles itself.
constexpr int32_t SHADE_NONE = 0;
constexpr int32_t SHADE_BLEND = 13;

// Background mode in which a hatch's gaps take the background colour.
constexpr int32_t BACK_MODE_OPAQUE = 2;

// Gradient record: kind bits and the colour swap.
constexpr uint32_t GRADIENT_KIND = 0xFFFF;
constexpr uint32_t GRADIENT_SWAP = 0x80000000u;
constexpr uint32_t GRADIENT_LINEAR = 0;
constexpr uint32_t GRADIENT_RADIAL = 1;
constexpr uint32_t GRADIENT_RECTANGULAR = 2;

uint32_t channel(uint32_t color, int shift) { return (color >> shift) & 0xFF; }

// One channel of a blend: the fore colour weighs level/255.  Computed wide
// so that an out-of-range level cannot overflow; the low byte is kept.
uint8_t blend(uint32_t fore, uint32_t back, int32_t level) {
  const int64_t f = fore, b = back;
  const int64_t mixed = (f - b) * level / 255 + b;
  return static_cast<uint8_t>(static_cast<uint64_t>(mixed) & 0xFF);
}

}  // namespace

BrushFactory::BrushFactory(ResourceServices &services) : ResourceFactory(services), colors_(RESOURCE_CACHE_BUCKETS) {}

const ERasterOperator *BrushFactory::getRasterOperator(int32_t mode) {
  typedef ERasterOperator R;
  static const ERasterOperator *const BY_MODE[] = {
      &R::BLACK,   &R::NOT_MERGE_SRC, &R::MASK_NOT_SRC, &R::NOT_COPY_SRC,  &R::MASK_SRC_NOT, &R::NOT,
      &R::XOR_SRC, &R::NOT_MASK_SRC,  &R::MASK_SRC,     &R::NOT_XOR_SRC,   &R::NOP,          &R::MERGE_NOT_SRC,
      &R::COPY_SRC, &R::MERGE_SRC_NOT, &R::MERGE_SRC,   &R::WHITE};
  if (mode < 1 || mode > 16) return nullptr;
  return BY_MODE[mode - 1];
}

const ERasterOperator &BrushFactory::getCurrentRasterOperator() {
  const ERasterOperator *op = getRasterOperator(static_cast<int32_t>(getServices().getDrawingMode()));
  return op != nullptr ? *op : ERasterOperator::COPY_SRC;
}

XNode *BrushFactory::createBrushNode(const XNodeInfo &element) {
  XNode *node = stack().createNode(element);
  if (node == nullptr) return nullptr;
  const ERasterOperator &op = getCurrentRasterOperator();
  if (&op != &ERasterOperator::COPY_SRC) static_cast<AbstractBrush *>(node)->setOperator(op);
  if (&element == &Brush::NODE_INFO) {
    NodeReference *solid = getServices().getHatchFactory().createPredefinedHatchPattern(EPredefinedHatchPattern::SOLID);
    if (solid != nullptr) static_cast<Brush *>(node)->setHatch(*solid);
  }
  return node;
}

NodeReference *BrushFactory::createSolidRGBBrush(uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t key = red | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
  // Only plain copies are shared by colour: a brush under another raster
  // operator is made anew (and found equal, if it is, when released).
  const bool plain = &getCurrentRasterOperator() == &ERasterOperator::COPY_SRC;
  if (plain) {
    NodeReference *cached = colors_.get(key);
    if (cached != nullptr) return cached;
  }
  Brush *brush = static_cast<Brush *>(createBrushNode(Brush::NODE_INFO));
  if (brush == nullptr) return nullptr;
  brush->setForeColor(RGBColor24(red, green, blue));
  NodeReference *reference = stack().releaseNode(Brush::NODE_INFO);
  if (plain && reference != nullptr) colors_.put(key, reference);
  return reference;
}

NodeReference *BrushFactory::createSolidBrush(uint32_t color) {
  NodeReference *cached = colors_.get(color);
  if (cached != nullptr) return cached;
  Brush *brush = static_cast<Brush *>(createBrushNode(Brush::NODE_INFO));
  if (brush == nullptr) return nullptr;
  brush->setForeColor(*AttributeFactory::createColorValue(color));
  NodeReference *reference = stack().releaseNode(Brush::NODE_INFO);
  if (reference != nullptr) colors_.put(color, reference);
  return reference;
}

NodeReference *BrushFactory::createHatchBrush(uint32_t fore, uint32_t back, int32_t pattern, int32_t level) {
  if (pattern == SHADE_NONE) return createNullBrush();
  if (pattern == SHADE_BLEND) {
    const uint32_t f = fore == SO_NO_COLOR ? 0x000000u : fore;
    const uint32_t b = back == SO_NO_COLOR ? 0xFFFFFFu : back;
    return createSolidRGBBrush(blend(channel(f, 0), channel(b, 0), level), blend(channel(f, 8), channel(b, 8), level),
                               blend(channel(f, 16), channel(b, 16), level));
  }
  Brush *brush = static_cast<Brush *>(createBrushNode(Brush::NODE_INFO));
  if (brush == nullptr) return nullptr;
  NodeReference *hatch = getServices().getHatchFactory().createPredefinedHatchPatternFromSOPattern(pattern);
  if (hatch != nullptr) {
    brush->setHatch(*hatch);
  } else {
    brush->removeHatch();
  }
  if (fore != SO_NO_COLOR) brush->setForeColor(*AttributeFactory::createColorValue(fore));
  if (back != SO_NO_COLOR) brush->setBackColor(*AttributeFactory::createColorValue(back));
  return stack().releaseNode(Brush::NODE_INFO);
}

NodeReference *BrushFactory::createBrush(const SOSHADEtag &shade) {
  return createHatchBrush(shade.foreColor, shade.backColor, shade.pattern, shade.level);
}

NodeReference *BrushFactory::createBrush(const SOLOGBRUSHtag &record, uint32_t backColor, int32_t backMode) {
  switch (record.style) {
    case STYLE_SOLID:
      return createSolidBrush(record.color);
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
      return createNullBrush();
    case STYLE_HATCHED: {
      Brush *brush = static_cast<Brush *>(createBrushNode(Brush::NODE_INFO));
      if (brush == nullptr) return nullptr;
      NodeReference *hatch = getServices().getHatchFactory().createPredefinedHatchPatternFromHatchStyle(
          static_cast<int32_t>(record.hatch));
      if (hatch != nullptr) {
        brush->setHatch(*hatch);
      } else {
        brush->removeHatch();
      }
      brush->setForeColor(*AttributeFactory::createColorValue(record.color));
      if (backColor != SO_NO_COLOR && backMode == BACK_MODE_OPAQUE) {
        brush->setBackColor(*AttributeFactory::createColorValue(backColor));
      }
      return stack().releaseNode(Brush::NODE_INFO);
    }
    case STYLE_GRADIENT:
      return createGradientBrush(record, backColor);
    case STYLE_PATTERN:
      return createPatternBrush(record);
    default:
      return nullptr;
  }
}

NodeReference *BrushFactory::createGradientBrush(const SOLOGBRUSHtag &record, uint32_t backColor) {
  ResourceServices &s = getServices();
  const SOGRADIENTtag *g = s.getGradientById(record.hatch);
  if (g == nullptr || record.color == SO_NO_COLOR) return nullptr;
  uint32_t start = backColor, end = record.color;
  if (g->kind & GRADIENT_SWAP) std::swap(start, end);

  GradientFactory &gradients = s.getGradientFactory();
  NodeReference *gradient = nullptr;
  switch (g->kind & GRADIENT_KIND) {
    case GRADIENT_LINEAR:
      gradient = gradients.createLinearGradient(start, end, g->angle, g->steps);
      break;
    case GRADIENT_RADIAL:
      gradient = gradients.createRadialGradient(start, end, g->focusX, g->focusY, g->steps);
      break;
    case GRADIENT_RECTANGULAR:
      gradient = gradients.createRectangularGradient(start, end, g->focusX, g->focusY, g->angle, g->steps);
      break;
    default:
      break;
  }
  if (gradient == nullptr) return nullptr;
  GradientBrush *brush = static_cast<GradientBrush *>(createBrushNode(GradientBrush::NODE_INFO));
  if (brush == nullptr) return nullptr;
  brush->setGradient(*gradient);
  return stack().releaseNode(GradientBrush::NODE_INFO);
}

NodeReference *BrushFactory::createPatternBrush(const SOLOGBRUSHtag &record) {
  NodeReference *saved = getServices().getVectorSaveTagObject(record.hatch);
  XNode *object = saved != nullptr ? saved->getNode() : nullptr;
  if (object == nullptr) return createNullBrush();
  // A saved object that already hangs somewhere is drawn from a complete
  // copy; the copy is made first so that a failing clone leaves no pattern
  // brush open behind it.
  std::unique_ptr<XNode> copy;
  if (object->isNodeAttached()) {
    copy.reset(object->clone());
    markNodeDone(*copy);
  }
  XNode *brush = createBrushNode(PatternBrush::NODE_INFO);
  if (brush == nullptr) return nullptr;
  brush->appendChild(copy != nullptr ? *copy.release() : *object);
  return stack().releaseNode(PatternBrush::NODE_INFO);
}

NodeReference *BrushFactory::createNullBrush() {
  if (nullBrush_ != nullptr) return nullBrush_;
  if (createBrushNode(Brush::NODE_INFO) == nullptr) return nullptr;
  nullBrush_ = stack().releaseNode(Brush::NODE_INFO);
  return nullBrush_;
}

NodeReference *BrushFactory::createAutoBrush() {
  if (autoBrush_ != nullptr) return autoBrush_;
  Brush *brush = static_cast<Brush *>(createBrushNode(Brush::NODE_INFO));
  if (brush == nullptr) return nullptr;
  brush->setForeColor(AutoColor());
  autoBrush_ = stack().releaseNode(Brush::NODE_INFO);
  return autoBrush_;
}
