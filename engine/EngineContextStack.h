// The chunker context stack of a document the engine converts.  At the end
// of the document, before the nodes the stack keeps are settled, the
// engine's document maps and registries close in this order: transform map,
// frame map, subdocument registry, number formats, list counters, and last
// the style registry.  A stack deleted while a conversion is torn down
// closes nothing: the components are deleted right after it.
#pragma once

#include "engine/EngineNodeHooks.h"
#include "engine/contexts/ChunkerContextStack.h"

class EngineContextStack : public ChunkerContextStack {
 public:
  // Installs the engine's node hooks on the tree.
  EngineContextStack(QuorChunker &chunker, XTree &tree);
  // The hooks stop reading this stack's environment before it goes.
  ~EngineContextStack() override;

  void done() override;
  void contextFinishing(Context &context) override;
  void onEditCharStyleInDataFormat() override;
  ChunkerStateTracker *createStateTracker(const ChunkerStateTracker *from, StateTrackerDeleter &deleter) override;

 protected:
  // A counter format dropped unwritten (its tag cut short, or an equal one
  // shared instead) takes with it the insert counters laid out in it that
  // still wait for their counter: the counter map must not keep them.
  void discarding(XNode &node) override;

 private:
  void closeComponents();

  uint32_t closed_ = 0;
  EngineHookEnvironment hooks_;
};
