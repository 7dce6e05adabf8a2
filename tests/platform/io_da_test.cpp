// The platform's option store, export callbacks and files.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/da.h"
#include "platform/ex.h"
#include "platform/io.h"

namespace {

namespace fs = std::filesystem;

TEST(DaTest, OptionsAreCopiedAndAskForRoom) {
  void *doc = DACreateDocument();
  ASSERT_NE(doc, nullptr);
  uint32_t v = 0x11223344, size = 4;
  EXPECT_EQ(DAERR_NOTFOUND, DAGetOption(doc, 91, &v, &size));
  const char16_t text[] = u"abc";
  EXPECT_EQ(0u, DASetOption(doc, 78, text, sizeof text));
  size = 0;
  EXPECT_EQ(DAERR_TOOSMALL, DAGetOption(doc, 78, nullptr, &size));
  EXPECT_EQ(sizeof text, size);
  char16_t back[4] = {};
  size = 7;
  EXPECT_EQ(DAERR_TOOSMALL, DAGetOption(doc, 78, back, &size));
  EXPECT_EQ(u'\0', back[0]);
  size = sizeof back;
  EXPECT_EQ(0u, DAGetOption(doc, 78, back, &size));
  EXPECT_EQ(sizeof text, size);
  EXPECT_EQ(std::u16string(u"abc"), std::u16string(back));
  EXPECT_EQ(0u, DASetOption(doc, 92, nullptr, 0));
  size = 0;
  EXPECT_EQ(0u, DAGetOption(doc, 92, nullptr, &size));
  EXPECT_EQ(0u, size);
  EXPECT_EQ(DAERR_BADPARAM, DAGetOption(nullptr, 92, nullptr, &size));

  HIOFILE f = reinterpret_cast<HIOFILE>(0x10);
  EXPECT_EQ(0u, DAAddPipelineComponent(doc, 0xC001, f, 0));
  uint32_t type = 0;
  HIOFILE got = nullptr;
  EXPECT_EQ(0u, DAGetPipelineComponent(doc, 0, &type, &got));
  EXPECT_EQ(0xC001u, type);
  EXPECT_EQ(f, got);
  EXPECT_EQ(DAERR_NOTFOUND, DAGetPipelineComponent(doc, 1, &type, &got));

  EXPECT_EQ(EXERR_NOTHANDLED, EXDoCallback(doc, 257, nullptr));
  auto proc = [](void *user, uint32_t id, void *) -> uint32_t { return id + *static_cast<uint32_t *>(user); };
  uint32_t add = 1;
  EXPECT_EQ(0u, EXSetCallback(doc, proc, &add));
  EXPECT_EQ(258u, EXDoCallback(doc, 257, nullptr));
  DADestroyDocument(doc);
}

class IoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quor-io-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    root_ = tmpl;
    out_ = root_ + "/out";
    fs::create_directories(out_ + "/sub");
    fs::create_directories(root_ + "/elsewhere");
    fs::create_directory_symlink(root_ + "/elsewhere", out_ + "/link");
    fs::create_symlink(root_ + "/elsewhere/target", out_ + "/filelink");
    ASSERT_EQ(0u, IOSetOutputDirectory(out_.c_str()));
  }
  void TearDown() override {
    IOSetOutputDirectory(nullptr);
    IOSetSpaceLimit(UINT64_MAX);
    fs::remove_all(root_);
  }
  uint32_t create(const std::string &name, HIOFILE *f) { return IOCreate(f, IOSPEC_PATH, name.c_str(), IOOPEN_CREATE); }

  std::string root_, out_;
};

TEST_F(IoTest, FilesAreCreatedOnlyInsideTheOutputDirectory) {
  struct {
    std::string name;
    uint32_t expected;
  } cases[] = {
      {"plain.xml", IOERR_OK},
      {"sub/nested.xml", IOERR_OK},
      {out_ + "/absolute.xml", IOERR_OK},
      {"../escape.xml", IOERR_DENIED},
      {"sub/../../escape.xml", IOERR_DENIED},
      {root_ + "/escape.xml", IOERR_DENIED},
      {"/etc/passwd", IOERR_DENIED},
      {"link/escape.xml", IOERR_DENIED},
      {"filelink", IOERR_DENIED},
      {"missing/x.xml", IOERR_NOFILE},
      {"", IOERR_BADPARAM},
      {"sub/", IOERR_DENIED},
  };
  for (const auto &c : cases) {
    HIOFILE f = nullptr;
    EXPECT_EQ(c.expected, create(c.name, &f)) << c.name;
    EXPECT_EQ(c.expected == IOERR_OK, f != nullptr) << c.name;
    if (f != nullptr) {
      EXPECT_EQ(0u, f->close(f));
    }
  }
  EXPECT_FALSE(fs::exists(root_ + "/escape.xml"));
  EXPECT_FALSE(fs::exists(root_ + "/elsewhere/escape.xml"));
  EXPECT_FALSE(fs::exists(root_ + "/elsewhere/target"));

  IOSetOutputDirectory(nullptr);
  HIOFILE f = nullptr;
  EXPECT_EQ(IOERR_DENIED, create("plain.xml", &f));
  EXPECT_EQ(IOERR_NOFILE, IOSetOutputDirectory((root_ + "/none").c_str()));
}

TEST_F(IoTest, RemoveTakesBackOnlyRegularFilesInsideTheOutputDirectory) {
  HIOFILE f = nullptr;
  ASSERT_EQ(0u, create("made.xml", &f));
  EXPECT_EQ(0u, f->close(f));
  std::ofstream(root_ + "/elsewhere/target") << "keep";
  struct {
    std::string name;
    uint32_t expected;
  } cases[] = {
      {"made.xml", IOERR_OK},
      {"made.xml", IOERR_NOFILE},
      {"../elsewhere/target", IOERR_DENIED},
      {"link/target", IOERR_DENIED},
      {"filelink", IOERR_DENIED},
      {"sub", IOERR_DENIED},
      {"", IOERR_BADPARAM},
  };
  for (const auto &c : cases) EXPECT_EQ(c.expected, IORemove(IOSPEC_PATH, c.name.c_str())) << c.name;
  EXPECT_FALSE(fs::exists(out_ + "/made.xml"));
  EXPECT_TRUE(fs::exists(root_ + "/elsewhere/target"));
  EXPECT_TRUE(fs::is_symlink(out_ + "/filelink"));
  EXPECT_TRUE(fs::is_directory(out_ + "/sub"));
}

TEST_F(IoTest, RoutinesWriteReadSeekAndAnswerNames) {
  HIOFILE f = nullptr;
  ASSERT_EQ(0u, create("data.bin", &f));
  uint32_t written = 0, pos = 0;
  EXPECT_EQ(0u, f->write(f, "hello", 5, &written));
  EXPECT_EQ(5u, written);
  EXPECT_EQ(0u, f->tell(f, &pos));
  EXPECT_EQ(5u, pos);
  uint32_t type = 0;
  EXPECT_EQ(0u, f->getInfo(f, IOGETINFO_PATHTYPE, &type));
  EXPECT_EQ(2u, type);
  char buf[IO_PATH_MAX];
  EXPECT_EQ(0u, f->getInfo(f, IOGETINFO_PATH, buf));
  EXPECT_EQ(fs::canonical(out_).string() + "/data.bin", buf);
  EXPECT_EQ(0u, f->getInfo(f, IOGETINFO_NAME, buf));
  EXPECT_STREQ("data.bin", buf);
  EXPECT_EQ(IOERR_BADPARAM, f->getInfo(f, 99, buf));
  EXPECT_EQ(0u, f->close(f));

  HIOFILE r = nullptr;
  std::string path = out_ + "/data.bin";
  ASSERT_EQ(0u, IOCreate(&r, IOSPEC_PATH, path.c_str(), IOOPEN_READ));
  EXPECT_EQ(0u, r->seek(r, 0, 1));
  char in[8] = {};
  uint32_t count = 0;
  EXPECT_EQ(0u, r->read(r, in, sizeof in, &count));
  EXPECT_EQ(4u, count);
  EXPECT_STREQ("ello", in);
  EXPECT_EQ(IOERR_EOF, r->read(r, in, sizeof in, &count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(0u, r->seek(r, 2, -2));
  EXPECT_EQ(0u, r->tell(r, &pos));
  EXPECT_EQ(3u, pos);

  // A name beside the file, and nothing that leaves its directory.
  std::string rel(sizeof(HIOFILE) + 16, '\0');
  auto relative = [&](const char *name) {
    rel.assign(sizeof(HIOFILE) + std::strlen(name) + 1, '\0');
    std::memcpy(&rel[0], &r, sizeof r);
    std::memcpy(&rel[sizeof r], name, std::strlen(name));
    HIOFILE g = nullptr;
    uint32_t st = IOCreate(&g, IOSPEC_RELATIVE, rel.data(), IOOPEN_READ);
    if (g != nullptr) g->close(g);
    return st;
  };
  EXPECT_EQ(0u, relative("data.bin"));
  EXPECT_EQ(IOERR_NOFILE, relative("other.bin"));
  EXPECT_EQ(IOERR_BADPARAM, relative("../data.bin"));
  EXPECT_EQ(IOERR_BADPARAM, relative(".."));
  EXPECT_EQ(0u, r->close(r));
}

TEST_F(IoTest, WidePathsAnswerWideNames) {
  std::u16string name = u"caf\u00E9.xml";
  HIOFILE f = nullptr;
  ASSERT_EQ(0u, IOCreate(&f, IOSPEC_WIDEPATH, name.c_str(), IOOPEN_CREATE));
  EXPECT_TRUE(fs::exists(out_ + "/caf\xC3\xA9.xml"));
  uint32_t type = 0;
  EXPECT_EQ(0u, f->getInfo(f, IOGETINFO_PATHTYPE, &type));
  EXPECT_EQ(IOSPEC_WIDEPATH, type);
  char16_t buf[IO_PATH_MAX];
  EXPECT_EQ(0u, f->getInfo(f, IOGETINFO_NAME, buf));
  EXPECT_EQ(name, std::u16string(buf));
  EXPECT_EQ(0u, f->close(f));
}

TEST_F(IoTest, SpaceLimitFailsWritesAsAFullDisk) {
  HIOFILE f = nullptr;
  ASSERT_EQ(0u, create("full.bin", &f));
  IOSetSpaceLimit(8);
  uint32_t written = 0;
  EXPECT_EQ(0u, f->write(f, "12345", 5, &written));
  EXPECT_EQ(IOERR_DISKFULL, f->write(f, "6789", 4, &written));
  EXPECT_EQ(0u, written);
  EXPECT_EQ(IO_STATUS_DISKFULL, IOMapIOERR(IOERR_DISKFULL));
  EXPECT_EQ(0u, f->close(f));
  EXPECT_EQ(5u, fs::file_size(out_ + "/full.bin"));
}

TEST(IoMapTest, CodesBecomePlatformStatuses) {
  struct {
    uint32_t io, status;
  } cases[] = {{IOERR_OK, 0},
               {IOERR_BADPARAM, IO_STATUS_BADPARAM},
               {IOERR_NOFILE, IO_STATUS_NOFILE},
               {IOERR_DENIED, IO_STATUS_DENIED},
               {IOERR_DISKFULL, IO_STATUS_DISKFULL},
               {IOERR_EOF, IO_STATUS_IOFAIL},
               {12345, IO_STATUS_IOFAIL}};
  for (auto c : cases) EXPECT_EQ(c.status, IOMapIOERR(c.io)) << c.io;
}

}  // namespace
