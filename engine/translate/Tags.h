// The tag handlers: each kind of tag the source brackets content with has a
// begin and an end handler, listed in one table in Tags.cpp.  Handlers for
// further kinds go into that table.
#pragma once
#include <cstdint>

class QuorChunker;

// Finishes one context of the type: the nearest for id 0xFFFFFFFF; for id
// 0 the one started with 0, else the nearest; else the one of that id.
void FinishContext(QuorChunker &chunker, uint32_t type, uint32_t id);

void HandleBeginDocumentProperty(QuorChunker &chunker, uint32_t id, const void *record);
void HandleBeginStyle(QuorChunker &chunker, uint32_t id, const void *record);
void HandleBeginCounterFormat(QuorChunker &chunker, uint32_t id);
void HandleEndCounterFormat(QuorChunker &chunker, uint32_t id);
void HandleBeginCustomDataFormat(QuorChunker &chunker, uint32_t id);
void HandleEndCustomDataFormat(QuorChunker &chunker, uint32_t id);
void HandleEndStyle(QuorChunker &chunker, uint32_t id);

// A known tag kind whose translation is not written yet.
void NoteUntranslatedTag(QuorChunker &chunker);
