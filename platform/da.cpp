// The per-document option store, pipeline record and callback routine.
#include <map>
#include <new>
#include <string.h>
#include <utility>
#include <vector>

#include "platform/ex.h"

namespace {

struct Document {
  std::map<uint32_t, std::vector<uint8_t>> options;
  std::vector<std::pair<uint32_t, HIOFILE>> pipeline;
  EXCALLBACKPROC callback = nullptr;
  void *callbackUser = nullptr;
};

Document *doc(void *d) { return static_cast<Document *>(d); }

}  // namespace

PLAT_API void *DACreateDocument(void) { return new (std::nothrow) Document(); }

PLAT_API void DADestroyDocument(void *document) { delete doc(document); }

PLAT_API uint32_t DASetOption(void *document, uint32_t id, const void *data, uint32_t size) {
  if (document == nullptr || (data == nullptr && size > 0)) return DAERR_BADPARAM;
  const uint8_t *p = static_cast<const uint8_t *>(data);
  doc(document)->options[id] = std::vector<uint8_t>(p, p + size);
  return 0;
}

PLAT_API uint32_t DAGetOption(void *document, uint32_t id, void *buffer, uint32_t *size) {
  if (document == nullptr || size == nullptr) return DAERR_BADPARAM;
  auto &options = doc(document)->options;
  auto it = options.find(id);
  if (it == options.end()) return DAERR_NOTFOUND;
  uint32_t have = static_cast<uint32_t>(it->second.size());
  uint32_t cap = *size;
  *size = have;
  if (cap < have || (buffer == nullptr && have > 0)) return DAERR_TOOSMALL;
  if (have > 0) memcpy(buffer, it->second.data(), have);
  return 0;
}

PLAT_API uint32_t DAAddPipelineComponent(void *document, uint32_t type, HIOFILE file, uint32_t flags) {
  if (document == nullptr) return DAERR_BADPARAM;
  doc(document)->pipeline.emplace_back(type, file);
  return 0;
}

PLAT_API uint32_t DAGetPipelineComponent(void *document, uint32_t index, uint32_t *type, HIOFILE *file) {
  if (document == nullptr) return DAERR_BADPARAM;
  auto &p = doc(document)->pipeline;
  if (index >= p.size()) return DAERR_NOTFOUND;
  if (type != nullptr) *type = p[index].first;
  if (file != nullptr) *file = p[index].second;
  return 0;
}

PLAT_API uint32_t EXSetCallback(void *document, EXCALLBACKPROC proc, void *user) {
  if (document == nullptr) return DAERR_BADPARAM;
  doc(document)->callback = proc;
  doc(document)->callbackUser = user;
  return 0;
}

PLAT_API uint32_t EXDoCallback(void *document, uint32_t id, void *record) {
  if (document == nullptr) return DAERR_BADPARAM;
  Document *d = doc(document);
  if (d->callback == nullptr) return EXERR_NOTHANDLED;
  return d->callback(d->callbackUser, id, record);
}

PLAT_API uint32_t EXCreate(HIOFILE *out, uint32_t specKind, const void *spec, uint32_t flags) {
  return IOCreate(out, specKind, spec, flags);
}
