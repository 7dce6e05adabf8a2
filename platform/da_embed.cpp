#include "platform/da_embed.h"

#include <png.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/da_internal.h"
#include "platform/ex.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct ObjectStore {
  std::mutex lock;
  std::map<uint32_t, std::shared_ptr<const Bytes>> objects;
};

ObjectStore &store() {
  static ObjectStore s;
  return s;
}

// The object's bytes as the host's stream: reads and seeks only.
struct MemoryFile {
  IORTNS entries;
  std::shared_ptr<const Bytes> bytes;
  uint32_t position = 0;
};

MemoryFile *mem(HIOFILE f) { return reinterpret_cast<MemoryFile *>(f); }

uint32_t memClose(HIOFILE) { return IOERR_OK; }  // owned by the document
uint32_t memRead(HIOFILE f, void *buffer, uint32_t size, uint32_t *count) {
  MemoryFile *m = mem(f);
  uint32_t left = static_cast<uint32_t>(m->bytes->size()) - m->position;
  uint32_t n = size < left ? size : left;
  if (n > 0) std::memcpy(buffer, m->bytes->data() + m->position, n);
  m->position += n;
  if (count != nullptr) *count = n;
  return n == 0 && size > 0 ? IOERR_EOF : IOERR_OK;
}
uint32_t memWrite(HIOFILE, const void *, uint32_t, uint32_t *written) {
  if (written != nullptr) *written = 0;
  return IOERR_DENIED;
}
uint32_t memSeek(HIOFILE f, uint16_t whence, int32_t offset) {
  MemoryFile *m = mem(f);
  int64_t base = whence == 0 ? 0 : whence == 1 ? m->position : static_cast<int64_t>(m->bytes->size());
  int64_t to = base + offset;
  if (to < 0 || to > static_cast<int64_t>(m->bytes->size())) return IOERR_BADPARAM;
  m->position = static_cast<uint32_t>(to);
  return IOERR_OK;
}
uint32_t memTell(HIOFILE f, uint32_t *position) {
  if (position == nullptr) return IOERR_BADPARAM;
  *position = mem(f)->position;
  return IOERR_OK;
}
uint32_t memInfo(HIOFILE, uint32_t, void *) { return IOERR_BADPARAM; }
uint32_t memOpen(HIOFILE *, uint32_t, const void *, uint32_t) { return IOERR_DENIED; }

struct Export {
  void *options;  // first, as in a document: DASetOption takes the handle
  std::shared_ptr<const Bytes> source;
  uint32_t specType;
  std::string spec;
  Bytes png;
};

// Exports are told apart by their registry; a document's stream is kept
// beside the document, which the document calls own.
std::mutex g_handlesLock;
std::map<void *, std::unique_ptr<Export>> g_exports;
std::map<void *, std::unique_ptr<MemoryFile>> g_files;

template <class T>
T *find(std::map<void *, std::unique_ptr<T>> &handles, void *handle) {
  std::lock_guard<std::mutex> guard(g_handlesLock);
  auto it = handles.find(handle);
  return it != handles.end() ? it->second.get() : nullptr;
}

// Takes a handle out of its registry; the caller destroys what it held.
template <class T>
std::unique_ptr<T> take(std::map<void *, std::unique_ptr<T>> &handles, void *handle) {
  std::lock_guard<std::mutex> guard(g_handlesLock);
  auto it = handles.find(handle);
  if (it == handles.end()) return nullptr;
  std::unique_ptr<T> held = std::move(it->second);
  handles.erase(it);
  return held;
}

// An opened object's bytes as this file's byte type, or null.
std::shared_ptr<const Bytes> bytesOf(void *document) {
  const std::vector<char> *bytes = daint::objectBytes(document);
  if (bytes == nullptr) return nullptr;
  const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes->data());
  return std::make_shared<const Bytes>(p, p + bytes->size());
}

uint32_t le32(const Bytes &b, size_t at) {
  return at + 4 <= b.size() ? uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24
                            : 0;
}
uint16_t le16(const Bytes &b, size_t at) { return at + 2 <= b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0; }

uint32_t fileIdOf(const Bytes &b) {
  if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return 1500;
  if (b.size() >= 3 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') return 1503;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return 1535;
  static const uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() >= 8 && std::memcmp(b.data(), PNG_SIGNATURE, 8) == 0) return 1574;
  return 1002;
}

// One colour channel of a 32-bit pixel under a bit-field mask: where its bits
// start and how many there are.  A mask must be one run of bits.
struct Channel {
  uint32_t mask = 0;
  uint32_t shift = 0;
  uint32_t width = 0;

  bool set(uint32_t m) {
    if (m == 0) return false;
    mask = m;
    while (((m >> shift) & 1u) == 0) ++shift;
    while (shift + width < 32 && ((m >> (shift + width)) & 1u) != 0) ++width;
    return (m >> shift) == (width == 32 ? 0xFFFFFFFFu : (1u << width) - 1u);
  }
  // The channel's value scaled to 8 bits.
  uint8_t of(uint32_t pixel) const {
    uint32_t v = (pixel & mask) >> shift;
    if (width >= 8) return static_cast<uint8_t>(v >> (width - 8));
    return static_cast<uint8_t>(v * 255u / ((1u << width) - 1u));
  }
};

// An uncompressed BMP of 24 or 32 bits per pixel, or one of 32 bits whose
// channels its bit-field masks place, as RGB rows, top first.  Every size
// is checked against the bytes there are before a row is read.
bool decodeBmp(const Bytes &b, uint32_t &width, uint32_t &height, Bytes &rgb) {
  if (b.size() < 54) return false;
  uint32_t offset = le32(b, 10);
  uint32_t header = le32(b, 14);
  if (header < 40) return false;
  int32_t w = static_cast<int32_t>(le32(b, 18));
  int32_t h = static_cast<int32_t>(le32(b, 22));
  uint16_t bits = le16(b, 28);
  uint32_t compression = le32(b, 30);
  constexpr uint32_t BI_RGB = 0, BI_BITFIELDS = 3;
  if (w <= 0 || h == 0 || h == INT32_MIN || (bits != 24 && bits != 32)) return false;
  // The masks follow a 40-byte header and stand at the same place in the
  // longer ones: red, green, blue.
  Channel red, green, blue;
  bool masked = compression == BI_BITFIELDS;
  if (masked && (bits != 32 || b.size() < 66 || !red.set(le32(b, 54)) || !green.set(le32(b, 58)) ||
                 !blue.set(le32(b, 62))))
    return false;
  if (!masked && compression != BI_RGB) return false;
  bool topDown = h < 0;
  uint64_t rows = topDown ? static_cast<uint64_t>(-static_cast<int64_t>(h)) : static_cast<uint64_t>(h);
  if (static_cast<uint64_t>(w) * rows > (1u << 26)) return false;  // 64 M pixels: plenty for an embedded picture
  uint64_t stride = (static_cast<uint64_t>(w) * bits / 8 + 3) & ~uint64_t{3};
  if (offset > b.size() || stride * rows > b.size() - offset) return false;
  width = static_cast<uint32_t>(w);
  height = static_cast<uint32_t>(rows);
  rgb.resize(static_cast<size_t>(width) * height * 3);
  for (uint64_t y = 0; y < rows; ++y) {
    uint64_t from = topDown ? y : rows - 1 - y;
    const uint8_t *src = b.data() + offset + from * stride;
    uint8_t *dst = rgb.data() + y * width * 3;
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t *p = src + x * (bits / 8);
      if (masked) {
        uint32_t pixel = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        dst[x * 3] = red.of(pixel);
        dst[x * 3 + 1] = green.of(pixel);
        dst[x * 3 + 2] = blue.of(pixel);
        continue;
      }
      dst[x * 3] = p[2];
      dst[x * 3 + 1] = p[1];
      dst[x * 3 + 2] = p[0];
    }
  }
  return true;
}

void appendPng(png_structp png, png_bytep data, png_size_t length) {
  Bytes *out = static_cast<Bytes *>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void flushPng(png_structp) {}

bool encodePng(uint32_t width, uint32_t height, const Bytes &rgb, Bytes &out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, appendPng, flushPng);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

PLAT_API uint32_t DAPutObject(uint32_t key, const void *bytes, uint32_t size) {
  if (bytes == nullptr && size > 0) return DAERR_BADPARAM;
  const uint8_t *p = static_cast<const uint8_t *>(bytes);
  auto copy = std::make_shared<const Bytes>(p, p + size);
  std::lock_guard<std::mutex> guard(store().lock);
  store().objects[key] = copy;
  return 0;
}

PLAT_API void DAClearObjects(void) {
  std::lock_guard<std::mutex> guard(store().lock);
  store().objects.clear();
}

bool daint::storedObject(uint32_t key, std::vector<char> &bytes) {
  std::lock_guard<std::mutex> guard(store().lock);
  auto it = store().objects.find(key);
  if (it == store().objects.end()) return false;
  bytes.assign(it->second->begin(), it->second->end());
  return true;
}

void daint::forgetObjectFile(void *document) { take(g_files, document); }

PLAT_API uint32_t DAGetFileId(void *document, uint32_t *fileId) {
  std::shared_ptr<const Bytes> bytes = bytesOf(document);
  if (!bytes || fileId == nullptr) return DAERR_BADPARAM;
  *fileId = fileIdOf(*bytes);
  return 0;
}

PLAT_API uint32_t DAGetHFile(void *document, HIOFILE *file) {
  if (file == nullptr) return DAERR_BADPARAM;
  if (MemoryFile *kept = find(g_files, document)) {
    kept->position = 0;
    *file = &kept->entries;
    return 0;
  }
  std::shared_ptr<const Bytes> bytes = bytesOf(document);
  if (!bytes) return DAERR_BADPARAM;
  std::unique_ptr<MemoryFile> m(new MemoryFile());
  m->entries = {memClose, memRead, memWrite, memSeek, memTell, memInfo, memOpen};
  m->bytes = bytes;
  *file = &m->entries;
  std::lock_guard<std::mutex> guard(g_handlesLock);
  g_files[document] = std::move(m);
  return 0;
}

PLAT_API uint32_t DAGetSelection(void *document, void *selection) {
  if (daint::objectBytes(document) == nullptr || selection == nullptr) return DAERR_BADPARAM;
  return DAERR_NOTFOUND;
}

PLAT_API uint32_t EXOpenExport(void *document, uint32_t type, uint32_t specType, const void *spec, uint32_t,
                               void *, uint32_t, uint32_t, void **exportHandle) {
  std::shared_ptr<const Bytes> bytes = bytesOf(document);
  if (!bytes || spec == nullptr || exportHandle == nullptr) return DAERR_BADPARAM;
  if (specType != IOSPEC_PATH && specType != IOSPEC_PATH_ALT) return DAERR_BADPARAM;
  const Bytes &source = *bytes;
  if ((type & 0x7FFF) != 1574 || fileIdOf(source) != 1500) return EXERR_NOCONVERTER;
  std::unique_ptr<Export> e(new Export());
  uint32_t width = 0, height = 0;
  Bytes rgb;
  if (!decodeBmp(source, width, height, rgb) || !encodePng(width, height, rgb, e->png)) return EXERR_BADOBJECT;
  e->options = DACreateDocument();
  if (e->options == nullptr) return DAERR_BADPARAM;
  e->source = bytes;
  e->specType = specType;
  e->spec.assign(static_cast<const char *>(spec), strnlen(static_cast<const char *>(spec), EXSPEC_BUFFER_SIZE));
  void *handle = e->options;
  std::lock_guard<std::mutex> guard(g_handlesLock);
  g_exports[handle] = std::move(e);
  *exportHandle = handle;
  return 0;
}

PLAT_API uint32_t EXRunExport(void *exportHandle) {
  Export *e = find(g_exports, exportHandle);
  if (e == nullptr) return DAERR_BADPARAM;
  HIOFILE out = nullptr;
  if (IOCreate(&out, e->specType, e->spec.c_str(), IOOPEN_CREATE) != IOERR_OK || out == nullptr) return EXERR_WRITE;
  uint32_t written = 0;
  uint32_t st = out->write(out, e->png.data(), static_cast<uint32_t>(e->png.size()), &written);
  uint32_t closed = out->close(out);
  if (st != IOERR_OK || closed != IOERR_OK || written != e->png.size()) {
    IORemove(e->specType, e->spec.c_str());
    return EXERR_WRITE;
  }
  return 0;
}

PLAT_API uint32_t EXCloseExport(void *exportHandle) {
  std::unique_ptr<Export> e = take(g_exports, exportHandle);
  if (!e) return DAERR_BADPARAM;
  DADestroyDocument(e->options);
  return 0;
}
