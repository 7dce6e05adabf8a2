// The replay and plain-text source filters: script reading, the values the
// installed routines receive, and where a read stops.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/filter.h"
#include "platform/io.h"

namespace {

std::vector<std::string> g_calls;
uint16_t g_breakAnswer = 0;

std::string word(uintptr_t w) { return std::to_string(w); }

uintptr_t putStringA(uintptr_t text, uintptr_t count, void *chunker, FILTERtag *) {
  g_calls.push_back("StringA " + std::string(reinterpret_cast<const char *>(text)) + " " + word(count));
  return 0;
}

uintptr_t putStringW(uintptr_t text, uintptr_t count, void *, FILTERtag *) {
  const uint16_t *p = reinterpret_cast<const uint16_t *>(text);
  std::string s = "StringW";
  for (uintptr_t i = 0; i <= count; ++i) s += " " + word(p[i]);
  g_calls.push_back(s);
  return 0;
}

uintptr_t putBreak(uintptr_t type, uintptr_t info, void *chunker, FILTERtag *record) {
  g_calls.push_back("Break " + word(type) + " " + word(info) + (chunker == record->user ? "" : " chunker"));
  return type == 3 ? 0xFFFF0000u | g_breakAnswer : 0;
}

uintptr_t putChange(uintptr_t id, uintptr_t a1, uintptr_t a2, uintptr_t a3, void *, FILTERtag *) {
  g_calls.push_back("Change " + word(id) + " " + word(a1) + " " + word(a2) + " " + word(a3));
  return 0;
}

uintptr_t scanLine(uintptr_t line, void *, FILTERtag *) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(line);
  g_calls.push_back("ScanLine " + word(p[0]) + " " + word(p[1]) + " " + word(p[2]));
  return 0;
}

uintptr_t bitmapHeader(uintptr_t header, void *, FILTERtag *) {
  uint32_t w[13];
  std::memcpy(w, reinterpret_cast<const void *>(header), sizeof w);
  uint16_t index;
  std::memcpy(&index, reinterpret_cast<const uint8_t *>(header) + 50, 2);
  g_calls.push_back("Header " + word(w[0]) + " " + word(w[2]) + " " + word(w[6]) + " " + word(index));
  return 0;
}

uintptr_t getInfo(uintptr_t query, uintptr_t out, void *, FILTERtag *) {
  *reinterpret_cast<uint32_t *>(out) = static_cast<uint32_t>(query * 2);
  g_calls.push_back("GetInfo " + word(query) + (out != 0 ? " out" : ""));
  return 0;
}

uintptr_t tableRowFormat(uintptr_t a, uintptr_t b, uintptr_t c, uintptr_t d, uintptr_t e, uintptr_t f, void *,
                         FILTERtag *) {
  g_calls.push_back("RowFormat " + word(a) + word(b) + word(c) + word(d) + word(e) + word(f));
  return 0;
}

uintptr_t sectionInfo(uintptr_t a, uintptr_t b, uintptr_t c, void *, FILTERtag *) {
  g_calls.push_back("Section " + word(a));
  return 0;
}

template <typename F>
SOROUTINE routine(F f) {
  return reinterpret_cast<SOROUTINE>(f);
}

// Binds a filter the way an engine does, with the recorders above.
void bind(FILTERtag *f) {
  g_calls.clear();
  f->setUser(f->user, f, f->user);
  f->installRoutine(5, routine(&putBreak), f->user);
  f->installRoutine(18, routine(&sectionInfo), f->user);
  f->installRoutine(21, routine(&getInfo), f->user);
  f->installRoutine(22, routine(&putStringA), f->user);
  f->installRoutine(23, routine(&putStringW), f->user);
  f->installRoutine(26, routine(&bitmapHeader), f->user);
  f->installRoutine(30, routine(&scanLine), f->user);
  f->installRoutine(42, routine(&tableRowFormat), f->user);
  f->installRoutine(99, routine(&putChange), f->user);
  f->installRoutine(0, nullptr, f->user);
}

FILTERtag *replay(const std::string &script) {
  uint32_t status = 99;
  FILTERtag *f = FLTCreateReplay(script.data(), static_cast<uint32_t>(script.size()), &status);
  EXPECT_EQ(0u, status) << FLTGetError(nullptr);
  return f;
}

void readOnce(FILTERtag *f) { EXPECT_EQ(0u, f->read(f->handle, f->user)); }

TEST(ReplayFilter, ArgumentsReachTheRoutinesAsWritten) {
  FILTERtag *f = replay(
      "# a comment line\n"
      "SOPutStringA \"a\\\"b\\\\c\\x41\\n\" 6   # trailing comment\n"
      "SOPutStringW u\"x\\x263A\" 2\n"
      "SOPutChange 0x10 -1 4294967295 0\n"
      "SOPutScanLineData hex:0A0bFF\n"
      "SOPutBitmapHeader BITMAPHEADER{imageWidth=7 bitsPerPixel=24 transparentIndex=0xFFFF}\n"
      "SOGetInfo 21 &\n"
      "SOPutTableRowFormat 1 2 3 4 5 6\r\n"
      "SOPutChange 1 null 0 0\n");
  ASSERT_NE(nullptr, f);
  bind(f);
  readOnce(f);
  EXPECT_EQ((std::vector<std::string>{"StringA a\"b\\cA\n 6", "StringW 120 9786 0",
                                      "Change 16 4294967295 4294967295 0", "ScanLine 10 11 255",
                                      "Header 52 7 24 65535", "GetInfo 21 out", "RowFormat 123456",
                                      "Change 1 0 0 0"}),
            g_calls);
  EXPECT_EQ(42u, FLTGetOutWord(f, 0));
  EXPECT_EQ(8u, FLTGetCallCount(f));
  EXPECT_TRUE(FLTAtEnd(f));
  FLTDestroy(f);
}

TEST(ReplayFilter, AReadStopsAtABreakThatAnswersNonZeroInItsLowHalf) {
  FILTERtag *f = replay("SOPutBreak 3 0\nSOPutBreak 3 1\nSOPutBreak 1 2\n");
  ASSERT_NE(nullptr, f);
  bind(f);
  g_breakAnswer = 0;
  readOnce(f);  // 0xFFFF0000 alone does not stop
  EXPECT_EQ(3u, g_calls.size());
  FLTDestroy(f);

  f = replay("SOPutBreak 3 0\nSOPutBreak 3 1\nSOPutStringA \"z\" 1\n");
  bind(f);
  g_breakAnswer = 1;
  readOnce(f);
  EXPECT_EQ((std::vector<std::string>{"Break 3 0"}), g_calls);
  readOnce(f);
  readOnce(f);
  EXPECT_EQ((std::vector<std::string>{"Break 3 0", "Break 3 1", "StringA z 1"}), g_calls);
  EXPECT_TRUE(FLTAtEnd(f));
  EXPECT_EQ(3u, FLTGetEntryCount(f, FLT_ENTRY_READ));
  FLTDestroy(f);
  g_breakAnswer = 0;
}

TEST(ReplayFilter, CallsOfRoutinesNeverInstalledAreSkipped) {
  FILTERtag *f = replay("SOPutCharDirect 65\nSOPutStringA \"q\" 1\n");
  bind(f);
  readOnce(f);
  EXPECT_EQ((std::vector<std::string>{"StringA q 1"}), g_calls);
  EXPECT_EQ(1u, FLTGetCallCount(f));
  EXPECT_EQ(10u, FLTGetInstallCount(f));
  int16_t id = -1;
  SOROUTINE r = routine(&putBreak);
  EXPECT_EQ(0u, FLTGetInstallRow(f, 9, &id, &r));
  EXPECT_EQ(0, id);
  EXPECT_EQ(nullptr, r);
  EXPECT_EQ(15u, FLTGetInstallRow(f, 10, &id, &r));
  FLTDestroy(f);
}

struct BadScript {
  const char *script;
  const char *message;
};

TEST(ReplayFilter, AnUnreadableScriptIsRefusedWithItsLine) {
  const BadScript cases[] = {
      {"SOPutBreak 1 0\nSOPutNothing 1\n", "line 2: an unknown routine \"SOPutNothing\""},
      {"SOPutBreak 1\n", "line 1: SOPutBreak takes 2 arguments, 1 given"},
      {"SOPutBreak 1 0 0\n", "line 1: SOPutBreak takes 2 arguments, 3 given"},
      {"SOPutStringA \"open 1\n", "line 1: an unterminated text"},
      {"SOPutStringA \"\\q\" 1\n", "line 1: an unknown escape \\q"},
      {"SOPutCharDirect 0x1FFFFFFFF\n", "line 1: a number above 32 bits"},
      {"SOPutCharDirect 12ab\n", "line 1: a number is expected"},
      {"SOPutScanLineData hex:0A0\n", "line 1: hex: wants pairs of hex digits"},
      {"SOPutBitmapHeader BITMAPHEADER{depth=2}\n", "line 1: BITMAPHEADER has no field \"depth\""},
      {"SOPutBitmapHeader BITMAPHEADER{transparentIndex=70000}\n", "line 1: transparentIndex is a 16-bit field"},
      {"SOPutBitmapHeader BITMAPHEADER{imageWidth=1\n", "line 1: a name is expected"},
      {"SOPutScanLineData PALETTE{}\n", "line 1: an unknown value or record \"PALETTE\""},
      {"SOPutStringA u\"\\x100\" 1\nSOPutStringA \"\\x100\" 1\n", "line 2: a character above 0xFF in 8-bit text"},
  };
  for (const BadScript &k : cases) {
    SCOPED_TRACE(k.script);
    uint32_t status = 0;
    EXPECT_EQ(nullptr, FLTCreateReplay(k.script, static_cast<uint32_t>(std::strlen(k.script)), &status));
    EXPECT_EQ(FLT_ERR_SCRIPT, status);
    EXPECT_STREQ(k.message, FLTGetError(nullptr));
  }
  uint32_t status = 0;
  EXPECT_EQ(nullptr, FLTCreateReplay(nullptr, 4, &status));
  EXPECT_EQ(FLT_ERR_BADPARAM, status);
}

TEST(ReplayFilter, EntriesCountAndAnswerAsScripted) {
  FILTERtag *f = replay("");
  ASSERT_NE(nullptr, f);
  EXPECT_TRUE(FLTAtEnd(f));
  FLTSetEntryAnswer(f, FLT_ENTRY_SECTION, 41);
  EXPECT_EQ(41u, f->section(f->handle, f->user));
  EXPECT_EQ(0u, f->tell(f->handle, f->user));
  EXPECT_EQ(0u, f->seek(f->handle, f->user));
  EXPECT_EQ(0u, f->special(f->handle, 1, 2, 3, 4, 5, f->user));
  for (uint32_t which : {FLT_ENTRY_SECTION, FLT_ENTRY_TELL, FLT_ENTRY_SEEK, FLT_ENTRY_SPECIAL})
    EXPECT_EQ(1u, FLTGetEntryCount(f, which));
  EXPECT_EQ(FLT_ERR_BADPARAM, f->read(nullptr, nullptr));
  FLTDestroy(f);
}

TEST(PlainTextFilter, LinesBecomeParagraphsOfOneSection) {
  const char text[] = "first\r\n\nthird";
  uint32_t status = 9;
  FILTERtag *f = FLTCreatePlainText(text, sizeof text - 1, &status);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(0u, status);
  bind(f);
  readOnce(f);
  EXPECT_EQ((std::vector<std::string>{"Section 0", "StringA first 5", "Break 1 0", "Break 1 0", "StringA third 5",
                                      "Break 1 0", "Break 2 0"}),
            g_calls);
  FLTDestroy(f);
}

TEST(PlainTextFilter, ALongLineGoesInPiecesTheStringRoutineCanCount) {
  std::string line(70000, 'x');
  FILTERtag *f = FLTCreatePlainText(line.data(), static_cast<uint32_t>(line.size()), nullptr);
  ASSERT_NE(nullptr, f);
  bind(f);
  readOnce(f);
  ASSERT_EQ(5u, g_calls.size());
  EXPECT_EQ(std::string("StringA ") + std::string(65535, 'x') + " 65535", g_calls[1]);
  EXPECT_EQ(std::string("StringA ") + std::string(4465, 'x') + " 4465", g_calls[2]);
  FLTDestroy(f);
}

// The file road cuts the same lines as the text road, wherever the blocks
// it reads end: carriage returns, long lines and line ends are placed
// around the 64 KiB block boundaries.
TEST(PlainTextFilter, AFileReadInBlocksGivesTheSameCallsAsTheWholeText) {
  const size_t block = 64 * 1024;
  std::string crossing(block - 3, 'a');
  crossing += "\r\nb\n";  // "\r\n" straddles nothing; the next line starts in block 1
  std::string crAtEdge(block - 1, 'c');
  crAtEdge += "\r\nd";  // the carriage return ends block 0, its line feed starts block 1
  std::string longLines = std::string(200000, 'x') + "\r\n" + std::string(65535, 'y') + "\n" +
                          std::string(65536, 'z') + "\r";
  const std::string cases[] = {"", "one", "one\n", "\n\n", "first\r\n\nthird", crossing, crAtEdge, longLines};
  char tmpl[] = "/tmp/quor-text-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  std::string path = std::string(tmpl) + "/in.txt";
  for (const std::string &text : cases) {
    SCOPED_TRACE(text.size());
    FILTERtag *whole = FLTCreatePlainText(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    ASSERT_NE(nullptr, whole);
    bind(whole);
    readOnce(whole);
    std::vector<std::string> expected = g_calls;
    FLTDestroy(whole);

    FILE *out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    HIOFILE in = nullptr;
    ASSERT_EQ(0u, IOCreate(&in, IOSPEC_PATH, path.c_str(), IOOPEN_READ));
    uint32_t status = 9;
    FILTERtag *f = FLTCreatePlainTextFile(in, &status);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0u, status);
    EXPECT_FALSE(FLTAtEnd(f));
    bind(f);
    readOnce(f);
    EXPECT_TRUE(FLTAtEnd(f));
    EXPECT_EQ(expected, g_calls);
    EXPECT_EQ(expected.size(), FLTGetCallCount(f));
    FLTDestroy(f);
    in->close(in);
  }
  std::remove(path.c_str());
  rmdir(tmpl);
  uint32_t status = 0;
  EXPECT_EQ(nullptr, FLTCreatePlainTextFile(nullptr, &status));
  EXPECT_EQ(FLT_ERR_BADPARAM, status);
}

// A read ends where a break routine asks for it, and the next read goes on
// from there, also across the blocks of the file.
TEST(PlainTextFilter, AFileIsReadOnlyAsFarAsTheEngineAsks) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "line " + std::to_string(i) + "\n";
  char tmpl[] = "/tmp/quor-text-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  std::string path = std::string(tmpl) + "/in.txt";
  FILE *out = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  HIOFILE in = nullptr;
  ASSERT_EQ(0u, IOCreate(&in, IOSPEC_PATH, path.c_str(), IOOPEN_READ));
  FILTERtag *f = FLTCreatePlainTextFile(in, nullptr);
  bind(f);
  // A break routine that ends the read at every paragraph end.
  f->installRoutine(5, routine(+[](uintptr_t type, uintptr_t info, void *, FILTERtag *) -> uintptr_t {
                      g_calls.push_back("Break " + std::to_string(type));
                      return 1;
                    }),
                    f->user);
  readOnce(f);
  EXPECT_EQ((std::vector<std::string>{"Section 0", "StringA line 0 6", "Break 1"}), g_calls);
  uint32_t reads = 1;
  while (!FLTAtEnd(f) && reads < 40000) {
    readOnce(f);
    ++reads;
  }
  EXPECT_EQ(30001u, reads);  // one a paragraph, then the end of the document
  EXPECT_EQ("StringA line 29999 10", g_calls[g_calls.size() - 3]);
  EXPECT_EQ("Break 2", g_calls.back());
  FLTDestroy(f);
  in->close(in);
  std::remove(path.c_str());
  rmdir(tmpl);
}

}  // namespace
