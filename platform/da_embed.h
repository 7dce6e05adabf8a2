// Embedded objects: the store of object bytes a script carries, what an
// opened object document tells of its bytes, and the export service that
// converts an object into a graphic file.
#pragma once
#include "platform/da.h"

#define DAERR_NOOBJECT 25u
#define EXERR_NOCONVERTER 60u   // the export service cannot make that format from the object
#define EXERR_BADOBJECT 61u     // the object's bytes are not a picture the service reads
#define EXERR_WRITE 29u

typedef DALOCATIONSPEC DALOCATION;

// The source filter files an object's bytes under a key (a copy is kept);
// a later location naming the key (a range's offset, or an inline key)
// opens them through DAOpenDocument.  Answers 0, or 15.
PLAT_API uint32_t DAPutObject(uint32_t key, const void *bytes, uint32_t size);
PLAT_API void DAClearObjects(void);

// The object's file type id, told from its first bytes: 1500 BMP, 1503 GIF,
// 1535 JPEG, 1574 PNG, any other bytes 1002 (binary).
PLAT_API uint32_t DAGetFileId(void *document, uint32_t *fileId);
// The object's bytes as a read-only stream, owned by the document.
PLAT_API uint32_t DAGetHFile(void *document, HIOFILE *file);
// A 12-byte selection record; objects have no selection (25).
PLAT_API uint32_t DAGetSelection(void *document, void *selection);

// Opens an export of the document into the named file (type: the target id,
// bit 0x8000 set).  The stand-in writes PNG from an uncompressed 24- or
// 32-bit BMP and refuses the rest (60, or 61 for a BMP it cannot read).  The
// export handle takes options (DASetOption).
PLAT_API uint32_t EXOpenExport(void *document, uint32_t type, uint32_t specType, const void *spec, uint32_t flags,
                               void *exportRecord, uint32_t reserved1, uint32_t reserved2, void **exportHandle);
// Writes the file; a failed write leaves no file behind.
PLAT_API uint32_t EXRunExport(void *exportHandle);
PLAT_API uint32_t EXCloseExport(void *exportHandle);
