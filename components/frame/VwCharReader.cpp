// Buffered character input over the host's block files.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "components/frame/VwFrame.h"

namespace {

bool hostTell(HIOFILE file, uint32_t *position) { return file->tell(file, position) == 0; }
bool hostSeek(HIOFILE file, uint16_t whence, int32_t offset) { return file->seek(file, whence, offset) == 0; }

// Moves the buffer on and refills it; the next byte or -1.
int32_t refill(VwCharReader *r) {
  r->position += r->count;
  uint32_t at = 0;
  if (!hostTell(r->file, &at) || at != r->position) hostSeek(r->file, 0, static_cast<int32_t>(r->position));
  uint32_t got = 0;
  // A failing read counts as the end of the file.
  if (r->file->read(r->file, r->buffer, VW_READER_BUFFER, &got) != 0 || got > VW_READER_BUFFER) got = 0;
  r->count = got;
  if (got == 0) {
    r->left = 0;
    r->cursor = r->buffer;
    return -1;
  }
  r->left = static_cast<int16_t>(got - 1);
  r->cursor = r->buffer + 1;
  return r->buffer[0];
}

}  // namespace

extern "C" {

VwCharReader *VwBlockToChar(HIOFILE file) {
  VwCharReader *r = static_cast<VwCharReader *>(std::malloc(sizeof(VwCharReader)));
  if (r == nullptr) return nullptr;
  r->left = 0;
  r->count = 0;
  r->position = 0;
  r->cursor = r->buffer;
  r->file = file;
  return r;
}

HIOFILE VwCharToBlock(VwCharReader *reader) {
  if (reader == nullptr) return nullptr;
  HIOFILE f = reader->file;
  std::free(reader);
  return f;
}

uint32_t VwCharTell(VwCharReader *r) { return r->position + r->count - static_cast<uint32_t>(r->left); }

int32_t VwCharGet(VwCharReader *r) {
  if (--r->left >= 0) return *r->cursor++;
  return refill(r);
}

uint32_t VwCharRead(VwCharReader *r, void *buffer, uint32_t size) {
  uint8_t *out = static_cast<uint8_t *>(buffer);
  uint32_t done = 0;
  if (r->left > 0) {
    uint32_t n = static_cast<uint32_t>(r->left) < size ? static_cast<uint32_t>(r->left) : size;
    std::memcpy(out, r->cursor, n);
    r->cursor += n;
    r->left = static_cast<int16_t>(r->left - n);
    done = n;
  }
  if (done == size) return done;
  // The buffer is used up.  A large rest goes straight from the file into
  // the caller's memory; a small one through the buffer.
  if (size - done < VW_READER_BUFFER) {
    while (done < size) {
      int32_t c = refill(r);
      if (c < 0) break;
      out[done++] = static_cast<uint8_t>(c);
      uint32_t n = static_cast<uint32_t>(r->left) < size - done ? static_cast<uint32_t>(r->left) : size - done;
      std::memcpy(out + done, r->cursor, n);
      r->cursor += n;
      r->left = static_cast<int16_t>(r->left - n);
      done += n;
    }
    return done;
  }
  uint32_t at = VwCharTell(r);
  r->position = at;
  r->count = 0;
  r->left = 0;
  r->cursor = r->buffer;
  uint32_t host = 0;
  if (!hostTell(r->file, &host) || host != at) hostSeek(r->file, 0, static_cast<int32_t>(at));
  while (done < size) {
    uint32_t got = 0;
    if (r->file->read(r->file, out + done, size - done, &got) != 0 || got == 0 || got > size - done) break;
    done += got;
    r->position += got;
  }
  return done;
}

int32_t VwCharSeek(VwCharReader *r, int32_t offset, uint16_t whence) {
  int64_t target;
  if (whence == 1) {
    target = static_cast<int64_t>(offset) + VwCharTell(r);
  } else if (whence == 2) {
    uint32_t end = 0;
    if (!hostSeek(r->file, 2, offset) || !hostTell(r->file, &end)) return -1;
    target = end;
  } else {
    target = offset;
  }
  if (target < 0 || target > UINT32_MAX) return -1;
  uint32_t t = static_cast<uint32_t>(target);
  if (t >= r->position && t - r->position < r->count) {
    uint32_t into = t - r->position;
    r->left = static_cast<int16_t>(r->count - into);
    r->cursor = r->buffer + into;
    return 0;
  }
  r->left = 0;
  r->count = 0;
  r->position = t;
  r->cursor = r->buffer;
  return hostSeek(r->file, 0, static_cast<int32_t>(t)) ? 0 : -1;
}

HIOFILE VwBlockOpen(HIOFILE parent, const char *name) {
  if (parent == nullptr || name == nullptr || name[0] == 0) return VW_INVALID_FILE;
  HIOFILE out = nullptr;
  if (parent->open(&out, IOSPEC_PATH, name, IOOPEN_READ) == 0 && out != nullptr) return out;
  const char *base = name;
  for (const char *p = name; *p != 0; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  }
  size_t len = std::strlen(base);
  std::string spec(sizeof(HIOFILE) + len + 1, '\0');
  std::memcpy(&spec[0], &parent, sizeof parent);
  std::memcpy(&spec[sizeof parent], base, len);
  out = nullptr;
  if (parent->open(&out, IOSPEC_RELATIVE, spec.data(), IOOPEN_READ) == 0 && out != nullptr) return out;
  return VW_INVALID_FILE;
}

int32_t VwBlockRead(HIOFILE file, void *buffer, uint32_t size, uint16_t *count) {
  uint32_t got = 0;
  uint32_t st = file->read(file, buffer, size & 0xFFFF, &got);
  if (count != nullptr) *count = static_cast<uint16_t>(got);
  return st == 0 ? 0 : -1;
}

int32_t VwBlockSeek(HIOFILE file, int32_t offset, uint16_t whence) { return hostSeek(file, whence, offset) ? 0 : -1; }

uint32_t VwBlockTell(HIOFILE file) {
  uint32_t at = 0;
  return hostTell(file, &at) ? at : 0xFFFFFFFFu;
}

int32_t VwBlockClose(HIOFILE file) {
  file->close(file);
  return 0;
}

VwCharReader *VwCharBlockOpen(VwCharReader *reader, const char *name) {
  VwCharReader *bad = reinterpret_cast<VwCharReader *>(static_cast<intptr_t>(-1));
  if (reader == nullptr) return bad;
  HIOFILE f = VwBlockOpen(reader->file, name);
  if (f == VW_INVALID_FILE) return bad;
  VwCharReader *r = VwBlockToChar(f);
  if (r == nullptr) {
    VwBlockClose(f);
    return bad;
  }
  return r;
}

int32_t VwCharBlockClose(VwCharReader *reader) {
  if (reader == nullptr) return 0;
  VwBlockClose(VwCharToBlock(reader));
  return 0;
}

}  // extern "C"
