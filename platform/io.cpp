// Host file streams over POSIX descriptors, creating files only inside the
// output directory.
#include "platform/io.h"
#include "platform/da_internal.h"
#include "platform/io_internal.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

struct IoFile {
  IORTNS rtns;  // first: the handle points here
  int fd;
  bool wide;    // opened by a 16-bit name: name queries answer 16-bit text
  bool output;  // counts against the space limit
  std::string path;
};

std::mutex g_outMutex;
std::string g_outDir;  // resolved, without a trailing '/'; empty: no creation
// Every file created in the output directory since it was set and not
// removed again, by its name there, in the order of creation (a host
// lists what it wrote, not what else appeared beside it).
std::vector<std::string> g_created;

// Guarded by g_outMutex.
void noteCreated(const std::string &path) {
  if (g_outDir.empty() || path.compare(0, g_outDir.size() + 1, g_outDir + "/") != 0) return;
  const std::string name = path.substr(g_outDir.size() + 1);
  for (const std::string &n : g_created)
    if (n == name) return;
  g_created.push_back(name);
}

void noteRemoved(const std::string &path) {
  if (g_outDir.empty() || path.compare(0, g_outDir.size() + 1, g_outDir + "/") != 0) return;
  const std::string name = path.substr(g_outDir.size() + 1);
  for (size_t i = 0; i < g_created.size(); ++i) {
    if (g_created[i] != name) continue;
    g_created.erase(g_created.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}
std::atomic<uint64_t> g_spaceLeft{UINT64_MAX};

IoFile *fileOf(HIOFILE h) { return reinterpret_cast<IoFile *>(h); }

uint32_t errnoCode(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return IOERR_NOFILE;
    case EACCES:
    case EPERM:
    case ELOOP:
    case EROFS:
      return IOERR_DENIED;
    case ENOSPC:
    case EDQUOT:
      return IOERR_DISKFULL;
    default:
      return IOERR_UNKNOWN;
  }
}

uint32_t fileClose(HIOFILE h) {
  IoFile *f = fileOf(h);
  if (f == nullptr) return IOERR_BADPARAM;
  int r = ::close(f->fd);
  int e = errno;
  delete f;
  return r == 0 ? IOERR_OK : errnoCode(e);
}

uint32_t fileRead(HIOFILE h, void *buffer, uint32_t size, uint32_t *count) {
  IoFile *f = fileOf(h);
  if (f == nullptr || (buffer == nullptr && size > 0)) return IOERR_BADPARAM;
  ssize_t n;
  do {
    n = ::read(f->fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errnoCode(errno);
  if (count != nullptr) *count = static_cast<uint32_t>(n);
  return n == 0 && size > 0 ? IOERR_EOF : IOERR_OK;
}

uint32_t fileWrite(HIOFILE h, const void *bytes, uint32_t count, uint32_t *written) {
  IoFile *f = fileOf(h);
  if (written != nullptr) *written = 0;
  if (f == nullptr || (bytes == nullptr && count > 0)) return IOERR_BADPARAM;
  if (f->output) {
    uint64_t left = g_spaceLeft.load();
    if (left != UINT64_MAX) {
      if (left < count) {
        io::noteFailure(f->path, ENOSPC);
        return IOERR_DISKFULL;
      }
      g_spaceLeft.fetch_sub(count);
    }
  }
  const char *p = static_cast<const char *>(bytes);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(f->fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (written != nullptr) *written = done;
      io::noteFailure(f->path, errno);
      return errnoCode(errno);
    }
    done += static_cast<uint32_t>(n);
  }
  if (written != nullptr) *written = done;
  return IOERR_OK;
}

uint32_t fileSeek(HIOFILE h, uint16_t whence, int32_t offset) {
  IoFile *f = fileOf(h);
  if (f == nullptr || whence > 2) return IOERR_BADPARAM;
  int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(f->fd, offset, w);
  if (r < 0) return errno == EINVAL ? IOERR_BADPARAM : errnoCode(errno);
  return r > static_cast<off_t>(UINT32_MAX) ? IOERR_BADPARAM : IOERR_OK;
}

uint32_t fileTell(HIOFILE h, uint32_t *position) {
  IoFile *f = fileOf(h);
  if (f == nullptr || position == nullptr) return IOERR_BADPARAM;
  off_t r = ::lseek(f->fd, 0, SEEK_CUR);
  if (r < 0 || r > static_cast<off_t>(UINT32_MAX)) return IOERR_UNKNOWN;
  *position = static_cast<uint32_t>(r);
  return IOERR_OK;
}

// UTF-8 to 16-bit little-endian text (code points above U+FFFF as pairs).
bool toWide(const std::string &s, uint16_t *out, size_t cap) {
  size_t n = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    size_t len;
    if (c < 0x80) {
      cp = c, len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, len = 3;
    } else {
      cp = c & 0x07, len = 4;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    if (cp >= 0x10000) {
      if (n + 2 >= cap) return false;
      cp -= 0x10000;
      out[n++] = static_cast<uint16_t>(0xD800 + (cp >> 10));
      out[n++] = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      if (n + 1 >= cap) return false;
      out[n++] = static_cast<uint16_t>(cp);
    }
  }
  out[n] = 0;
  return true;
}

std::string fromWide(const uint16_t *w) {
  std::string s;
  for (size_t i = 0; w[i] != 0; ++i) {
    uint32_t cp = w[i];
    if (cp >= 0xD800 && cp < 0xDC00 && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
      cp = ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00) + 0x10000;
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return s;
}

uint32_t answerText(const IoFile *f, const std::string &text, void *buffer) {
  if (f->wide) return toWide(text, static_cast<uint16_t *>(buffer), IO_PATH_MAX) ? IOERR_OK : IOERR_BADPARAM;
  if (text.size() + 1 > IO_PATH_MAX) return IOERR_BADPARAM;
  memcpy(buffer, text.c_str(), text.size() + 1);
  return IOERR_OK;
}

uint32_t fileGetInfo(HIOFILE h, uint32_t query, void *buffer) {
  IoFile *f = fileOf(h);
  if (f == nullptr || buffer == nullptr) return IOERR_BADPARAM;
  switch (query) {
    case IOGETINFO_PATHTYPE: {
      uint32_t kind = f->wide ? IOSPEC_WIDEPATH : IOSPEC_PATH_ALT;
      memcpy(buffer, &kind, sizeof kind);
      return IOERR_OK;
    }
    case IOGETINFO_PATH:
      return answerText(f, f->path, buffer);
    case IOGETINFO_NAME: {
      size_t slash = f->path.rfind('/');
      return answerText(f, slash == std::string::npos ? f->path : f->path.substr(slash + 1), buffer);
    }
    default:
      return IOERR_BADPARAM;
  }
}

bool hasDotDot(const std::string &path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

// The path a new file may be created at, or an IOERR_* code.
uint32_t outputPath(const std::string &name, std::string *full) {
  std::string dir;
  {
    std::lock_guard<std::mutex> lock(g_outMutex);
    dir = g_outDir;
  }
  if (dir.empty()) {
    io::noteRefusal(name + ": no output directory is set, so no file is created");
    return IOERR_DENIED;
  }
  if (name.empty() || name.back() == '/' || hasDotDot(name)) {
    io::noteRefusal(name + ": names a place outside the output directory " + dir);
    return IOERR_DENIED;
  }
  std::string path = name[0] == '/' ? name : dir + "/" + name;
  // The directory the file lands in, with every link resolved, must be the
  // output directory or below it.
  size_t slash = path.rfind('/');
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  char resolved[PATH_MAX];
  if (realpath(parent.c_str(), resolved) == nullptr) {
    io::noteFailure(parent, errno);
    return errnoCode(errno);
  }
  std::string r(resolved);
  if (r != dir && r.compare(0, dir.size() + 1, dir + "/") != 0) {
    io::noteRefusal(name + ": lies outside the output directory " + dir);
    return IOERR_DENIED;
  }
  *full = r + path.substr(slash);
  return IOERR_OK;
}

// A file named by another file's content (an external entity) is read only
// when it is a regular file right in that file's folder: the folder is
// resolved, the name itself must not be a link (it could point anywhere),
// and a FIFO or device must not block the open or the reads.
uint32_t openBeside(const std::string &name, std::string *full, int *fd) {
  *fd = -1;
  size_t slash = name.rfind('/');
  std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
  char resolved[PATH_MAX];
  if (realpath(parent.c_str(), resolved) == nullptr) {
    io::noteFailure(parent, errno);
    return errnoCode(errno);
  }
  std::string r(resolved);
  std::string path = (r == "/" ? r : r + "/") + name.substr(slash == std::string::npos ? 0 : slash + 1);
  int f = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (f < 0) {
    io::noteFailure(path, errno);
    return errnoCode(errno);
  }
  struct stat st;
  if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(f);
    io::noteRefusal(path + ": is no regular file");
    return IOERR_DENIED;
  }
  int fl = fcntl(f, F_GETFL);
  if (fl >= 0) fcntl(f, F_SETFL, fl & ~O_NONBLOCK);
  *full = path;
  *fd = f;
  return IOERR_OK;
}

const IORTNS kRoutines = {fileClose, fileRead, fileWrite, fileSeek, fileTell, fileGetInfo, IOCreate};

}  // namespace

PLAT_API uint32_t IOMapIOERR(uint32_t ioerr) {
  switch (ioerr) {
    case IOERR_OK:
      return 0;
    case IOERR_BADPARAM:
      return IO_STATUS_BADPARAM;
    case IOERR_NOFILE:
      return IO_STATUS_NOFILE;
    case IOERR_DENIED:
      return IO_STATUS_DENIED;
    case IOERR_DISKFULL:
      return IO_STATUS_DISKFULL;
    default:
      return IO_STATUS_IOFAIL;
  }
}

PLAT_API uint32_t IOCreate(HIOFILE *out, uint32_t specKind, const void *spec, uint32_t flags) {
  if (out == nullptr) return IOERR_BADPARAM;
  *out = nullptr;
  if (spec == nullptr || (flags != IOOPEN_READ && flags != IOOPEN_CREATE)) return IOERR_BADPARAM;
  std::string name;
  bool wide = false;
  switch (specKind) {
    case IOSPEC_PATH:
    case IOSPEC_PATH_ALT:
      name = static_cast<const char *>(spec);
      break;
    case IOSPEC_WIDEPATH:
      name = fromWide(static_cast<const uint16_t *>(spec));
      wide = true;
      break;
    case IOSPEC_RELATIVE: {
      const IORELATIVESPEC *rel = static_cast<const IORELATIVESPEC *>(spec);
      IoFile *parent = fileOf(rel->parent);
      std::string base = rel->name;
      // A relative name stays beside its parent: no directories, no "..".
      if (parent == nullptr || base.empty() || base.find('/') != std::string::npos || base == "..") {
        return IOERR_BADPARAM;
      }
      size_t slash = parent->path.rfind('/');
      name = (slash == std::string::npos ? std::string() : parent->path.substr(0, slash + 1)) + base;
      wide = parent->wide;
      break;
    }
    default:
      return IOERR_BADPARAM;
  }
  if (name.empty() || name.size() + 1 > IO_PATH_MAX) return IOERR_BADPARAM;
  std::string path = name;
  int fd;
  if (flags == IOOPEN_CREATE) {
    uint32_t st = outputPath(name, &path);
    if (st != IOERR_OK) return st;
    std::string input = io::inputAt(path);
    if (!input.empty()) {
      io::noteRefusal(path + ": is the input " + input + " of this conversion, which is not written over");
      return IOERR_DENIED;
    }
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      std::lock_guard<std::mutex> lock(g_outMutex);
      noteCreated(path);
    }
  } else if (specKind == IOSPEC_RELATIVE) {
    uint32_t st = openBeside(name, &path, &fd);
    if (st != IOERR_OK) return st;
  } else {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    io::noteFailure(path, errno);
    return errnoCode(errno);
  }
  if (flags == IOOPEN_READ) io::noteInput(fd, path);
  IoFile *f = new (std::nothrow) IoFile{kRoutines, fd, wide, flags == IOOPEN_CREATE, path};
  if (f == nullptr) {
    ::close(fd);
    return IOERR_UNKNOWN;
  }
  *out = &f->rtns;
  return IOERR_OK;
}

PLAT_API uint32_t IOSetOutputDirectory(const char *dir) {
  std::lock_guard<std::mutex> lock(g_outMutex);
  if (dir == nullptr) {
    g_outDir.clear();
    g_created.clear();
    return IOERR_OK;
  }
  char resolved[PATH_MAX];
  g_created.clear();
  if (realpath(dir, resolved) == nullptr) return IOERR_NOFILE;
  g_outDir = resolved;
  daint::restartOutputNames();
  if (g_outDir == "/") g_outDir.clear();  // the whole file system is no output directory
  return g_outDir.empty() ? IOERR_DENIED : IOERR_OK;
}

PLAT_API void IOSetSpaceLimit(uint64_t bytes) { g_spaceLeft.store(bytes); }

namespace {

IoFile *spoolOf(HIOFILE h) {
  IoFile *f = fileOf(h);
  return f != nullptr && f->rtns.close == kRoutines.close ? f : nullptr;
}

// Takes count bytes of the space left (the test hook's full disk).
bool takeSpace(uint64_t count) {
  uint64_t left = g_spaceLeft.load();
  if (left == UINT64_MAX) return true;
  if (left < count) return false;
  g_spaceLeft.fetch_sub(count);
  return true;
}

}  // namespace

PLAT_API uint32_t IOCreateSpool(HIOFILE *out, HIOFILE beside) {
  if (out == nullptr) return IOERR_BADPARAM;
  *out = nullptr;
  IoFile *b = spoolOf(beside);
  if (b == nullptr || !b->output) return IOERR_BADPARAM;
  size_t slash = b->path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : b->path.substr(0, slash);
  // Unnamed where the system can: nothing to remove, whatever happens.
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  std::string path = dir + "/(spool)";
  if (fd < 0) {
    // Else a name of its own, made exclusively and removed at once.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
      std::string name = dir + "/.spool-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
      fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) ::unlink(name.c_str());
      if (fd < 0 && errno != EEXIST) break;
    }
  }
  if (fd < 0) return errnoCode(errno);
  IoFile *f = new (std::nothrow) IoFile{kRoutines, fd, false, true, path};
  if (f == nullptr) {
    ::close(fd);
    return IOERR_UNKNOWN;
  }
  *out = &f->rtns;
  return IOERR_OK;
}

PLAT_API uint32_t IOCopyRange(HIOFILE to, HIOFILE from, uint64_t offset, uint64_t length) {
  IoFile *src = spoolOf(from);
  if (src == nullptr || to == nullptr) return IOERR_BADPARAM;
  IoFile *dst = spoolOf(to);
  // In the kernel where both are files of ours.
  if (dst != nullptr) {
    if (dst->output && !takeSpace(length)) return IOERR_DISKFULL;
    loff_t at = static_cast<loff_t>(offset);
    while (length > 0) {
      ssize_t n = copy_file_range(src->fd, &at, dst->fd, nullptr, length, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      length -= static_cast<uint64_t>(n);
    }
    if (length == 0) return IOERR_OK;
    offset = static_cast<uint64_t>(at);
    if (dst->output && g_spaceLeft.load() != UINT64_MAX) g_spaceLeft.fetch_add(length);
  }
  // Through a buffer, by the file's own write routine.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[1 << 16]);
  if (buffer == nullptr) return IOERR_UNKNOWN;
  while (length > 0) {
    size_t want = length < (1u << 16) ? static_cast<size_t>(length) : (1u << 16);
    ssize_t n = ::pread(src->fd, buffer.get(), want, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errnoCode(errno);
    if (n == 0) return IOERR_EOF;
    uint32_t written = 0;
    uint32_t st = to->write(to, buffer.get(), static_cast<uint32_t>(n), &written);
    if (st != IOERR_OK) return st;
    offset += static_cast<uint64_t>(n);
    length -= static_cast<uint64_t>(n);
  }
  return IOERR_OK;
}

PLAT_API uint32_t IORemove(uint32_t specKind, const void *spec) {
  if (spec == nullptr) return IOERR_BADPARAM;
  std::string name;
  if (specKind == IOSPEC_PATH || specKind == IOSPEC_PATH_ALT) {
    name = static_cast<const char *>(spec);
  } else if (specKind == IOSPEC_WIDEPATH) {
    name = fromWide(static_cast<const uint16_t *>(spec));
  } else {
    return IOERR_BADPARAM;
  }
  if (name.empty() || name.size() + 1 > IO_PATH_MAX) return IOERR_BADPARAM;
  std::string path;
  uint32_t st = outputPath(name, &path);
  if (st != IOERR_OK) return st;
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return errnoCode(errno);
  if (!S_ISREG(info.st_mode)) return IOERR_DENIED;
  if (::unlink(path.c_str()) != 0) return errnoCode(errno);
  std::lock_guard<std::mutex> lock(g_outMutex);
  noteRemoved(path);
  return IOERR_OK;
}

PLAT_API uint32_t IOGetCreatedFile(uint32_t index, char *buffer, uint32_t size) {
  std::lock_guard<std::mutex> lock(g_outMutex);
  if (buffer == nullptr || index >= g_created.size() || g_created[index].size() + 1 > size) return IOERR_BADPARAM;
  memcpy(buffer, g_created[index].c_str(), g_created[index].size() + 1);
  return IOERR_OK;
}

uint32_t ioint::createNew(const std::string &name) {
  std::string path;
  uint32_t st = outputPath(name, &path);
  if (st != IOERR_OK) return st;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? IOERR_EXISTS : errnoCode(errno);
  ::close(fd);
  std::lock_guard<std::mutex> lock(g_outMutex);
  noteCreated(path);
  return IOERR_OK;
}

// ---------------------------------------------------------------------------
// Files an input names.

namespace {

ioint::ReadStatus readStatusOf(int e) {
  switch (e) {
    case ENOENT: return ioint::READ_MISSING;
    // A link opened without following it.
    case ELOOP: return ioint::READ_LINK;
    // A part on the way that is no folder.
    case ENOTDIR: return ioint::READ_MISSING;
    default: return ioint::READ_FAILED;
  }
}

// Reads an open descriptor whole when it is a regular file within limit.
ioint::ReadStatus readOpen(int fd, uint64_t limit, std::vector<char> &out) {
  struct stat st;
  if (fstat(fd, &st) != 0) return ioint::READ_FAILED;
  if (!S_ISREG(st.st_mode)) return ioint::READ_NOT_REGULAR;
  if (static_cast<uint64_t>(st.st_size) > limit) return ioint::READ_TOO_LARGE;
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  std::vector<char> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char block[16384];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ioint::READ_FAILED;
    if (n == 0) break;
    // A file that grows while it is read is held to the limit all the same.
    if (bytes.size() + static_cast<size_t>(n) > limit) return ioint::READ_TOO_LARGE;
    bytes.insert(bytes.end(), block, block + n);
  }
  out.swap(bytes);
  return ioint::READ_OK;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

}  // namespace

ioint::ReadStatus ioint::readBelow(const std::string &folder, const std::string &name, uint64_t limit,
                                   std::vector<char> &out) {
  Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return readStatusOf(errno);
  size_t start = 0;
  for (;;) {
    size_t end = name.find('/', start);
    const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") return READ_FAILED;
    if (end == std::string::npos) {
      // Not followed, and a FIFO does not wait for a writer here.
      Descriptor file(::openat(dir.get(), part.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (file.get() < 0) return readStatusOf(errno);
      io::noteInput(file.get(), folder.empty() ? name : folder + "/" + name);
      return readOpen(file.get(), limit, out);
    }
    int next = ::openat(dir.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      // A link to a folder is no folder here.
      struct stat st;
      const int e = errno;
      if (fstatat(dir.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) return READ_LINK;
      return readStatusOf(e);
    }
    dir.reset(next);
    start = end + 1;
  }
}

ioint::ReadStatus ioint::readFile(const std::string &path, uint64_t limit, std::vector<char> &out) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) return errno == ENOENT ? READ_MISSING : READ_FAILED;
  io::noteInput(file.get(), path);
  return readOpen(file.get(), limit, out);
}

const char *ioint::describe(ReadStatus status) {
  switch (status) {
    case READ_OK: return "was read";
    case READ_MISSING: return "does not exist";
    case READ_LINK: return "is a link";
    case READ_NOT_REGULAR: return "is no regular file";
    case READ_TOO_LARGE:
      static_assert(kMaxInputFileBytes == 64ull << 20, "the message names the limit");
      return "is larger than the 64 MiB an input's file may be";
    default: return "cannot be read";
  }
}
