// The XML source's exported entries: the frame and open, section, read,
// tell, seek, close.
#include <cstddef>
#include <cstring>
#include <string>
#include <mutex>
#include <new>
#include <type_traits>
#include <unordered_set>

#include "components/frame/VwExports.h"
#include "components/xmlsource/VxQuor.h"
#include "components/xmlsource/XmlSource.h"

namespace {

using vxquor::SaveData;
using vxquor::XmlSource;

// The instance block.  Its first 464 bytes are the save data the host
// copies; the parser's state lives on the heap behind `source`.
struct Instance {
  SaveData save;
  uint32_t magic;
  XmlSource *source;
  uint8_t rest[556 - sizeof(SaveData) - sizeof(uint32_t) - 4 - sizeof(XmlSource *)];
  VWSORTN so[VW_SO_ROUTINE_COUNT];
  void *user[2];
};
static_assert(offsetof(Instance, so) >= 556, "private data");
static_assert(offsetof(Instance, save) == 0, "save data first");

constexpr uint32_t kMagic = 0x56585155u;

// The block is the host's and not cleared when allocated: a source pointer
// in it is used only when this library made it and it is still alive.
std::mutex g_liveMutex;
std::unordered_set<const XmlSource *> g_live;

XmlSource *sourceOf(void *instance) {
  if (instance == nullptr) return nullptr;
  Instance *in = static_cast<Instance *>(instance);
  if (in->magic != kMagic) return nullptr;
  std::lock_guard<std::mutex> lock(g_liveMutex);
  return g_live.count(in->source) != 0 ? in->source : nullptr;
}

}  // namespace

QUOR_API uint32_t VwComponentOpen(void *handle, HIOFILE input, uint32_t fileId, uint32_t x, uint32_t y,
                                  void *instance) {
  if (instance == nullptr) return vxquor::kStatusFailed;
  Instance *in = static_cast<Instance *>(instance);
  XmlSource *old = sourceOf(instance);
  if (old != nullptr) {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.erase(old);
  }
  delete old;
  XmlSource *s = new (std::nothrow) XmlSource(&in->user[0], &in->save);
  in->magic = kMagic;
  in->source = s;
  if (s == nullptr) return vxquor::kStatusFailed;
  {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.insert(s);
  }
  return s->open(input, static_cast<uint16_t>(fileId));
}

QUOR_API uint32_t VwComponentSection(uint32_t x, uint32_t y, void *instance) {
  XmlSource *s = sourceOf(instance);
  return s == nullptr ? vxquor::kStatusFailed : s->section();
}

QUOR_API uint32_t VwComponentRead(uint32_t x, uint32_t y, void *instance) {
  XmlSource *s = sourceOf(instance);
  return s == nullptr ? vxquor::kStatusFailed : s->read();
}

QUOR_API uint32_t VwComponentTell(uint32_t x, uint32_t y, void *instance) {
  XmlSource *s = sourceOf(instance);
  return s == nullptr ? vxquor::kStatusFailed : s->tell();
}

QUOR_API uint32_t VwComponentSeek(uint32_t x, uint32_t y, void *instance) {
  XmlSource *s = sourceOf(instance);
  return s == nullptr ? vxquor::kStatusFailed : s->seek();
}

QUOR_API uint32_t VwComponentClose(uint32_t x, uint32_t y, void *instance) {
  XmlSource *s = sourceOf(instance);
  if (s == nullptr) return 0;
  {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.erase(s);
  }
  uint32_t st = s->close();
  delete s;
  static_cast<Instance *>(instance)->source = nullptr;
  static_cast<Instance *>(instance)->magic = 0;
  return st;
}

namespace {

// A text as NUL-terminated UTF-8 cut to the buffer; answers its full length.
uint32_t copyText(const std::string &text, char *buffer, uint32_t size) {
  if (buffer != nullptr && size > 0) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
  }
  return static_cast<uint32_t>(text.size());
}

}  // namespace

// Why the instance's last failing call failed, as NUL-terminated UTF-8 cut
// to the buffer; answers the full length (0 when nothing failed).
QUOR_API uint32_t VxGetErrorText(void *instance, char *buffer, uint32_t size) {
  XmlSource *s = sourceOf(instance);
  return copyText(s == nullptr ? std::string() : s->lastError(), buffer, size);
}

// The first element the instance read that the vocabulary does not know,
// with its line, as VxGetErrorText answers; 0 while there is none.  Such an
// element goes into the tree with the unknown id, which no writer can name.
QUOR_API uint32_t VxGetUnknownElement(void *instance, char *buffer, uint32_t size) {
  XmlSource *s = sourceOf(instance);
  return copyText(s == nullptr ? std::string() : s->unknownElement(), buffer, size);
}

// The types a host calls these entries through (components/xmlsource/VxQuor.h).
static_assert(std::is_same<decltype(&VwComponentOpen), VXOPENPROC>::value, "open");
static_assert(std::is_same<decltype(&VwComponentRead), VXSTEPPROC>::value &&
                  std::is_same<decltype(&VwComponentSection), VXSTEPPROC>::value &&
                  std::is_same<decltype(&VwComponentTell), VXSTEPPROC>::value &&
                  std::is_same<decltype(&VwComponentSeek), VXSTEPPROC>::value &&
                  std::is_same<decltype(&VwComponentClose), VXSTEPPROC>::value,
              "section, read, tell, seek, close");
static_assert(std::is_same<decltype(&VxGetErrorText), VXERRORTEXTPROC>::value, "error text");
static_assert(vxquor::kStatusFailed == VX_STATUS_FAILED, "failure status");

namespace {

const VwComponent kSource = {
    &kVwSourceFrame,
    {sizeof(Instance), offsetof(Instance, so), offsetof(Instance, user)},
    {reinterpret_cast<VWPROC>(&VwComponentOpen), nullptr, reinterpret_cast<VWPROC>(&VwComponentSection),
     reinterpret_cast<VWPROC>(&VwComponentRead), reinterpret_cast<VWPROC>(&VwComponentTell),
     reinterpret_cast<VWPROC>(&VwComponentSeek), reinterpret_cast<VWPROC>(&VwComponentClose), nullptr},
    __DATE__,
    __TIME__,
};

}  // namespace

VW_DEFINE_FRAME_DATA_EXPORTS(kSource)
VW_DEFINE_FRAME_EXPORTS(kSource, 5, 5, 8, VW_COMMON_ENTRIES_WITH_DATA)
