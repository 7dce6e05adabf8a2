// A locator built by the content stream opens the object it names as a
// document of its own through the platform: a file beside the source, read
// by the filter that fits it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/QuorChunker.h"
#include "engine/resources/locators/LocatorMap.h"
#include "platform/da.h"
#include "platform/ut.h"
#include "tests/engine/chunker/EngineSupport.h"

namespace embedding_locator {
namespace {

namespace fs = std::filesystem;

// Change items of the first read count from 0x10000: the section is 0x10000
// and 0x10001, the texts 0x10002 and 0x10003; the locators are filed under
// the change item of their begin.
const char SCRIPT[] =
    "SOPutSectionInfo 0 0 0\n"
    "SOPutPropertyString u\"inner.so.txt\" 0x14B00000 12 &\n"
    "SOPutPropertyString u\"../escape.so.txt\" 0x14B00000 16 &\n"
    "SOBeginLocator &\n"  // 0x10004
    "SOPutChange 193 2 0x10002 0\n"
    "SOPutChange 194 0 0 0\n"
    "SOBeginLocator &\n"  // 0x10007
    "SOPutChange 193 2 0x10003 0\n"
    "SOPutChange 194 0 0 0\n"
    "SOPutStringA \"text\" 4\n"
    "SOPutBreak 1 0\n";

class EmbeddingLocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quor-embed-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    std::ofstream(dir_ + "/inner.so.txt") << "SOPutSectionInfo 0 0 0\nSOPutBreak 2 0\n";
    document_ = DACreateDocument();
    ASSERT_EQ(0u, DASetDocumentSource(document_, (dir_ + "/outer.so.txt").c_str()));
  }
  void TearDown() override {
    DADestroyDocument(document_);
    fs::remove_all(dir_);
  }
  std::string dir_;
  void *document_ = nullptr;
};

TEST_F(EmbeddingLocatorTest, AFileLocatorOpensTheFileBesideTheSource) {
  engine_test::Session session(SCRIPT);
  ASSERT_NE(nullptr, session.filter);
  QuorChunker engine;
  ASSERT_EQ(0u, engine.componentOpen(document_, session.filter, 0, 0));
  ASSERT_EQ(0u, engine.componentSection(session.filter, session.xo));
  ASSERT_EQ(0u, engine.componentRead(session.filter, session.xo));
  LocatorMap *locators = engine.getLocatorMap();
  ASSERT_NE(nullptr, locators);
  ASSERT_TRUE(locators->locatorExists(0x10004));
  void *embedded = locators->openEmbedding(0x10004, 0);
  ASSERT_NE(nullptr, embedded);
  FILTERtag *filter = nullptr;
  EXPECT_EQ(0u, DAGetHFilter(embedded, &filter));
  EXPECT_NE(nullptr, filter);
  locators->closeEmbedding(embedded);
  // A name leading out of the source's folder opens nothing.
  ASSERT_TRUE(locators->locatorExists(0x10007));
  EXPECT_EQ(nullptr, locators->openEmbedding(0x10007, 0));
  EXPECT_EQ(nullptr, locators->openEmbedding(0x5555, 0));
  engine.componentClose(session.filter, nullptr);
}

}  // namespace
}  // namespace embedding_locator
