// Embedded objects on the platform side: a script files its objects, a
// location opens them as documents, and the export service converts what it
// can read and refuses the rest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/da_embed.h"
#include "platform/ex.h"
#include "platform/filter.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class EmbeddedObjects : public ::testing::Test {
 protected:
  EmbeddedObjects() {
    char pattern[] = "/tmp/embed_plat_XXXXXX";
    dir = mkdtemp(pattern);
    IOSetOutputDirectory(dir.c_str());
  }
  ~EmbeddedObjects() override {
    DAClearObjects();
    fs::remove_all(dir);
  }
  // The bytes a location naming key opens, or none.
  bool open(uint32_t key, Bytes &out, uint32_t kind = DALOCATION_RANGE) {
    DALOCATIONSEGMENT segment = {};
    segment.kind = kind;
    segment.u.values.value1 = key;
    DALOCATION location = {sizeof(DALOCATION), nullptr, 1, &segment};
    void *document = nullptr;
    if (DAOpenDocument(&document, DASPEC_LOCATION, &location, 0) != 0) return false;
    HIOFILE file = nullptr;
    EXPECT_EQ(0u, DAGetHFile(document, &file));
    uint8_t block[64];
    uint32_t got = 0;
    out.clear();
    while (file->read(file, block, sizeof block, &got) == 0 && got > 0) out.insert(out.end(), block, block + got);
    DACloseDocument(document);
    return true;
  }
  FILTERtag *script(const std::string &text, uint32_t &status) {
    std::string path = dir + "/s.so.txt";
    std::ofstream(path) << text;
    HIOFILE file = nullptr;
    EXPECT_EQ(0u, IOCreate(&file, IOSPEC_PATH, path.c_str(), IOOPEN_READ));
    files.push_back(file);
    return FLTCreateReplayFile(file, &status);
  }
  void TearDown() override {
    for (HIOFILE f : files) f->close(f);
  }

  std::string dir;
  std::vector<HIOFILE> files;
};

TEST_F(EmbeddedObjects, AScriptCarriesItsObjectsInlineOrBesideIt) {
  std::ofstream(dir + "/pic.bin", std::ios::binary) << "BM\x01\x02";
  uint32_t status = 0;
  FILTERtag *f = script("object 3 hex:FFD8FF00\nobject 4 file \"pic.bin\"\nSOPutBreak 2 0\n", status);
  ASSERT_NE(nullptr, f) << FLTGetError(nullptr);
  Bytes bytes;
  ASSERT_TRUE(open(3, bytes));
  EXPECT_EQ((Bytes{0xFF, 0xD8, 0xFF, 0x00}), bytes);
  ASSERT_TRUE(open(4, bytes, DALOCATION_INLINE));
  EXPECT_EQ((Bytes{'B', 'M', 1, 2}), bytes);
  EXPECT_FALSE(open(5, bytes)) << "no object under that key";
  FLTDestroy(f);
}

TEST_F(EmbeddedObjects, AnObjectLineWantsANumberAndBytesOrAPlainNameBesideTheScript) {
  fs::create_directory(dir + "/sub");
  std::ofstream(dir + "/sub/x.bin") << "x";
  const std::string lines[] = {"object 1 file \"sub/x.bin\"", "object 1 file \"../x.bin\"", "object 1 file \"..\"",
                               "object 1 file \"/etc/passwd\"", "object 1 file \"missing.bin\"",
                               "object \"x\" hex:00", "object 1 hex:00 01"};
  for (const std::string &line : lines) {
    SCOPED_TRACE(line);
    uint32_t status = 0;
    FILTERtag *f = script(line + "\n", status);
    EXPECT_EQ(nullptr, f);
    EXPECT_EQ(FLT_ERR_SCRIPT, status);
    FLTDestroy(f);
  }
}

TEST_F(EmbeddedObjects, TheFileIdComesFromTheBytes) {
  struct Case {
    Bytes bytes;
    uint32_t id;
  } cases[] = {{{'B', 'M', 0}, 1500},
               {{'G', 'I', 'F', '8'}, 1503},
               {{0xFF, 0xD8, 0xFF, 0xE0}, 1535},
               {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 1574},
               {{'h', 'i'}, 1002}};
  for (const Case &c : cases) {
    DAPutObject(9, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    DALOCATIONSEGMENT segment = {DALOCATION_RANGE, {{9, 0}}};
    DALOCATION location = {sizeof(DALOCATION), nullptr, 1, &segment};
    void *document = nullptr;
    ASSERT_EQ(0u, DAOpenDocument(&document, DASPEC_LOCATION, &location, 0));
    uint32_t id = 0;
    EXPECT_EQ(0u, DAGetFileId(document, &id));
    EXPECT_EQ(c.id, id);
    void *exporter = nullptr;
    // Only a BMP becomes a PNG; a truncated one is refused as unreadable.
    uint32_t code = EXOpenExport(document, 1574 | 0x8000, IOSPEC_PATH, "o.png", 0, nullptr, 0, 0, &exporter);
    EXPECT_EQ(c.id == 1500 ? EXERR_BADOBJECT : EXERR_NOCONVERTER, code);
    DACloseDocument(document);
  }
}

}  // namespace
