#include "tools/quorhost/OutputFiles.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/io.h"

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

std::vector<std::string> OutputFiles::written(const std::string &mainName) const {
  std::vector<std::string> out;
  char name[IO_PATH_MAX];
  for (uint32_t i = 0; IOGetCreatedFile(i, name, sizeof name) == IOERR_OK; ++i) out.push_back(name);
  std::sort(out.begin(), out.end());
  std::stable_partition(out.begin(), out.end(), [&](const std::string &n) { return n == mainName; });
  return out;
}

}  // namespace quorhost
