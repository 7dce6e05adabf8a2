// Test support: a scratch output directory, a component library bound by
// name through its routine table as the host binds it, and small readers.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io.h"
#include "platform/ut.h"

namespace ctest {

inline std::string libDir() {
  const char *d = std::getenv("QUOR_LIB_DIR");
  return d != nullptr ? d : "";
}

inline std::u16string u16(const std::string &s) { return std::u16string(s.begin(), s.end()); }

inline std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool xmllintAccepts(const std::string &path) {
  std::string cmd = "xmllint --noout '" + path + "' 2>/dev/null";
  return std::system(cmd.c_str()) == 0;
}

// A fresh directory that is the platform's output directory while it lives.
class OutputDir {
 public:
  OutputDir() {
    char tmpl[] = "/tmp/quor-components-XXXXXX";
    const char *d = mkdtemp(tmpl);
    EXPECT_NE(d, nullptr);
    path_ = d != nullptr ? d : "";
    EXPECT_EQ(0u, IOSetOutputDirectory(path_.c_str()));
  }
  ~OutputDir() {
    IOSetOutputDirectory(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
};

// A component library loaded by file name and bound through VwGetRtns.
class Component {
 public:
  explicit Component(const std::string &file, uint32_t hostVersion = 29) {
    lib_ = dlopen((libDir() + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(lib_, nullptr) << dlerror();
    if (lib_ == nullptr) return;
    auto getRtns = reinterpret_cast<void **(*)(void **, uint32_t)>(dlsym(lib_, "VwGetRtns"));
    EXPECT_NE(getRtns, nullptr);
    if (getRtns != nullptr) getRtns(table_, hostVersion);
  }
  ~Component() {
    if (lib_ != nullptr) dlclose(lib_);
  }
  Component(const Component &) = delete;
  Component &operator=(const Component &) = delete;

  template <typename F>
  F word(int index) const {
    return reinterpret_cast<F>(table_[index]);
  }
  void *symbol(const char *name) const { return lib_ != nullptr ? dlsym(lib_, name) : nullptr; }
  void **table() { return table_; }

 private:
  void *lib_ = nullptr;
  void *table_[32] = {};
};

}  // namespace ctest
