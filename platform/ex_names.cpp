// Output file names the host hands out: a counter and the file type's
// extension, so nothing from the converted document reaches the path.
#include <atomic>
#include <stdio.h>
#include <string.h>

#include "platform/da_internal.h"
#include "platform/ex.h"
#include "platform/io.h"

namespace {

std::atomic<uint32_t> g_nameCount{0};

const char *extensionOf(uint32_t fileType) {
  switch (fileType) {
    case 1500: return "bmp";
    case 1503: return "gif";
    case 1535: return "jpg";
    case 1574: return "png";
    case 1603: return "wbmp";
    default: return "bin";
  }
}

}  // namespace

void daint::restartOutputNames() { g_nameCount = 0; }

PLAT_API uint32_t EXGetFilename(void *, EXFILENAMEREQUEST *request) {
  if (request == nullptr || request->spec == nullptr || request->name == nullptr ||
      request->specKind != EXSPEC_REQUEST)
    return DAERR_BADPARAM;
  uint32_t size = *static_cast<uint32_t *>(request->name);
  if (size != sizeof(EXNAME) && size != sizeof(EXWIDENAME)) return DAERR_BADPARAM;
  char name[64];
  snprintf(name, sizeof name, "object%u.%s", static_cast<unsigned>(++g_nameCount), extensionOf(request->fileType));
  char *spec = static_cast<char *>(request->spec);
  memset(spec, 0, EXSPEC_BUFFER_SIZE);
  memcpy(spec, name, strlen(name));
  request->specKind = IOSPEC_PATH;
  if (size == sizeof(EXNAME)) {
    EXNAME *n = static_cast<EXNAME *>(request->name);
    memcpy(n->name, name, strlen(name) + 1);
    n->fileType = request->fileType;
  } else {
    EXWIDENAME *n = static_cast<EXWIDENAME *>(request->name);
    for (size_t i = 0; i <= strlen(name); ++i) n->name[i] = static_cast<unsigned char>(name[i]);
    n->fileType = request->fileType;
  }
  return 0;
}
