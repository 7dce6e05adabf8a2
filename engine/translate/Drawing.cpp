// The helpers the drawing routines share.
#include "engine/translate/Drawing.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/resources/maps/TransformMap.h"

bool EnterDrawing(VChunker &chunker, DrawingScope &scope, bool needsState) {
  scope.engine = chunker.asEngine();
  if (scope.engine == nullptr) return false;
  scope.stack = scope.engine->getContextStack();
  if (scope.stack == nullptr) return false;
  scope.state = scope.stack->getChunkerStateTracker();
  return scope.state != nullptr || !needsState;
}

NodeReference *CreateTransform(QuorChunker &engine, const SOTRANSFORMtag *records, int32_t count) {
  TransformMap *transforms = engine.getTransformMap();
  if (transforms == nullptr || records == nullptr || count <= 0) return nullptr;
  return transforms->createTransform(records, count, 0.0f, 0.0f, 0.0f);
}

uint32_t getScanlineDataSize(uint32_t width, uint32_t bitsPerPixel) {
  if (bitsPerPixel == 0) return 0;
  uint64_t size = static_cast<uint64_t>(width) * bitsPerPixel / 8;
  if (bitsPerPixel < 8 && width % (8 / bitsPerPixel) != 0) ++size;
  return static_cast<uint32_t>(size);
}

uint32_t getScanlineSize(uint32_t width, uint32_t bitsPerPixel) {
  return (getScanlineDataSize(width, bitsPerPixel) + 3u) & ~3u;
}
