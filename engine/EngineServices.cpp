#include "engine/EngineServices.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/resources/counters/CounterInfoMap.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/factories/GradientFactory.h"
#include "engine/resources/factories/HatchFactory.h"
#include "engine/resources/factories/LinetypeFactory.h"
#include "engine/resources/factories/PaletteFactory.h"
#include "engine/resources/factories/PenFactory.h"
#include "engine/resources/factories/UnderlineFactory.h"
#include "engine/resources/maps/TransformMap.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "util/Exception.h"

#include <cstdint>
#include <vector>

namespace {

// A component used outside the document it belongs to is a misuse, not a
// null dereference.
template <class T>
T &required(T *component) {
  if (component == nullptr) throw QelErrException(18, "Engine component used outside a document");
  return *component;
}

}  // namespace

ContextStack &EngineServices::getContextStack() { return required(chunker_.getContextStack()); }

Angle EngineServices::createNormalizedAngle(int32_t tenths) {
  return required(chunker_.getContextStack()).createNormalizedAngle(tenths);
}

// Outside a document, or before any context holds a formatting state, a
// drawing is in the mode nothing has changed.
uint32_t EngineServices::getDrawingMode() {
  ChunkerContextStack *stack = chunker_.getContextStack();
  ChunkerStateTracker *tracker = stack != nullptr ? stack->getChunkerStateTracker() : nullptr;
  return tracker != nullptr ? static_cast<uint32_t>(tracker->getDrawingMode()) : DEFAULT_DRAWING_MODE;
}

// The intake keeps no gradient definitions yet.
const SOGRADIENTtag *EngineServices::getGradientById(uint32_t) { return nullptr; }

NodeReference *EngineServices::getVectorSaveTagObject(uint32_t id) {
  ChunkerContextStack *stack = chunker_.getContextStack();
  return stack != nullptr ? stack->getVectorSaveTagObject(id) : nullptr;
}

PenFactory &EngineServices::getPenFactory() { return required(chunker_.getPenFactory()); }
BrushFactory &EngineServices::getBrushFactory() { return required(chunker_.getBrushFactory()); }
HatchFactory &EngineServices::getHatchFactory() { return required(chunker_.getHatchFactory()); }
LinetypeFactory &EngineServices::getLinetypeFactory() { return required(chunker_.getLinetypeFactory()); }
GradientFactory &EngineServices::getGradientFactory() { return required(chunker_.getGradientFactory()); }

StyleRegistry &EngineServices::getStyleRegistry() { return required(chunker_.getStyleRegistry()); }

NodeReference *EngineServices::createNullBrush() { return getBrushFactory().createNullBrush(); }

NodeReference *EngineServices::createSolidRGBBrush(uint8_t red, uint8_t green, uint8_t blue) {
  return getBrushFactory().createSolidRGBBrush(red, green, blue);
}

NodeReference *EngineServices::createNullPen() { return getPenFactory().createNullPen(); }

NodeReference *EngineServices::createPen(NodeReference *brush, NodeReference *lineType, int32_t width) {
  return getPenFactory().createPen(brush, lineType, width);
}

NodeReference *EngineServices::createPredefinedLinetype(const EPredefinedLineType &type) {
  return getLinetypeFactory().createPredefinedLinetype(type);
}

NodeReference *EngineServices::createNullBorder() { return required(chunker_.getBorderFactory()).createNullBorder(); }

NodeReference *EngineServices::createPredefinedUnderline(const EPredefinedUnderline &type, bool spaces, bool tabs) {
  return required(chunker_.getUnderlineFactory()).createPredefinedUnderline(type, spaces, tabs);
}

// No character state is tracked yet: numbers are written in the style their
// run already has.
NodeReference *EngineServices::getActiveCharStyle() {
  CharStyleEditor *editor = getCharStyleEditor();
  return editor != nullptr ? editor->getActiveStyle() : nullptr;
}
NodeReference *EngineServices::getNegativeRedCharStyle() { return nullptr; }

const DateFactory *EngineServices::getDateFactory() { return chunker_.getDateFactory(); }

// The intake files no property strings yet.
bool EngineServices::getPropertyString(uint32_t, WString &, uint32_t &, DataBuffer<uint16_t> &) { return false; }

// The platform offers no character-set mapping yet, so text of another
// character set keeps its units; control characters still give way to the
// unmappable-character setting, as they would after a mapping.
void EngineServices::convertToUnicode(const WString &text, uint32_t charset, WString &out) {
  out.setValue(text);
  if (charset == UNICODE_CHARSET || text.length() == 0) return;
  std::vector<wchar16> units(text.value(), text.value() + text.length());
  for (wchar16 &unit : units) {
    if (unit <= 0x1F) unit = chunker_.getUnmappableChar();
  }
  out.setValue(units.data(), 0, static_cast<int32_t>(units.size()));
}

uint32_t EngineServices::getDefaultCharset() {
  StyleRegistry *styles = chunker_.getStyleRegistry();
  return styles != nullptr ? styles->getDefaultCharset() : StyleRegistry::FALLBACK_CHARSET;
}

uint32_t EngineServices::getSectionNodeId(uint32_t section) {
  ChunkerContextStack *stack = chunker_.getContextStack();
  if (stack == nullptr || section > static_cast<uint32_t>(INT32_MAX)) return 0;
  return stack->getSectionNodeId(static_cast<int32_t>(section));
}

void *EngineServices::getExportHandle() { return chunker_.getHExport(); }

// The platform's document calls are not there yet: every embedded object
// stays closed.
uint32_t EngineServices::openDocument(void **, uint32_t, const void *, uint32_t) { return DOCUMENT_CALLS_UNAVAILABLE; }

uint32_t EngineServices::setDocumentOption(void *, uint32_t, const void *, uint32_t) {
  return DOCUMENT_CALLS_UNAVAILABLE;
}

uint32_t EngineServices::getDocumentFilter(void *, void **) { return DOCUMENT_CALLS_UNAVAILABLE; }

void EngineServices::closeDocument(void *) {}

NodeReference *EngineServices::getCounterStyle(const ECounterType &type) {
  CounterInfoMap *counters = chunker_.getCounterInfoMap();
  return counters != nullptr ? counters->getCounterStyle(type) : nullptr;
}

NodeReference *EngineServices::createTransform(const SOTRANSFORMtag *records, int32_t count, float x, float y,
                                               float angle) {
  return required(chunker_.getTransformMap()).createTransform(records, count, x, y, angle);
}

NodeReference *EngineServices::createBrush(const SOLOGBRUSHtag &brush, uint32_t backColor, int32_t backMode) {
  return getBrushFactory().createBrush(brush, backColor, backMode);
}

NodeReference *EngineServices::createPalette(const uint32_t *colors, const uint8_t *alpha, int32_t sourceCount,
                                             int32_t entryCount) {
  return required(chunker_.getPaletteFactory()).createPalette(colors, alpha, sourceCount, entryCount);
}

// No drawing style is kept open for editing yet: the next drawing style is
// made from the tracker's current brush and palette anyway.
void EngineServices::editDrawStyle() {}

bool EngineServices::isFullStyleAttribution() { return chunker_.shouldFullyAttributeStyles(); }

void EngineServices::onEditCharStyle() {
  if (FormatSpecMap *formats = chunker_.getFormatSpecMap()) formats->onEditCharStyle();
}

CharStyleEditor *EngineServices::getCharStyleEditor() {
  ChunkerContextStack *stack = chunker_.getContextStack();
  ChunkerStateTracker *tracker = stack != nullptr ? stack->getChunkerStateTracker() : nullptr;
  return tracker != nullptr ? &tracker->getCharStyleEditor() : nullptr;
}

void EngineServices::applyCounterStyle(TxCounterStyle &style) {
  CounterInfoMap *counters = chunker_.getCounterInfoMap();
  if (counters != nullptr && style.getType() != nullptr) counters->setCounterStyle(*style.getType(), style.getNodeReference());
}

// Cell brushes belong to the spreadsheet state, which keeps none yet.
NodeReference *EngineServices::getCellBrush() { return nullptr; }

NodeReference *EngineServices::getDrawingBrush() {
  ChunkerContextStack *stack = chunker_.getContextStack();
  ChunkerStateTracker *tracker = stack != nullptr ? stack->getChunkerStateTracker() : nullptr;
  return tracker != nullptr ? tracker->getDrawingBrush() : nullptr;
}

bool EngineServices::areFontGroupsSuppressed() { return chunker_.shouldRemoveFontGroups(); }
