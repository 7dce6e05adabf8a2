// The XML writer component (libex_xw): what a host needs besides the frame.
#pragma once
#include <stdint.h>

#include "platform/io.h"

// Options the writer reads (DAGetOption).
#define XW_OPTION_WIDE_NAMES 32u    // u16: names in the path block are 16-bit
#define XW_OPTION_CALLBACK_MASK 54u // u32: bit 1 ask before creating, bit 2 report created files
#define XW_OPTION_SUBSTREAMS 78u    // 16-bit text: "uri,local name,uri,local name..."
#define XW_OPTION_SCHEMA_MODE 91u   // u32: 10 DOCTYPE, 11 xsi:schemaLocation, 12 neither (default)
#define XW_OPTION_SCHEMA_LOCATION 92u // 16-bit text, NUL-terminated

#define XW_SCHEMA_DOCTYPE 10u
#define XW_SCHEMA_LOCATION 11u
#define XW_SCHEMA_NONE 12u

#define XW_CALLBACK_ASK 1u
#define XW_CALLBACK_REPORT 2u

// Host callbacks (EXDoCallback ids) with an XWCREATEFILE record.
#define XW_CALLBACK_CREATE 257u   // before a file is created; the host may change the record's file spec or fill the path
#define XW_CALLBACK_CREATED 258u  // after; the path block holds the file's path or system id

#define XW_FILE_MAIN 516u
#define XW_FILE_SUBSTREAM 514u
#define XW_FORMAT 2004u

// Statuses.
#define XW_ERR_NOVALUE 15u        // text, CDATA, comment or PI without a value; also a name too long for its buffer
#define XW_ERR_NODETYPE 18u
#define XW_ERR_TOO_DEEP 19u       // an element nested deeper than a file may be (MAX_ELEMENT_DEPTH)
#define XW_ERR_NOTREE 258u
#define XW_ERR_NOFILESPEC 326u

#define XW_PATH_BYTES 2048u

// The file spec a host gives to VwComponentOpen.
typedef struct XWFILESPECtag {
  uint32_t specType;  // an IOSPEC_* kind
  const void *spec;
} XWFILESPEC;

// Path block: size 2056 (8-bit path) or 4104 (16-bit little-endian path).
typedef struct XWPATHBLOCKtag {
  uint32_t size;
  uint8_t path[2 * XW_PATH_BYTES];
  uint32_t zero;
} XWPATHBLOCK;

typedef struct XWCREATEFILEtag {
  HIOFILE parent;       // null for the main file, the main file for a substream
  uint32_t format;      // 0 main file, 2004 substream
  uint32_t fileKind;    // XW_FILE_MAIN or XW_FILE_SUBSTREAM
  uint32_t openArg;     // main: low 16 bits of VwComponentOpen's fifth argument; substream: 2004
  uint32_t reserved;    // 0
  uint32_t specType;
  const void *spec;
  XWPATHBLOCK *path;
} XWCREATEFILE;

// Component entries as the routine table hands them out.
typedef uint32_t (*XWOPENPROC)(void *document, void *xo, uint32_t a, const XWFILESPEC *fileSpec, uint32_t c,
                               void *instance);
typedef uint32_t (*XWEXECUTEPROC)(void *xo, uint32_t y, void *instance);
typedef uint32_t (*XWCLOSEPROC)(uint32_t x, uint32_t y, void *instance);
