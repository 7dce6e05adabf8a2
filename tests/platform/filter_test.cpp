// The replay and plain-text source filters: script reading, the values the
// installed routines receive, and where a read stops.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/intake/SoRecordTypes.h"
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

// A file holding the bytes, opened for reading; removed with its folder.
struct InputFile {
  std::string dir, path;
  HIOFILE file = nullptr;
  explicit InputFile(const std::string &bytes) {
    char tmpl[] = "/tmp/quor-filter-XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/in";
    FILE *out = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    EXPECT_EQ(0u, IOCreate(&file, IOSPEC_PATH, path.c_str(), IOOPEN_READ));
  }
  ~InputFile() {
    if (file != nullptr) file->close(file);
    std::remove(path.c_str());
    rmdir(dir.c_str());
  }
};

struct BadScript {
  const char *script;
  const char *message;
};

// Each script is refused with status 18 and its message, in memory and as
// a file (whose check reads it before any call is replayed).
template <size_t N>
void expectRefused(const BadScript (&cases)[N]) {
  for (const BadScript &k : cases) {
    SCOPED_TRACE(k.script);
    uint32_t status = 0;
    EXPECT_EQ(nullptr, FLTCreateReplay(k.script, static_cast<uint32_t>(std::strlen(k.script)), &status));
    EXPECT_EQ(FLT_ERR_SCRIPT, status);
    EXPECT_STREQ(k.message, FLTGetError(nullptr));
    InputFile in(k.script);
    status = 0;
    EXPECT_EQ(nullptr, FLTCreateReplayFile(in.file, &status));
    EXPECT_EQ(FLT_ERR_SCRIPT, status);
    EXPECT_STREQ(k.message, FLTGetError(nullptr));
  }
}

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
      {"SOPutBitmapHeader BITMAPHEADER{transparentIndex=70000}\n",
       "line 1: 70000 does not fit the 16-bit field transparentIndex"},
      {"SOPutBitmapHeader BITMAPHEADER{imageWidth=1\n", "line 1: an unterminated BITMAPHEADER record"},
      {"SOPutScanLineData PALETTE{}\n", "line 1: an unknown value or record \"PALETTE\""},
      {"SOPutStringA u\"\\x100\" 1\nSOPutStringA \"\\x100\" 1\n", "line 2: a character above 0xFF in 8-bit text"},
      // An address is the filter's own, from a text, record, words, hex or
      // &; 0 and null stand for no address, any other number is refused.
      {"SOPutStringA 1 1\n",
       "line 1: argument 1 of SOPutStringA is an address: give a text, a record, words, hex, & or null, not a number"},
      {"SOPutStringA 0 0\nSOPutStringA null 0\nSOPutTabStop 0x7FFF0000\n",
       "line 3: argument 1 of SOPutTabStop is a record: give a record, words, hex or null, not a number"},
      // A routine reads a record whole: four bytes behind a word are not
      // one.  A word is for what a routine answers into.
      {"SOGetInfo 21 &\nSOPutColumnInfo &\n",
       "line 2: argument 1 of SOPutColumnInfo is a record: give a record, words, hex or null, not a word (&)"},
      {"SOPutGraphicObject &\n",
       "line 1: argument 1 of SOPutGraphicObject is a record: give a record, words, hex or null, not a word (&)"},
      {"SOPutTableCellInfoEx &\n",
       "line 1: argument 1 of SOPutTableCellInfoEx is a record: give a record, words, hex or null, not a word (&)"},
      {"SOVectorObject 0x430 4 &\n",
       "line 1: argument 3 of SOVectorObject is a record: give a record, words, hex or null, not a word (&)"},
      {"SOPutBitmapHeader &\n",
       "line 1: argument 1 of SOPutBitmapHeader is a record: give a record, words, hex or null, not a word (&)"},
      {"SOPutBreak \"1\" 0\n", "line 1: argument 1 of SOPutBreak is a number"},
      {"SOPutStringA \"a\" &\n", "line 1: argument 2 of SOPutStringA is a number"},
      // A count may not reach past the text or data it counts; up to it is
      // fine, in bytes or in 16-bit units.
      {"SOPutStringA \"ab\" 2\nSOPutStringA \"m\" 9\n", "line 2: SOPutStringA counts 9 bytes in argument 1, which holds 1"},
      {"SOPutStringW u\"ab\" 3\n", "line 1: SOPutStringW counts 3 units in argument 1, which holds 2"},
      {"SOPutStringA null 1\n", "line 1: SOPutStringA counts 1 bytes in argument 1, which holds 0"},
      {"SOPutTextCell null 4 \"abc\" 0\n", "line 1: SOPutTextCell counts 4 bytes in argument 3, which holds 3"},
      {"SOVectorObject 0x303 16 POINT[{x=1 y=2} {x=3 y=4}]\nSOVectorObject 0x303 24 POINT[{x=1 y=2} {x=3 y=4}]\n",
       "line 2: SOVectorObject counts 24 bytes in argument 3, which holds 16"},
      // An empty text is an address too, with nothing behind it.
      {"SOPutBitmapHeader BITMAPHEADER{imageWidth=4 tileWidth=4 bitsPerPixel=8}\nSOPutScanLineData \"\"\n",
       "line 2: SOPutScanLineData gives 0 bytes in argument 1, where the bitmap header's row holds 4"},
  };
  expectRefused(cases);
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

// A line the filter has read before, byte for byte, replays the same call
// with its own line; a line that only starts like it is read for itself.
TEST(ReplayFilter, ALineThatComesAgainReplaysItsCallWithItsOwnLine) {
  const std::string script =
      "SOPutBreak 1 0\nSOPutBreak 1 0\nSOPutBreak 1 01\nSOPutBreak 1 0\r\nSOPutBreak 1 0 # again\n"
      "SOPutChange 65 9 0 0\nSOPutBreak 1 0\nSOPutChange 65 9 0 1\nSOPutChange 65 9 0 0\nSOPutBreak 1 0";
  const std::vector<std::string> expected = {"Break 1 0 @1", "Break 1 0 @2", "Break 1 1 @3",     "Break 1 0 @4",
                                             "Break 1 0 @5", "Change 65 9 0 0 @6", "Break 1 0 @7", "Change 65 9 0 1 @8",
                                             "Change 65 9 0 0 @9", "Break 1 0 @10"};
  auto lined = [](FILTERtag *f) {
    bind(f);
    f->installRoutine(5, routine(+[](uintptr_t type, uintptr_t info, void *, FILTERtag *record) -> uintptr_t {
                        g_calls.push_back("Break " + word(type) + " " + word(info) + " @" + word(FLTGetLine(record)));
                        return 0;
                      }),
                      f->user);
    f->installRoutine(99, routine(+[](uintptr_t id, uintptr_t a1, uintptr_t a2, uintptr_t a3, void *,
                                       FILTERtag *record) -> uintptr_t {
                        g_calls.push_back("Change " + word(id) + " " + word(a1) + " " + word(a2) + " " + word(a3) +
                                          " @" + word(FLTGetLine(record)));
                        return 0;
                      }),
                      f->user);
    readOnce(f);
    FLTDestroy(f);
  };
  lined(replay(script));
  EXPECT_EQ(expected, g_calls);
  InputFile in(script);
  FILTERtag *f = FLTCreateReplayFile(in.file, nullptr);
  ASSERT_NE(nullptr, f) << FLTGetError(nullptr);
  lined(f);
  EXPECT_EQ(expected, g_calls);
}

// A script file replays what the same script in memory replays, however its
// lines fall on the blocks it is read in, and keeps the words its &
// arguments point to after the blocks that named them are gone.
TEST(ReplayFilter, AScriptFileReplaysAsTheScriptInMemory) {
  std::string many;
  for (int i = 0; i < 8000; ++i) {
    const std::string text = "line " + std::to_string(i);
    many += "SOPutStringA \"" + text + "\" " + std::to_string(text.size()) + "\r\nSOPutBreak 1 0\n";
  }
  const std::string cases[] = {
      "",
      "SOPutBreak 2 0",
      "SOGetInfo 21 &\n" + many + "SOGetInfo 22 &\n# the end\nSOPutBreak 2 0\n",
      "SOPutBreak 1 0\n" + std::string(1, '\0') + "SOPutNothing 1\n",  // a NUL ends the script
  };
  for (const std::string &script : cases) {
    SCOPED_TRACE(script.size());
    FILTERtag *whole = FLTCreateReplay(script.data(), static_cast<uint32_t>(script.size()), nullptr);
    ASSERT_NE(nullptr, whole);
    bind(whole);
    readOnce(whole);
    std::vector<std::string> expected = g_calls;
    FLTDestroy(whole);

    InputFile in(script);
    uint32_t status = 9;
    FILTERtag *f = FLTCreateReplayFile(in.file, &status);
    ASSERT_NE(nullptr, f) << FLTGetError(nullptr);
    EXPECT_EQ(0u, status);
    bind(f);
    readOnce(f);
    EXPECT_TRUE(FLTAtEnd(f));
    EXPECT_EQ(expected, g_calls);
    if (script.size() > 100) {
      EXPECT_EQ(42u, FLTGetOutWord(f, 0));
      EXPECT_EQ(44u, FLTGetOutWord(f, 1));
    }
    FLTDestroy(f);
  }
  uint32_t status = 0;
  EXPECT_EQ(nullptr, FLTCreateReplayFile(nullptr, &status));
  EXPECT_EQ(FLT_ERR_BADPARAM, status);
}

// A line that cannot be read fails the script file at creation, with its
// line number, even far beyond the first block.
TEST(ReplayFilter, AnUnreadableScriptFileIsRefusedWithItsLine) {
  std::string script;
  for (int i = 0; i < 20000; ++i) script += "SOPutBreak 1 0\n";
  script += "SOPutNothing 1\n";
  InputFile in(script);
  uint32_t status = 0;
  EXPECT_EQ(nullptr, FLTCreateReplayFile(in.file, &status));
  EXPECT_EQ(FLT_ERR_SCRIPT, status);
  EXPECT_STREQ("line 20001: an unknown routine \"SOPutNothing\"", FLTGetError(nullptr));
}

// A routine may read past the string or bytes it was given, as far as the
// largest record reaches: those bytes are zero in every block of a script
// file, also where the storage of an earlier block is used again after a
// routine wrote over all it had been given.  (The texts of SOPutStringA and
// SOPutStringW are read for as many units as they count, never further:
// theirs end at their terminator.)
TEST(ReplayFilter, WhatLiesPastEachValueOfAScriptFileIsZeroBlockAfterBlock) {
  constexpr size_t kReach = sizeof(SOGRAPHICOBJECTtag);  // the largest record a script names
  static size_t strings, dirtyTails;
  strings = dirtyTails = 0;
  std::string script;
  for (int i = 0; i < 3000; ++i) script += "SOGetInfo " + std::to_string(i) + " hex:00\n";
  for (int i = 0; i < 6000; ++i) {
    script += i % 2 == 0 ? "SOPutCharFontByName 1 \"" + std::string(static_cast<size_t>(i % 97), 'x') + "\"\n"
                         : "SOPutCharFontByName 2 u\"" + std::string(static_cast<size_t>(i % 89), 'y') + "\"\n";
    script += "SOPutStringA \"" + std::string(static_cast<size_t>(i % 61), 's') + "\" 0\n";
  }
  InputFile in(script);
  FILTERtag *f = FLTCreateReplayFile(in.file, nullptr);
  ASSERT_NE(nullptr, f) << FLTGetError(nullptr);
  bind(f);
  f->installRoutine(21, routine(+[](uintptr_t, uintptr_t out, void *, FILTERtag *) -> uintptr_t {
                      std::memset(reinterpret_cast<void *>(out), 0xAB, kReach);
                      return 0;
                    }),
                    f->user);
  auto zeroPast = [](const uint8_t *end) {
    ++strings;
    for (size_t k = 0; k < kReach; ++k)
      if (end[k] != 0) return ++dirtyTails, 0;
    return 0;
  };
  static decltype(zeroPast) *check;
  check = &zeroPast;
  f->installRoutine(32, routine(+[](uintptr_t wide, uintptr_t text, void *, FILTERtag *) -> uintptr_t {
                      const uint8_t *end = reinterpret_cast<const uint8_t *>(text);
                      if (wide == 1) {
                        end += std::strlen(reinterpret_cast<const char *>(end));
                      } else {
                        const uint16_t *p = reinterpret_cast<const uint16_t *>(text);
                        while (*p != 0) ++p;
                        end = reinterpret_cast<const uint8_t *>(p);
                      }
                      return static_cast<uintptr_t>((*check)(end));
                    }),
                    f->user);
  // Written over, as far as it holds: the next value must not see it.
  f->installRoutine(22, routine(+[](uintptr_t text, uintptr_t, void *, FILTERtag *) -> uintptr_t {
                      char *p = reinterpret_cast<char *>(text);
                      std::memset(p, 0xCD, std::strlen(p));
                      return 0;
                    }),
                    f->user);
  for (int reads = 0; !FLTAtEnd(f) && reads < 100; ++reads) readOnce(f);
  EXPECT_TRUE(FLTAtEnd(f));
  EXPECT_EQ(6000u, strings);
  EXPECT_EQ(0u, dirtyTails);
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
  for (const std::string &text : cases) {
    SCOPED_TRACE(text.size());
    FILTERtag *whole = FLTCreatePlainText(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    ASSERT_NE(nullptr, whole);
    bind(whole);
    readOnce(whole);
    std::vector<std::string> expected = g_calls;
    FLTDestroy(whole);

    InputFile in(text);
    uint32_t status = 9;
    FILTERtag *f = FLTCreatePlainTextFile(in.file, &status);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0u, status);
    EXPECT_FALSE(FLTAtEnd(f));
    bind(f);
    readOnce(f);
    EXPECT_TRUE(FLTAtEnd(f));
    EXPECT_EQ(expected, g_calls);
    EXPECT_EQ(expected.size(), FLTGetCallCount(f));
    FLTDestroy(f);
  }
  uint32_t status = 0;
  EXPECT_EQ(nullptr, FLTCreatePlainTextFile(nullptr, &status));
  EXPECT_EQ(FLT_ERR_BADPARAM, status);
}

// A read ends where a break routine asks for it, and the next read goes on
// from there, also across the blocks of the file.
TEST(PlainTextFilter, AFileIsReadOnlyAsFarAsTheEngineAsks) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "line " + std::to_string(i) + "\n";
  InputFile in(text);
  FILTERtag *f = FLTCreatePlainTextFile(in.file, nullptr);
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
}

// Breaks that end the read now and then, amid a block or at its end, on
// plain lines and on lines that take the slow way: the reads together give
// the calls of the whole text, each read ending at the break that asked.
TEST(PlainTextFilter, ReadsEndedByBreaksGiveTheCallsOfTheWholeText) {
  const size_t block = 64 * 1024;
  std::string text;
  for (int i = 0; text.size() < 3 * block; ++i) {
    text += "line " + std::to_string(i) + (i % 97 == 5 ? "\tafter a tab" : "") + (i % 89 == 7 ? " caf\xC3\xA9" : "") +
            (i % 61 == 3 ? "\r\n" : "\n");
    if (i == 700) text += std::string(70000, 'x') + "\n";
  }
  text += "no line feed";
  FILTERtag *whole = FLTCreatePlainText(text.data(), static_cast<uint32_t>(text.size()), nullptr);
  bind(whole);
  readOnce(whole);
  const std::vector<std::string> expected = g_calls;
  FLTDestroy(whole);

  static uint32_t every = 0, breaks = 0;
  for (uint32_t k : {1u, 7u, 1000u}) {
    SCOPED_TRACE(k);
    every = k;
    breaks = 0;
    InputFile in(text);
    FILTERtag *f = FLTCreatePlainTextFile(in.file, nullptr);
    bind(f);
    f->installRoutine(5, routine(+[](uintptr_t type, uintptr_t info, void *, FILTERtag *) -> uintptr_t {
                        g_calls.push_back("Break " + word(type) + " " + word(info));
                        return ++breaks % every == 0 ? 1 : 0;
                      }),
                      f->user);
    uint32_t reads = 0;
    for (; !FLTAtEnd(f) && reads < 100000; ++reads) {
      readOnce(f);
      ASSERT_FALSE(g_calls.empty());
      if (g_calls.back() != "Break 2 0") {
        ASSERT_EQ(0u, breaks % every) << g_calls.back();
        ASSERT_EQ(0u, g_calls.back().rfind("Break ", 0));
      }
    }
    EXPECT_EQ(expected, g_calls);
    EXPECT_EQ(expected.size(), FLTGetCallCount(f));
    EXPECT_GE(reads, breaks / every);
    FLTDestroy(f);
  }
}

}  // namespace

namespace {

// The record the last routine of one or three arguments received.
const uint8_t *g_record = nullptr;

uintptr_t takeRecord(uintptr_t p, void *, FILTERtag *) {
  g_record = reinterpret_cast<const uint8_t *>(p);
  return 0;
}
uintptr_t takeThird(uintptr_t, uintptr_t, uintptr_t p, void *, FILTERtag *) {
  g_record = reinterpret_cast<const uint8_t *>(p);
  return 0;
}

// Replays one line and answers the record it handed over.
template <typename T>
const T &recordOf(FILTERtag *&f, const std::string &line) {
  f = replay(line + "\n");
  EXPECT_NE(nullptr, f);
  g_record = nullptr;
  if (f != nullptr) {
    f->setUser(f->user, f, f->user);
    for (int16_t id : {15, 43, 44}) f->installRoutine(id, routine(&takeRecord), f->user);
    for (int16_t id : {38, 39, 62, 75}) f->installRoutine(id, routine(&takeThird), f->user);
    readOnce(f);
  }
  static const T none{};
  return g_record != nullptr ? *reinterpret_cast<const T *>(g_record) : none;
}

}  // namespace

TEST(ReplayFilterRecords, FieldsByNameFlatNameNestedRecordAndOffset) {
  FILTERtag *f = nullptr;
  const auto &cell = recordOf<SOTABLECELLINFOtag>(
      f, "SOPutTableCellInfo TABLECELLINFO{width=1440 leftWidth=20 leftStyle=3 top={width=5 color=0xFF} "
         "bottom.outer=-2 @4=9 @40:2=0xBEEF}");
  EXPECT_EQ(1440u, cell.width);
  EXPECT_EQ(9u, cell.mergeFlags);
  EXPECT_EQ(20, cell.left.width);
  EXPECT_EQ(3u, cell.left.flags);
  EXPECT_EQ(0xBEEFu, cell.right.flags & 0xFFFF);
  EXPECT_EQ(5, cell.top.width);
  EXPECT_EQ(0xFFu, cell.top.color);
  EXPECT_EQ(-2, cell.bottom.outerSpacing);
  FLTDestroy(f);

  const auto &frame = recordOf<SOFRAMEtag>(
      f, "SOPutFrame 0 7 FRAME{location.page.hOffset=-720 location.page.verticalOrigin=2 border.left.width=15 "
         "background={style=2 hatch=4} cornerRadius=-1}");
  EXPECT_EQ(-720, frame.location.page.horizontalOffset);
  EXPECT_EQ(2u, frame.location.page.verticalOrigin);
  EXPECT_EQ(15, frame.border.left.width);
  EXPECT_EQ(2u, frame.background.style);
  EXPECT_EQ(4u, frame.background.hatch);
  EXPECT_EQ(-1, frame.cornerRadius);
  FLTDestroy(f);

  // A record with a size word gets its size unless the script gives one.
  const auto &ex = recordOf<SOTABLECELLINFOEXtag>(f, "SOPutTableCellInfo TABLECELLINFOEX{shade={pattern=13}}");
  EXPECT_EQ(128u, ex.structSize);
  EXPECT_EQ(13, ex.shade.pattern);
  FLTDestroy(f);
  const auto &older = recordOf<SOTABLECELLINFOEXtag>(f, "SOPutTableCellInfo TABLECELLINFOEX{structSize=100}");
  EXPECT_EQ(100u, older.structSize);
  FLTDestroy(f);
}

TEST(ReplayFilterRecords, TextArraysNumbersAndPointLists) {
  FILTERtag *f = nullptr;
  const auto &g = recordOf<SOGRAPHICOBJECTtag>(f, "SOPutGraphicObject GRAPHICOBJECT{flags=1 pictureFile=u\"a\\x263A.png\"}");
  EXPECT_EQ(1u, g.flags);
  EXPECT_EQ('a', g.pictureFile[0]);
  EXPECT_EQ(0x263A, g.pictureFile[1]);
  EXPECT_EQ(0, g.pictureFile[6]);
  FLTDestroy(f);

  const auto &field = recordOf<SOFIELDtag>(f, "SOPutFieldInfo FIELD{width=8 name=\"Name\" type=11}");
  EXPECT_STREQ("Name", field.name);
  EXPECT_EQ(11, field.type);
  FLTDestroy(f);

  const auto &tile = recordOf<SOTILEINFOtag>(f, "SOVectorAttr 0x10F 20 TILEINFO{words=[1 2 3] words[4]=-1}");
  EXPECT_EQ(1u, tile.words[0]);
  EXPECT_EQ(3u, tile.words[2]);
  EXPECT_EQ(0u, tile.words[3]);
  EXPECT_EQ(0xFFFFFFFFu, tile.words[4]);
  FLTDestroy(f);

  const auto &number = recordOf<SONUMBERVALUEtag>(f, "SOPutNumber 4 0 NUMBERVALUE{real=2.5}");
  double real = 0;
  std::memcpy(&real, &number, sizeof real);
  EXPECT_EQ(2.5, real);
  FLTDestroy(f);

  const auto &points = recordOf<SOPOINTtag>(f, "SOVectorObject 0x313 24 POINT[{x=1 y=2} {x=-3} {y=6}]");
  const SOPOINTtag *p = &points;
  EXPECT_EQ(1, p[0].x);
  EXPECT_EQ(2, p[0].y);
  EXPECT_EQ(-3, p[1].x);
  EXPECT_EQ(6, p[2].y);
  FLTDestroy(f);

  const auto &three = recordOf<SO3DINFOtag>(f, "SOVectorAttr 0x492 112 3DINFO{perspective=30 xyPen.width=2}");
  EXPECT_EQ(30u, three.perspective);
  EXPECT_EQ(2, three.xyPen.width);
  FLTDestroy(f);
}

TEST(ReplayFilterRecords, AFieldThatIsUnknownOrDoesNotFitIsAScriptError) {
  const BadScript cases[] = {
      {"SOPutBreak 1 0\nSOPutTableCellInfo TABLECELLINFO{leftWide=1}\n",
       "line 2: TABLECELLINFO has no field \"leftWide\""},
      {"SOPutFrame 0 0 FRAME{location.page.depth=1}\n", "line 1: FRAME has no field \"location.page.depth\""},
      {"SOPutFrame 0 0 FRAME{width.x=1}\n", "line 1: width has no fields"},
      {"SOPutTabStop TAB{alignChar=0x10000}\n", "line 1: 65536 does not fit the 16-bit field alignChar"},
      {"SOPutTabStop TAB{position=-2147483649}\n", "line 1: -2147483649 does not fit the 32-bit field position"},
      {"SOPutTabStop TAB{@16=1}\n", "line 1: @16 lies outside the 16 bytes of TAB"},
      {"SOPutTabStop TAB{@14:4=1}\n", "line 1: @14 lies outside the 16 bytes of TAB"},
      {"SOPutTabStop TAB{@2:3=1}\n", "line 1: a field by offset is 1, 2 or 4 bytes wide"},
      {"SOPutTabStop TAB{@0:1=256}\n", "line 1: 256 does not fit the 8-bit field @0"},
      {"SOPutFieldInfo FIELD{name=\"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopq\"}\n",
       "line 1: name holds 42 characters, 43 given"},
      {"SOVectorAttr 0x10F 20 TILEINFO{words=[1 2 3 4 5 6]}\n", "line 1: words has 5 elements"},
      {"SOVectorAttr 0x10F 20 TILEINFO{words[5]=1}\n", "line 1: words has 5 elements"},
      {"SOPutVectorHeader VECTORHEADER{structSize=49}\n", "line 1: VECTORHEADER holds 48 bytes, its size word says 49"},
      {"SOPutNumber 4 0 NUMBERVALUE{real=two}\n", "line 1: a number is expected for real"},
  };
  expectRefused(cases);
}

namespace {

// The record and field names scripts use, with the byte offset and width
// each names (the shared list of script records).
struct NamedField {
  const char *record;
  const char *field;
  uint32_t offset;
  uint32_t width;
  uint32_t size;
};

const NamedField kScriptNames[] = {
    {"BITMAPHEADER", "imageFlags", 4, 4, 52},        {"BITMAPHEADER", "tileHeight", 20, 4, 52},
    {"BITMAPHEADER", "transparentColor", 44, 4, 52}, {"BITMAPHEADER", "transparentIndex", 50, 2, 52},
    {"TAB", "type", 0, 4, 16},                       {"TAB", "alignChar", 6, 2, 16},
    {"TAB", "leader", 8, 4, 16},                     {"TAB", "position", 12, 4, 16},
    {"TABLECELLINFO", "shadeColor", 8, 4, 92},       {"TABLECELLINFO", "leftWidth", 12, 4, 92},
    {"TABLECELLINFO", "rightColor", 36, 4, 92},      {"TABLECELLINFO", "topStyle", 60, 4, 92},
    {"TABLECELLINFO", "bottomInner", 84, 4, 92},     {"TABLECELLINFO", "bottomOuter", 88, 4, 92},
    {"BOOKMARKINFO", "nameChangeItem", 4, 4, 8},     {"HYPERLINKINFO", "locatorId", 4, 4, 12},
    {"HYPERLINKINFO", "titleChangeItem", 8, 4, 12},  {"DOCPROP", "propertyId", 0, 4, 4},
    {"COUNTER", "minWidth", 16, 4, 36},              {"COUNTER", "leftIndent", 20, 4, 36},
    {"COUNTER", "formatTagId", 24, 4, 36},           {"COUNTER", "minGap", 28, 4, 36},
    {"COUNTER", "numberingStyle", 32, 4, 36},        {"SUBDOCFORMAT", "marginBottom", 16, 4, 84},
    {"SUBDOCFORMAT", "pos1VOrigin", 20, 4, 84},      {"SUBDOCFORMAT", "pos1HOffset", 28, 4, 84},
    {"SUBDOCFORMAT", "pos2HOrigin", 56, 4, 84},      {"SUBDOCFORMAT", "pos2VOffset", 64, 4, 84},
    {"WPCOLUMNINFO", "rowSpacing", 16, 4, 20},       {"WPCOLUMNENTRYINFO", "rightGutter", 12, 4, 16},
    {"EMBEDDEDOBJECT", "objectKind", 12, 4, 160},    {"EMBEDDEDOBJECT", "cropRight", 36, 4, 160},
    {"EMBEDDEDOBJECT", "displayFlags", 128, 4, 160}, {"EMBEDDEDOBJECT", "nameId", 140, 4, 160},
    {"VECTORHEADER", "vUnitsPerInch", 24, 4, 48},    {"VECTORHEADER", "bkColor", 32, 4, 48},
    {"VECTORHEADER", "brushStyle", 36, 4, 48},       {"VECTORHEADER", "brushHatch", 44, 4, 48},
    {"LOGPEN", "reserved", 8, 4, 16},                {"LOGPEN", "color", 12, 4, 16},
    {"LOGBRUSH", "hatch", 8, 4, 12},                 {"SPOLYINFO", "kind", 0, 4, 8},
    {"PATHINFO", "transformCount", 20, 4, 24},       {"FRAMEBORDER", "bottom", 12, 4, 116},
    {"FRAMEBORDER", "brushStyle", 96, 4, 116},       {"FRAMEBORDER", "brushBkMode", 112, 4, 116},
    {"TITLE", "kind", 0, 4, 4},
};

std::vector<uint8_t> bytesOf(const std::string &arg, uint32_t size) {
  FILTERtag *f = replay("SOPutTabStop " + arg + "\n");
  std::vector<uint8_t> bytes;
  if (f == nullptr) return bytes;
  g_record = nullptr;
  f->setUser(f->user, f, f->user);
  f->installRoutine(4, routine(&takeRecord), f->user);
  readOnce(f);
  if (g_record != nullptr) bytes.assign(g_record, g_record + size);
  FLTDestroy(f);
  return bytes;
}

TEST(ReplayFilterRecords, EveryScriptNameStandsForItsOffset) {
  for (const NamedField &k : kScriptNames) {
    SCOPED_TRACE(std::string(k.record) + "." + k.field);
    std::string value = k.width == 2 ? "0x1234" : "0x12345678";
    std::vector<uint8_t> byName = bytesOf(std::string(k.record) + "{" + k.field + "=" + value + "}", k.size);
    std::vector<uint8_t> byOffset = bytesOf(
        std::string(k.record) + "{@" + std::to_string(k.offset) + ":" + std::to_string(k.width) + "=" + value + "}",
        k.size);
    ASSERT_EQ(k.size, byName.size());
    EXPECT_EQ(byOffset, byName);
  }
}

}  // namespace
