// The per-document option store, pipeline record and callback routine, and
// the documents of embedded objects.
#include <map>
#include <new>
#include <string.h>
#include <string>
#include <utility>
#include <vector>

#include "platform/da.h"
#include "platform/da_internal.h"
#include "platform/ex.h"
#include "platform/io_internal.h"

namespace {

struct Document {
  std::map<uint32_t, std::vector<uint8_t>> options;
  std::vector<std::pair<uint32_t, HIOFILE>> pipeline;
  EXCALLBACKPROC callback = nullptr;
  void *callbackUser = nullptr;
  // The file the document is converted from; embedded files lie beside it.
  std::string source;
  // An opened object's bytes and the filter made over them.
  bool opened = false;
  bool stored = false;  // the bytes are an object the script carried
  std::vector<char> bytes;
  FILTERtag *filter = nullptr;
  // What the host is told after the conversion: files the input names that
  // were not read.  Kept by the embedding document, whose objects are
  // opened through a const view of it.
  mutable std::vector<std::string> notes;
  // The output names of the document's embedded objects start with its
  // main file's name, so that documents written into one folder at once
  // never name the same file; each counts its own.
  std::string outputStem;
  uint32_t objectCount = 0;

  ~Document() {
    if (filter != nullptr) FLTDestroy(filter);
  }
};

Document *doc(void *d) { return static_cast<Document *>(d); }

}  // namespace

PLAT_API void *DACreateDocument(void) { return new (std::nothrow) Document(); }

PLAT_API void DADestroyDocument(void *document) { delete doc(document); }

namespace {

constexpr uint32_t RANGE_TO_END = 0x0EFFFFFFu;

std::string folderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A file that the input names, as an embedded object's bytes: refused
// unless it lies below the source's folder without a link on the way and is
// a regular file of a bounded size, so that a name never reaches another
// file, a FIFO that blocks or a device that reads for ever.
bool readNamed(const Document &parent, const std::string &folder, const std::string &name, std::vector<char> &out) {
  ioint::ReadStatus st = ioint::readBelow(folder, name, ioint::kMaxInputFileBytes, out);
  if (st == ioint::READ_OK) return true;
  parent.notes.push_back("the embedded object's file " + name + " was not read: it " + ioint::describe(st));
  return false;
}

// A relative name inside the folder, in UTF-8 with '/' between its parts;
// false for a name that could leave the folder or is no plain name.
bool relativeName(const uint16_t *units, uint32_t length, std::string &out) {
  if (units == nullptr || length == 0) return false;
  while (length > 0 && units[length - 1] == 0) --length;
  std::string name;
  for (uint32_t i = 0; i < length; ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return false;
    }
    if (c < 0x20 || c == 0x7F || c == ':') return false;
    if (c == '\\') c = '/';
    if (c < 0x80) {
      name += static_cast<char>(c);
    } else if (c < 0x800) {
      name += static_cast<char>(0xC0 | (c >> 6));
      name += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      name += static_cast<char>(0xE0 | (c >> 12));
      name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      name += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      name += static_cast<char>(0xF0 | (c >> 18));
      name += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      name += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  if (name.empty() || name[0] == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  out = name;
  return true;
}

// The object's bytes: segments apply in order, a file replacing what was
// there, a range cutting it; the embedding document's source is the start.
uint32_t locate(const Document &parent, const DALOCATIONSPEC &spec, std::vector<char> &bytes, bool &stored) {
  const std::string folder = folderOf(parent.source);
  bool loaded = false;
  for (uint32_t i = 0; i < spec.count; ++i) {
    const DALOCATIONSEGMENT &segment = spec.segments[i];
    // A script files the objects it embeds under the offset (or key) their
    // location names; those bytes stand for the source's own.
    if (!loaded && (segment.kind == DALOCATION_RANGE || segment.kind == DALOCATION_INLINE) &&
        daint::storedObject(segment.u.values.value1, bytes)) {
      loaded = stored = true;
      continue;
    }
    switch (segment.kind) {
      case DALOCATION_INLINE:
        return DAERR_NOTFOUND;
      case DALOCATION_FILE: {
        std::string name;
        if (parent.source.empty() || !relativeName(segment.u.string.units, segment.u.string.length, name)) {
          return DAERR_BADPARAM;
        }
        if (!readNamed(parent, folder, name, bytes)) return DAERR_NOTFOUND;
        loaded = true;
        break;
      }
      case DALOCATION_RANGE: {
        if (!loaded) {
          if (parent.source.empty() ||
              ioint::readFile(parent.source, ioint::kMaxInputFileBytes, bytes) != ioint::READ_OK)
            return DAERR_NOTFOUND;
          loaded = true;
        }
        const uint64_t offset = segment.u.values.value1;
        if (offset > bytes.size()) return DAERR_BADPARAM;
        uint64_t length = bytes.size() - offset;
        if (segment.u.values.value2 <= RANGE_TO_END && segment.u.values.value2 < length) {
          length = segment.u.values.value2;
        }
        bytes = std::vector<char>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
        break;
      }
      default:
        return DAERR_UNSUPPORTED;
    }
  }
  return loaded ? 0 : DAERR_UNSUPPORTED;
}

// A script's first line that is not blank or a comment names a
// content-stream call.
bool looksLikeScript(const std::vector<char> &bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t' || bytes[at] == '\r' || bytes[at] == '\n')) ++at;
    if (at < bytes.size() && bytes[at] == '#') {
      while (at < bytes.size() && bytes[at] != '\n') ++at;
      continue;
    }
    return bytes.size() - at >= 2 && bytes[at] == 'S' && bytes[at + 1] == 'O';
  }
  return false;
}

}  // namespace

PLAT_API uint32_t DASetDocumentSource(void *document, const char *path) {
  if (document == nullptr || path == nullptr) return DAERR_BADPARAM;
  doc(document)->source = path;
  return 0;
}

PLAT_API uint32_t DAOpenDocument(void **document, uint32_t specType, const void *spec, uint32_t flags) {
  (void)flags;
  if (document == nullptr || spec == nullptr) return DAERR_BADPARAM;
  if (specType != DASPEC_LOCATION) return DAERR_UNSUPPORTED;
  const DALOCATIONSPEC &location = *static_cast<const DALOCATIONSPEC *>(spec);
  if (location.size != sizeof(DALOCATIONSPEC) || (location.count > 0 && location.segments == nullptr)) {
    return DAERR_BADPARAM;
  }
  // Without the embedding document only stored objects can be found.
  const Document none;
  const Document &parent = location.exportHandle != nullptr ? *doc(location.exportHandle) : none;
  Document *opened = new (std::nothrow) Document();
  if (opened == nullptr) return DAERR_BADPARAM;
  uint32_t status = locate(parent, location, opened->bytes, opened->stored);
  if (status != 0) {
    delete opened;
    return status;
  }
  opened->opened = true;
  opened->source = parent.source;
  *document = opened;
  return 0;
}

PLAT_API uint32_t DAGetHFilter(void *document, FILTERtag **filter) {
  if (document == nullptr || filter == nullptr) return DAERR_BADPARAM;
  Document &d = *doc(document);
  if (!d.opened) return DAERR_BADPARAM;
  if (d.filter == nullptr) {
    const uint32_t length = static_cast<uint32_t>(d.bytes.size());
    // A NUL is no text for either filter.
    const bool text = length != 0 && memchr(d.bytes.data(), 0, length) == nullptr;
    uint32_t status = 0;
    if (text) {
      d.filter = looksLikeScript(d.bytes) ? FLTCreateReplay(d.bytes.data(), length, &status)
                                          : FLTCreatePlainText(d.bytes.data(), length, &status);
    } else if (d.stored) {
      // A picture or other object a script carries: the host would have a
      // filter of its kind; this platform's reports nothing of it, and the
      // object's bytes are still there to be copied or exported.
      d.filter = FLTCreateReplay("", 0, &status);
    }
    if (d.filter == nullptr) return DAERR_NOFILTER;
  }
  *filter = d.filter;
  return 0;
}

PLAT_API uint32_t DACloseDocument(void *document) {
  if (document == nullptr || !doc(document)->opened) return DAERR_BADPARAM;
  daint::forgetObjectFile(document);
  delete doc(document);
  return 0;
}

PLAT_API uint32_t DASetOutputName(void *document, const char *mainName) {
  if (document == nullptr || mainName == nullptr) return DAERR_BADPARAM;
  std::string stem = mainName;
  stem = stem.substr(stem.rfind('/') + 1);
  const size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  doc(document)->outputStem = stem;
  return 0;
}

bool daint::nextOutputName(void *document, std::string &stem, uint32_t &number) {
  if (document == nullptr || doc(document)->outputStem.empty()) return false;
  stem = doc(document)->outputStem;
  number = ++doc(document)->objectCount;
  return true;
}

PLAT_API const char *DAGetNote(void *document, uint32_t index) {
  if (document == nullptr || index >= doc(document)->notes.size()) return nullptr;
  return doc(document)->notes[index].c_str();
}

const std::vector<char> *daint::objectBytes(void *document) {
  return document != nullptr && doc(document)->opened ? &doc(document)->bytes : nullptr;
}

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
