// XML object tree (XO): producer calls.  Every call takes the XO handle first
// and returns 0 on success or a non-zero status.
#pragma once
#include "platform/plat.h"

typedef struct XONODEID_tag {
  uint32_t w1;
  uint32_t w2;
} XONODEID_tag;

// Length in 16-bit units (a capacity on entry where it is an output buffer).
typedef struct XOSIZEDSTRINGtag {
  uint32_t length;
  uint16_t *text;
} XOSIZEDSTRINGtag;

PLAT_API uint32_t XOStartDocument(void *xo, uint32_t kind);
PLAT_API uint32_t XOEndDocument(void *xo);
PLAT_API uint32_t XOStartElement(void *xo, uint32_t elementId, XONODEID_tag *out);
PLAT_API uint32_t XOStartFragment(void *xo, uint32_t elementId, XONODEID_tag *out, uint32_t *fragmentId);
PLAT_API uint32_t XOEndElement(void *xo);
PLAT_API uint32_t XOEndFragment(void *xo, uint32_t fragmentId);
PLAT_API uint32_t XOSetActiveFragment(void *xo, uint32_t fragmentId);
// The bytes are copied before the call returns.  size is in bytes, except for
// string attributes, where it is the length in 16-bit units.
PLAT_API uint32_t XOAddAttributeAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                          const void *data, uint32_t size);
PLAT_API uint32_t XOAddIdAttrAsValueAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                              uint32_t id);
PLAT_API uint32_t XOAddIdRefAttrAsValueAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                                 uint32_t targetId);
PLAT_API uint32_t XOCharacters(void *xo, const XOSIZEDSTRINGtag *text);
// XOCharacters for text of ASCII characters only (every byte below 0x80),
// given as its bytes, one a character: the same text, without the 16-bit
// form the producer would have to make and the tree would narrow again.
PLAT_API uint32_t XOAsciiCharacters(void *xo, const uint8_t *text, uint32_t length);
PLAT_API uint32_t XOAddCData(void *xo, const XOSIZEDSTRINGtag *text);
PLAT_API uint32_t XOAddComment(void *xo, const XOSIZEDSTRINGtag *text);
PLAT_API uint32_t XOQueryBreak(void *xo, uint16_t *breakFlag);

// ---------------------------------------------------------------------------
// Life of a tree.  The host owns the XO tree; the stand-in host, the tests and
// the components' tests create one here and pass it as the handle.
PLAT_API void *XOCreateTree(void);
PLAT_API void XODestroyTree(void *xo);

// Break query scripting: the query numbered `first` (1 is the next query)
// answers a non-zero flag, then every `period`-th query after it (period 0:
// only that once).  first 0 turns breaks off, which is the initial state.
PLAT_API void XOSetBreakSchedule(void *xo, uint32_t first, uint32_t period);
// Number of XOQueryBreak calls so far.
PLAT_API uint32_t XOGetQueryCount(void *xo);

// Call trace for tests: on (non-zero) starts recording the producer calls
// afresh, one line each, e.g.
//   StartDocument 8
//   SetActiveFragment 0
//   StartElement 0x01010001
//   StartFragment 0x01010002 -> 1
//   AddAttribute 0x40010001
//   AddId 0x4A010000 3
//   AddIdRef 0x4B010002 9
//   Characters "x"          (CData, Comment alike)
//   QueryBreak              ("QueryBreak -> break" when it asks for one)
//   EndElement
//   EndFragment 1
//   EndDocument
// A failed call ends its line with " = <status>".  0 stops and forgets.
PLAT_API void XOSetCallTrace(void *xo, uint32_t on);
// The trace so far, in the manner of XODumpTree.
PLAT_API uint32_t XOGetCallTrace(void *xo, char *buf, uint32_t cap, uint32_t *needed);

// ---------------------------------------------------------------------------
// Consumer-side walk.  A node is named by the XONODEID_tag the producer got
// (or one of these calls returns); walking answers 25 when there is no such
// node.  Fragment roots appear among their parents' children where they were
// started, so the walk sees one tree.

// Node types, the same numbers the writer dispatches on.
#define XO_NODE_ELEMENT 1
#define XO_NODE_TEXT 3
#define XO_NODE_CDATA 4
#define XO_NODE_COMMENT 8
#define XO_NODE_DOCUMENT 9

// Attribute kinds.
#define XO_ATTR_VALUE 1  // packed bytes (a string's units for type code 50)
#define XO_ATTR_ID 2     // numeric ID
#define XO_ATTR_IDREF 3  // numeric IDREF, resolved when read

typedef struct XONODEINFOtag {
  uint32_t type;           // XO_NODE_*
  uint32_t elementId;      // elements only
  uint32_t fragmentId;     // an element that was started as a fragment root; else 0xFFFFFFFF
  uint32_t attributeCount; // elements only
  const uint16_t *text;    // character data: its units (never null); else null
  uint32_t length;         // character data: length in units
} XONODEINFOtag;

typedef struct XOATTRINFOtag {
  uint32_t attributeId;
  uint32_t kind;           // XO_ATTR_*
  const void *data;        // XO_ATTR_VALUE: the stored bytes; else null
  uint32_t size;           // XO_ATTR_VALUE: byte count
  uint32_t number;         // XO_ATTR_ID / XO_ATTR_IDREF: the numeric id
} XOATTRINFOtag;

PLAT_API uint32_t XOWalkDocument(void *xo, XONODEID_tag *out);
PLAT_API uint32_t XOWalkFirstChild(void *xo, const XONODEID_tag *node, XONODEID_tag *out);
PLAT_API uint32_t XOWalkNextSibling(void *xo, const XONODEID_tag *node, XONODEID_tag *out);
PLAT_API uint32_t XOWalkParent(void *xo, const XONODEID_tag *node, XONODEID_tag *out);
PLAT_API uint32_t XOWalkNodeInfo(void *xo, const XONODEID_tag *node, XONODEINFOtag *out);
// The attribute at position index (call order) of an element.
PLAT_API uint32_t XOWalkAttribute(void *xo, const XONODEID_tag *node, uint32_t index, XOATTRINFOtag *out);
// The element whose ID is the given number (25 when none carries it, yet).
PLAT_API uint32_t XOResolveId(void *xo, uint32_t id, XONODEID_tag *out);

// The whole tree as indented text, one node or attribute a line, e.g.
//   document
//     comment "made here"
//     element 0x01010001
//       attr 0x32010011 string "a\u00e9"
//       attr 0x4A010000 id 3
//       attr 0x4B010002 idref 9 -> unresolved
//       attr 0x2A010000 bytes 01 00
//       element 0x01010002 fragment 1
//         text "x"
//         cdata ""
// An IDREF shows "-> 0x<element id>" when it resolves.  Text outside
// printable ASCII, a quote and a backslash are escaped as \uXXXX.
// The text and its NUL go to buf; *needed gets the size with the NUL; 46
// when cap is smaller (buf may then be null).
PLAT_API uint32_t XODumpTree(void *xo, char *buf, uint32_t cap, uint32_t *needed);

// ---------------------------------------------------------------------------
// Producer calls of a reader of XML text, where IDs and IDREFs come as names.
// A name of the form "id" and a decimal number below 2^31 (no leading zero)
// is that number, so text the tree's reading side wrote reads back to the
// same numbers; every other name gets a number of its own from 2^31 up, the
// same number for the same name within one tree.
PLAT_API uint32_t XOAddIdAttrAsNameAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                             const XOSIZEDSTRINGtag *name);
PLAT_API uint32_t XOAddIdRefAttrAsNameAtElement(void *xo, const XONODEID_tag *element, uint32_t attributeId,
                                                const XOSIZEDSTRINGtag *name);
// The document's DOCTYPE: name, public id, system id (empty when absent) and
// "TRUE" or "FALSE" for an internal subset.  Kept with the tree, not written.
PLAT_API uint32_t XOAddDTD(void *xo, const XOSIZEDSTRINGtag *name, const XOSIZEDSTRINGtag *publicId,
                           const XOSIZEDSTRINGtag *systemId, const XOSIZEDSTRINGtag *internalSubset);

// ---------------------------------------------------------------------------
// Writing a document while it is made.  A host starts the consumer (the
// writer's execute, say) on a thread of the tree's own before the producer
// starts the document, publishes the producer's work after each of its
// reads, and finishes the consumer at the end:
//
//   XOStartConsumer(xo, run, user);   // run(user) on a thread of its own
//   while (st == 0 && XOGetDocumentState(xo) != 2) {
//     st = read(...);                 // the producer: the engine, the XML source
//     if (st == 0) st = XOPublish(xo);
//   }
//   st = XOFinishConsumer(xo, st);    // the consumer's status, or st
//
// While a consumer runs, the consumer calls (platform/xo_read.h) answer
// from what has been published only; where what they are asked for is not
// decided yet (the next sibling of a node whose parent is still open, the
// first child of an element still empty) they wait for the next publish.
// What the consumer has gone past is let go, so that the tree holds little
// more than what lies between the two.  XOQueryBreak asks the producer to
// end its read once a batch worth handing over is ready.  Attributes can
// no longer be added to an element once it is published (18).  A tree that
// streams cannot be copied, dumped or walked with the XOWalk calls.
typedef uint32_t (*XOCONSUMERPROC)(void *user);
// 18 when the document has started already, or a consumer was started.
PLAT_API uint32_t XOStartConsumer(void *xo, XOCONSUMERPROC run, void *user);
// Makes the producer's work so far visible to the consumer, and holds the
// producer back while the consumer is busy and far behind.  Answers 0, or
// once the consumer has ended, its status (18 when it ended with 0 before
// the document did): nothing reads the tree any more.
PLAT_API uint32_t XOPublish(void *xo);
// The producer's end: with status 0 the rest is published, with any other
// status the consumer's waits end with that status.  Waits for the
// consumer; answers its status, or producerStatus when that is not 0.
// Where the consumer ended by an exception (a bail-out, UTBailOut), the
// exception goes on from here, on the host's thread (status 0 only).
// Host callbacks the consumer makes (the writer's EXDoCallback) come on
// the consumer's thread.
PLAT_API uint32_t XOFinishConsumer(void *xo, uint32_t producerStatus);
// 1 while a consumer reads the tree this way, else 0.
PLAT_API uint32_t XOIsStreaming(void *xo);
// Test hook: returns once the consumer waits for a publish (it has done all
// it can with what it was shown) or has ended; 18 without a consumer.  A
// producer that calls it after each publish runs the two in lockstep.
PLAT_API uint32_t XOWaitForConsumer(void *xo);
// The bytes of storage the tree holds now, and all it has taken so far
// (what streaming lets go of, for tests and benchmarks).  Producer side.
PLAT_API uint32_t XOGetTreeBytes(void *xo, uint64_t *held, uint64_t *taken);

// Host side: a copy of the whole tree in its present state (producer state,
// open elements and fragments included), so that a host can go back to a
// saved position and have a reader continue from there.  Null when out of
// memory.  Free it with XODestroyTree.
PLAT_API void *XOCopyTree(void *xo);
// 0 before XOStartDocument, 1 while the document is open, 2 after XOEndDocument.
PLAT_API uint32_t XOGetDocumentState(void *xo);
