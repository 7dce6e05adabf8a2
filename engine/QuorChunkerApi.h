// The engine's exported function interface, the way the host and the
// component entries reach a QuorChunker (C and C++; to C the engine is an
// incomplete struct).
#pragma once
#include <stdint.h>

#include "platform/filter.h"
#include "util/Export.h"

#ifdef __cplusplus
class QuorChunker;
#else
typedef struct QuorChunker QuorChunker;
#endif

QUOR_API QuorChunker *CreateQuorChunker(void);
QUOR_API void DestroyQuorChunker(QuorChunker *chunker);
QUOR_API uint32_t QuorChunkerOpen(QuorChunker *chunker, void *exportHandle, FILTERtag *record, uint32_t a,
                                  uint32_t b);
QUOR_API uint32_t QuorChunkerClose(QuorChunker *chunker, FILTERtag *record, void *w2);
QUOR_API uint32_t QuorChunkerSection(QuorChunker *chunker, FILTERtag *record, void *xo);
QUOR_API uint32_t QuorChunkerRead(QuorChunker *chunker, FILTERtag *record, void *xo);
QUOR_API uint32_t QuorChunkerDoSpecial(QuorChunker *chunker, FILTERtag *record, uint32_t w2, uint32_t w3,
                                       uint32_t w4, uint32_t w5, uint32_t w6, uint32_t w7);
QUOR_API uint32_t QuorChunkerSeek(QuorChunker *chunker, FILTERtag *record, void *xo);
QUOR_API uint32_t QuorChunkerTell(QuorChunker *chunker, FILTERtag *record, void *xo);

// "Not built" made visible: calls of the conversion so far that reached a
// routine doing nothing, and text units dropped for want of a container.
// 15 without a chunker.
QUOR_API uint32_t QuorChunkerGetStatistics(QuorChunker *chunker, uint32_t *unbuiltCalls, uint32_t *droppedText);

// The text of the failure behind the last status other than 0 an entry of
// this chunker answered ("Conversion to unicode failed"), copied with its
// NUL into buffer (size bytes, cut to fit); answers its length, 0 when
// there is none or the failure had no text.
QUOR_API uint32_t QuorChunkerGetErrorText(QuorChunker *chunker, char *buffer, uint32_t size);
