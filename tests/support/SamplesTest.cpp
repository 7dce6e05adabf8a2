// The shipped samples pass the oracle: every sample XML document fits the
// vocabulary schema, and every content-stream script under samples/ goes
// the whole road into a sound document.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RoadCheck.h"

namespace {

namespace fs = std::filesystem;

TEST(Samples, EverySampleDocumentFitsTheVocabulary) {
  int documents = 0;
  for (const fs::path p : roadcheck::samples(".xml")) {
    // Substream files are checked inside the document that includes them.
    if (roadcheck::readFile(p.string()).rfind("<?xml", 0) != 0) continue;
    ++documents;
    EXPECT_TRUE(roadcheck::validates(p.string()));
  }
  EXPECT_GT(documents, 0) << "QUOR_SOURCE_DIR/samples holds no document";
}

TEST(Samples, EveryContentStreamScriptConvertsIntoASoundDocument) {
  std::vector<std::string> scripts = roadcheck::samples(".so.txt");
  ASSERT_FALSE(scripts.empty()) << "QUOR_SOURCE_DIR/samples holds no content-stream script";
  for (const fs::path p : scripts) {
    SCOPED_TRACE(p.filename().string());
    roadcheck::RoadOptions o;
    o.mainName = p.filename().string() + ".xml";
    roadcheck::Road road = roadcheck::runScript(roadcheck::readFile(p.string()), o);
    EXPECT_TRUE(roadcheck::isSound(road));
  }
}

}  // namespace
