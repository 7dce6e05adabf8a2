#include "tools/quorhost/OutputFiles.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace quorhost {

bool makeDirectory(const std::string &dir, std::string *why, std::vector<std::string> *made) {
  if (dir.empty()) {
    *why = "no output directory given";
    return false;
  }
  for (size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
    std::string part = dir.substr(0, at);
    struct stat st;
    if (stat(part.c_str(), &st) != 0) {
      if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
        *why = "cannot make " + part + ": " + strerror(errno);
        return false;
      }
      if (made != nullptr) made->push_back(part);
    } else if (!S_ISDIR(st.st_mode)) {
      *why = part + " is no directory";
      return false;
    }
    if (at == std::string::npos) return true;
  }
}

void removeMadeDirectories(const std::vector<std::string> &made) {
  for (auto at = made.rbegin(); at != made.rend(); ++at) rmdir(at->c_str());
}

std::map<std::string, OutputFiles::Stamp> OutputFiles::snapshot() const {
  std::map<std::string, Stamp> out;
  DIR *d = opendir(dir_.c_str());
  if (d == nullptr) return out;
  while (struct dirent *e = readdir(d)) {
    struct stat st;
    std::string path = dir_ + "/" + e->d_name;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    out[e->d_name] = Stamp{static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
                           static_cast<long long>(st.st_size)};
  }
  closedir(d);
  return out;
}

std::vector<std::string> OutputFiles::written(const std::string &mainName) const {
  std::vector<std::string> out;
  std::map<std::string, Stamp> now = snapshot();
  for (const auto &f : now) {
    auto old = before_.find(f.first);
    if (old == before_.end() || old->second != f.second) out.push_back(f.first);
  }
  // A file rewritten with the same size within the clock's resolution looks
  // unchanged; the main file is written by every successful conversion.
  if (std::find(out.begin(), out.end(), mainName) == out.end() && now.count(mainName) != 0) {
    out.push_back(mainName);
  }
  std::stable_partition(out.begin(), out.end(), [&](const std::string &n) { return n == mainName; });
  return out;
}

}  // namespace quorhost
