// The engine's base context: a Context with the declaration groups that the
// concrete contexts share (the resources, the drawing primitives, the group
// element).
#pragma once
#include <cstdint>

#include "engine/contexts/Context.h"

class ChunkerContextStack;
class ChunkerStateTracker;

class ChunkerContext : public Context {
 public:
  // Only the low 16 bits of flags count.
  ChunkerContext(ChunkerContextStack &stack, uint32_t type, uint32_t id, Context *parent, uint32_t flags);
  ~ChunkerContext() override;

  // Every shared resource element, each under its table.
  virtual void registerResources();
  // The drawing primitives under parent, with the text of drawn text.
  virtual void registerDrawingPrimitives(const XNodeInfo &parent);
  // dr.group under the enclosing group, a symbol's figure or the canvas.
  virtual void registerGroupElement();

  ChunkerContextStack &getChunkerContextStack() const;

  // The formatting state in force here: the one of the nearest context,
  // from this one down, that does not inherit style.  Made on first use; a
  // context that inherits elements starts from a copy of its parent's.
  ChunkerStateTracker *getStateTracker();

 private:
  ChunkerStateTracker *ownStateTracker();

  ChunkerStateTracker *stateTracker_ = nullptr;
  void (*trackerDeleter_)(ChunkerStateTracker *) = nullptr;
};

// A context in which nothing is produced; everything above it is
// terminating too.
class TerminatingContext : public ChunkerContext {
 public:
  TerminatingContext(ChunkerContextStack &stack, uint32_t type, uint32_t id, Context *parent)
      : ChunkerContext(stack, type, id, parent, TERMINATING) {}
};
