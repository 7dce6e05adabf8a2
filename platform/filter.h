// The source filter stand-in: the filter record the host hands to the
// engine, and two filters that fill it.  The replay filter reads a script of
// content-stream calls; the plain-text filter turns text into paragraphs.
#pragma once
#include "platform/io.h"
#include "platform/plat.h"

#ifdef __cplusplus
extern "C" {
#endif

// A content-stream routine as the filter stores it.  It is called with its
// own arguments, then the chunker given to set-user, then the filter record.
typedef void (*SOROUTINE)(void);

typedef struct FILTERtag FILTERtag;

// The words of the record an engine uses, in their order; the rest of the
// host's record is the filter's own business.
struct FILTERtag {
  void *handle;      // passed first to the entries
  uint32_t charset;  // the filter's character set
  uint32_t (*section)(void *handle, void *user);
  uint32_t (*read)(void *handle, void *user);
  uint32_t (*tell)(void *handle, void *user);
  uint32_t (*seek)(void *handle, void *user);
  void (*setUser)(void *chunker, FILTERtag *record, void *user);
  void (*installRoutine)(int16_t id, SOROUTINE routine, void *user);
  uint32_t (*special)(void *handle, uint32_t w3, uint32_t w4, uint32_t w5, uint32_t w6, uint32_t w7, void *user);
  void *user;        // passed last to the entries
};

#ifdef __cplusplus
}
#endif

// Status codes of the filter calls.
#define FLT_OK 0u
#define FLT_ERR_BADPARAM 15u
#define FLT_ERR_SCRIPT 18u  // the script cannot be read; see FLTGetError

// A replay filter over a script (length bytes; a NUL ends it early).  One
// call a line:
//   SOPutStringA "Hello" 5
//   SOPutBreak 1 0
// Arguments are numbers (decimal, 0x hex, negative), "8-bit text" (with \n,
// \t, \", \\ and \xHH escapes; passed as a pointer to the NUL-terminated
// bytes), u"16-bit text" (a pointer to NUL-terminated units), hex:0A0B..
// (a pointer to those bytes), words:[1 2 3] (a pointer to 32-bit words),
// null, & (a pointer to a 32-bit word the filter owns and zeroes), or a
// record by field name, RECORD{field=value ...} (BITMAPHEADER is known; its
// fields are named as in the intake's header record).  A # starts a comment.
// Each read replays lines until a break routine answers non-zero or the
// script ends.  A line naming an unknown routine, giving the wrong number of
// arguments or an unreadable value makes the whole script fail: null is
// answered and *status (when given) is 18, with the message kept for
// FLTGetError(null).
PLAT_API FILTERtag *FLTCreateReplay(const char *script, uint32_t length, uint32_t *status);
// A plain-text filter: a word-processing section, each line of the text as
// 8-bit characters followed by a paragraph end, and the end of the document.
PLAT_API FILTERtag *FLTCreatePlainText(const char *text, uint32_t length, uint32_t *status);
// The same over a host file opened for reading, read a block at a time as
// the engine reads the filter, so that memory does not grow with the file.
// The filter does not close the file; it must stay open until FLTDestroy.
PLAT_API FILTERtag *FLTCreatePlainTextFile(HIOFILE file, uint32_t *status);
PLAT_API void FLTDestroy(FILTERtag *filter);

// The message of the last script that could not be read, with its line
// number; "" when there is none.  The filter argument is not used.
PLAT_API const char *FLTGetError(const FILTERtag *filter);
// Calls made so far through installed routines, and the routines installed.
PLAT_API uint32_t FLTGetCallCount(const FILTERtag *filter);
PLAT_API uint32_t FLTGetInstallCount(const FILTERtag *filter);
// The index-th install-routine call (0 first): its id and routine; 15 beyond the last.
PLAT_API uint32_t FLTGetInstallRow(const FILTERtag *filter, uint32_t index, int16_t *id, SOROUTINE *routine);
// The chunker word given to set-user (null before).
PLAT_API void *FLTGetUser(const FILTERtag *filter);
// Counts of the section, read, tell, seek and special entries.
PLAT_API uint32_t FLTGetEntryCount(const FILTERtag *filter, uint32_t which);
#define FLT_ENTRY_SECTION 0u
#define FLT_ENTRY_READ 1u
#define FLT_ENTRY_TELL 2u
#define FLT_ENTRY_SEEK 3u
#define FLT_ENTRY_SPECIAL 4u
// Scripted answers of the section, tell and seek entries (0 by default).
PLAT_API void FLTSetEntryAnswer(FILTERtag *filter, uint32_t which, uint32_t answer);
// Whether every line has been replayed.
PLAT_API uint32_t FLTAtEnd(const FILTERtag *filter);
// The 32-bit word behind the n-th & argument of the script (0 first); 0
// when there is none.
PLAT_API uint32_t FLTGetOutWord(const FILTERtag *filter, uint32_t n);
