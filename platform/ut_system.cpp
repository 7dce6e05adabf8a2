// Host utilities: libraries, resource strings, executable path, critical section.
#include "platform/ut.h"

#include <dlfcn.h>
#include <limits.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

PLAT_API void *UTLoadLibrary(const char *path, uint32_t flags) {
  // Only absolute paths: a bare name would make the loader search its own
  // path list and could pick up a library from anywhere.
  if (path == nullptr || path[0] != '/' || flags != 0) return nullptr;
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

PLAT_API void *UTGetEntryFunctionPointer(void *library, const char *name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return dlsym(library, name);
}

PLAT_API void UTUnloadLibrary(void *library) {
  if (library != nullptr) dlclose(library);
}

namespace {

struct ResourceString {
  uint32_t id;
  const char *text;
};

const ResourceString kStrings[] = {
    {UT_STRING_SD_MODULE_PATTERN, "libsd*.so"},
};

// Guarded by the critical section; read without it only by single-threaded hosts.
char g_exePath[PATH_MAX];
bool g_exePathSet = false;

void defaultExePath() {
  ssize_t n = readlink("/proc/self/exe", g_exePath, sizeof g_exePath - 1);
  if (n < 0) n = 0;
  g_exePath[n] = 0;
}

pthread_mutex_t g_critical = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

char g_libraryDir[PATH_MAX];
pthread_once_t g_libraryDirOnce = PTHREAD_ONCE_INIT;

// The loader names the file it mapped this library from, through whichever
// search path found it (a relative one included), so the name is made
// absolute.  The address asked about is this library's own function, never
// a stub in the program.
void findLibraryDir() {
  Dl_info info;
  char resolved[PATH_MAX];
  if (dladdr(reinterpret_cast<void *>(&findLibraryDir), &info) == 0 || info.dli_fname == nullptr ||
      realpath(info.dli_fname, resolved) == nullptr)
    return;
  char *slash = strrchr(resolved, '/');
  if (slash == nullptr) return;
  *slash = 0;
  memcpy(g_libraryDir, resolved, strlen(resolved) + 1);
}

}  // namespace

PLAT_API const char *UTGetLibraryDir(void) {
  pthread_once(&g_libraryDirOnce, findLibraryDir);
  return g_libraryDir;
}

PLAT_API uint32_t UTGetString(uint32_t id, char *buf, uint32_t size) {
  for (const ResourceString &s : kStrings) {
    if (s.id != id) continue;
    size_t need = strlen(s.text) + 1;
    if (buf == nullptr || size < need) return 46;
    memcpy(buf, s.text, need);
    return 0;
  }
  return 25;
}

PLAT_API const char *UTGetExePath(void) {
  UTEnterCritical();
  if (!g_exePathSet) {
    defaultExePath();
    g_exePathSet = true;
  }
  UTLeaveCritical();
  return g_exePath;
}

PLAT_API void UTSetExePath(const char *path) {
  UTEnterCritical();
  size_t n = path != nullptr ? strlen(path) : 0;
  if (path == nullptr || n >= sizeof g_exePath) {
    defaultExePath();
  } else {
    memcpy(g_exePath, path, n + 1);
  }
  g_exePathSet = true;
  UTLeaveCritical();
}

PLAT_API void UTEnterCritical(void) { pthread_mutex_lock(&g_critical); }

PLAT_API void UTLeaveCritical(void) { pthread_mutex_unlock(&g_critical); }
