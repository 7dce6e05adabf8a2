#include "engine/translate/EmbeddedOutput.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ex.h"
#include "platform/io.h"

namespace fs = std::filesystem;

namespace {

DataBuffer<uint32_t> listOf(std::initializer_list<uint32_t> ids) {
  DataBuffer<uint32_t> list;
  for (uint32_t id : ids) list.append(id);
  return list;
}

TEST(EmbeddedSelection, ExtractAndConvertByListAndType) {
  struct Case {
    std::initializer_list<uint32_t> extract, convert;
    uint16_t type;
    uint32_t extracted, target;
  };
  const Case cases[] = {
      {{}, {1997}, 1535, 0, 1574},        // defaults: everything converted
      {{1535}, {1997}, 1535, 1, 1998},    // extracted objects are not converted
      {{1535}, {1997}, 1503, 0, 1574},    // another type is still converted
      {{1500, 1997}, {}, 42, 1, 1998},    // all-types id later in the list
      {{}, {1503}, 1535, 0, 1998},        // convert list names another type
      {{}, {}, 1535, 0, 1998},            // nothing asked for
  };
  for (const Case &c : cases) {
    DataBuffer<uint32_t> extract = listOf(c.extract), convert = listOf(c.convert);
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.extracted, shouldExtractEmbedding(extract, c.type));
    EXPECT_EQ(c.target, shouldConvertEmbedding(extract, convert, 1574, c.type));
  }
}

class PlaceholderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quor-embed-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    ASSERT_EQ(0u, IOSetOutputDirectory(dir_.c_str()));
  }
  void TearDown() override {
    IOSetOutputDirectory(nullptr);
    IOSetSpaceLimit(UINT64_MAX);
    fs::remove_all(dir_);
  }
  std::vector<uint8_t> contents(const std::string &name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
};

TEST_F(PlaceholderTest, EachTargetGetsItsImage) {
  struct Case {
    uint32_t target;
    uint32_t size;
    std::vector<uint8_t> head;
  };
  const Case cases[] = {
      {1535, 283, {0xFF, 0xD8, 0xFF, 0xE0}},
      {1574, 83, {0x89, 'P', 'N', 'G'}},
      {1603, 5, {0x00, 0x00, 0x01, 0x01, 0x00}},
      {1500, 66, {'B', 'M', 0x42, 0x00}},
      {1503, 85, {'G', 'I', 'F', '8', '9', 'a'}},
      {4711, 85, {'G', 'I', 'F', '8', '9', 'a'}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target);
    const EmbeddedPlaceholder &p = embeddedPlaceholderFor(c.target);
    EXPECT_EQ(c.size, p.size);
    std::string name = "p" + std::to_string(c.target);
    HIOFILE out = nullptr;
    ASSERT_EQ(0u, IOCreate(&out, IOSPEC_PATH, (dir_ + "/" + name).c_str(), IOOPEN_CREATE));
    // Something already in the file is overwritten from the start.
    uint32_t written = 0;
    ASSERT_EQ(0u, out->write(out, "xxxx", 4, &written));
    EXPECT_EQ(0u, p.write(out));
    out->close(out);
    std::vector<uint8_t> got = contents(name);
    ASSERT_EQ(c.size, got.size());
    EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), got.begin()));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), p.bytes));
  }
}

TEST_F(PlaceholderTest, FramingOfTheImages) {
  const EmbeddedPlaceholder &jpeg = embeddedPlaceholderFor(1535);
  EXPECT_EQ(0xFF, jpeg.bytes[jpeg.size - 2]);
  EXPECT_EQ(0xD9, jpeg.bytes[jpeg.size - 1]);
  const EmbeddedPlaceholder &png = embeddedPlaceholderFor(1574);
  const uint8_t iend[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_TRUE(std::equal(iend, iend + 8, png.bytes + png.size - 8));
  // Width and height 21 in the header chunk.
  EXPECT_EQ(21, png.bytes[19]);
  EXPECT_EQ(21, png.bytes[23]);
  const EmbeddedPlaceholder &bmp = embeddedPlaceholderFor(1500);
  EXPECT_EQ(bmp.size, bmp.bytes[2]);
}

TEST_F(PlaceholderTest, WriteFailureIsMapped) {
  HIOFILE out = nullptr;
  ASSERT_EQ(0u, IOCreate(&out, IOSPEC_PATH, (dir_ + "/full").c_str(), IOOPEN_CREATE));
  IOSetSpaceLimit(10);
  EXPECT_EQ(IOMapIOERR(IOERR_DISKFULL), EUWriteGrayJPEG(out));
  out->close(out);
}

// A stream whose seek fails gets nothing written.
uint32_t failSeek(HIOFILE, uint16_t, int32_t) { return IOERR_BADPARAM; }
int writes = 0;
uint32_t countWrite(HIOFILE, const void *, uint32_t, uint32_t *) {
  ++writes;
  return IOERR_OK;
}

TEST(PlaceholderSeek, FailedSeekWritesNothing) {
  IORTNS rtns = {};
  rtns.seek = failSeek;
  rtns.write = countWrite;
  HIOFILE out = &rtns;
  writes = 0;
  EXPECT_EQ(IOMapIOERR(IOERR_BADPARAM), EUWriteBlackBMP(out));
  EXPECT_EQ(0, writes);
}

}  // namespace

namespace {

class OutputNameTest : public PlaceholderTest {};

TEST_F(OutputNameTest, NamedFileIsCreatedInsideTheOutputDirectory) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide);
    char buffer[1024] = {};
    void *spec = buffer;
    uint32_t specType = 0;
    uint16_t name[2048];
    ASSERT_EQ(0u, createOutputFileName(nullptr, wide, 1574, &specType, &spec, name));
    std::string narrow;
    for (int i = 0; name[i] != 0; ++i) narrow.push_back(static_cast<char>(name[i]));
    EXPECT_NE(std::string::npos, narrow.find(".png"));
    HIOFILE out = nullptr;
    ASSERT_EQ(0u, IOCreate(&out, specType, spec, IOOPEN_CREATE));
    EXPECT_EQ(0u, EUWriteGrayPNG(out));
    out->close(out);
    EXPECT_EQ(83u, contents(narrow).size());
  }
}

TEST_F(OutputNameTest, TwoRequestsGiveTwoNamesAndNoWideNameIsOptional) {
  char a[1024] = {}, b[1024] = {};
  void *sa = a, *sb = b;
  uint32_t ta = 0, tb = 0;
  ASSERT_EQ(0u, createOutputFileName(nullptr, false, 1535, &ta, &sa, nullptr));
  ASSERT_EQ(0u, createOutputFileName(nullptr, false, 1535, &tb, &sb, nullptr));
  EXPECT_STRNE(a, b);
}

TEST_F(OutputNameTest, RefusedRequestIsAnsweredUnchanged) {
  void *spec = nullptr;  // no spec buffer: the host refuses
  uint32_t specType = 77;
  uint16_t name[4] = {1, 1, 1, 1};
  EXPECT_EQ(15u, createOutputFileName(nullptr, false, 1535, &specType, &spec, name));
  EXPECT_EQ(77u, specType);
  EXPECT_EQ(1u, name[0]);
}

}  // namespace

namespace {

uint32_t handled = 0;
uint32_t hostCallback(void *, uint32_t id, void *record) {
  auto *r = static_cast<EmbeddedConversionFailure *>(record);
  EXPECT_EQ(280u, id);
  EXPECT_EQ(1574u, r->targetType);
  EXPECT_EQ(99u, r->openCode);
  return handled;
}

TEST_F(PlaceholderTest, FailedConversionByLimitMaskAndHost) {
  struct Case {
    uint32_t limit, mask, hostAnswer;
    bool placeholder;
  };
  const Case cases[] = {
      {0, 0x10, 50, true},     // host does not handle it
      {80, 0x10, 50, false},   // 83 bytes exceed the limit
      {83, 0x10, 50, false},   // a limit equal to the size forbids it too
      {100, 0x10, 50, true},
      {0, 0x10, 0, false},     // host wrote the file itself
      {0, 0x00, 0, true},      // host not asked
  };
  void *doc = DACreateDocument();
  ASSERT_EQ(0u, EXSetCallback(doc, hostCallback, nullptr));
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(n);
    handled = c.hostAnswer;
    std::string name = "failed" + std::to_string(n++) + ".png";
    EXPECT_EQ(c.placeholder, writeFailedConversion(doc, c.mask, IOSPEC_PATH, name.c_str(), 1574, 99, c.limit));
    EXPECT_TRUE(fs::exists(dir_ + "/" + name));
    EXPECT_EQ(c.placeholder ? 83u : 0u, contents(name).size());
  }
  DADestroyDocument(doc);
}

TEST_F(PlaceholderTest, FailedConversionWithoutAFileWritesNothing) {
  EXPECT_FALSE(writeFailedConversion(nullptr, 0, IOSPEC_PATH, "../outside.jpg", 1535, 1, 0));
  EXPECT_FALSE(fs::exists(fs::path(dir_).parent_path() / "outside.jpg"));
}

}  // namespace
