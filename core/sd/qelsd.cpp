// Registry interface: start and stop, module discovery, handles, lookups and
// the dispatch of attribute conversions.
#include "core/sd/sd.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "core/sd/sdbuiltin.h"
#include "platform/ut.h"

struct SDINSTANCEtag {
  SDMODULEINFO *slots[SDNS_MAX_IDS];
  uint16_t idsInUse;
  SDINSTANCE *self;
  uint32_t generation;  // the start the handle belongs to
};

namespace {

const wchar16 XNAMESPACE_RESERVED[] = {'R', 'E', 'S', 'E', 'R', 'V', 'E', 'D', '*', 'R', 'E', 'S',
                                       'E', 'R', 'V', 'E', 'D', '*', 'R', 'E', 'S', 'E', 'R', 'V',
                                       'E', 'D', '*', 'R', 'E', 'S', 'E', 'R', 'V', 'E', 'D', 0};

struct QuorlandocUri {
  wchar16 text[SD_QUORLANDOC4_URI_LENGTH + 1];
  QuorlandocUri() {
    static_assert(sizeof(SD_QUORLANDOC4_URI) == SD_QUORLANDOC4_URI_LENGTH + 1, "URI length");
    for (uint32_t i = 0; i <= SD_QUORLANDOC4_URI_LENGTH; ++i) text[i] = (unsigned char)SD_QUORLANDOC4_URI[i];
  }
};
const QuorlandocUri XNAMESPACE_QUORLANDOC4;

// Every new handle binds these first, so the vocabulary always has id 1.
const wchar16 *const g_staticNamespaces[] = {XNAMESPACE_RESERVED, XNAMESPACE_QUORLANDOC4.text};

const uint32_t kModuleNameMax = 255;
const uint32_t kMaxModules = 0xFFFF;

// Process state, changed only inside the critical section.
uint32_t g_startCount = 0;
uint32_t g_generation = 0;  // bumped at every first start
char g_exePath[PATH_MAX];   // the scanned directory, with its trailing '/'
char g_moduleSpec[40];
SDMODULEINFO *g_modules = nullptr;
uint32_t g_moduleCount = 0;
uint32_t g_moduleCapacity = 0;

// The start count and the generation change inside the critical section at
// every start and stop, and are read inside it too: a host may start the
// registry for one conversion while another one looks names up.
bool handleValid(const SDINSTANCE *h) {
  if (h == nullptr || h->self != h) return false;
  UTEnterCritical();
  bool started = g_startCount != 0 && h->generation == g_generation;
  UTLeaveCritical();
  return started;
}

SDMODULEINFO *moduleOf(const SDINSTANCE *h, uint32_t namespaceId) {
  if (namespaceId >= h->idsInUse) return nullptr;
  return h->slots[namespaceId];
}

// The pattern holds one '*' that must cover at least one character.
bool myMatch(const char *name, const char *pattern) {
  const char *star = strchr(pattern, '*');
  if (star == nullptr) return false;
  const char *suffix = star + 1;
  if (strchr(suffix, '*') != nullptr) return false;
  size_t prefixLen = (size_t)(star - pattern);
  size_t suffixLen = strlen(suffix);
  size_t nameLen = strlen(name);
  if (nameLen < prefixLen + suffixLen + 1) return false;
  return strncmp(name, pattern, prefixLen) == 0 && strcmp(name + nameLen - suffixLen, suffix) == 0;
}

void SDInitNP() {
  // The modules are loaded from the very directory that is scanned: the
  // executable's path cut after its last '/'.
  g_exePath[0] = 0;
  const char *exe = UTGetExePath();
  const char *slash = exe != nullptr ? strrchr(exe, '/') : nullptr;
  if (slash == nullptr) return;
  size_t n = (size_t)(slash - exe) + 1;
  if (n >= sizeof g_exePath) return;
  memcpy(g_exePath, exe, n);
  g_exePath[n] = 0;
}

uint32_t SDLoadModuleNP(const char *fileName, void **library, SDMODULEENTRYPROC *entry) {
  *library = nullptr;
  *entry = nullptr;
  char path[PATH_MAX];
  size_t dirLen = strlen(g_exePath);
  size_t nameLen = strlen(fileName);
  if (dirLen + nameLen >= sizeof path) return SDERR_MODULEFILE;
  memcpy(path, g_exePath, dirLen);
  memcpy(path + dirLen, fileName, nameLen + 1);
  void *lib = UTLoadLibrary(path, 0);
  if (lib == nullptr) return SDERR_MODULEFILE;
  void *fn = UTGetEntryFunctionPointer(lib, SD_MODULE_ENTRY_NAME);
  if (fn == nullptr) {
    UTUnloadLibrary(lib);
    return SDERR_MODULEFILE;
  }
  *library = lib;
  *entry = reinterpret_cast<SDMODULEENTRYPROC>(fn);
  return SDERR_OK;
}

void SDUnloadModuleNP(void **library) {
  UTUnloadLibrary(*library);
  *library = nullptr;
}

void freeModuleList() {
  for (uint32_t i = 0; i < g_moduleCount; ++i) SDUnloadModuleNP(&g_modules[i].library);
  free(g_modules);
  g_modules = nullptr;
  g_moduleCount = 0;
  g_moduleCapacity = 0;
}

int compareNames(const void *a, const void *b) {
  return strcmp(*static_cast<char *const *>(a), *static_cast<char *const *>(b));
}

// The names of the module directory that match the pattern, sorted so that
// the module list (and the first module serving a URI) does not depend on
// the order in which the file system lists the directory.
uint32_t matchingNames(char ***namesOut, uint32_t *countOut) {
  *namesOut = nullptr;
  *countOut = 0;
  if (g_exePath[0] == 0) return SDERR_NOTFOUND;
  if (UTGetString(UT_STRING_SD_MODULE_PATTERN, g_moduleSpec, sizeof g_moduleSpec) != 0) return SDERR_NOTFOUND;
  DIR *dir = opendir(g_exePath);
  if (dir == nullptr) return SDERR_NOTFOUND;
  char **names = nullptr;
  uint32_t count = 0, capacity = 0;
  uint32_t rc = SDERR_OK;
  while (struct dirent *e = readdir(dir)) {
    if (strlen(e->d_name) > kModuleNameMax || !myMatch(e->d_name, g_moduleSpec)) continue;
    if (count == kMaxModules) break;
    if (count == capacity) {
      uint32_t grown = capacity == 0 ? 16 : capacity * 2;
      char **more = static_cast<char **>(realloc(names, grown * sizeof *names));
      if (more == nullptr) {
        rc = SDERR_NOMEMORY;
        break;
      }
      names = more;
      capacity = grown;
    }
    names[count] = strdup(e->d_name);
    if (names[count] == nullptr) {
      rc = SDERR_NOMEMORY;
      break;
    }
    ++count;
  }
  closedir(dir);
  if (count > 1) qsort(names, count, sizeof *names, compareNames);
  *namesOut = names;
  *countOut = count;
  return rc;
}

// Asks one module file for its record and keeps it when it is complete.  A
// module that does not load, fails its entry or leaves its record incomplete
// is skipped, so the other modules serve whatever order the directory has.
uint32_t addModule(const char *fileName) {
  void *library;
  SDMODULEENTRYPROC entry;
  if (SDLoadModuleNP(fileName, &library, &entry) != SDERR_OK) return SDERR_OK;
  if (g_moduleCount == g_moduleCapacity) {
    uint32_t grown = g_moduleCapacity == 0 ? 16 : g_moduleCapacity * 2;
    SDMODULEINFO *more = static_cast<SDMODULEINFO *>(realloc(g_modules, grown * sizeof *more));
    if (more == nullptr) {
      SDUnloadModuleNP(&library);
      return SDERR_NOMEMORY;
    }
    g_modules = more;
    g_moduleCapacity = grown;
  }
  SDMODULEINFO *rec = &g_modules[g_moduleCount];
  memset(rec, 0, sizeof *rec);
  uint32_t rc = entry(rec);
  rec->library = library;
  rec->uri[SD_URI_CAPACITY - 1] = 0;  // a module that forgot the NUL cannot make us read past the record
  rec->uriLength = (uint16_t)UTwstrlen(rec->uri);
  bool complete = rec->uriLength != 0 && rec->GetNameFromId && rec->GetElementIdFromName &&
                  rec->GetAttributeIdFromName && rec->StructAttributeFromString &&
                  rec->EnumAttributeFromString && rec->StructAttributeToString && rec->EnumAttributeToString;
  if (rc == SDERR_OK && complete) {
    ++g_moduleCount;
  } else {
    SDUnloadModuleNP(&rec->library);
  }
  return SDERR_OK;
}

uint32_t SDBuildModuleList() {
  freeModuleList();
  char **names;
  uint32_t count;
  uint32_t rc = matchingNames(&names, &count);
  if (rc == SDERR_NOTFOUND) rc = SDERR_OK;  // no module directory: an empty list
  for (uint32_t i = 0; i < count; ++i) {
    if (rc == SDERR_OK) rc = addModule(names[i]);
    free(names[i]);
  }
  free(names);
  if (rc != SDERR_OK) freeModuleList();
  return rc;
}

uint32_t bindNext(SDINSTANCE *h, SDMODULEINFO *record, uint8_t *id) {
  if (h->idsInUse >= SDNS_MAX_IDS) return SDERR_NAMESPACESFULL;
  h->slots[h->idsInUse] = record;
  if (id != nullptr) *id = (uint8_t)h->idsInUse;
  ++h->idsInUse;
  return SDERR_OK;
}

uint32_t withNamespace(uint32_t id, uint32_t namespaceId) { return (id & 0xFF00FFFFu) | ((namespaceId & 0xFFu) << 16); }

}  // namespace

QUOR_API uint32_t SDInit(void) {
  UTEnterCritical();
  uint32_t rc = SDERR_OK;
  if (g_startCount == 0) {
    SDInitNP();
    rc = SDBuildModuleList();
    if (rc == SDERR_OK) {
      ++g_generation;
      g_startCount = 1;
    }
  } else if (g_startCount == UINT32_MAX) {
    rc = SDERR_NOMEMORY;
  } else {
    ++g_startCount;
  }
  UTLeaveCritical();
  return rc;
}

QUOR_API uint32_t SDDeInit(void) {
  UTEnterCritical();
  if (g_startCount != 0 && --g_startCount == 0) freeModuleList();
  UTLeaveCritical();
  return SDERR_OK;
}

QUOR_API SDMODULEINFO *SDGetModuleForNamespace(const wchar16 *uri) {
  if (uri == nullptr) return nullptr;
  SDMODULEINFO *found = nullptr;
  UTEnterCritical();
  for (uint32_t i = 0; i < g_moduleCount && found == nullptr; ++i) {
    if (UTwstrcmp(g_modules[i].uri, uri) == 0) found = &g_modules[i];
  }
  UTLeaveCritical();
  return found;
}

QUOR_API uint32_t SDCreate(SDINSTANCE **handle) {
  if (handle == nullptr) return SDERR_NOMODULE;
  *handle = nullptr;
  UTEnterCritical();
  uint32_t rc = SDERR_OK;
  SDINSTANCE *h = nullptr;
  if (g_startCount == 0) {
    rc = SDERR_NOTSTARTED;
  } else if ((h = static_cast<SDINSTANCE *>(calloc(1, sizeof(SDINSTANCE)))) == nullptr) {
    rc = SDERR_NOMEMORY;
  } else {
    h->self = h;
    h->generation = g_generation;
    for (const wchar16 *uri : g_staticNamespaces) bindNext(h, SDGetModuleForNamespace(uri), nullptr);
    *handle = h;
  }
  UTLeaveCritical();
  return rc;
}

QUOR_API uint32_t SDDestroy(SDINSTANCE *handle) {
  if (handle == nullptr) return SDERR_OK;
  // Outlives a stop: the handle is only freed, its records are not touched.
  if (handle->self != handle) return SDERR_NOMODULE;
  SDINSTANCE *block = handle->self;
  memset(block, 0, sizeof *block);
  free(block);
  return SDERR_OK;
}

QUOR_API uint32_t SDGetNamespaceId(SDINSTANCE *handle, const wchar16 *uri, uint8_t *id) {
  if (!handleValid(handle)) return handle == nullptr ? SDERR_NOMODULE : SDERR_NOTSTARTED;
  if (uri == nullptr) return SDERR_NOMODULE;
  for (uint32_t i = 0; i < handle->idsInUse; ++i) {
    SDMODULEINFO *rec = handle->slots[i];
    if (rec != nullptr && UTwstrcmp(rec->uri, uri) == 0) {
      if (id != nullptr) *id = (uint8_t)i;
      return SDERR_OK;
    }
  }
  SDMODULEINFO *rec = SDGetModuleForNamespace(uri);
  if (rec == nullptr) return SDERR_NOTFOUND;
  return bindNext(handle, rec, id);
}

QUOR_API uint32_t SDAssignNamespaceId(SDINSTANCE *handle, SDMODULEINFO *record, uint8_t *id) {
  if (!handleValid(handle)) return handle == nullptr ? SDERR_NOMODULE : SDERR_NOTSTARTED;
  return bindNext(handle, record, id);
}

QUOR_API uint32_t SDGetNamespaceUri(SDINSTANCE *handle, uint32_t namespaceId, wchar16 *buffer, uint32_t *size) {
  if (!handleValid(handle)) return handle == nullptr ? SDERR_NOMODULE : SDERR_NOTSTARTED;
  SDMODULEINFO *rec = moduleOf(handle, namespaceId);
  if (rec == nullptr || size == nullptr) return SDERR_NOMODULE;
  uint32_t capacity = *size;
  *size = rec->uriLength;
  if (capacity <= rec->uriLength) return SDERR_BUFFERTOOSMALL;
  if (buffer != nullptr) memcpy(buffer, rec->uri, (rec->uriLength + 1u) * sizeof(wchar16));
  return SDERR_OK;
}

QUOR_API SDMODULEINFO *SDGetModuleInfo(SDINSTANCE *handle, uint32_t namespaceId) {
  if (!handleValid(handle)) return nullptr;
  return moduleOf(handle, namespaceId);
}

QUOR_API uint32_t SDGetNameFromId(SDINSTANCE *handle, uint32_t id, uint8_t *namespaceId, const SDSIZEDNAME **name) {
  if (!handleValid(handle)) return handle == nullptr ? SDERR_NOMODULE : SDERR_NOTSTARTED;
  if (name == nullptr) return SDERR_NOMODULE;
  uint32_t ns = SDIdNamespace(id);
  SDMODULEINFO *rec = moduleOf(handle, ns);
  if (rec == nullptr) return SDERR_NOMODULE;
  if (namespaceId != nullptr) *namespaceId = (uint8_t)ns;
  return rec->GetNameFromId(withNamespace(id, 0), name);
}

QUOR_API uint32_t SDGetElementIdFromName(SDINSTANCE *handle, uint32_t namespaceId, const wchar16 *name,
                                         uint32_t *id) {
  if (!handleValid(handle)) return handle == nullptr ? SDERR_NOMODULE : SDERR_NOTSTARTED;
  SDMODULEINFO *rec = moduleOf(handle, namespaceId);
  if (rec == nullptr || name == nullptr || id == nullptr) return SDERR_NOMODULE;
  uint32_t rc = rec->GetElementIdFromName(name, id);
  if (rc == SDERR_OK) *id = withNamespace(*id, namespaceId);
  return rc;
}

QUOR_API uint32_t SDGetAttributeIdFromName(SDINSTANCE *handle, uint32_t namespaceId, uint32_t elementId,
                                           const wchar16 *name, uint32_t *id) {
  if (!handleValid(handle)) return handle == nullptr ? SDERR_NOMODULE : SDERR_NOTSTARTED;
  SDMODULEINFO *rec = moduleOf(handle, namespaceId);
  if (rec == nullptr || name == nullptr || id == nullptr) return SDERR_NOMODULE;
  uint32_t rc = rec->GetAttributeIdFromName(withNamespace(elementId, 0), name, id);
  if (rc == SDERR_OK) *id = withNamespace(*id, namespaceId);
  return rc;
}

// Types without a conversion answer 50, so that no caller takes an output
// that was never written for a converted value.
QUOR_API uint32_t SDAttributeFromString(SDINSTANCE *handle, uint32_t namespaceId, uint32_t attributeId,
                                        const wchar16 *text, void *out) {
  if (!handleValid(handle)) return handle == nullptr ? SDERR_NOMODULE : SDERR_NOTSTARTED;
  uint32_t type = SDIdType(attributeId);
  if (type == SDTYPE_STRUCT || type == SDTYPE_ENUM) {
    SDMODULEINFO *rec = moduleOf(handle, namespaceId);
    if (rec == nullptr) return SDERR_NOMODULE;
    SDATTRFROMSTRINGPROC fn = type == SDTYPE_STRUCT ? rec->StructAttributeFromString : rec->EnumAttributeFromString;
    return fn(withNamespace(attributeId, 0), text, out);
  }
  SDVALUEFROMSTRINGPROC fn = type <= SDTYPE_LAST ? g_fromStringProcs.procs[type] : nullptr;
  if (fn == nullptr) return SDERR_NOTSUPPORTED;
  return fn(text, out);
}

QUOR_API uint32_t SDAttributeToString(SDINSTANCE *handle, uint32_t namespaceId, uint32_t attributeId,
                                      const void *value, XOSIZEDSTRINGtag *out) {
  if (!handleValid(handle)) return handle == nullptr ? SDERR_NOMODULE : SDERR_NOTSTARTED;
  uint32_t type = SDIdType(attributeId);
  if (type == SDTYPE_STRUCT || type == SDTYPE_ENUM) {
    SDMODULEINFO *rec = moduleOf(handle, namespaceId);
    if (rec == nullptr) return SDERR_NOMODULE;
    SDATTRTOSTRINGPROC fn = type == SDTYPE_STRUCT ? rec->StructAttributeToString : rec->EnumAttributeToString;
    return fn(withNamespace(attributeId, 0), value, out);
  }
  SDVALUETOSTRINGPROC fn = type <= SDTYPE_LAST ? g_toStringProcs.procs[type] : nullptr;
  if (fn == nullptr) return SDERR_NOTSUPPORTED;
  return fn(value, out);
}
