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

// Asking the host to name an output file.
#define EXFILENAME_FLAGS 514u  // the request's third word
#define EXSPEC_REQUEST 15u     // spec kind of the request's buffer before naming
#define EXSPEC_BUFFER_SIZE 1024u
#define EXNAME_CHARS 2048u

typedef struct EXNAMEtag {  // narrow form, size 2,056
  uint32_t size;
  char name[EXNAME_CHARS];
  uint32_t fileType;
} EXNAME;

typedef struct EXWIDENAMEtag {  // wide form, size 4,104
  uint32_t size;
  uint16_t name[EXNAME_CHARS];
  uint32_t fileType;
} EXWIDENAME;

typedef struct EXFILENAMEREQUESTtag {
  uint32_t reserved0, reserved1;
  uint32_t flags;     // EXFILENAME_FLAGS
  uint32_t fileType;  // type of the file to name
  uint32_t reserved4;
  uint32_t specKind;  // in: EXSPEC_REQUEST; out: the kind to open the file spec with
  void *spec;         // in: the caller's zeroed EXSPEC_BUFFER_SIZE bytes; out: the file spec to open
  void *name;         // EXNAME or EXWIDENAME, told apart by its size word
  uint32_t reserved8;
} EXFILENAMEREQUEST;

// Names a new output file: a plain name inside the output directory, never
// taken from the input.  Answers 0, or 15 for a malformed request.
PLAT_API uint32_t EXGetFilename(void *exportHandle, EXFILENAMEREQUEST *request);
