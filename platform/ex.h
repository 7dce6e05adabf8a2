// Export services (EX): file creation for export components and the host's
// callbacks.
#pragma once
#include "platform/da.h"

// The host's answer to a callback; 50 means "not handled".
typedef uint32_t (*EXCALLBACKPROC)(void *user, uint32_t id, void *record);

#define EXERR_NOTHANDLED 50u

// Installs the host's callback routine for a document (null removes it).
PLAT_API uint32_t EXSetCallback(void *document, EXCALLBACKPROC proc, void *user);
// Calls the document's callback; 50 when the host installed none.
PLAT_API uint32_t EXDoCallback(void *document, uint32_t id, void *record);

// Creates or opens a file like IOCreate (inside the output directory only).
PLAT_API uint32_t EXCreate(HIOFILE *out, uint32_t specKind, const void *spec, uint32_t flags);
