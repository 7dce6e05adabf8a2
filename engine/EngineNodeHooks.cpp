#include "engine/EngineNodeHooks.h"

#include "engine/EngineServices.h"
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/resources/locators/LocatorMap.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/subdocs/SubdocRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"

namespace {

constexpr uint32_t ALLOCATE_ID = 0xFFFFFFFFu;
// Section objects are known to the locators under their section index with
// the high half set; their one segment is of the section kind.
constexpr uint32_t SECTION_KEY = 0xFFFF0000u;
constexpr uint32_t SECTION_SEGMENT = 4;

}  // namespace

ChunkerContextStack &EngineHookEnvironment::getContextStack() { return *chunker_.getContextStack(); }
bool EngineHookEnvironment::shouldRemoveFontGroups() { return chunker_.shouldRemoveFontGroups(); }
bool EngineHookEnvironment::shouldIncludeTextOffsets() { return chunker_.shouldIncludeTextOffsets(); }
uint32_t EngineHookEnvironment::getTextCharacterCount() { return chunker_.getCurrentTextOffset(); }

ChunkerStateTracker *EngineHookEnvironment::getStateTracker() {
  ChunkerContextStack *stack = chunker_.getContextStack();
  return stack != nullptr ? stack->getChunkerStateTracker() : nullptr;
}

NodeReference *EngineHookEnvironment::getActiveCharacterStyle() {
  ChunkerStateTracker *tracker = getStateTracker();
  return tracker != nullptr ? tracker->getCharStyleEditor()->getActiveStyle() : nullptr;
}

NodeReference *EngineHookEnvironment::getActiveParagraphStyle() {
  ChunkerStateTracker *tracker = getStateTracker();
  return tracker != nullptr ? tracker->getParaStyleEditor().getActiveStyle() : nullptr;
}

const ELanguage *EngineHookEnvironment::getActiveLanguage() {
  ChunkerStateTracker *tracker = getStateTracker();
  return tracker != nullptr ? tracker->getActiveLanguage() : nullptr;
}

NodeReference *EngineHookEnvironment::getDefaultDrawStyle() {
  StyleRegistry *styles = chunker_.getStyleRegistry();
  return styles != nullptr ? styles->getDefaultDrawStyleReference() : nullptr;
}

void EngineHookEnvironment::releaseNoteSlots() {
  if (SubdocRegistry *subdocs = chunker_.getSubdocRegistry()) subdocs->releaseNoteSlots();
}

uint32_t EngineHookEnvironment::getDefaultCharset() { return chunker_.getServices().getDefaultCharset(); }

uint32_t EngineHookEnvironment::claimSectionObjectId(int32_t section) {
  LocatorMap *locators = chunker_.getLocatorMap();
  ChunkerContextStack *stack = chunker_.getContextStack();
  if (locators == nullptr || stack == nullptr || section < 0) return ALLOCATE_ID;
  const uint32_t key = static_cast<uint32_t>(section) | SECTION_KEY;
  if (locators->locatorExists(key)) return ALLOCATE_ID;
  locators->beginLocator(key);
  locators->addLocatorSegment(SECTION_SEGMENT, static_cast<uint32_t>(section), 0);
  locators->endLocator();
  return stack->getSectionNodeId(section);
}
