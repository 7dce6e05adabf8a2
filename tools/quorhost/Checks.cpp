#include "tools/quorhost/Checks.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "tools/quorhost/HostOptions.h"
#include "tools/quorhost/Vocabulary.h"

namespace quorhost {

bool checkInputFile(const std::string &flag, const std::string &path, std::string *why) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *why = flag + " " + path + ": " + strerror(errno);
    return false;
  }
  struct stat st;
  bool isDirectory = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  close(fd);
  if (isDirectory) {
    *why = flag + " " + path + ": is a directory; give one file";
    return false;
  }
  return true;
}

bool checkMainName(const std::string &name, std::string *why) {
  bool up = false;
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    up = up || (end - start == 2 && name.compare(start, 2, "..") == 0);
    start = end + 1;
  }
  if (name.empty() || name[0] == '/' || name.back() == '/' || up) {
    *why = "--main " + name + ": give the name of a file in the output directory (--out DIR), not a path out of it";
    return false;
  }
  return true;
}

bool checkNotAnInput(const std::string &output, const std::vector<std::string> &inputs, std::string *why) {
  struct stat out;
  if (stat(output.c_str(), &out) != 0) return true;
  for (const std::string &in : inputs) {
    struct stat st;
    if (stat(in.c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino) {
      *why = "the output " + output + " is the input " + in +
             " (the same file): it is not written over; give another --out or --main";
      return false;
    }
  }
  return true;
}

bool checkSubstreams(const Vocabulary &vocabulary, const std::string &text, std::string *why) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!substreamPairs(text, &pairs, why)) return false;
  for (const auto &p : pairs) {
    if (!vocabulary.knowsNamespace(p.first)) {
      *why = "option 78 (substreams): no schema module knows the namespace \"" + p.first + "\" (the vocabulary's is " +
             vocabularyNamespace() + ")";
      return false;
    }
    if (!vocabulary.knowsElement(p.first, p.second)) {
      *why = "option 78 (substreams): the namespace " + p.first + " has no element \"" + p.second + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace quorhost
