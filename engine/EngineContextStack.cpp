#include "engine/EngineContextStack.h"

#include "engine/EngineNodeHooks.h"
#include "engine/EngineServices.h"
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContext.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/resources/counters/CounterInfoMap.h"
#include "engine/resources/frames/FrameMap.h"
#include "engine/resources/maps/TransformMap.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/subdocs/SubdocRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"

namespace {

void deleteStateTracker(ChunkerStateTracker *tracker) { delete tracker; }

// The chart parts that the state tracker keeps are the open nodes of the
// part contexts; the tracker takes them off one that ends with them open.
void takeKeptChartParts(ChunkerContextStack &stack, Context &context, bool finishing) {
  uint32_t type = context.getType();
  if (type < CONTEXT_CHART_TITLE || type > CONTEXT_CHART_SERIES) return;
  ChunkerStateTracker *state = stack.getChartStateTracker();
  if (state != nullptr) state->takeKeptParts(context, finishing);
}

}  // namespace

EngineContextStack::EngineContextStack(QuorChunker &chunker, XTree &tree)
    : ChunkerContextStack(chunker, tree), hooks_(chunker) {
  installNodeHooks(tree, hooks_);
  setUnmappableChar(chunker.getUnmappableChar());
}

// A stack torn down without finishing releases what it keeps in the base
// destructor, after the environment is gone: those releases run no hooks.
// The contexts left are deleted unfinished, each freeing its open nodes
// that were never attached; the chart parts among them are the state
// tracker's, and it frees them when it goes.
EngineContextStack::~EngineContextStack() {
  for (Context *c = getCurrentContext(); c != nullptr; c = c->parent()) takeKeptChartParts(*this, *c, false);
  getXTree().setHookUserData(nullptr);
}

void EngineContextStack::contextFinishing(Context &context) { takeKeptChartParts(*this, context, true); }

ChunkerStateTracker *EngineContextStack::createStateTracker(const ChunkerStateTracker *from,
                                                           StateTrackerDeleter &deleter) {
  deleter = &deleteStateTracker;
  if (from != nullptr) return new ChunkerStateTracker(*from);
  return new ChunkerStateTracker(getChunker().getServices());
}

void EngineContextStack::onEditCharStyleInDataFormat() {
  if (FormatSpecMap *formats = getChunker().getFormatSpecMap()) formats->onEditCharStyle();
}

void EngineContextStack::discarding(XNode &node) {
  CounterInfoMap *counters = getChunker().getCounterInfoMap();
  if (counters != nullptr && counters->getSuspendedInsertCount() > 0) counters->removeSuspendInsertCounters(&node);
}

void EngineContextStack::done() {
  if (!isDone() && !closed_) {
    closed_ = 1;
    closeComponents();
  }
  ChunkerContextStack::done();
}

void EngineContextStack::closeComponents() {
  QuorChunker &chunker = getChunker();
  if (TransformMap *transforms = chunker.getTransformMap()) transforms->close();
  if (FrameMap *frames = chunker.getFrameMap()) frames->close();
  if (SubdocRegistry *subdocs = chunker.getSubdocRegistry()) subdocs->done();
  if (FormatSpecMap *formats = chunker.getFormatSpecMap()) formats->close();
  if (CounterInfoMap *counters = chunker.getCounterInfoMap()) counters->close();
  if (StyleRegistry *styles = chunker.getStyleRegistry()) styles->releaseAll();
}
