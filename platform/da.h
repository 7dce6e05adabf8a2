// Data access (DA): the per-document option store and the pipeline record.
// A document handle comes from DACreateDocument (the host's side).
#pragma once
#include "platform/filter.h"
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

// Documents of embedded objects.  The host tells a document which file it
// is converted from; an object that file embeds is opened by its location:
// a file beside it, or a byte range of it (or of that file).  The bytes are
// read through the filters this platform has: a content-stream script
// (replay) or plain text.
#define DAERR_UNSUPPORTED 44u  // a location this platform cannot open
#define DAERR_NOFILTER 45u     // no filter reads the object

// The 8-bit (UTF-8) path of the file the document is converted from.
PLAT_API uint32_t DASetDocumentSource(void *document, const char *path);
// The name of the document's main output file: the files named for its
// embedded objects start with it (less its extension) and are numbered per
// document, so that documents written into one folder at once name none
// alike.  Without it the names are counted per process.
PLAT_API uint32_t DASetOutputName(void *document, const char *mainName);

#define DASPEC_LOCATION 27u
#define DALOCATION_FILE 2u    // a 16-bit relative path (units, length)
#define DALOCATION_RANGE 8u   // offset and length in bytes; a length above 0x0EFFFFFF: to the end
#define DALOCATION_INLINE 16384u  // an object stored with the source, by its key (value1)
typedef struct DALOCATIONSEGMENTtag {
  uint32_t kind;
  union {
    struct {
      uint32_t value1;
      uint32_t value2;
    } values;
    struct {
      const uint16_t *units;
      uint32_t length;
    } string;
  } u;
} DALOCATIONSEGMENT;
typedef struct DALOCATIONSPECtag {
  uint32_t size;        // of this header
  void *exportHandle;   // the document the object is embedded in
  uint32_t count;       // segments that follow
  const DALOCATIONSEGMENT *segments;
} DALOCATIONSPEC;

// Opens the object the location names as a document of its own; *document
// is left alone when the answer is not 0.  A file must lie inside the
// folder of the embedding document's source: absolute names and ".." are
// refused (15), as are names with control characters.
PLAT_API uint32_t DAOpenDocument(void **document, uint32_t specType, const void *spec, uint32_t flags);
// The filter that reads the document's bytes, made on first use and owned
// by the document; DAERR_NOFILTER when none of the filters reads them.
PLAT_API uint32_t DAGetHFilter(void *document, FILTERtag **filter);
// Closes a document DAOpenDocument opened, with its filter.
PLAT_API uint32_t DACloseDocument(void *document);
// What the host should be told about the document's conversion, one
// sentence a note (index from 0; null past the last): the files its input
// names for embedded objects that were refused or missing.  A file is read
// only when it lies below the source's folder with no link on the way and
// is a regular file of at most 64 MiB.
PLAT_API const char *DAGetNote(void *document, uint32_t index);
