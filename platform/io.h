// Host file streams (IO).  A host file handle points to a routine record;
// the file object behind it starts with that record, so every routine gets
// the handle back as its first argument.  Routines answer 0 or an IOERR_*
// code; IOMapIOERR turns such a code into a platform status.
//
// Files are created only inside the output directory the host set
// (IOSetOutputDirectory); names that would leave it are refused.
#pragma once
#include "platform/plat.h"

typedef struct IORTNStag *HIOFILE;

typedef struct IORTNStag {
  uint32_t (*close)(HIOFILE file);
  uint32_t (*read)(HIOFILE file, void *buffer, uint32_t size, uint32_t *count);
  uint32_t (*write)(HIOFILE file, const void *bytes, uint32_t count, uint32_t *written);
  // whence 0 from the start, 1 from the current position, 2 from the end.
  uint32_t (*seek)(HIOFILE file, uint16_t whence, int32_t offset);
  uint32_t (*tell)(HIOFILE file, uint32_t *position);
  uint32_t (*getInfo)(HIOFILE file, uint32_t query, void *buffer);
  // Opens another file; spec kinds as for IOCreate.
  uint32_t (*open)(HIOFILE *out, uint32_t specKind, const void *spec, uint32_t flags);
} IORTNS;

// Spec kinds.
#define IOSPEC_PATH 1u      // 8-bit (UTF-8) path
#define IOSPEC_PATH_ALT 2u  // 8-bit path as well (the kind export requests use)
#define IOSPEC_WIDEPATH 4u  // 16-bit little-endian path, NUL-terminated
#define IOSPEC_RELATIVE 9u  // IORELATIVESPEC: a plain name beside the parent file

typedef struct IORELATIVESPECtag {
  HIOFILE parent;
  char name[1];  // NUL-terminated, as long as needed
} IORELATIVESPEC;

// Open flags.
#define IOOPEN_READ 1u
#define IOOPEN_CREATE 2u  // create or truncate, write only

// Get-info queries; buffers hold IO_PATH_MAX bytes.
#define IOGETINFO_NAME 3u      // the file's name without directories
#define IOGETINFO_PATH 6u      // the full path
#define IOGETINFO_PATHTYPE 14u // uint32_t: IOSPEC_WIDEPATH when the name answers are 16-bit, else 2
#define IO_PATH_MAX 2048u      // bytes, NUL included (16-bit answers: IO_PATH_MAX units)

// Codes answered by the routines.
#define IOERR_OK 0u
#define IOERR_BADPARAM 1u
#define IOERR_NOFILE 2u
#define IOERR_DENIED 3u    // outside the output directory, or not permitted
#define IOERR_DISKFULL 4u
#define IOERR_EOF 5u
#define IOERR_UNKNOWN 6u

// Platform statuses IOMapIOERR answers.
#define IO_STATUS_BADPARAM 15u
#define IO_STATUS_NOFILE 25u
#define IO_STATUS_DENIED 31u
#define IO_STATUS_DISKFULL 28u
#define IO_STATUS_IOFAIL 29u

PLAT_API uint32_t IOMapIOERR(uint32_t ioerr);

// Opens (IOOPEN_READ) or creates (IOOPEN_CREATE) a file.  Answers an IOERR_* code.
PLAT_API uint32_t IOCreate(HIOFILE *out, uint32_t specKind, const void *spec, uint32_t flags);

// The directory new files are created in; null forbids every creation (the
// initial state).  Answers 0, or IOERR_NOFILE when the directory does not exist.
PLAT_API uint32_t IOSetOutputDirectory(const char *dir);

// Test hook: after `bytes` more bytes written to created files, writes fail
// with IOERR_DISKFULL, as on a full disk.  UINT64_MAX lifts the limit.
PLAT_API void IOSetSpaceLimit(uint64_t bytes);

// A scratch file for reading and writing in the folder of `beside` (a file
// created in the output directory): made exclusively, with no name that
// could be seen or left behind, and gone when closed or when the process
// ends.  Its writes count against the space limit.  Answers an IOERR_* code.
PLAT_API uint32_t IOCreateSpool(HIOFILE *out, HIOFILE beside);

// Appends `length` bytes of `from` (a spool), from byte `offset` on, to the
// file `to`.  Answers an IOERR_* code (IOERR_EOF when `from` holds fewer).
PLAT_API uint32_t IOCopyRange(HIOFILE to, HIOFILE from, uint64_t offset, uint64_t length);

// Removes a file that was created in the output directory (a writer taking
// back a result it could not finish).  The name follows IOCreate's rules;
// anything but a regular file inside the output directory is refused.
// Answers an IOERR_* code.
PLAT_API uint32_t IORemove(uint32_t specKind, const void *spec);

// Why the last file operation that failed did (IOCreate, a write, IORemove):
// the path and the system's reason ("/out/a.xml: Permission denied"), or
// the refusal in words.  Copies it with its NUL into buffer (size bytes,
// cut to fit) and answers its length; "" when nothing has failed.
PLAT_API uint32_t IOGetLastError(char *buffer, uint32_t size);

// On: every file opened for reading from now on is an input of the
// conversion, and IOCreate refuses to create a file over one (the same
// device and inode), answering IOERR_DENIED with both named for
// IOGetLastError.  Off forgets the inputs.  Off at the start.
PLAT_API void IOProtectInputs(uint32_t on);

// The index-th file (0 first) created in the output directory since it was
// last set (IOCreate, output names handed out) and not removed again: its
// name there, NUL-terminated, into buffer.  IOERR_BADPARAM past the last or
// when the name does not fit size bytes.
PLAT_API uint32_t IOGetCreatedFile(uint32_t index, char *buffer, uint32_t size);
