// The tag handlers of the document's structure: bookmarks, hyperlinks,
// fields, notes, subdocument and frame texts, referenced text, saved vector
// objects, inline number formats and alternate font data.  The tag
// dispatcher (Tags.cpp) lists them beside the formatting tags.
#pragma once
#include <cstdint>

class QuorChunker;

void HandleBeginBookmark(QuorChunker &chunker, uint32_t id, const void *record);
void HandleEndBookmark(QuorChunker &chunker, uint32_t id);
void HandleBeginHyperlink(QuorChunker &chunker, uint32_t id, const void *record);
void HandleEndHyperlink(QuorChunker &chunker, uint32_t id);
void HandleBeginGeneratedField(QuorChunker &chunker, uint32_t id, const void *record);
void HandleEndGeneratedField(QuorChunker &chunker, uint32_t id);
void HandleBeginCompiledField(QuorChunker &chunker, uint32_t id, const void *record);
void HandleEndCompiledField(QuorChunker &chunker, uint32_t id);
void HandleBeginInlineDataFormat(QuorChunker &chunker, uint32_t id);
void HandleEndInlineDataFormat(QuorChunker &chunker, uint32_t id);
void HandleBeginSubdocText(QuorChunker &chunker, uint32_t id);
void HandleEndSubdocText(QuorChunker &chunker, uint32_t id);
void HandleBeginReferencedText(QuorChunker &chunker, uint32_t id);
void HandleEndReferencedText(QuorChunker &chunker, uint32_t id);
void HandleBeginVectorSaveTag(QuorChunker &chunker, uint32_t id);
void HandleEndVectorSaveTag(QuorChunker &chunker, uint32_t id);
void HandleBeginFrame(QuorChunker &chunker, uint32_t id);
void HandleEndFrame(QuorChunker &chunker, uint32_t id);
void HandleBeginAltFontData(QuorChunker &chunker, uint32_t id);
void HandleEndAltFontData(QuorChunker &chunker, uint32_t id);
// Note references of the two kinds, by their context type.
void HandleBeginNoteReference(QuorChunker &chunker, uint32_t contextType, uint32_t id);
void HandleEndNoteReference(QuorChunker &chunker, uint32_t contextType, uint32_t id);
