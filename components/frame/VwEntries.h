// The component frame as a host binds it (C and C++).  A host loads a
// component library by name, looks up VwGetRtns and lets it fill a routine
// table of VW_RTN_WORDS pointer-sized words; the words named below then
// hold the component's entries, each to be called through the type given
// beside it.  VwAllocProc makes the instance block that every later call
// receives last; the host keeps it and frees it with VwFreeProc.
//
// The component entries proper (open, section, read, tell, seek, close;
// execute for the writer, do-special for the engine) differ in their
// arguments from component to component: engine/CcquorEntries.h,
// components/xmlsource/VxQuor.h and components/xmlwriter/ExXw.h give them.
#pragma once
#include <stdint.h>

// The host version this system's components know; the component entries
// are filled only for version 29 or more.
#define VW_HOST_VERSION 29u
// The name each component library exports its table filler under.
#define VW_GETRTNS_NAME "VwGetRtns"

// The routine table: its size and the words a host calls.
#define VW_RTN_WORDS 32
#define VW_RTN_GETINFO 5
#define VW_RTN_GETDATA 6     // engine and source only
#define VW_RTN_SETDATA 7     // engine and source only
#define VW_RTN_LOCALUP 8
#define VW_RTN_LOCALDOWN 9
#define VW_RTN_ALLOC 10
#define VW_RTN_FREE 11
#define VW_RTN_SETUSER 12
#define VW_RTN_OPEN 22
#define VW_RTN_EXECUTE 23    // writer only
#define VW_RTN_SECTION 24    // engine and source only, as are read, tell and seek
#define VW_RTN_READ 25
#define VW_RTN_TELL 26
#define VW_RTN_SEEK 27
#define VW_RTN_CLOSE 28
#define VW_RTN_DOSPECIAL 30  // engine only

typedef void **(*VWGETRTNSPROC)(void **table, uint32_t hostVersion);
// Writes the answer for an information id into buffer; 1, or 0 for an id
// without one.
typedef int16_t (*VWGETINFOPROC)(void *buffer, uint16_t id);
typedef void *(*VWALLOCPROC)(void);
typedef void *(*VWFREEPROC)(void *instance);
// The first user word is the host's XO tree (XOCreateTree); the second is
// kept and not read.
typedef void (*VWSETUSERPROC)(void *xo, void *user2, void *instance);
