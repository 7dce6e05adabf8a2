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
PLAT_API uint32_t XOAddCData(void *xo, const XOSIZEDSTRINGtag *text);
PLAT_API uint32_t XOAddComment(void *xo, const XOSIZEDSTRINGtag *text);
PLAT_API uint32_t XOQueryBreak(void *xo, uint16_t *breakFlag);
