// What the formatting routines reach through the chunker: the context
// stack, the formatting state in force and its style editors, and the raw
// words of the content stream's records.  Every accessor answers null when
// the chunker is not the engine or no document is open, and the routines
// then do nothing.
#pragma once
#include <cstdint>
#include <cstring>

class CharStyleEditor;
class ChunkerContextStack;
class ChunkerStateTracker;
class FontMap;
class ParaStyleEditor;
class QuorChunker;
class VChunker;

namespace fmt {

// The engine behind a chunker while a document is open.
QuorChunker *engineOf(VChunker &chunker);
ChunkerContextStack *stackOf(VChunker &chunker);
ChunkerStateTracker *trackerOf(VChunker &chunker);
CharStyleEditor *charEditorOf(VChunker &chunker);
ParaStyleEditor *paraEditorOf(VChunker &chunker);
// The font map of the character style in force (editing it).
FontMap *fontMapOf(VChunker &chunker);

// A 32-bit word of a content-stream record at a byte offset; records are
// read by the offsets the source defines, whatever their declared layout.
inline uint32_t word(const void *record, uint32_t offset) {
  uint32_t value;
  std::memcpy(&value, static_cast<const uint8_t *>(record) + offset, sizeof value);
  return value;
}
inline int32_t signedWord(const void *record, uint32_t offset) { return static_cast<int32_t>(word(record, offset)); }
inline uint16_t half(const void *record, uint32_t offset) {
  uint16_t value;
  std::memcpy(&value, static_cast<const uint8_t *>(record) + offset, sizeof value);
  return value;
}

// One byte of the source's text as a Unicode unit, through the character
// set in force: a byte of 128 or more is a character of that set, not a
// negative number.  Bytes the set cannot map keep their Latin-1 meaning.
uint16_t mapSourceByte(VChunker &chunker, uint8_t byte);

}  // namespace fmt
