// The character set of the text that follows; the first one given also
// becomes the document's default.
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/ChangeItems.h"
#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/trackers/ChunkerStateTracker.h"

void XlCharset(VChunker &chunker, uint32_t charset) {
  QuorChunker *engine = dynamic_cast<QuorChunker *>(&chunker);
  if (engine == nullptr || engine->getContextStack() == nullptr) return;
  if (ChunkerStateTracker *tracker = engine->getContextStack()->getChunkerStateTracker()) tracker->setCharset(charset);
  StyleRegistry *styles = engine->getStyleRegistry();
  if (styles != nullptr && !styles->isDefaultCharsetSet()) styles->setDefaultCharset(charset);
}
