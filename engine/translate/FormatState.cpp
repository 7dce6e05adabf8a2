#include "engine/translate/FormatState.h"

#include "engine/EngineServices.h"
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/resources/maps/FontMap.h"
#include "engine/state/editors/BlockStyleEditors.h"
#include "engine/state/editors/CharStyleEditor.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "util/Exception.h"
#include "util/WString.h"

namespace fmt {

QuorChunker *engineOf(VChunker &chunker) {
  QuorChunker *engine = chunker.asEngine();
  return engine != nullptr && engine->getContextStack() != nullptr ? engine : nullptr;
}

ChunkerContextStack *stackOf(VChunker &chunker) {
  QuorChunker *engine = engineOf(chunker);
  return engine != nullptr ? engine->getContextStack() : nullptr;
}

ChunkerStateTracker *trackerOf(VChunker &chunker) {
  ChunkerContextStack *stack = stackOf(chunker);
  return stack != nullptr ? stack->getChunkerStateTracker() : nullptr;
}

CharStyleEditor *charEditorOf(VChunker &chunker) {
  ChunkerStateTracker *tracker = trackerOf(chunker);
  return tracker != nullptr ? tracker->getCharStyleEditor() : nullptr;
}

ParaStyleEditor *paraEditorOf(VChunker &chunker) {
  ChunkerStateTracker *tracker = trackerOf(chunker);
  return tracker != nullptr ? &tracker->getParaStyleEditor() : nullptr;
}

FontMap *fontMapOf(VChunker &chunker) {
  CharStyleEditor *editor = charEditorOf(chunker);
  return editor != nullptr ? editor->getFontMap() : nullptr;
}

uint16_t mapSourceByte(VChunker &chunker, uint8_t byte) {
  if (byte < 0x80) return byte;
  QuorChunker *engine = engineOf(chunker);
  ChunkerStateTracker *tracker = trackerOf(chunker);
  if (engine == nullptr || tracker == nullptr) return 0;
  const wchar16 units[] = {byte, 0};
  WString mapped;
  try {
    engine->getServices().convertToUnicode(WString(units), tracker->getActiveCharset(), mapped);
  } catch (const Exception &) {
    return 0;  // a character the set cannot give is no character at all
  }
  return mapped.length() == 1 ? mapped.value()[0] : 0;
}

}  // namespace fmt
