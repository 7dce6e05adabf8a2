// What the paragraph, cell and drawing style editors take from the state
// tracker around them: the character editor whose style a paragraph or cell
// style names, the counter state a paragraph style's counters go to, and
// the brushes in force for cells and drawings.
#pragma once
#include "engine/state/editors/CharStyleServices.h"

class CharStyleEditor;
class NodeReference;
class TxCounterStyle;

class StyleEditorServices : public CharStyleServices {
 public:
  // The character editor of the current state tracker; null when none.
  virtual CharStyleEditor *getCharStyleEditor() = 0;
  // The counter state takes the style's counters.
  virtual void applyCounterStyle(TxCounterStyle &style) = 0;
  // Null when none is in force.
  virtual NodeReference *getCellBrush() = 0;
  virtual NodeReference *getDrawingBrush() = 0;
};
