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

// Object files an earlier run wrote for this main file: the files named
// "<stem>.object<N>.<ext>" in the output directory (stem: the main file's
// name less its extension) that the main file about to be replaced names in
// its locator_file paths.  They are set aside before the run, so that this
// run's objects take the same names again and a conversion run twice gives
// the same bytes; after a successful run they go, after a failed one they
// come back beside the main file that names them, where that is still there.
class EarlierObjects {
 public:
  EarlierObjects(const std::string &outDir, const std::string &mainName);
  ~EarlierObjects();  // puts them back unless discard() ran
  EarlierObjects(const EarlierObjects &) = delete;
  EarlierObjects &operator=(const EarlierObjects &) = delete;
  // Removes the files set aside; answers the paths of those whose names
  // this run did not take again.
  std::vector<std::string> discard();

 private:
  struct Aside {
    std::string path, aside;
  };
  std::string mainPath_;
  std::vector<Aside> aside_;
};

}  // namespace quorhost
