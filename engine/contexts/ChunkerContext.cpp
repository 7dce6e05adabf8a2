#include "engine/contexts/ChunkerContext.h"

#include <initializer_list>

#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "vocabulary/QuorlandocElements.h"

ChunkerContext::ChunkerContext(ChunkerContextStack &stack, uint32_t type, uint32_t id, Context *parent,
                               uint32_t flags)
    : Context(stack, type, id, parent, static_cast<uint16_t>(flags & 0xFFFFu)) {}

ChunkerContext::~ChunkerContext() {
  if (stateTracker_ != nullptr && trackerDeleter_ != nullptr) trackerDeleter_(stateTracker_);
}

ChunkerStateTracker *ChunkerContext::getStateTracker() {
  Context *owner = this;
  while (owner->shouldInheritStyle() && owner->parent() != nullptr) owner = owner->parent();
  ChunkerContext *chunkerOwner = dynamic_cast<ChunkerContext *>(owner);
  return chunkerOwner != nullptr ? chunkerOwner->ownStateTracker() : nullptr;
}

ChunkerStateTracker *ChunkerContext::ownStateTracker() {
  if (stateTracker_ == nullptr) {
    const ChunkerStateTracker *from = nullptr;
    if (shouldInheritElements()) {
      if (ChunkerContext *below = dynamic_cast<ChunkerContext *>(parent())) from = below->getStateTracker();
    }
    stateTracker_ = getChunkerContextStack().createStateTracker(from, trackerDeleter_);
  }
  return stateTracker_;
}

ChunkerContextStack &ChunkerContext::getChunkerContextStack() const {
  return static_cast<ChunkerContextStack &>(getContextStack());
}

void ChunkerContext::registerResources() {
  struct Resource {
    const XNodeInfo &element;
    const XNodeInfo &table;
    uint32_t flags;
  };
  static const Resource RESOURCES[] = {
      {Border::NODE_INFO, BorderTable::NODE_INFO, UNIQUE},
      {Brush::NODE_INFO, BrushTable::NODE_INFO, UNIQUE},
      {GradientBrush::NODE_INFO, BrushTable::NODE_INFO, UNIQUE},
      {PatternBrush::NODE_INFO, BrushTable::NODE_INFO, 0},
      {LinearGradient::NODE_INFO, GradientTable::NODE_INFO, UNIQUE},
      {RadialBoxGradient::NODE_INFO, GradientTable::NODE_INFO, UNIQUE},
      {RadialGradient::NODE_INFO, GradientTable::NODE_INFO, UNIQUE},
      {Hatch::NODE_INFO, HatchTable::NODE_INFO, UNIQUE},
      {LineType::NODE_INFO, LineTypeTable::NODE_INFO, UNIQUE},
      {PageStyle::NODE_INFO, PageStyleTable::NODE_INFO, UNIQUE},
      {PrintSettings::NODE_INFO, PrintSettingsTable::NODE_INFO, UNIQUE},
      {Palette::NODE_INFO, PaletteTable::NODE_INFO, UNIQUE},
      {Pen::NODE_INFO, PenTable::NODE_INFO, UNIQUE},
      {SsFormatSpec::NODE_INFO, SsFormatSpecTable::NODE_INFO, UNIQUE},
      {TxCellStyle::NODE_INFO, TxCellStyleTable::NODE_INFO, UNIQUE},
      {TxFont::NODE_INFO, TxFontTable::NODE_INFO, UNIQUE},
      {TxFontGroup::NODE_INFO, TxFontGroupTable::NODE_INFO, UNIQUE},
      {TxFontGroupEntry::NODE_INFO, TxFontGroup::NODE_INFO, UNIQUE},
      {TxRowStyle::NODE_INFO, TxRowStyleTable::NODE_INFO, UNIQUE},
      {TxTabGroup::NODE_INFO, TxTabGroupTable::NODE_INFO, UNIQUE},
      {TxTabGroupModifier::NODE_INFO, TxTabGroupTable::NODE_INFO, UNIQUE},
      {TxUnderline::NODE_INFO, TxUnderlineTable::NODE_INFO, UNIQUE},
      {WpColumnStyle::NODE_INFO, WpColumnStyleTable::NODE_INFO, UNIQUE},
  };
  for (const Resource &r : RESOURCES) registerElement(r.element, r.table, r.flags);
}

void ChunkerContext::registerDrawingPrimitives(const XNodeInfo &parent) {
  static const XNodeInfo *const PRIMITIVES[] = {
      &DrArc::NODE_INFO,      &DrArcTriple::NODE_INFO, &DrBezier::NODE_INFO,   &DrCircle::NODE_INFO,
      &DrDrawFigure::NODE_INFO, &DrDrawMarker::NODE_INFO, &DrDrawPath::NODE_INFO, &DrDrawText::NODE_INFO,
      &DrEllipse::NODE_INFO,  &DrFloodFill::NODE_INFO, &DrLine::NODE_INFO,     &DrMove::NODE_INFO,
      &DrPolygon::NODE_INFO,  &DrPolyline::NODE_INFO,  &DrRect::NODE_INFO,     &DrSetPixel::NODE_INFO,
      &DrFrame::NODE_INFO,    &DrPath::NODE_INFO,
  };
  for (const XNodeInfo *p : PRIMITIVES) registerElement(*p, parent, 0);
  registerElement(TxP::NODE_INFO, DrDrawText::NODE_INFO, 0);
  registerElement(TxR::NODE_INFO, TxP::NODE_INFO, 0);
  for (const XNodeInfo *inRun : {&TxCounterMod::NODE_INFO, &TxField::NODE_INFO, &TxSchar::NODE_INFO,
                                 &TxTextBreak::NODE_INFO}) {
    registerElement(*inRun, TxR::NODE_INFO, 0);
  }
  registerElement(ReferencedObject::NODE_INFO, parent, 0);
  registerElement(CroppedObject::NODE_INFO, 0);
  registerElement(LinkedObject::NODE_INFO, 0);
}

void ChunkerContext::registerGroupElement() {
  if (isParentContextStarted(CONTEXT_GROUP)) {
    registerElement(DrGroup::NODE_INFO, DrGroup::NODE_INFO, 0);
  } else if (isParentContextStarted(CONTEXT_SYMBOL)) {
    inheritElement(DrFigure::NODE_INFO);
    registerElement(DrGroup::NODE_INFO, DrFigure::NODE_INFO, 0);
  } else {
    inheritElement(DrCanvas::NODE_INFO);
    registerElement(DrGroup::NODE_INFO, DrCanvas::NODE_INFO, 0);
  }
}
