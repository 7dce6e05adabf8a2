#include "engine/EngineNodeHooks.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/hooks/NodeHooks.h"
#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/state/subdocs/SubdocRegistry.h"

namespace {

class ChunkerHookEnvironment : public NodeHookEnvironment {
 public:
  QuorChunker *chunker = nullptr;

  ChunkerContextStack &getContextStack() override { return *chunker->getContextStack(); }
  bool shouldRemoveFontGroups() override { return chunker->shouldRemoveFontGroups(); }
  bool shouldIncludeTextOffsets() override { return chunker->shouldIncludeTextOffsets(); }
  uint32_t getTextCharacterCount() override { return chunker->getCurrentTextOffset(); }
  NodeReference *getActiveCharacterStyle() override {
    ChunkerStateTracker *tracker = chunker->getContextStack()->getChunkerStateTracker();
    return tracker != nullptr ? tracker->getCharStyleEditor().getActiveStyle() : nullptr;
  }
  NodeReference *getActiveParagraphStyle() override {
    ChunkerStateTracker *tracker = chunker->getContextStack()->getChunkerStateTracker();
    return tracker != nullptr ? tracker->getParaStyleEditor().getActiveStyle() : nullptr;
  }
  NodeReference *getDefaultDrawStyle() override {
    StyleRegistry *styles = chunker->getStyleRegistry();
    return styles != nullptr ? styles->getDefaultDrawStyleReference() : nullptr;
  }
  void releaseNoteSlots() override {
    if (SubdocRegistry *subdocs = chunker->getSubdocRegistry()) subdocs->releaseNoteSlots();
  }
};

// Hooks run on the engine's thread, inside the tree operation of one
// chunker at a time, so one view per thread, aimed at that chunker, serves.
NodeHookEnvironment *environmentOf(void *data) {
  auto *chunker = static_cast<QuorChunker *>(data);
  if (chunker == nullptr || chunker->getContextStack() == nullptr) return nullptr;
  thread_local ChunkerHookEnvironment environment;
  environment.chunker = chunker;
  return &environment;
}

}  // namespace

void installEngineNodeHooks(XTree &tree) { installNodeHooks(tree, environmentOf); }
