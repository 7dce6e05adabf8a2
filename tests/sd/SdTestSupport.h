// Helpers for the registry and module tests: the registry's entries taken
// from the real libkv_sd at run time, scratch module directories and 16-bit
// text.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/sd/sd.h"
#include "platform/ut.h"

namespace sdtest {

inline std::string libDir() {
  const char *d = std::getenv("QUOR_LIB_DIR");
  return d != nullptr ? d : "";
}

inline std::u16string u16(const std::string &s) { return std::u16string(s.begin(), s.end()); }
inline const wchar16 *w(const std::u16string &s) { return reinterpret_cast<const wchar16 *>(s.c_str()); }
inline std::string narrow(const wchar16 *p, uint32_t n) {
  std::string s;
  for (uint32_t i = 0; i < n; ++i) s += static_cast<char>(p[i]);
  return s;
}

inline void *mustLoad(const std::string &path) {
  void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
  return h;
}

// The registry's exported interface, bound by name from the library file.
struct Registry {
#define SD_ENTRY(name) decltype(&::name) name = nullptr;
  SD_ENTRY(SDInit)
  SD_ENTRY(SDDeInit)
  SD_ENTRY(SDCreate)
  SD_ENTRY(SDDestroy)
  SD_ENTRY(SDGetNamespaceId)
  SD_ENTRY(SDGetNamespaceUri)
  SD_ENTRY(SDGetModuleInfo)
  SD_ENTRY(SDAssignNamespaceId)
  SD_ENTRY(SDGetModuleForNamespace)
  SD_ENTRY(SDGetNameFromId)
  SD_ENTRY(SDGetElementIdFromName)
  SD_ENTRY(SDGetAttributeIdFromName)
  SD_ENTRY(SDAttributeFromString)
  SD_ENTRY(SDAttributeToString)
#undef SD_ENTRY

  // Loaded once for the process, as a host would.
  static const Registry &get() {
    static const Registry r = load();
    return r;
  }

 private:
  static Registry load() {
    Registry r;
    void *lib = mustLoad(libDir() + "/libkv_sd.so");
    if (lib == nullptr) return r;
#define SD_BIND(name) \
  r.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name)); \
  EXPECT_NE(r.name, nullptr) << #name;
    SD_BIND(SDInit)
    SD_BIND(SDDeInit)
    SD_BIND(SDCreate)
    SD_BIND(SDDestroy)
    SD_BIND(SDGetNamespaceId)
    SD_BIND(SDGetNamespaceUri)
    SD_BIND(SDGetModuleInfo)
    SD_BIND(SDAssignNamespaceId)
    SD_BIND(SDGetModuleForNamespace)
    SD_BIND(SDGetNameFromId)
    SD_BIND(SDGetElementIdFromName)
    SD_BIND(SDGetAttributeIdFromName)
    SD_BIND(SDAttributeFromString)
    SD_BIND(SDAttributeToString)
#undef SD_BIND
    return r;
  }
};

// A scratch directory that stands in for the host's executable directory.
class ModuleDir {
 public:
  ModuleDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sdtest-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp";
    path_ = tmpl;
  }
  ~ModuleDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ModuleDir(const ModuleDir &) = delete;
  ModuleDir &operator=(const ModuleDir &) = delete;

  const std::string &path() const { return path_; }
  void link(const std::string &name, const std::string &target) const {
    std::filesystem::create_symlink(target, path_ + "/" + name);
  }
  // A copy is a file of its own, so the loader maps it as a library of its own.
  void copy(const std::string &name, const std::string &source) const {
    std::filesystem::copy_file(source, path_ + "/" + name);
  }
  void write(const std::string &name, const std::string &content) const {
    std::ofstream(path_ + "/" + name) << content;
  }
  // Makes the registry scan this directory at its next first start.
  void select() const { UTSetExePath((path_ + "/host").c_str()); }

 private:
  std::string path_;
};

inline std::string fixture(const std::string &name) { return std::string(QUOR_SD_FIXTURE_DIR) + "/" + name; }
inline std::string vocabularyModule() { return libDir() + "/libsdquor.so"; }

// A started registry over a directory and one handle; stops on destruction.
class Started {
 public:
  explicit Started(const ModuleDir &dir) : sd(Registry::get()) {
    dir.select();
    if (sd.SDInit == nullptr) return;  // the load failure is reported already
    initRc = sd.SDInit();
    if (initRc == 0) createRc = sd.SDCreate(&handle);
  }
  ~Started() {
    if (handle != nullptr) sd.SDDestroy(handle);
    if (initRc == 0) sd.SDDeInit();
  }
  Started(const Started &) = delete;
  Started &operator=(const Started &) = delete;

  const Registry &sd;
  uint32_t initRc = ~0u;
  uint32_t createRc = ~0u;
  SDINSTANCE *handle = nullptr;
};

}  // namespace sdtest
