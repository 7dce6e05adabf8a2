// The embedding output on a live engine: a queued object is copied,
// converted or replaced by a placeholder after the read, as the host's
// options say, and each file that holds the object is recorded.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/QuorChunker.h"
#include "engine/intake/ChangeItems.h"
#include "engine/intake/SoRecordTypes.h"
#include "engine/resources/locators/LocatorMap.h"
#include "platform/da_embed.h"
#include "platform/ex.h"
#include "tests/engine/chunker/EngineSupport.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t OBJECT_KEY = 41;
constexpr uint32_t LOCATOR_ID = 7;

void put32(Bytes &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A 2 x 2 24-bit picture: red, green / blue, white (bottom row first).
Bytes smallBmp() {
  Bytes b(54 + 16, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<uint32_t>(b.size()));
  put32(b, 10, 54);
  put32(b, 14, 40);
  put32(b, 18, 2);
  put32(b, 22, 2);
  b[26] = 1;
  b[28] = 24;
  const uint8_t rows[16] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
  std::memcpy(b.data() + 54, rows, 16);
  return b;
}

Bytes slurp(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t handled280(void *, uint32_t id, void *) { return id == 280 ? 0 : EXERR_NOTHANDLED; }

class EmbeddingOutput : public ::testing::Test {
 protected:
  EmbeddingOutput() : session("SOPutSectionInfo 0 0 0\nSOPutStringA \"x\" 1\n") {
    char pattern[] = "/tmp/embed_out_XXXXXX";
    dir = mkdtemp(pattern);
    IOSetOutputDirectory(dir.c_str());
    host = DACreateDocument();
  }
  ~EmbeddingOutput() override {
    DAClearObjects();
    DADestroyDocument(host);
    IOSetSpaceLimit(UINT64_MAX);
    fs::remove_all(dir);
  }
  void list(uint32_t option, uint32_t type) {
    uint32_t words[2] = {1, type};
    DASetOption(host, option, words, sizeof words);
  }
  void option(uint32_t id, uint32_t value) { DASetOption(host, id, &value, 4); }

  // Runs a document holding one object with the given bytes; answers the tree.
  std::string run(const Bytes &object) {
    DAPutObject(OBJECT_KEY, object.data(), static_cast<uint32_t>(object.size()));
    EXPECT_EQ(0u, engine.componentOpen(host, session.filter, 0, 0));
    EXPECT_EQ(0u, engine.componentRead(session.filter, session.xo));
    LocatorMap *locators = engine.getLocatorMap();
    EXPECT_NE(nullptr, locators);
    if (locators == nullptr) return "";
    locators->beginLocator(LOCATOR_ID);
    locators->addLocatorSegment(LOCATOR_RANGE, OBJECT_KEY, 0);
    locators->endLocator();
    SOEMBEDDEDOBJECTtag o = {};
    o.flags = 1;
    o.naturalWidth = o.naturalHeight = 1440;
    o.pictureLocatorId = LOCATOR_ID;
    XlEmbeddedObject(engine, o);
    XlBreak(engine, 2, 0);
    EXPECT_EQ(0u, engine.componentRead(session.filter, session.xo));
    EXPECT_TRUE(engine.isDocumentComplete());
    return engine_test::dumpTree(session.xo);
  }
  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    for (const auto &e : fs::directory_iterator(dir)) out.push_back(e.path());
    return out;
  }

  std::string dir;
  void *host;
  engine_test::Session session;
  QuorChunker engine;
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST_F(EmbeddingOutput, AnExtractedObjectIsCopiedByteForByteAndRecorded) {
  list(89, 1500);
  const Bytes bmp = smallBmp();
  std::string tree = run(bmp);
  std::vector<fs::path> out = files();
  ASSERT_EQ(1u, out.size());
  EXPECT_EQ(bmp, slurp(out[0]));
  // A locator of type extracted (1) holding the file.
  EXPECT_TRUE(has(tree, "attr 0x4E010053 bytes 01 00 00 00\n                  element 0x01010046\n"
                        "                    attr 0x32010020 string \"" + out[0].filename().string() + "\"")) << tree;
}

TEST_F(EmbeddingOutput, AConvertedObjectIsAPngThatTheLibraryReads) {
  option(6, 1574);
  std::string tree = run(smallBmp());
  std::vector<fs::path> out = files();
  ASSERT_EQ(1u, out.size());
  FILE *f = fopen(out[0].c_str(), "rb");
  ASSERT_NE(nullptr, f);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_uint_32 w = 0, h = 0;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(f);
  EXPECT_EQ(2u, w);
  EXPECT_EQ(2u, h);
  // A locator of type converted (0) holding the file.
  EXPECT_TRUE(has(tree, "attr 0x4E010053 bytes 00 00 00 00\n                  element 0x01010046\n"
                        "                    attr 0x32010020 string \"" + out[0].filename().string() + "\"")) << tree;
}

TEST_F(EmbeddingOutput, AnObjectTheServiceCannotConvertGetsThePlaceholderAndNoFile) {
  option(6, 1574);
  const Bytes notAPicture = {'h', 'e', 'l', 'l', 'o'};
  std::string tree = run(notAPicture);
  std::vector<fs::path> out = files();
  ASSERT_EQ(1u, out.size());
  EXPECT_EQ(83u, slurp(out[0]).size());
  EXPECT_TRUE(has(tree, "attr 0x4E010053 bytes 00 00 00 00")) << tree;
  EXPECT_FALSE(has(tree, "element 0x01010046")) << "a placeholder is not the object\n" << tree;
}

TEST_F(EmbeddingOutput, ByDefaultEveryObjectIsConvertedToJpegAndGetsTheGreyPlaceholder) {
  // No options: the convert list names every type and the format is JPEG,
  // which the stand-in cannot make, so the grey JPEG stands in.
  std::string tree = run(smallBmp());
  std::vector<fs::path> out = files();
  ASSERT_EQ(1u, out.size());
  const Bytes jpeg = slurp(out[0]);
  ASSERT_EQ(283u, jpeg.size());
  EXPECT_EQ(0xFF, jpeg[0]);
  EXPECT_EQ(0xD8, jpeg[1]);
  EXPECT_FALSE(has(tree, "element 0x01010046")) << tree;
}

TEST_F(EmbeddingOutput, APlaceholderLargerThanTheSizeLimitIsNotWritten) {
  option(6, 1574);
  option(38, 80);
  run(Bytes{'h', 'i'});
  ASSERT_EQ(1u, files().size());
  EXPECT_EQ(0u, slurp(files()[0]).size()) << "83 bytes would exceed the limit";
}

TEST_F(EmbeddingOutput, AHostThatHandlesTheFailedConversionGetsNoPlaceholder) {
  option(6, 1574);
  option(54, 0x10);
  EXSetCallback(host, handled280, nullptr);
  std::string tree = run(Bytes{'h', 'e', 'l', 'l', 'o'});
  ASSERT_EQ(1u, files().size());
  EXPECT_EQ(0u, slurp(files()[0]).size());
  EXPECT_FALSE(has(tree, "element 0x01010046")) << tree;
}

TEST_F(EmbeddingOutput, ACopyCutShortLeavesNoFileAndRecordsNone) {
  list(89, 1500);
  Bytes big = smallBmp();
  big.resize(40000, 0x55);
  IOSetSpaceLimit(20000);
  std::string tree = run(big);
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(has(tree, "attr 0x4E010053 bytes 01 00 00 00")) << "the locator stays, without its file\n" << tree;
  EXPECT_FALSE(has(tree, "element 0x01010046")) << tree;
}

}  // namespace
