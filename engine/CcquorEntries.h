// The conversion engine's component entries (libccquor), as the routine
// table hands them out (components/frame/VwEntries.h); C and C++.  The
// engine reads a source filter's content stream and builds the XO tree.
// A host opens it on the document (options, source) and the filter record,
// sections, reads until the tree's document has ended, and closes; the
// library stays loaded until the tree has been written, as values in the
// tree may point to its constants.
#pragma once
#include <stdint.h>

#include "platform/filter.h"

// VW_RTN_OPEN: a, b and c are 0 for a host of this system.
typedef uint32_t (*CCOPENPROC)(void *document, FILTERtag *filter, uint32_t a, uint32_t b, uint32_t c,
                               void *instance);
// VW_RTN_SECTION, VW_RTN_READ, VW_RTN_TELL, VW_RTN_SEEK and VW_RTN_CLOSE
// (close takes a null tree).
typedef uint32_t (*CCSTEPPROC)(FILTERtag *filter, void *xo, void *instance);
// VW_RTN_DOSPECIAL.
typedef uint32_t (*CCDOSPECIALPROC)(FILTERtag *filter, uint32_t w2, uint32_t w3, uint32_t w4, uint32_t w5,
                                    uint32_t w6, uint32_t w7, void *instance);

// Exported by name (UTGetEntryFunctionPointer): what the open conversion
// could not translate so far, the calls that reached a routine doing
// nothing and the text units dropped for want of a container.  15 for an
// instance that is not open.
#define CCQUOR_STATISTICS_NAME "CcquorGetStatistics"
typedef uint32_t (*CCSTATISTICSPROC)(void *instance, uint32_t *unbuiltCalls, uint32_t *droppedText);

// Exported by name: the text of the failure behind the last status an entry
// of the instance answered ("line 4: ... Conversion to unicode failed"),
// NUL-terminated into buffer (size bytes); kept until the instance is closed.
#define CCQUOR_ERROR_TEXT_NAME "CcquorGetErrorText"
typedef uint32_t (*CCERRORTEXTPROC)(void *instance, char *buffer, uint32_t size);
