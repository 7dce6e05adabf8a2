// The text road as a user meets it: a text file in UTF-8, UTF-16 or a
// named character set comes back as the paragraphs' text, character for
// character; bytes that are no text stop the conversion, naming the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/RoadCheck.h"
#include "tests/tools/HostRun.h"

namespace {

class QuorhostText : public hostrun::HostRun {
 protected:
  // Converts the bytes as a text file; answers the exit status.
  int convert(const std::string &bytes, const std::string &args = "") {
    write("in.txt", bytes);
    return run("--text " + path("in.txt") + " --out " + dir_ + "/out " + args);
  }
};

// UTF-16 in either byte order, from UTF-8.
std::string utf16(const std::string &utf8, bool bigEndian) {
  std::u32string chars;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    chars += cp;
    i += static_cast<size_t>(n);
  }
  std::string out;
  auto unit = [&](uint32_t u) {
    out += static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
    out += static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
  };
  for (char32_t cp : chars) {
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

TEST_F(QuorhostText, EveryCharacterReachesItsParagraphWhole) {
  const std::string lines = "Caf\u00E9 cr\u00E8me\n\u65E5\u672C\u8A9E\n\U0001F600 smile\n";
  const std::vector<std::string> expected = {"Caf\u00E9 cr\u00E8me", "\u65E5\u672C\u8A9E", "\U0001F600 smile"};
  struct Case {
    const char *what;
    std::string bytes;
    const char *args;
    std::vector<std::string> paragraphs;
  } cases[] = {
      {"UTF-8", lines, "", expected},
      {"UTF-8 after its byte-order mark", "\xEF\xBB\xBF" + lines, "", expected},
      {"UTF-16LE after its mark", "\xFF\xFE" + utf16(lines, false), "", expected},
      {"UTF-16BE after its mark", "\xFE\xFF" + utf16(lines, true), "", expected},
      {"UTF-16LE named", utf16(lines, false), "--charset UTF-16LE", expected},
      {"a set named", "caf\xE9 \xA4\n", "--charset ISO-8859-15", {"caf\u00E9 \u20AC"}},
      {"a double-byte set named", "\x93\xFA\x96\x7B\x8C\xEA\r\n", "--charset SHIFT_JIS", {"\u65E5\u672C\u8A9E"}},
      {"tabs, empty lines, line ends of both kinds", "a\tb\r\n\n\tc\u00E9\t\n\r\n", "", {"a\tb", "", "\tc\u00E9\t", ""}},
      {"controls as the engine replaces them", std::string("A\x01") + "B\n\u00E9\x02\n", "", {"A*B", "\u00E9*"}},
      {"controls with option 98", std::string("A\x01") + "B\n\u00E9\x02\n", "--option 98=63", {"A?B", "\u00E9?"}},
      // A character whose bytes straddle the 64 KiB blocks the file is read in.
      {"a character across two blocks", std::string(65535, 'x') + "\u00E9\tz\n", "",
       {std::string(65535, 'x') + "\u00E9\tz"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0, convert(c.bytes, c.args)) << stderr_;
    EXPECT_EQ("", stderr_);
    EXPECT_EQ(c.paragraphs, paragraphs(read("in.txt.xml")));
    EXPECT_TRUE(roadcheck::fileIsSound(dir_ + "/out", "in.txt.xml"));
  }
}

// The engine and the filter cut long text into pieces: neither cut may fall
// between the two halves of a character beyond 16 bits.
TEST_F(QuorhostText, ALongLineKeepsCharactersBeyondSixteenBitsWhole) {
  const std::string smile = "\U0001F600";
  const std::string cases[] = {
      std::string(32767, 'x') + smile + std::string(10, 'y'),           // the engine's text buffer ends
      "\u00E9" + std::string(65533, 'x') + smile + std::string(10, 'y'),  // the filter's string piece ends
  };
  for (const std::string &line : cases) {
    ASSERT_EQ(0, convert(line + "\n")) << stderr_;
    std::vector<std::string> got = paragraphs(read("in.txt.xml"));
    ASSERT_EQ(1u, got.size());
    EXPECT_TRUE(got[0] == line) << got[0].size() << " bytes, not " << line.size();
  }
}

TEST_F(QuorhostText, BytesThatAreNoTextStopTheConversionNamingTheLine) {
  struct Case {
    std::string bytes;
    const char *args;
    const char *says;
  } cases[] = {
      {"fine\nbad \xE9 here\n", "", ": line 2: byte 5: 0xE9 0x20 is no UTF-8"},
      {"\xC0\xAF\n", "", ": line 1: byte 1: 0xC0 is no UTF-8"},
      {"ok\nx\xED\xA0\x80\n", "", ": line 2: byte 2: 0xED 0xA0 is no UTF-8"},
      {"ok\nok\n\xE6\x97", "", ": line 3: ends amid a UTF-8 sequence: 0xE6 0x97"},
      {"\xE6\x97\nmore\n", "", ": line 1: byte 1: 0xE6 0x97 ends the line amid a UTF-8 sequence"},
      {"ok\n\x93", "--charset SHIFT_JIS", ": line 2: ends amid a character: 0x93"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(1, convert(c.bytes, c.args));
    EXPECT_NE(std::string::npos, stderr_.find(path("in.txt") + c.says)) << stderr_;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/out/in.txt.xml")) << "no file that looks finished";
  }
  EXPECT_EQ(1, convert("caf\xE9\n"));
  EXPECT_NE(std::string::npos, stderr_.find("--charset NAME")) << stderr_;
}

TEST_F(QuorhostText, ACharacterSetIsNamedAsThePlatformMapsIt) {
  EXPECT_EQ(1, convert("text\n", "--charset KLINGON"));
  EXPECT_NE(std::string::npos, stderr_.find("no character set named \"KLINGON\"")) << stderr_;
  EXPECT_EQ(64, run("--sample --out " + dir_ + "/out --charset UTF-8"));
  EXPECT_NE(std::string::npos, stderr_.find("--charset names the character set of a --text file")) << stderr_;
}

}  // namespace
