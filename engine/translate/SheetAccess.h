// What the spreadsheet routines work through: the live engine, its context
// stack, the formatting state in force and its spreadsheet state.  Each
// routine starts with a SheetScope and returns when it is not valid (the
// chunker is no engine, or no document is open).
#pragma once
#include <cstdint>

class CellStyleEditor;
class CharStyleEditor;
class ChunkerContextStack;
class ChunkerStateTracker;
class QuorChunker;
class SpreadsheetStateTracker;
class SsCellStyle;
class VChunker;

struct SheetScope {
  explicit SheetScope(VChunker &chunker);
  bool valid() const { return stack != nullptr; }

  QuorChunker *engine = nullptr;
  ChunkerContextStack *stack = nullptr;
  // Null while the current context keeps no formatting state.
  ChunkerStateTracker *state = nullptr;

  // Null without a formatting state.
  SpreadsheetStateTracker *sheet() const;
  CellStyleEditor *cellEditor() const;
  CharStyleEditor *charEditor() const;
  // The cell style being edited for the next cell, or null.
  SsCellStyle *editCellStyle() const;
  bool inContext(uint32_t type) const;
};
