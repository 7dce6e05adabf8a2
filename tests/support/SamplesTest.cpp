// The shipped samples pass the oracle: every sample XML document fits the
// vocabulary schema, and every content-stream script under samples/ goes
// the whole road into a sound document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RoadCheck.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> samples(const std::string &suffix) {
  const char *src = std::getenv("QUOR_SOURCE_DIR");
  std::vector<fs::path> out;
  if (src == nullptr) return out;
  for (const auto &e : fs::directory_iterator(fs::path(src) / "samples")) {
    std::string name = e.path().filename().string();
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      out.push_back(e.path());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string slurp(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Samples, EverySampleDocumentFitsTheVocabulary) {
  int documents = 0;
  for (const fs::path &p : samples(".xml")) {
    // Substream files are checked inside the document that includes them.
    if (slurp(p).rfind("<?xml", 0) != 0) continue;
    ++documents;
    EXPECT_TRUE(roadcheck::validates(p.string()));
  }
  EXPECT_GT(documents, 0) << "QUOR_SOURCE_DIR/samples holds no document";
}

TEST(Samples, EveryContentStreamScriptConvertsIntoASoundDocument) {
  std::vector<fs::path> scripts = samples(".so.txt");
  if (scripts.empty()) GTEST_SKIP() << "no content-stream samples yet";
  for (const fs::path &p : scripts) {
    SCOPED_TRACE(p.filename().string());
    roadcheck::RoadOptions o;
    o.mainName = p.filename().string() + ".xml";
    roadcheck::Road road = roadcheck::runScript(slurp(p), o);
    EXPECT_TRUE(roadcheck::isSound(road));
  }
}

}  // namespace
