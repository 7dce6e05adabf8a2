// The node hooks as the engine runs them: each engine's context stack owns
// the view the hooks read of its chunker (context stack, formatting state,
// options, text count, registries and locators), and the tree hands that
// view to them.
#pragma once
#include <cstdint>

#include "engine/contexts/hooks/NodeHooks.h"

class QuorChunker;

// Final, so that its answers built on one another (the formatting state in
// force) cost no virtual call among themselves.
class EngineHookEnvironment final : public NodeHookEnvironment {
 public:
  explicit EngineHookEnvironment(QuorChunker &chunker) : chunker_(chunker) {}

  ChunkerContextStack &getContextStack() override;
  bool shouldRemoveFontGroups() override;
  bool shouldIncludeTextOffsets() override;
  uint32_t getTextCharacterCount() override;
  NodeReference *getActiveCharacterStyle() override;
  NodeReference *getActiveParagraphStyle() override;
  NodeReference *getDefaultDrawStyle() override;
  void releaseNoteSlots() override;
  ChunkerStateTracker *getStateTracker() override;
  const ELanguage *getActiveLanguage() override;
  uint32_t getDefaultCharset() override;
  uint32_t claimSectionObjectId(int32_t section) override;

 private:
  EngineHookEnvironment(const EngineHookEnvironment &) = delete;
  EngineHookEnvironment &operator=(const EngineHookEnvironment &) = delete;
  QuorChunker &chunker_;
};
