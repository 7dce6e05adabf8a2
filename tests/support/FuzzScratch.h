// What the fuzz targets share: a scratch folder of the process's own, made
// once and removed when libFuzzer ends the process, and the input written
// as a file there.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzscratch {

inline std::string &folder() {
  static std::string dir;
  return dir;
}

// libFuzzer ends the process with exit() when its time is up; the scratch
// folder goes with it.
inline void removeFolder() {
  std::error_code ec;
  std::filesystem::remove_all(folder(), ec);
}

// A fresh folder below the temporary directory, named after the target.
inline const std::string &makeFolder(const char *target) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(target) + "-XXXXXX")).string();
  if (mkdtemp(tmpl.data()) == nullptr) abort();
  folder() = tmpl;
  std::atexit(removeFolder);
  return folder();
}

inline void writeFile(const std::string &path, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) abort();
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace fuzzscratch
