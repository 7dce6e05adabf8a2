#include "engine/EngineContextStack.h"

#include "engine/QuorChunker.h"
#include "engine/resources/counters/CounterInfoMap.h"
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/registry/StyleRegistry.h"

void EngineContextStack::done() {
  if (!isDone() && !closed_) {
    closed_ = 1;
    closeComponents();
  }
  ChunkerContextStack::done();
}

// The transform map, the frame map and the subdocument registry come first
// once they exist; none does yet.
void EngineContextStack::closeComponents() {
  QuorChunker &chunker = getChunker();
  if (FormatSpecMap *formats = chunker.getFormatSpecMap()) formats->close();
  if (CounterInfoMap *counters = chunker.getCounterInfoMap()) counters->close();
  if (StyleRegistry *styles = chunker.getStyleRegistry()) styles->releaseAll();
}
