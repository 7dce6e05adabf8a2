#include "engine/resources/factories/PenFactory.h"

#include <cstdint>

#include "engine/contexts/ContextStack.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/factories/LinetypeFactory.h"
#include "engine/state/AttributeFactory.h"
#include "vocabulary/common/CommonElements.h"

namespace {

// Border style 4 draws a solid line of no width.
constexpr uint32_t BORDER_HAIRLINE = 4;

}  // namespace

PenFactory::PenFactory(ResourceServices &services)
    : ResourceFactory(services), cache_(PenCache::StructHashCodeProc, PenCache::StructEqualsProc, RESOURCE_CACHE_BUCKETS) {}

PenFactory::~PenFactory() {
  if (cache_.count() == 0) return;
  SOLOGPENtag **keys = cache_.keys();
  const uint32_t n = cache_.count();
  cache_.clear();
  for (uint32_t i = 0; i < n; ++i) delete keys[i];
  delete[] keys;
}

const EPredefinedLineType &PenFactory::getLogicalPenLineType(uint32_t style) {
  typedef EPredefinedLineType L;
  switch (style) {
    case 1: return L::DASHED;
    case 2: return L::DOTTED;
    case 3: return L::DASH_DOT;
    case 4: return L::DASH_DOT2;
    case 5: return L::NONE;
    case 6: return L::INSET;
    default: return L::SOLID;
  }
}

const EPredefinedLineType &PenFactory::getBorderLineType(uint32_t style) {
  typedef EPredefinedLineType L;
  switch (style & ~SO_BORDER_PRIORITY) {
    case 1: return L::NONE;
    case 2: return L::DOUBLE;
    case 0x10: return L::SHADOW;
    case 0x20: return L::DOTTED;
    case 0x80: return L::DASHED;
    case 0x100: return L::DASH_DOT;
    case 0x200: return L::DASH_DOT2;
    default: return L::SOLID;
  }
}

// The sign of a width is dropped; the most negative one counts as the
// largest positive one, which is the same length as a float.
static int32_t magnitude(int32_t width) {
  if (width == INT32_MIN) return INT32_MAX;
  return width < 0 ? -width : width;
}

NodeReference *PenFactory::createPen(NodeReference *brush, NodeReference *lineType, int32_t width) {
  Pen *pen = static_cast<Pen *>(stack().createNode(Pen::NODE_INFO));
  if (pen == nullptr) return nullptr;
  if (brush != nullptr) pen->setBrush(*brush);
  if (lineType != nullptr) pen->setLineType(*lineType);
  pen->setWidth(AttributeFactory::getPhysicalLength(magnitude(width)));
  return stack().releaseNode(Pen::NODE_INFO);
}

NodeReference *PenFactory::createPen(const SOLOGPENtag &record) {
  SOLOGPENtag key = record;
  NodeReference *cached = cache_.get(&key);
  if (cached != nullptr) return cached;

  ResourceServices &s = getServices();
  NodeReference *brush = s.getBrushFactory().createSolidBrush(record.color);
  NodeReference *lineType = s.getLinetypeFactory().createPredefinedLinetype(getLogicalPenLineType(record.style));
  NodeReference *pen = createPen(brush, lineType, record.width);
  // Nothing is kept for a pen the context could not make, so a later
  // request where pens are declared makes it.
  if (pen == nullptr) return nullptr;
  // Only non-null values are stored, so the key is new here.
  cache_.put(new SOLOGPENtag(record), pen);
  return pen;
}

NodeReference *PenFactory::createPen(const SOBORDERtag &side) {
  if (side.width == 0) return nullptr;
  ResourceServices &s = getServices();
  const int32_t width = (side.flags & ~SO_BORDER_PRIORITY) == BORDER_HAIRLINE ? 0 : side.width;
  NodeReference *lineType = s.getLinetypeFactory().createPredefinedLinetype(getBorderLineType(side.flags));
  NodeReference *brush = s.getBrushFactory().createSolidBrush(side.color);
  return createPen(brush, lineType, width);
}

NodeReference *PenFactory::createNullPen() {
  if (nullPen_ != nullptr) return nullPen_;
  ResourceServices &s = getServices();
  NodeReference *brush = s.getBrushFactory().createNullBrush();
  NodeReference *lineType = s.getLinetypeFactory().createPredefinedLinetype(EPredefinedLineType::NONE);
  nullPen_ = createPen(brush, lineType, 0);
  return nullPen_;
}
