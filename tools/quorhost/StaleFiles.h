// Substream files an earlier run wrote beside a main file, which this run
// no longer writes: left in place they would look like part of the new
// output.  Only files that the writer's naming scheme gives for this main
// file ("<main>.<element>.xml", "<main>.<element>.<k>.xml" for an element
// of the vocabulary), that start with that element as a substream file
// does, that this run left untouched and that the new main file does not
// include are taken for such files; any other file stays.
#pragma once
#include <string>
#include <vector>

namespace quorhost {

class Vocabulary;

class StaleSubstreams {
 public:
  // Notes, before the run, the files of the naming scheme beside the main
  // file (mainName relative to outDir).
  StaleSubstreams(const std::string &outDir, const std::string &mainName, const Vocabulary &vocabulary);
  // After a successful run: removes the noted files that are still as they
  // were and that the main file does not name; answers their paths.
  std::vector<std::string> remove() const;

 private:
  struct Noted {
    std::string name, path;
    long long inode, seconds, nanoseconds, size;
  };
  std::string dir_, mainPath_;
  std::vector<Noted> noted_;
};

}  // namespace quorhost
