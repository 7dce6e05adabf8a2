// The XML source's component entries (libvs_quor), as the routine table
// hands them out (components/frame/VwEntries.h); C and C++.  The source
// reads a vocabulary XML file, and the substream files it includes, into
// the XO tree given as the first user word (VwSetUser).  A host opens it on
// the file, sections, reads until the tree's document has ended, and
// closes.
#pragma once
#include <stdint.h>

#include "platform/io.h"

// What a read, tell or seek answers when it failed: a parse error, a saved
// state that does not fit, a refused entity or a limit reached.
#define VX_STATUS_FAILED 18u

// VW_RTN_OPEN: the input file stays the host's, open until the close;
// fileId (the host's file type, kept in the saved state) may be 0; x and y
// are not read.
typedef uint32_t (*VXOPENPROC)(void *document, HIOFILE input, uint32_t fileId, uint32_t x, uint32_t y,
                               void *instance);
// VW_RTN_SECTION, VW_RTN_READ, VW_RTN_TELL, VW_RTN_SEEK and VW_RTN_CLOSE;
// x and y are not read.
typedef uint32_t (*VXSTEPPROC)(uint32_t x, uint32_t y, void *instance);

// Exported by name (UTGetEntryFunctionPointer): why the instance's last
// failing call failed (the parser's reason, line and column), as
// NUL-terminated UTF-8 cut to the buffer; answers the full length (0 when
// nothing failed).
#define VX_ERROR_TEXT_NAME "VxGetErrorText"
typedef uint32_t (*VXERRORTEXTPROC)(void *instance, char *buffer, uint32_t size);
