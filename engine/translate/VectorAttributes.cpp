// The drawing attributes a vector section selects before it draws: brush,
// modes, colours, transform and clipping go to the formatting state; pen,
// fill rule, font and text colour to the styles being edited.  Nothing is
// written until a primitive or text uses them.
#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/intake/ChangeItems.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/Drawing.h"
#include "engine/translate/SoVectorRecords.h"

void XlSelectBrush(VChunker &chunker, const SOLOGBRUSHtag &brush) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setCurrentLogBrush(brush);
}

void XlDrawMode(VChunker &chunker, uint32_t mode) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setDrawingMode(static_cast<int32_t>(mode));
}

void XlVectorBkMode(VChunker &chunker, uint32_t mode) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setDrawingBackMode(static_cast<int32_t>(mode));
}

void XlVectorBkColor(VChunker &chunker, uint32_t colour) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setDrawingBackColor(colour);
}

void XlObjectTransform(VChunker &chunker, const SOTRANSFORMtag *records, int32_t count) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setCurrentTransform(records, records != nullptr ? count : 0);
}

void XlClipMode(VChunker &chunker, uint32_t mode) {
  DrawingScope scope;
  if (EnterDrawing(chunker, scope)) scope.state->setDrawingClipMode(static_cast<int32_t>(mode));
}
