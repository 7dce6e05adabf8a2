// The host driver's output directory: made when it does not exist yet, and
// compared before and after a conversion to name every file the conversion
// wrote (the main file, its substream files, extracted objects).
#pragma once
#include <map>
#include <string>
#include <vector>

namespace quorhost {

// Makes DIR and its missing parents; false with *why when it cannot.  The
// directories it made, outermost first, are added to *made when given.
bool makeDirectory(const std::string &dir, std::string *why, std::vector<std::string> *made = nullptr);
// Removes the directories makeDirectory made, innermost first, where they
// are empty: a failed run leaves no output directory of its own behind.
void removeMadeDirectories(const std::vector<std::string> &made);

class OutputFiles {
 public:
  explicit OutputFiles(const std::string &dir) : dir_(dir) { before_ = snapshot(); }
  // The files created or rewritten since construction, main first, then by name.
  std::vector<std::string> written(const std::string &mainName) const;

 private:
  struct Stamp {
    long long seconds, nanoseconds, size;
    bool operator!=(const Stamp &o) const {
      return seconds != o.seconds || nanoseconds != o.nanoseconds || size != o.size;
    }
  };
  std::map<std::string, Stamp> snapshot() const;
  std::string dir_;
  std::map<std::string, Stamp> before_;
};

}  // namespace quorhost
