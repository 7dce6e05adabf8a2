// Why file operations failed, and which files a conversion reads.
#include <string.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/io.h"
#include "platform/io_internal.h"

namespace {

struct Input {
  dev_t device;
  ino_t inode;
  std::string path;
};

std::mutex g_notesMutex;
std::string g_lastError;
bool g_protect = false;
std::vector<Input> g_inputs;

}  // namespace

namespace io {

void noteFailure(const std::string &path, int error) { noteRefusal(path + ": " + strerror(error)); }

void noteRefusal(const std::string &why) {
  std::lock_guard<std::mutex> lock(g_notesMutex);
  g_lastError = why;
}

void noteInput(int fd, const std::string &path) {
  std::lock_guard<std::mutex> lock(g_notesMutex);
  if (!g_protect) return;
  struct stat st;
  if (fstat(fd, &st) != 0) return;
  for (const Input &in : g_inputs)
    if (in.device == st.st_dev && in.inode == st.st_ino) return;
  g_inputs.push_back(Input{st.st_dev, st.st_ino, path});
}

std::string inputAt(const std::string &path) {
  std::lock_guard<std::mutex> lock(g_notesMutex);
  if (!g_protect || g_inputs.empty()) return "";
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "";
  for (const Input &in : g_inputs)
    if (in.device == st.st_dev && in.inode == st.st_ino) return in.path;
  return "";
}

}  // namespace io

PLAT_API uint32_t IOGetLastError(char *buffer, uint32_t size) {
  std::lock_guard<std::mutex> lock(g_notesMutex);
  if (buffer != nullptr && size > 0) {
    size_t n = g_lastError.size() < size - 1 ? g_lastError.size() : size - 1;
    memcpy(buffer, g_lastError.data(), n);
    buffer[n] = 0;
  }
  return static_cast<uint32_t>(g_lastError.size());
}

PLAT_API void IOProtectInputs(uint32_t on) {
  std::lock_guard<std::mutex> lock(g_notesMutex);
  g_protect = on != 0;
  if (!g_protect) g_inputs.clear();
}
