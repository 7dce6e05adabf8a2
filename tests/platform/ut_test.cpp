// Host utilities: 16-bit strings, resource strings, the executable path and
// library loading.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/ut.h"

namespace {

const uint16_t *w(const char16_t *s) { return reinterpret_cast<const uint16_t *>(s); }

TEST(UtWideStrings, CompareAsUnsignedUnits) {
  struct Case {
    const char16_t *a;
    const char16_t *b;
    int sign;
  } cases[] = {
      {u"tx.p", u"tx.p", 0}, {u"tx.p", u"tx.r", -1}, {u"tx", u"tx.p", -1}, {u"", u"", 0},
      {u"b", u"a", 1},       {u"\xFFFF", u"a", 1},  // no sign extension of the high units
      {u"Z", u"a", -1},
  };
  for (const Case &c : cases) {
    int32_t r = UTwstrcmp(w(c.a), w(c.b));
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
  EXPECT_EQ(UTwstrlen(w(u"")), 0u);
  EXPECT_EQ(UTwstrlen(w(u"quorlandoc")), 10u);
}

TEST(UtWideStrings, BoundedCopyAlwaysTerminates) {
  uint16_t buf[6];
  struct Case {
    uint32_t cap;
    uint32_t copied;
  } cases[] = {{6, 5}, {5, 4}, {1, 0}};
  for (const Case &c : cases) {
    std::fill(std::begin(buf), std::end(buf), 0xAAAA);
    EXPECT_EQ(UTwstrlcpy(buf, w(u"hello world"), c.cap), c.copied);
    EXPECT_EQ(buf[c.copied], 0u);
    if (c.cap < 6) {
      EXPECT_EQ(buf[c.cap], 0xAAAA);
    }
  }
  EXPECT_EQ(UTwstrlcpy(buf, w(u"hi"), 0), 0u);
  uint16_t whole[8];
  EXPECT_EQ(UTwstrcpy(whole, w(u"abc")), whole);
  EXPECT_EQ(UTwstrcmp(whole, w(u"abc")), 0);
}

TEST(UtWideStrings, DecimalIntegers) {
  struct Case {
    const char16_t *text;
    int32_t value;
  } cases[] = {
      {u"42", 42},        {u"  -17x", -17},         {u"+8", 8},      {u"", 0},
      {u"abc", 0},        {u"2147483647", 2147483647}, {u"-2147483648", INT32_MIN},
      {u"99999999999", INT32_MAX},  // saturates instead of overflowing
      {u"-99999999999", INT32_MIN},
  };
  for (const Case &c : cases) EXPECT_EQ(UTwtoi(w(c.text)), c.value);
}

TEST(UtStrings, ModulePatternAndBufferSize) {
  char buf[40];
  ASSERT_EQ(UTGetString(UT_STRING_SD_MODULE_PATTERN, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "libsd*.so");
  char small[9];  // one short of the terminator
  EXPECT_EQ(UTGetString(UT_STRING_SD_MODULE_PATTERN, small, sizeof small), 46u);
  EXPECT_EQ(UTGetString(0x12345, buf, sizeof buf), 25u);
}

TEST(UtExePath, SetAndRestoreTheDefault) {
  std::string original = UTGetExePath();
  EXPECT_EQ(original.front(), '/');
  UTSetExePath("/opt/host/bin/driver");
  EXPECT_STREQ(UTGetExePath(), "/opt/host/bin/driver");
  std::string tooLong(70000, 'x');
  UTSetExePath(tooLong.c_str());
  EXPECT_EQ(UTGetExePath(), original);
  UTSetExePath("/tmp/x");
  UTSetExePath(nullptr);
  EXPECT_EQ(UTGetExePath(), original);
}

TEST(UtLibraries, LoadOnlyByAbsolutePath) {
  const char *dir = std::getenv("QUOR_LIB_DIR");
  ASSERT_NE(dir, nullptr);
  std::string path = std::string(dir) + "/libquorplatform.so";
  void *lib = UTLoadLibrary(path.c_str(), 0);
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(UTGetEntryFunctionPointer(lib, "UTwstrlen"), reinterpret_cast<void *>(&UTwstrlen));
  EXPECT_EQ(UTGetEntryFunctionPointer(lib, "NoSuchEntry"), nullptr);
  EXPECT_EQ(UTGetEntryFunctionPointer(nullptr, "UTwstrlen"), nullptr);
  UTUnloadLibrary(lib);
  UTUnloadLibrary(nullptr);

  EXPECT_EQ(UTLoadLibrary("libquorplatform.so", 0), nullptr);  // no search of the loader's path
  EXPECT_EQ(UTLoadLibrary(nullptr, 0), nullptr);
  EXPECT_EQ(UTLoadLibrary("/nonexistent/libx.so", 0), nullptr);
  EXPECT_EQ(UTLoadLibrary(path.c_str(), 1), nullptr);
}

// The folder hosts find the libraries in: the one the platform library was
// loaded from, absolute, whatever the search path that found it.
TEST(UtLibraries, TheLibraryFolderIsThePlatformLibrarysOwn) {
  const char *dir = std::getenv("QUOR_LIB_DIR");
  ASSERT_NE(dir, nullptr);
  char expected[PATH_MAX];
  ASSERT_NE(realpath(dir, expected), nullptr);
  EXPECT_STREQ(UTGetLibraryDir(), expected);
  EXPECT_EQ(UTGetLibraryDir(), UTGetLibraryDir());
}

}  // namespace
