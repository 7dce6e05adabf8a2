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
#define FLT_ERR_INPUT 19u   // the input stopped being readable partway; see FLTGetError
#define FLT_ERR_CHARSET 20u // the text's character set is not one the platform maps

// A replay filter over a script (length bytes; a NUL ends it early).  One
// call a line:
//   SOPutStringA "Hello" 5
//   SOPutBreak 1 0
// Arguments are numbers (decimal, 0x hex, negative), "8-bit text" (with \n,
// \t, \", \\ and \xHH escapes; passed as a pointer to the NUL-terminated
// bytes), u"16-bit text" (a pointer to NUL-terminated units), hex:0A0B..
// (a pointer to those bytes), words:[1 2 3] (a pointer to 32-bit words),
// null, & (a pointer to a 32-bit word the filter owns and zeroes), or
// records.  A # starts a comment.  A document starts a section
// (SOPutSectionInfo 0 0 0 for word processing) before its text and ends with
// SOPutBreak 2 0; samples/README.md shows a complete script and says what
// the numbers of the common calls mean.
//
// Objects.  A line "object KEY hex:424D..." or "object KEY file \"pic.bmp\""
// (a plain name of a file beside the script file) files those bytes for the
// embedded objects of the script (DAPutObject); a location whose range or
// inline segment names KEY (its first value) opens them.
//
// Records.  NAME{field=value ...} passes a pointer to one record, and
// NAME[{...} {...}] to an array of them (a point list: POINT[{x=0 y=0}
// {x=10 y=5}]).  NAME is the record type without its SO prefix and tag suffix
// (SOTABtag -> TAB, tagSOBITMAPHEADER -> BITMAPHEADER, SOFRAME_EXtag ->
// FRAME_EX); the records and their fields are listed in
// engine/intake/so_records.txt.  Bytes not given are zero; a record with a
// size word (structSize) gets its own size there unless the script sets it.
// A field is given
//   by name: width=1440, or through nested records: border.left.width=20,
//     border={left={width=20 style=1}} (a nested record given in braces
//     starts from zero), or by the flat name some records also know for the
//     fields of a nested record: leftWidth=20;
//   as an array: words=[1 2 3] or one element words[2]=3 (pen[1].width=2);
//   as text: name="Arial" (an 8-bit text field), pictureFile=u"a.png" (a
//     16-bit one); the text is NUL-padded to the field's size;
//   as a float (f32, f64 and 80-bit fields): real=2.5;
//   by byte offset, as a Part numbers the bytes: @12=value (a 32-bit word),
//     @6:2=value (1, 2 or 4 bytes).
// An integer fits a field of w bytes from -2^(8w-1) to 2^(8w)-1 (signed
// values and bit patterns alike).  An unknown record or field, a value that
// does not fit its field (a number too large, a text longer than the field, an
// array with more elements, an offset past the record), or a size word larger
// than the record is a script error.
//
// The number record.  SOPutNumber, SOPutDataCell (its value at byte 28) and
// the field and chart numbers carry a number as NUMBERVALUE, 12 bytes, read
// by FMTDataValFromUnion according to the type passed beside it:
//   types 0, 1, 3, 13, 14   integer: a signed 32-bit integer at byte 0
//                           (unsigned: the same word read without sign);
//   type 2                  single: a 32-bit IEEE float at byte 0;
//   types 4, 5, 8           real: a 64-bit IEEE double at byte 0;
//   types 6, 7              extended: an 80-bit extended float at byte 0;
//   other types             no value.
// NUMBER (the chart's axis numbers, 16 bytes) is a NUMBERVALUE followed by
// its type word at byte 12.
//
// Each read replays lines until a break routine answers non-zero or the
// script ends.  A line naming an unknown routine, giving the wrong number of
// arguments or an unreadable value makes the whole script fail: null is
// answered and *status (when given) is 18, with the message kept for
// FLTGetError(null) ("line N: ...").
PLAT_API FILTERtag *FLTCreateReplay(const char *script, uint32_t length, uint32_t *status);
// The same over a host file opened for reading: the script is read through
// once at creation (so that a line that cannot be read fails here, as
// above) and then again a block at a time as the engine reads the filter,
// so that memory does not grow with the script.  The file must allow a seek
// back to its start, and stay open until FLTDestroy.
PLAT_API FILTERtag *FLTCreateReplayFile(HIOFILE file, uint32_t *status);
// A plain-text filter: a word-processing section, each line of the text a
// paragraph, and the end of the document.  The text is UTF-8, or UTF-16
// when it starts with that byte-order mark (a byte-order mark is dropped).
// A line of ASCII goes as 8-bit text (SOPutStringA); a line holding other
// characters goes as 16-bit Unicode text (SOPutStringW, after SOPutCharSet
// 0x14B00000), characters beyond 16 bits as their surrogate pairs.  A tab
// becomes the engine's tab (SOPutSpecialChar 1); other control characters
// go as 8-bit text, which the engine replaces by its unmappable character
// (option 98).  Bytes that are no UTF-8 stop the text: the line reached so
// far is the document, FLTGetStatus answers 19 and FLTGetError says which
// line and bytes ("line 3: ...").
PLAT_API FILTERtag *FLTCreatePlainText(const char *text, uint32_t length, uint32_t *status);
// The same over a host file opened for reading, read a block at a time as
// the engine reads the filter, so that memory does not grow with the file.
// The filter does not close the file; it must stay open until FLTDestroy.
PLAT_API FILTERtag *FLTCreatePlainTextFile(HIOFILE file, uint32_t *status);
// The same in a character set named as iconv names them ("ISO-8859-15",
// "WINDOWS-1252", "SHIFT_JIS", "UTF-16LE"...; null or "" reads UTF-8 as
// above).  A name the platform maps no text from fails here: null, *status
// 20 and the message for FLTGetError.  Bytes the set does not map stop the
// text as above.
PLAT_API FILTERtag *FLTCreatePlainTextFileIn(HIOFILE file, const char *charset, uint32_t *status);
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
// 0 while the input reads, else why it stopped partway (19: bytes of a text
// that its character set does not map, or a script changed while it was
// replayed); FLTGetError then says why, with the line.
PLAT_API uint32_t FLTGetStatus(const FILTERtag *filter);
// The script line of the call replayed last (the call running, while a
// routine runs); 0 when there is none or the filter does not keep lines.
PLAT_API uint32_t FLTGetLine(const FILTERtag *filter);
// The 32-bit word behind the n-th & argument of the script (0 first); 0
// when there is none.
PLAT_API uint32_t FLTGetOutWord(const FILTERtag *filter, uint32_t n);
