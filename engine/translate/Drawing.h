// Helpers shared by the routines that turn bitmaps, vector drawings and
// slides into drawing elements.
#pragma once
#include <cstdint>

class ChunkerContextStack;
class ChunkerStateTracker;
class QuorChunker;
class VChunker;
struct SOTRANSFORMtag;

// What a drawing routine works through.  Outside a document, or where the
// current context keeps no formatting state, a routine has nothing to do.
struct DrawingScope {
  QuorChunker *engine = nullptr;
  ChunkerContextStack *stack = nullptr;
  ChunkerStateTracker *state = nullptr;
};

// False when the chunker has no document (state may still be null when the
// call succeeds and needsState is false).
bool EnterDrawing(VChunker &chunker, DrawingScope &scope, bool needsState = true);

// Bytes of a scan line's pixels, and that size rounded up to whole 32-bit
// words.
uint32_t getScanlineDataSize(uint32_t width, uint32_t bitsPerPixel);
uint32_t getScanlineSize(uint32_t width, uint32_t bitsPerPixel);

// The transform chain for records that come with a group or a path; null
// when there is none.
class NodeReference;
NodeReference *CreateTransform(QuorChunker &engine, const SOTRANSFORMtag *records, int32_t count);
