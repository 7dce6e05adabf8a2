// Data access (DA): the per-document option store and the pipeline record.
// A document handle comes from DACreateDocument (the host's side).
#pragma once
#include "platform/io.h"

#define DAERR_BADPARAM 15u
#define DAERR_NOTFOUND 25u  // the option was never set
#define DAERR_TOOSMALL 46u  // *size now holds the size needed

PLAT_API void *DACreateDocument(void);
PLAT_API void DADestroyDocument(void *document);

// Stores a copy of the option's bytes (size 0 stores an empty value).
PLAT_API uint32_t DASetOption(void *document, uint32_t id, const void *data, uint32_t size);
// *size: the buffer's capacity on entry, the option's size on return.  46
// (nothing copied) when the buffer is smaller than the option.
PLAT_API uint32_t DAGetOption(void *document, uint32_t id, void *buffer, uint32_t *size);

// Pipeline components added while the document is converted.
PLAT_API uint32_t DAAddPipelineComponent(void *document, uint32_t type, HIOFILE file, uint32_t flags);
PLAT_API uint32_t DAGetPipelineComponent(void *document, uint32_t index, uint32_t *type, HIOFILE *file);
