#include "engine/EngineServices.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/contexts/ScopeContexts.h"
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
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/sheet/SpreadsheetStateTracker.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/resources/locators/LocatorOwner.h"
#include "platform/da_embed.h"
#include "util/Exception.h"
#include "engine/resources/locators/LocatorOwner.h"
#include "platform/da.h"

#include <cstddef>
#include <cstdint>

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

const SOGRADIENTtag *EngineServices::getGradientById(uint32_t id) { return chunker_.getGradientById(id); }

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

namespace {

ChunkerStateTracker *trackerOf(QuorChunker &chunker) {
  ChunkerContextStack *stack = chunker.getContextStack();
  return stack != nullptr ? stack->getChunkerStateTracker() : nullptr;
}

}  // namespace

NodeReference *EngineServices::getActiveCharStyle() {
  ChunkerStateTracker *tracker = trackerOf(chunker_);
  return tracker != nullptr ? tracker->getCharStyleEditor()->getActiveStyle() : nullptr;
}

NodeReference *EngineServices::getNegativeRedCharStyle() {
  ChunkerStateTracker *tracker = trackerOf(chunker_);
  return tracker != nullptr ? tracker->getNegativeRedCharStyle() : nullptr;
}

const DateFactory *EngineServices::getDateFactory() { return chunker_.getDateFactory(); }

bool EngineServices::getPropertyString(uint32_t changeItem, WString &text, uint32_t &charset,
                                       DataBuffer<uint16_t> &units) {
  const PropertyString *string = chunker_.getPropertyStringByChangeItem(changeItem);
  if (string == nullptr) return false;
  text.setValue(string->getText());
  charset = string->getCharset();
  const DataBuffer<uint16_t> &source = string->getUnits();
  units.setValue(source.getData(), source.getLength());
  return true;
}

void EngineServices::convertToUnicode(const WString &text, uint32_t charset, WString &out) {
  if (ChunkerContextStack *stack = chunker_.getContextStack()) {
    stack->convertToUnicode(text, charset, out);
  } else {
    ChunkerContextStack::mapToUnicode(text, charset, out, chunker_.getUnmappableChar());
  }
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

uint32_t EngineServices::openDocument(void **document, uint32_t specType, const void *spec, uint32_t flags) {
  return DAOpenDocument(document, specType, spec, flags);
}

uint32_t EngineServices::setDocumentOption(void *document, uint32_t id, const void *data, uint32_t size) {
  return DASetOption(document, id, data, size);
}

uint32_t EngineServices::getDocumentFilter(void *document, void **filter) {
  FILTERtag *found = nullptr;
  uint32_t status = DAGetHFilter(document, &found);
  if (status == 0) *filter = found;
  return status;
}

void EngineServices::closeDocument(void *document) { DACloseDocument(document); }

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

void EngineServices::setCounterStyle(const ECounterType &type, NodeReference *style) {
  if (CounterInfoMap *counters = chunker_.getCounterInfoMap()) counters->setCounterStyle(type, style);
}

SpreadsheetState *EngineServices::createSpreadsheetState(ChunkerStateTracker &owner) {
  return new SpreadsheetStateTracker(owner);
}

bool EngineServices::isFullStyleAttribution() { return chunker_.shouldFullyAttributeStyles(); }

// Inside a custom data format, a new character formatting starts a new text
// run of the format being read.
void EngineServices::onEditCharStyle() {
  ChunkerContextStack *stack = chunker_.getContextStack();
  if (stack == nullptr) return;
  if (auto *format = dynamic_cast<CustomDataFormatTagContext *>(stack->getContext(CONTEXT_CUSTOM_DATA_FORMAT_TAG))) {
    format->onEditCharStyle();
  }
}

bool EngineServices::areFontGroupsSuppressed() { return chunker_.shouldRemoveFontGroups(); }
