// The host driver's output directory: made when it does not exist yet; the
// files a conversion wrote into it (the main file, its substream files,
// extracted and converted objects) are those the platform created there,
// not whatever else appeared in it meanwhile (another conversion's files).
#pragma once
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
  // The files created since the output directory was set and not removed
  // again, main first, then by name.
  std::vector<std::string> written(const std::string &mainName) const;
};

}  // namespace quorhost
