// Output file names the host hands out: the main file's name (which the
// host chose), a counter and the file type's extension, so nothing from the
// converted document reaches the path.  Each name is taken by creating its
// file, only where no file of that name is: conversions writing into one
// folder at once, or one writing beside an earlier one's files, never write
// over each other.
#include <atomic>
#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/da_internal.h"
#include "platform/ex.h"
#include "platform/io.h"
#include "platform/io_internal.h"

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

PLAT_API uint32_t EXGetFilename(void *exportHandle, EXFILENAMEREQUEST *request) {
  if (request == nullptr || request->spec == nullptr || request->name == nullptr ||
      request->specKind != EXSPEC_REQUEST)
    return DAERR_BADPARAM;
  uint32_t size = *static_cast<uint32_t *>(request->name);
  if (size != sizeof(EXNAME) && size != sizeof(EXWIDENAME)) return DAERR_BADPARAM;
  std::string stem;
  uint32_t number = 0;
  const bool own = daint::nextOutputName(exportHandle, stem, number);
  const std::string prefix = own ? stem + ".object" : "object";
  // A name spans at most the stem and 20 more bytes; taken names are passed
  // over, within reason.
  if (prefix.size() + 20 > EXSPEC_BUFFER_SIZE || prefix.size() + 20 > EXNAME_CHARS) return DAERR_BADPARAM;
  std::string name;
  for (uint32_t tries = 0;; ++tries) {
    if (!own) {
      number = ++g_nameCount;
    } else if (tries > 0) {
      daint::nextOutputName(exportHandle, stem, number);
    }
    name = prefix + std::to_string(number) + "." + extensionOf(request->fileType);
    uint32_t st = ioint::createNew(name);
    if (st == IOERR_OK) break;
    if (st != ioint::IOERR_EXISTS || tries >= 100000) return DAERR_BADPARAM;
  }
  char *spec = static_cast<char *>(request->spec);
  memset(spec, 0, EXSPEC_BUFFER_SIZE);
  memcpy(spec, name.c_str(), name.size());
  request->specKind = IOSPEC_PATH;
  if (size == sizeof(EXNAME)) {
    EXNAME *n = static_cast<EXNAME *>(request->name);
    memcpy(n->name, name.c_str(), name.size() + 1);
    n->fileType = request->fileType;
  } else {
    EXWIDENAME *n = static_cast<EXWIDENAME *>(request->name);
    for (size_t i = 0; i <= name.size(); ++i) n->name[i] = static_cast<unsigned char>(name.c_str()[i]);
    n->fileType = request->fileType;
  }
  return 0;
}
