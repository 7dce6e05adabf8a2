// Host utilities (UT): dynamic libraries, resource strings, the executables'
// path, the process-wide critical section and 16-bit string functions.
#pragma once
#include "platform/plat.h"
#include <stddef.h>

// Resource string ids.
#define UT_STRING_SD_MODULE_PATTERN 0x10095u  // file-name pattern of schema modules

// Loads a shared library by absolute path; null when it cannot be loaded.
// flags is reserved and must be 0.
PLAT_API void *UTLoadLibrary(const char *path, uint32_t flags);
// Address of an exported entry of a loaded library, or null.
PLAT_API void *UTGetEntryFunctionPointer(void *library, const char *name);
// Unloads a library that UTLoadLibrary answered; null is ignored.
PLAT_API void UTUnloadLibrary(void *library);

// Copies the resource string `id` with its NUL into buf (size in bytes).
// 0 success, 25 unknown id, 46 when buf is too small (nothing copied).
PLAT_API uint32_t UTGetString(uint32_t id, char *buf, uint32_t size);

// Path of the host's executable; modules and components are found in its
// directory (everything up to the last '/').  Defaults to the running program.
PLAT_API const char *UTGetExePath(void);
// Sets the executable path; a host that keeps its libraries elsewhere passes
// "<dir>/" or "<dir>/<program>".  Null or an over-long path restores the default.
PLAT_API void UTSetExePath(const char *path);
// The folder the platform library itself was loaded from: absolute, without
// a trailing '/' ("" when the loader cannot tell).  The five libraries are
// installed beside it, so a host finds them there wherever the installed
// tree has been moved.
PLAT_API const char *UTGetLibraryDir(void);

// The process-wide critical section: one recursive mutex, ready from load.
PLAT_API void UTEnterCritical(void);
PLAT_API void UTLeaveCritical(void);

// 16-bit strings (NUL-terminated units; no null arguments).
PLAT_API uint32_t UTwstrlen(const uint16_t *s);
// Compares unit by unit as unsigned numbers: <0, 0, >0.
PLAT_API int32_t UTwstrcmp(const uint16_t *a, const uint16_t *b);
PLAT_API uint16_t *UTwstrcpy(uint16_t *dst, const uint16_t *src);
// Copies at most cap-1 units and always terminates (cap > 0); answers the
// number of units copied.
PLAT_API uint32_t UTwstrlcpy(uint16_t *dst, const uint16_t *src, uint32_t cap);
// Decimal integer: optional blanks, sign and digits; stops at the first other unit.
PLAT_API int32_t UTwtoi(const uint16_t *s);

// Character sets, by the identifiers of the character-set registry.
#define UT_OK 0u
#define UT_ERR_BADPARAM 15u
#define UT_ERR_CHARSET 25u  // no mapping between the two sets
#define UT_CHARSET_UNICODE 0x14B00000u
#define UT_CHARSET_DEFAULT 0xFFFFFFFFu
#define UT_CHARSET_PC_UNKNOWN 0x00010100u
#define UT_CHARSET_MAC_UNKNOWN 0x00020100u
#define UT_CHARSET_ANSI_UNKNOWN 0x00030100u
#define UT_CHARSET_DBCS_UNKNOWN 0x00050000u
// What a unit of the source set that has no Unicode character becomes: the
// substitute control character.
#define UT_UNMAPPABLE_UNIT 0x001Au
// The set that stands for an "unknown" set of a family: PC to ANSI-437, Mac
// to MacRoman, ANSI and the default to ANSI-1252, double-byte to ANSI-932;
// any other identifier is answered unchanged.
PLAT_API uint32_t UTGetUnknownCharSet(uint32_t charset);
// Maps count double-byte units in place from one set to the other (only to
// Unicode, 0x14B00000, or to the same set).  A unit below 0x100 is one byte
// of the source set, any other a lead byte and its trail byte.  A unit with
// no Unicode character becomes UT_UNMAPPABLE_UNIT; 0 on success,
// UT_ERR_CHARSET when the sets have no mapping, UT_ERR_BADPARAM for a null
// text with a count.
PLAT_API uint32_t UTMapDBText(uint16_t *text, uint32_t count, uint32_t from, uint32_t to);
// Splits NUL-terminated 8-bit text of the set into double-byte units (a lead
// byte and its trail become one unit); writes at most capacity - 1 units and
// a NUL, and answers the number of units written.
PLAT_API uint32_t UTMultiToDoubleByte(const char *source, uint16_t *target, uint32_t capacity, uint32_t charset);
