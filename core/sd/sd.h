// Schema-definition registry (libkv_sd).
//
// The registry binds XML namespaces to small namespace ids (0 to 254) per
// handle and answers element and attribute ids, names and attribute value
// conversions through the schema modules it finds at start.
#pragma once
#include "core/sd/sdmodule.h"
#include "util/Export.h"

typedef struct SDINSTANCEtag SDINSTANCE;

// Start and stop are counted; the first start finds and loads the modules,
// the last stop unloads them.  Handles of an earlier start answer 21.
QUOR_API uint32_t SDInit(void);
QUOR_API uint32_t SDDeInit(void);

QUOR_API uint32_t SDCreate(SDINSTANCE **handle);
QUOR_API uint32_t SDDestroy(SDINSTANCE *handle);

// id may be null.
QUOR_API uint32_t SDGetNamespaceId(SDINSTANCE *handle, const wchar16 *uri, uint8_t *id);
// *size: capacity in units on entry (NUL included), the URI length on return.
QUOR_API uint32_t SDGetNamespaceUri(SDINSTANCE *handle, uint32_t namespaceId, wchar16 *buffer, uint32_t *size);
QUOR_API SDMODULEINFO *SDGetModuleInfo(SDINSTANCE *handle, uint32_t namespaceId);
QUOR_API uint32_t SDAssignNamespaceId(SDINSTANCE *handle, SDMODULEINFO *record, uint8_t *id);
QUOR_API SDMODULEINFO *SDGetModuleForNamespace(const wchar16 *uri);

// namespaceId may be null.
QUOR_API uint32_t SDGetNameFromId(SDINSTANCE *handle, uint32_t id, uint8_t *namespaceId, const SDSIZEDNAME **name);
QUOR_API uint32_t SDGetElementIdFromName(SDINSTANCE *handle, uint32_t namespaceId, const wchar16 *name,
                                         uint32_t *id);
QUOR_API uint32_t SDGetAttributeIdFromName(SDINSTANCE *handle, uint32_t namespaceId, uint32_t elementId,
                                           const wchar16 *name, uint32_t *id);
QUOR_API uint32_t SDAttributeFromString(SDINSTANCE *handle, uint32_t namespaceId, uint32_t attributeId,
                                        const wchar16 *text, void *out);
QUOR_API uint32_t SDAttributeToString(SDINSTANCE *handle, uint32_t namespaceId, uint32_t attributeId,
                                      const void *value, XOSIZEDSTRINGtag *out);
