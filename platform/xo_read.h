// XML object tree (XO): the reading side an export component walks.  Every
// tree has one cursor; the calls move it and answer 0, 25 when there is no
// such node (no first child, no next sibling, no parent), or another status.
//
// Names and attribute texts come from the schema-definition registry, which
// the tree loads on first use from the executables' directory
// (UTGetExePath) and keeps for its lifetime.  The built-in kinds are
// formatted here:
//   boolean      "true" / "false"
//   float/double shortest decimal text that reads back to the same value
//   int          decimal; nonNegativeInteger, positiveInteger: decimal (64-bit)
//   string-like  the stored units
//   ID, IDREF    "id" and the decimal number (an IDREF is resolved to the
//                element carrying that ID; an unresolved one keeps its number)
// Structured values (type 77) and enumerations (78) go through
// SDAttributeToString.
#pragma once
#include "platform/xo.h"

// Locks the subtree below the given element for reading; the stand-in only
// checks that a document exists (18 otherwise).
PLAT_API uint32_t XOLockSubTree(void *xo, uint32_t elementId);

// Cursor moves; out (may be null) receives the node's id.  value (may be
// null) receives the character data of a text, CDATA or comment node (its
// units, which stay valid and unchanged as long as the tree) and {0, null}
// for every other node.
PLAT_API uint32_t XOGetDocument(void *xo, XONODEID_tag *out);
PLAT_API uint32_t XOGetFirstChild(void *xo, XONODEID_tag *out, XOSIZEDSTRINGtag *value);
PLAT_API uint32_t XOGetNextSibling(void *xo, XONODEID_tag *out, XOSIZEDSTRINGtag *value);
PLAT_API uint32_t XOGetParent(void *xo, XONODEID_tag *out);
PLAT_API uint32_t XOGetNodeById(void *xo, const XONODEID_tag *node, XOSIZEDSTRINGtag *value);
PLAT_API uint32_t XOGetCurrentNodeId(void *xo, XONODEID_tag *out);

// Facts of any node, cursor unchanged.
PLAT_API uint32_t XOGetTypeFromId(void *xo, const XONODEID_tag *node, uint8_t *type);
// Element id of an element node (18 for other nodes).
PLAT_API uint32_t XOGetElementIdFromId(void *xo, const XONODEID_tag *node, uint32_t *elementId);
// Local name of an element through the registry (text owned by the registry);
// {0, empty text} for other nodes.
PLAT_API uint32_t XOGetNameFromId(void *xo, const XONODEID_tag *node, XOSIZEDSTRINGtag *name);

// Attributes of the element under the cursor in the order they were added.
// *position starts at 0 and is advanced by each call; 25 after the last.
// name and value point into storage of the tree that the next call may
// reuse; the value's text is followed by a 0 unit.
PLAT_API uint32_t XOGetNextAttrAsString(void *xo, uint32_t *position, XOSIZEDSTRINGtag *name,
                                        XOSIZEDSTRINGtag *value);

// All attributes of the element under the cursor at once, each as
// XOGetNextAttrAsString gives it: up to cap of them into out, *count the
// number given.  46 when the element has more than cap attributes (*count
// then says how many it has; nothing is given).  The texts stay valid until
// the next call of the reading side.
typedef struct XOATTRTEXTtag {
  XOSIZEDSTRINGtag name;
  XOSIZEDSTRINGtag value;
} XOATTRTEXTtag;
PLAT_API uint32_t XOGetAttrsAsStrings(void *xo, XOATTRTEXTtag *out, uint32_t cap, uint32_t *count);

// How many attributes the two calls above have passed over because their
// value has no text form (no converter for its type, or one that refuses
// the value): they are left out of what a writer writes.
PLAT_API uint32_t XOGetAttributesWithoutText(void *xo);

// The registry handle (an SDINSTANCE *) bound to the tree.  2 when the
// registry library cannot be loaded, else the registry's own start status.
PLAT_API uint32_t XOGetSchemaDef(void *xo, void **handle);

// Test hook: gives a node another type byte, so that a consumer can be shown
// node kinds the producer calls never make.  A retyped node has no value.
PLAT_API uint32_t XOSetNodeType(void *xo, const XONODEID_tag *node, uint8_t type);

// Cursor moves for a writer that wants everything about the node it reaches
// in one call, character data in the tree's own form, without widening it
// to 16-bit units: the answers are those of XOGetFirstChild,
// XOGetNextSibling and XOGetNodeById.
//   form 16: data holds `length` 16-bit units;
//   form 8:  data holds `length` bytes, each unit as the UTF-8 bytes of its
//            own value (one to three bytes; a surrogate unit, paired or not,
//            as three bytes of its own).
// data is null for a node without character data; it stays valid as long as
// the tree.
typedef struct XONODESTEPtag {
  XONODEID_tag id;
  uint8_t type;         // the node's type byte
  uint8_t form;         // 8 or 16; 0 without character data
  uint16_t flags;       // XO_STEP_* below
  uint32_t elementId;   // elements; else 0
  uint32_t length;
  const void *data;
} XONODESTEPtag;

// An element started as a fragment root.
#define XO_STEP_FRAGMENT 1u
// While a consumer streams (XOStartConsumer): the fragment, or one started
// inside it, has not ended as far as published.
#define XO_STEP_PENDING 2u

PLAT_API uint32_t XOStepFirstChild(void *xo, XONODESTEPtag *out);
PLAT_API uint32_t XOStepNextSibling(void *xo, XONODESTEPtag *out);
PLAT_API uint32_t XOStepToNode(void *xo, const XONODEID_tag *node, XONODESTEPtag *out);
// For a writer on its way back up: the next sibling (*climbed 0, out
// describes it), or where there is none the parent (*climbed 1, the cursor
// moves there, out is left as it is): XOStepNextSibling and XOGetParent in
// one call.  A failing sibling step answers its status with *climbed 0; a
// failing parent step (25 at the document) with *climbed 1.
PLAT_API uint32_t XOStepOnward(void *xo, XONODESTEPtag *out, uint32_t *climbed);

// A writer's walk in document order, one call a node: from the node under
// the cursor into its first child (when `descend` is not 0 and there is
// one), else on to its next sibling or, where there is none, up to the
// parent and on to the parent's next sibling, and so on.  The walk climbs at
// most `levels` times, and seeks a node's siblings only while a level is
// left, so that the walk of a subtree ends at its root: with `levels` 0 it
// only descends.  The steps are those of XOStepFirstChild, XOStepNextSibling
// and XOGetParent, in one call.  Answers 0 with the node reached in
// `node`; 25 with `failed` 0 when the walk has climbed `levels` times (the
// cursor is on the node it climbed to last); any other status (25 from a
// parent step included) with `failed` naming the step that answered it.
typedef struct XOORDERSTEPtag {
  XONODESTEPtag node;  // status 0: the node reached; else unchanged
  uint32_t into;       // 1: the node reached is the first child of the one the walk stood on
  uint32_t climbed;    // parent steps made (before a node was reached, the end, or a failure)
  uint32_t failed;     // 1 first child, 2 next sibling, 3 parent; 0: no step failed
} XOORDERSTEPtag;
PLAT_API uint32_t XOStepInOrder(void *xo, uint32_t descend, uint32_t levels, XOORDERSTEPtag *out);

// All attributes of the element under the cursor, as XOGetAttrsAsStrings
// gives them (those without a text form left out), with no limit on their
// number, and an ID or IDREF value as its number: its text is "id" and the
// number in decimal.  *attrs points into storage of the tree that stays
// valid until the next call of the reading side.
typedef struct XOATTRVALUEtag {
  XOSIZEDSTRINGtag name;
  uint32_t attributeId;
  uint32_t kind;          // XO_ATTR_ID or XO_ATTR_IDREF: see number; XO_ATTR_VALUE: see text
  uint32_t number;
  XOSIZEDSTRINGtag text;  // XO_ATTR_VALUE: the value's text, followed by a 0 unit
} XOATTRVALUEtag;
PLAT_API uint32_t XOGetAttrValues(void *xo, const XOATTRVALUEtag **attrs, uint32_t *count);

// Whether a fragment root's subtree is complete: it and every fragment
// started inside it have ended (while a consumer streams: as far as
// published, without waiting).  25 when the node is no fragment root.
PLAT_API uint32_t XOIsSubtreeComplete(void *xo, const XONODEID_tag *root, uint32_t *complete);

// A consumer that writes two places of a document in turn (the writer: the
// content, and a fragment that was still open when the content passed it)
// keeps a cursor for each: every cursor call moves the one selected, 0 at
// first, or 1.
PLAT_API uint32_t XOSelectCursor(void *xo, uint32_t cursor);
