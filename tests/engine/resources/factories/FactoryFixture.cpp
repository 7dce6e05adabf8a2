#include "FactoryFixture.h"

#include "platform/xo.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/XRootNode.h"

namespace rtest {
namespace {

class DeclaringContext : public Context {
 public:
  DeclaringContext(ContextStack &stack, uint32_t type, uint32_t id, Context *parent, uint16_t flags, bool unique)
      : Context(stack, type, id, parent, flags), unique_(unique) {}

  void init() override {
    Context::init();
    if (getType() == BOTTOM) {
      registerElement(Quorlandoc::NODE_INFO, 0);
      return;
    }
    if (getType() != RESOURCES) return;
    const uint32_t unique = unique_ ? UNIQUE : 0;
    struct Resource {
      const XNodeInfo &element;
      const XNodeInfo &table;
      uint32_t flags;
    };
    const Resource resources[] = {
        {Border::NODE_INFO, BorderTable::NODE_INFO, unique},
        {Brush::NODE_INFO, BrushTable::NODE_INFO, unique},
        {GradientBrush::NODE_INFO, BrushTable::NODE_INFO, unique},
        {PatternBrush::NODE_INFO, BrushTable::NODE_INFO, 0},
        {LinearGradient::NODE_INFO, GradientTable::NODE_INFO, unique},
        {RadialBoxGradient::NODE_INFO, GradientTable::NODE_INFO, unique},
        {RadialGradient::NODE_INFO, GradientTable::NODE_INFO, unique},
        {Hatch::NODE_INFO, HatchTable::NODE_INFO, unique},
        {LineType::NODE_INFO, LineTypeTable::NODE_INFO, unique},
        {Palette::NODE_INFO, PaletteTable::NODE_INFO, unique},
        {Pen::NODE_INFO, PenTable::NODE_INFO, unique},
        {TxUnderline::NODE_INFO, TxUnderlineTable::NODE_INFO, unique},
        {DrMarker::NODE_INFO, DrMarkerTable::NODE_INFO, 0},
        {DrAffineTransform::NODE_INFO, DrTransformTable::NODE_INFO, 0},
        {TxFont::NODE_INFO, TxFontTable::NODE_INFO, unique},
        {TxFontGroup::NODE_INFO, TxFontGroupTable::NODE_INFO, unique},
        {TxFontGroupEntry::NODE_INFO, TxFontGroup::NODE_INFO, 0},
    };
    for (const Resource &r : resources) {
      if (findElementTracker(r.table) == nullptr) registerElement(r.table, Quorlandoc::NODE_INFO, 0);
      registerElement(r.element, r.table, r.flags);
    }
  }

 private:
  bool unique_;
};

}  // namespace

Context *Stack::createContext(uint32_t type, uint32_t id, Context *parent) {
  switch (type) {
    case BOTTOM:
      return new DeclaringContext(*this, type, id, parent, 0, unique_);
    case RESOURCES:
      return new DeclaringContext(*this, type, id, parent, Context::INHERIT_ELEMENTS, unique_);
    case PLAIN:
      return new DeclaringContext(*this, type, id, parent, 0, unique_);
    case TERMINATING:
      return new DeclaringContext(*this, type, id, parent, Context::TERMINATING | Context::INHERIT_ELEMENTS,
                                  unique_);
    default:
      return nullptr;
  }
}

Services::Services(bool unique) : xo(XOCreateTree()), tree(new XTree(xo)) {
  // Released nodes stay alive for the tests to look at.
  tree->getRootNode().suspendWrite();
  tree->addNodeFactory(new QuorlandocNodeFactory());
  stack = new Stack(*tree, unique);
  stack->startContext(BOTTOM, 0);
  stack->setDocumentElement(*stack->openNode(Quorlandoc::NODE_INFO));
  stack->startContext(RESOURCES, 0);

  pens.reset(new PenFactory(*this));
  brushes.reset(new BrushFactory(*this));
  hatches.reset(new HatchFactory(*this));
  linetypes.reset(new LinetypeFactory(*this));
  gradients.reset(new GradientFactory(*this));
  markers.reset(new MarkerFactory(*this));
  palettes.reset(new PaletteFactory(*this));
  borders.reset(new BorderFactory(*this));
  underlines.reset(new UnderlineFactory(*this));
}

Services::~Services() {
  pens.reset();
  brushes.reset();
  hatches.reset();
  linetypes.reset();
  gradients.reset();
  markers.reset();
  palettes.reset();
  borders.reset();
  underlines.reset();
  delete stack;
  delete tree;
  XODestroyTree(xo);
}

Angle Services::createNormalizedAngle(int32_t tenths) {
  const float degrees = static_cast<float>(tenths) / 10.0f;
  return Angle(clockwise ? 360.0f - degrees : degrees, EAngularUnits::DEGREES);
}

const SOGRADIENTtag *Services::getGradientById(uint32_t id) {
  auto it = gradientRecords.find(id);
  return it != gradientRecords.end() ? &it->second : nullptr;
}

NodeReference *Services::getVectorSaveTagObject(uint32_t id) {
  auto it = savedObjects.find(id);
  return it != savedObjects.end() ? it->second : nullptr;
}

namespace {
XNode *findById(XNode &node, uint32_t id) {
  if (node.getId() == id) return &node;
  for (int32_t i = 0; i < node.getChildCount(); ++i) {
    XNode *child = node.getChildNode(i);
    XNode *found = child != nullptr ? findById(*child, id) : nullptr;
    if (found != nullptr) return found;
  }
  return nullptr;
}
}  // namespace

XNode *findNode(Services &s, NodeReference *reference) {
  if (reference == nullptr) return nullptr;
  if (reference->getNode() != nullptr) return reference->getNode();
  return findById(*s.stack->openNode(Quorlandoc::NODE_INFO), reference->getId());
}

int64_t rgbOf(const ColorValue *color) {
  const RGBColor24 *rgb = dynamic_cast<const RGBColor24 *>(color);
  if (rgb == nullptr) return -1;
  return rgb->getRed() | rgb->getGreen() << 8 | rgb->getBlue() << 16;
}

int64_t paletteIndexOf(const ColorValue *color) {
  const PaletteColor *p = dynamic_cast<const PaletteColor *>(color);
  return p != nullptr ? p->getIndex() : -1;
}

float inches(const PhysicalLength &length) {
  PhysicalLength copy(length);
  copy.convert(ELinearUnits::INCHES);
  return copy.getValue();
}

}  // namespace rtest
