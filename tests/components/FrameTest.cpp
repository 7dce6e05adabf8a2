// The component frame: the routine table and information answers of the
// writer library as a host sees them, the SO routine table, and the
// character reader over a host file.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "components/frame/VwExports.h"
#include "components/frame/VwFrame.h"
#include "tests/components/ComponentHost.h"

namespace {

void *const SENTINEL = reinterpret_cast<void *>(0x5E5E);

struct TableCase {
  uint32_t version;
  std::vector<int> filled, cleared, untouched;
};

std::vector<int> range(int a, int b) {
  std::vector<int> r;
  for (int i = a; i <= b; ++i) r.push_back(i);
  return r;
}

std::vector<int> join(std::vector<int> a, const std::vector<int> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(FrameTest, WriterRoutineTableByHostVersion) {
  // Words 6 and 7 (section save data) stay cleared in the writer.
  const std::vector<int> common = join({5}, range(8, 12));
  const TableCase cases[] = {
      {18, common, join(range(0, 4), range(13, 17)), range(18, 31)},
      {21, common, join(range(0, 4), range(13, 18)), range(19, 31)},
      {28, common, join(range(0, 4), range(13, 21)), range(22, 31)},
      {29, join(common, {22, 23, 28}), join(join(range(0, 4), range(13, 21)), {29, 30, 31}), range(24, 27)},
      // Only the low 16 bits are the version.
      {0x10000 | 29, join(common, {22, 23, 28}), {29, 30, 31}, range(24, 27)},
  };
  void *lib = dlopen((ctest::libDir() + "/libex_xw.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto getRtns = reinterpret_cast<void **(*)(void **, uint32_t)>(dlsym(lib, "VwGetRtns"));
  ASSERT_NE(getRtns, nullptr);
  for (const TableCase &c : cases) {
    SCOPED_TRACE(c.version);
    void *table[32];
    for (void *&w : table) w = SENTINEL;
    EXPECT_EQ(table, getRtns(table, c.version));
    for (int w : c.cleared) EXPECT_EQ(nullptr, table[w]) << "word " << w;
    for (int w : c.untouched) EXPECT_EQ(SENTINEL, table[w]) << "word " << w;
    for (int w : c.filled) {
      EXPECT_NE(nullptr, table[w]) << "word " << w;
      EXPECT_NE(SENTINEL, table[w]) << "word " << w;
    }
    EXPECT_EQ(nullptr, table[6]);
    EXPECT_EQ(nullptr, table[7]);
  }
  EXPECT_EQ(dlsym(lib, "VwGetInfo"), [&] {
    void *t[32];
    getRtns(t, 29);
    return t[5];
  }());
  dlclose(lib);
}

TEST(FrameTest, WriterInformationAnswers) {
  ctest::Component w("libex_xw.so");
  auto getInfo = w.word<int16_t (*)(void *, uint16_t)>(5);
  ASSERT_NE(getInfo, nullptr);
  const std::map<uint16_t, uint16_t> u16s = {{1, 4},       {2, 4132},   {3, 4},  {4, 400}, {5, 440},
                                             {6, 0},       {10, 0},     {11, 0}, {14, 0xF003},
                                             {15, 0xF001}, {16, 1},     {17, 1}, {18, 2004}, {19, 2004}};
  for (auto [id, expected] : u16s) {
    uint8_t buf[16];
    std::memset(buf, 0xAA, sizeof buf);
    EXPECT_EQ(1, getInfo(buf, id)) << id;
    uint16_t v;
    std::memcpy(&v, buf, 2);
    EXPECT_EQ(expected, v) << "id " << id;
  }
  for (auto [id, expected] : std::map<uint16_t, uint32_t>{{12, 0x12345678}, {13, 3}}) {
    uint32_t v = 0;
    EXPECT_EQ(1, getInfo(&v, id));
    EXPECT_EQ(expected, v) << "id " << id;
  }
  for (uint16_t id : {0, 7, 20, 300}) {
    uint8_t buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(0, getInfo(buf, id)) << id;
    EXPECT_EQ(0xAA, buf[0]) << id;
  }
  char date[16], time[16];
  std::memset(date, 'x', sizeof date);
  std::memset(time, 'x', sizeof time);
  EXPECT_EQ(1, getInfo(date, 8));
  EXPECT_EQ(1, getInfo(time, 9));
  EXPECT_TRUE(std::regex_match(std::string(date), std::regex("[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}"))) << date;
  EXPECT_EQ('x', date[12]);
  EXPECT_TRUE(std::regex_match(std::string(time), std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"))) << time;
  EXPECT_EQ('x', time[9]);

  auto inputs = static_cast<const VwFormatRow *>(w.symbol("VwStreamInputFormats"));
  auto version = static_cast<const uint32_t *>(w.symbol("_lib_version"));
  ASSERT_NE(inputs, nullptr);
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(2004, inputs[0].id);
  EXPECT_STREQ("xXML", inputs[0].name);
  EXPECT_EQ(1u, *version);
  EXPECT_NE(nullptr, w.symbol("GenInit"));
  EXPECT_EQ(nullptr, w.symbol("VwGetData"));
}

// An engine-shaped component to reach the SO routine table.
struct EngineInstance {
  uint32_t saveData;
  void *chunker;
  VWSORTN so[VW_SO_ROUTINE_COUNT];
  void *user[2];
};

const VwComponent kEngine = {&kVwEngineFrame,
                             {sizeof(EngineInstance), offsetof(EngineInstance, so), offsetof(EngineInstance, user)},
                             {},
                             "Jan  1 2000",
                             "00:00:00"};

void routineA() {}

TEST(FrameTest, SoRoutineSlots) {
  EngineInstance inst{};
  VwCharReader *reader = nullptr;
  HIOFILE file = reinterpret_cast<HIOFILE>(0x1234);
  EXPECT_EQ(file, vwframe::localUp(kEngine, file, &reader, &inst));
  ASSERT_NE(reader, nullptr);
  VWSORTN dummy = inst.so[0];
  for (VWSORTN r : inst.so) EXPECT_EQ(dummy, r);
  EXPECT_EQ(42u, reinterpret_cast<uintptr_t (*)(uintptr_t)>(dummy)(42));

  struct {
    uint16_t id;
    int slot;
  } slots[] = {{1, 0}, {30, 29}, {113, 30}, {109, 31}, {112, 34}, {31, 35}, {104, 40}, {36, 41},
               {75, 80}, {114, 81}, {76, 82}, {103, 109}, {105, 110}, {108, 113}, {115, 114}, {118, 117}};
  for (auto s : slots) {
    EXPECT_EQ(s.id - 1, vwframe::setSoRtnFunc(kEngine, s.id, &routineA, &inst)) << s.id;
    EXPECT_EQ(reinterpret_cast<VWSORTN>(&routineA), inst.so[s.slot]) << s.id;
    vwframe::setSoRtnFunc(kEngine, s.id, nullptr, &inst);
    EXPECT_EQ(dummy, inst.so[s.slot]) << s.id;
  }
  EngineInstance before = inst;
  EXPECT_EQ(-1, vwframe::setSoRtnFunc(kEngine, 0, &routineA, &inst));
  EXPECT_EQ(118, vwframe::setSoRtnFunc(kEngine, 119, &routineA, &inst));
  EXPECT_EQ(0, std::memcmp(&before, &inst, sizeof inst));

  HIOFILE back = nullptr;
  vwframe::localDown(reader, &back);
  EXPECT_EQ(file, back);
}

// A host file over bytes in memory that counts the host calls.
struct MemoryFile {
  IORTNS rtns;
  std::string data;
  uint32_t pos = 0;
  int seeks = 0, reads = 0, tells = 0;
  std::vector<std::pair<uint32_t, std::string>> opens;  // spec kind, name
  bool openPaths = false;                               // kind 1 succeeds

  static MemoryFile *of(HIOFILE f) { return reinterpret_cast<MemoryFile *>(f); }
  static uint32_t close(HIOFILE) { return 0; }
  static uint32_t read(HIOFILE f, void *buf, uint32_t size, uint32_t *count) {
    MemoryFile *m = of(f);
    ++m->reads;
    uint32_t n = m->pos >= m->data.size() ? 0 : std::min<uint32_t>(size, m->data.size() - m->pos);
    std::memcpy(buf, m->data.data() + m->pos, n);
    m->pos += n;
    *count = n;
    return n == 0 ? IOERR_EOF : 0;
  }
  static uint32_t write(HIOFILE, const void *, uint32_t, uint32_t *) { return IOERR_BADPARAM; }
  static uint32_t seek(HIOFILE f, uint16_t whence, int32_t offset) {
    MemoryFile *m = of(f);
    ++m->seeks;
    int64_t base = whence == 0 ? 0 : whence == 1 ? m->pos : static_cast<int64_t>(m->data.size());
    m->pos = static_cast<uint32_t>(base + offset);
    return 0;
  }
  static uint32_t tell(HIOFILE f, uint32_t *p) {
    ++of(f)->tells;
    *p = of(f)->pos;
    return 0;
  }
  static uint32_t getInfo(HIOFILE, uint32_t, void *) { return IOERR_BADPARAM; }
  static MemoryFile *last;
  static uint32_t open(HIOFILE *out, uint32_t kind, const void *spec, uint32_t flags) {
    MemoryFile *m = last;
    if (kind == IOSPEC_RELATIVE) {
      const IORELATIVESPEC *rel = static_cast<const IORELATIVESPEC *>(spec);
      m = of(rel->parent);
      m->opens.emplace_back(kind, rel->name);
    } else {
      m->opens.emplace_back(kind, static_cast<const char *>(spec));
      if (!m->openPaths) return IOERR_NOFILE;
    }
    *out = &m->rtns;
    return 0;
  }

  explicit MemoryFile(std::string d) : rtns{close, read, write, seek, tell, getInfo, open}, data(std::move(d)) {
    last = this;
  }
  HIOFILE handle() { return &rtns; }
};
MemoryFile *MemoryFile::last = nullptr;

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

TEST(FrameTest, CharacterReaderReadsSeeksAndTells) {
  MemoryFile f(pattern(5000));
  VwCharReader *r = VwBlockToChar(f.handle());
  ASSERT_NE(r, nullptr);
  std::string got;
  for (int i = 0; i < 4200; ++i) got += static_cast<char>(VwCharGet(r));
  EXPECT_EQ(f.data.substr(0, 4200), got);
  EXPECT_EQ(4200u, VwCharTell(r));

  // Inside the buffer (bytes 4096 to 5000): no host call.
  int seeks = f.seeks, reads = f.reads;
  EXPECT_EQ(0, VwCharSeek(r, 4100, 0));
  EXPECT_EQ(4100u, VwCharTell(r));
  EXPECT_EQ(f.data[4100], VwCharGet(r));
  EXPECT_EQ(0, VwCharSeek(r, 10, 1));
  EXPECT_EQ(4111u, VwCharTell(r));
  EXPECT_EQ(f.data[4111], VwCharGet(r));
  EXPECT_EQ(seeks, f.seeks);
  EXPECT_EQ(reads, f.reads);

  // Outside it: the buffer is dropped and refilled from the target.
  EXPECT_EQ(0, VwCharSeek(r, 10, 0));
  EXPECT_EQ(10u, VwCharTell(r));
  EXPECT_EQ(f.data[10], VwCharGet(r));
  EXPECT_EQ(0, VwCharSeek(r, -3, 2));
  EXPECT_EQ(4997u, VwCharTell(r));
  got.clear();
  for (int c; (c = VwCharGet(r)) != -1;) got += static_cast<char>(c);
  EXPECT_EQ(f.data.substr(4997), got);
  EXPECT_EQ(5000u, VwCharTell(r));

  // Past the end: -1, and the position stays where the seek put it.
  EXPECT_EQ(0, VwCharSeek(r, 9000, 0));
  EXPECT_EQ(-1, VwCharGet(r));
  EXPECT_EQ(9000u, VwCharTell(r));
  EXPECT_EQ(-1, VwCharGet(r));
  EXPECT_EQ(9000u, VwCharTell(r));
  EXPECT_EQ(f.handle(), VwCharToBlock(r));
}

// Bulk reads: what the buffer holds first, then small rests through the
// buffer and large ones straight from the file; positions as byte reads
// would leave them, fewer bytes only at the end.
TEST(FrameTest, CharacterReaderReadsBlocks) {
  MemoryFile f(pattern(100000));
  VwCharReader *r = VwBlockToChar(f.handle());
  ASSERT_NE(r, nullptr);
  std::string buf(70000, '\0');
  EXPECT_EQ('a', VwCharGet(r));
  EXPECT_EQ(100u, VwCharRead(r, &buf[0], 100));  // from the buffer
  EXPECT_EQ(f.data.substr(1, 100), buf.substr(0, 100));
  EXPECT_EQ(101u, VwCharTell(r));
  EXPECT_EQ(3000u, VwCharRead(r, &buf[0], 3000));  // buffer, then the file
  EXPECT_EQ(f.data.substr(101, 3000), buf.substr(0, 3000));
  EXPECT_EQ(3101u, VwCharTell(r));
  EXPECT_EQ(f.data[3101], VwCharGet(r));
  EXPECT_EQ(0, VwCharSeek(r, 7, 0));
  EXPECT_EQ(70000u, VwCharRead(r, &buf[0], 70000));
  EXPECT_EQ(f.data.substr(7, 70000), buf);
  EXPECT_EQ(70007u, VwCharTell(r));
  EXPECT_EQ(f.data[70007], VwCharGet(r));
  EXPECT_EQ(0, VwCharSeek(r, 70000, 0));  // back inside nothing buffered
  EXPECT_EQ(30000u, VwCharRead(r, &buf[0], 70000));
  EXPECT_EQ(f.data.substr(70000), buf.substr(0, 30000));
  EXPECT_EQ(100000u, VwCharTell(r));
  EXPECT_EQ(0u, VwCharRead(r, &buf[0], 10));
  EXPECT_EQ(-1, VwCharGet(r));
  EXPECT_EQ(f.handle(), VwCharToBlock(r));
}

TEST(FrameTest, BlockOpenRetriesWithTheBaseNameBesideTheParent) {
  MemoryFile parent("");
  EXPECT_EQ(VW_INVALID_FILE, VwBlockOpen(parent.handle(), ""));
  EXPECT_TRUE(parent.opens.empty());

  EXPECT_EQ(parent.handle(), VwBlockOpen(parent.handle(), "dir\\sub/x:name.xml"));
  ASSERT_EQ(2u, parent.opens.size());
  EXPECT_EQ(IOSPEC_PATH, parent.opens[0].first);
  EXPECT_EQ("dir\\sub/x:name.xml", parent.opens[0].second);
  EXPECT_EQ(IOSPEC_RELATIVE, parent.opens[1].first);
  EXPECT_EQ("name.xml", parent.opens[1].second);

  parent.opens.clear();
  parent.openPaths = true;
  EXPECT_EQ(parent.handle(), VwBlockOpen(parent.handle(), "plain.xml"));
  EXPECT_EQ(1u, parent.opens.size());
}

TEST(FrameTest, BlockReadKeepsSixteenBits) {
  MemoryFile f(pattern(70000));
  std::vector<char> buf(70000);
  uint16_t count = 0;
  EXPECT_EQ(0, VwBlockRead(f.handle(), buf.data(), 0x10000 + 5, &count));
  EXPECT_EQ(5u, count);
  EXPECT_EQ(5u, VwBlockTell(f.handle()));
  EXPECT_EQ(0, VwBlockSeek(f.handle(), 0, 2));
  EXPECT_EQ(70000u, VwBlockTell(f.handle()));
  EXPECT_EQ(-1, VwBlockRead(f.handle(), buf.data(), 10, &count));
  EXPECT_EQ(0u, count);
}

}  // namespace
