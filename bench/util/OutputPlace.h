// What a benchmark of a whole component needs from the stand-in host: the
// modules found in the library directory beside bin/, a fresh output
// directory that is removed afterwards, and a document for options.
// (For programs that link the platform library.)
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/da.h"
#include "platform/io.h"
#include "platform/ut.h"

namespace quorbench {

struct OutputPlace {
  std::string dir;
  void *doc = nullptr;
  explicit OutputPlace(const char *prefix) {
    std::string exe = UTGetExePath();
    UTSetExePath((exe.substr(0, exe.rfind('/')) + "/../lib/").c_str());
    std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
    dir = mkdtemp(&tmpl[0]);
    IOSetOutputDirectory(dir.c_str());
    doc = DACreateDocument();
  }
  ~OutputPlace() {
    DADestroyDocument(doc);
    std::filesystem::remove_all(dir);
  }
  OutputPlace(const OutputPlace &) = delete;
  OutputPlace &operator=(const OutputPlace &) = delete;
};

}  // namespace quorbench
