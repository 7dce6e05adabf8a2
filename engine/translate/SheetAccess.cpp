#include "engine/translate/SheetAccess.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/state/sheet/SpreadsheetStateTracker.h"
#include "engine/state/trackers/ChunkerStateTracker.h"

SheetScope::SheetScope(VChunker &chunker) : engine(chunker.asEngine()) {
  if (engine == nullptr) return;
  stack = engine->getContextStack();
  if (stack != nullptr) state = stack->getChunkerStateTracker();
}

SpreadsheetStateTracker *SheetScope::sheet() const {
  return state != nullptr ? dynamic_cast<SpreadsheetStateTracker *>(state->getSpreadsheetStateTracker()) : nullptr;
}

CellStyleEditor *SheetScope::cellEditor() const { return state != nullptr ? &state->getCellStyleEditor() : nullptr; }

CharStyleEditor *SheetScope::charEditor() const { return state != nullptr ? state->getCharStyleEditor() : nullptr; }

SsCellStyle *SheetScope::editCellStyle() const {
  CellStyleEditor *editor = cellEditor();
  return editor != nullptr ? editor->editStyle() : nullptr;
}

bool SheetScope::inContext(uint32_t type) const { return stack != nullptr && stack->getContext(type) != nullptr; }
