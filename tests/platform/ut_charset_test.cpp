// Character-set mapping of double-byte text to Unicode, keyed by the
// character-set registry's identifiers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ut.h"

namespace {

std::u16string mapped(std::vector<uint16_t> units, uint32_t charset, uint32_t *status = nullptr) {
  uint32_t st = UTMapDBText(units.data(), static_cast<uint32_t>(units.size()), charset, UT_CHARSET_UNICODE);
  if (status != nullptr) *status = st;
  return std::u16string(units.begin(), units.end());
}

TEST(UTMapDBText, RegisteredSetsReachTheRightUnicode) {
  struct Case {
    const char *name;
    uint32_t charset;
    std::vector<uint16_t> units;
    std::u16string expected;
  } cases[] = {
      {"windows-1252", 0x14E40100u, {'M', 0xFC, 0x80, 0x9C}, u"M\u00FC\u20AC\u0153"},
      {"Shift-JIS", 0x13A40000u, {0x93FA, 0x967B, 'a', 0xB1}, u"\u65E5\u672Ca\uFF71"},
      {"ANSI-1251", 0x14E30100u, {0xC0, 0xFF}, u"\u0410\u044F"},
      {"ISO_8859-2", 0x00080102u, {0xA3}, u"\u0141"},
      {"ANSI-437", 0x11B50100u, {0x82, 0xDB}, u"\u00E9\u2588"},
      {"MacRoman", 0x80000100u, {0x8A}, u"\u00E4"},
      {"EUC-JP", 0x0F0D0000u, {0xC6FC}, u"\u65E5"},
      {"JIS X 0208 pairs", 0x0F0C0000u, {0x467C, 'A'}, u"\u65E5A"},
      {"ANSI-949", 0x13B50000u, {0xB0A1}, u"\uAC00"},
      {"IBM037", 0x40250100u, {0xC1}, u"A"},
      {"ANSIUnknown as 1252", 0x00030100u, {0x80}, u"\u20AC"},
      {"PCUnknown as 437", 0x00010100u, {0x82}, u"\u00E9"},
  };
  for (const Case &c : cases) {
    uint32_t status = 99;
    EXPECT_EQ(c.expected, mapped(c.units, c.charset, &status)) << c.name;
    EXPECT_EQ(UT_OK, status) << c.name;
  }
}

TEST(UTMapDBText, AUnitWithoutACharacterBecomesTheSubstituteNeverItsRawBytes) {
  // 0x81 is undefined in windows-1252; a lone Shift-JIS lead byte and an
  // invalid pair stand for nothing either.
  EXPECT_EQ(u"a\u001Ab", mapped({'a', 0x81, 'b'}, 0x14E40100u));
  EXPECT_EQ(u"\u001A\u001A", mapped({0x93, 0x81FF}, 0x13A40000u));
}

TEST(UTMapDBText, UnicodeStaysAndSetsWithoutAMappingFail) {
  std::vector<uint16_t> units = {0x93FA, 0x09};
  EXPECT_EQ(UT_OK, UTMapDBText(units.data(), 2, UT_CHARSET_UNICODE, UT_CHARSET_UNICODE));
  EXPECT_EQ((std::vector<uint16_t>{0x93FA, 0x09}), units);
  uint32_t status = 0;
  std::u16string untouched = mapped({'a'}, 0x20000100u /* WinSymbol */, &status);
  EXPECT_EQ(UT_ERR_CHARSET, status);
  EXPECT_EQ(u"a", untouched);
  EXPECT_EQ(UT_ERR_CHARSET, UTMapDBText(units.data(), 2, 0x14E40100u, 0x13A40000u)) << "only to Unicode";
  EXPECT_EQ(UT_ERR_BADPARAM, UTMapDBText(nullptr, 3, 0x14E40100u, UT_CHARSET_UNICODE));
  EXPECT_EQ(UT_OK, UTMapDBText(nullptr, 0, 0x14E40100u, UT_CHARSET_UNICODE));
}

// Long texts go through runs and cached rows; each unit must still map as
// it does alone, wherever it sits in the text and whatever came before it.
TEST(UTMapDBText, ALongTextMapsAsEachOfItsUnitsAlone) {
  struct Case {
    const char *name;
    uint32_t charset;
  } sets[] = {{"windows-1252", 0x14E40100u}, {"Shift-JIS", 0x13A40000u}, {"IBM037", 0x40250100u},
              {"JIS X 0208 pairs", 0x0F0C0000u}};
  std::vector<uint16_t> text;
  uint32_t seed = 7;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t pick = (seed >> 16) % 16;
    // Mostly ASCII, with bytes above 0x7F, controls and pairs in between.
    text.push_back(static_cast<uint16_t>(pick < 11 ? 0x20 + (seed >> 8) % 0x5F
                                         : pick < 13 ? 0x80 + (seed >> 8) % 0x80
                                         : pick < 14 ? (seed >> 8) % 0x20
                                                     : 0x8100 + (seed >> 8) % 0x7E00));
  }
  for (const Case &c : sets) {
    std::vector<uint16_t> whole = text;
    ASSERT_EQ(UT_OK, UTMapDBText(whole.data(), static_cast<uint32_t>(whole.size()), c.charset, UT_CHARSET_UNICODE));
    for (size_t i = 0; i < text.size(); ++i) {
      uint16_t alone = text[i];
      ASSERT_EQ(UT_OK, UTMapDBText(&alone, 1, c.charset, UT_CHARSET_UNICODE));
      ASSERT_EQ(alone, whole[i]) << c.name << " unit " << i << " (0x" << std::hex << text[i] << ")";
    }
  }
}

// ASCII runs are passed over many units at a time, the last few of a text
// together with some before them: a unit outside ASCII must map wherever it
// stands, first, last or just before the last few, in texts of any length.
TEST(UTMapDBText, AUnitOutsideAsciiMapsWhereverItStandsAmongAsciiOnes) {
  const uint32_t charset = 0x14E40100u;  // windows-1252
  for (uint32_t length = 1; length <= 72; ++length) {
    for (uint32_t at = 0; at < length; ++at) {
      for (uint16_t odd : {uint16_t{0x80}, uint16_t{0xFC}}) {
        std::vector<uint16_t> text(length);
        for (uint32_t k = 0; k < length; ++k) text[k] = static_cast<uint16_t>('a' + k % 26);
        text[at] = odd;
        // A second one a few units later, where the text is long enough.
        if (at + 3 < length) text[at + 3] = 0x9C;
        std::u16string whole = mapped(text, charset);
        ASSERT_EQ(length, whole.size());
        for (uint32_t k = 0; k < length; ++k) {
          ASSERT_EQ(mapped({text[k]}, charset)[0], whole[k]) << "length " << length << ", odd at " << at << ", unit " << k;
        }
      }
    }
  }
}

// The rows of a set are made on first use; threads that meet there at once
// must all get the same answers (scripts/tsan runs this under
// ThreadSanitizer).
TEST(UTMapDBTextThreads, FirstUseFromManyThreadsAgrees) {
  const uint32_t sets[] = {0x41110100u /* IBM273 */, 0x13B60000u /* ANSI-950 */};
  for (uint32_t charset : sets) {
    std::vector<uint16_t> text;
    for (uint32_t u = 0; u < 0x10000; u += 7) text.push_back(static_cast<uint16_t>(u));
    std::vector<uint16_t> expected = text;
    std::vector<std::vector<uint16_t>> results(8, text);
    std::vector<std::thread> threads;
    for (std::vector<uint16_t> &r : results) {
      threads.emplace_back([&r, charset] { UTMapDBText(r.data(), static_cast<uint32_t>(r.size()), charset, UT_CHARSET_UNICODE); });
    }
    for (std::thread &t : threads) t.join();
    ASSERT_EQ(UT_OK, UTMapDBText(expected.data(), static_cast<uint32_t>(expected.size()), charset, UT_CHARSET_UNICODE));
    for (const std::vector<uint16_t> &r : results) EXPECT_EQ(expected, r) << std::hex << charset;
  }
}

TEST(UTMultiToDoubleByte, LeadAndTrailBytesBecomeOneUnit) {
  uint16_t out[8];
  EXPECT_EQ(4u, UTMultiToDoubleByte("\x93\xFA" "a\xB1\x96\x7B", out, 8, 0x13A40000u));
  EXPECT_EQ((std::vector<uint16_t>{0x93FA, 'a', 0xB1, 0x967B, 0}), std::vector<uint16_t>(out, out + 5));
  EXPECT_EQ(2u, UTMultiToDoubleByte("\x93\xFA", out, 8, 0x14E40100u)) << "a single-byte set splits nothing";
  EXPECT_EQ(1u, UTMultiToDoubleByte("\x93", out, 8, 0x13A40000u)) << "a lead byte at the end stands alone";
  EXPECT_EQ(0x93u, out[0]);
  EXPECT_EQ(2u, UTMultiToDoubleByte("abcdef", out, 3, 0x14E40100u)) << "the capacity holds the NUL";
  EXPECT_EQ(0u, out[2]);
  EXPECT_EQ(0u, UTMultiToDoubleByte(nullptr, out, 8, 0x14E40100u));
}

TEST(UTGetUnknownCharSet, FamiliesStandForTheirUsualSet) {
  EXPECT_EQ(0x14E40100u, UTGetUnknownCharSet(0x00030100u));
  EXPECT_EQ(0x14E40100u, UTGetUnknownCharSet(0xFFFFFFFFu));
  EXPECT_EQ(0x11B50100u, UTGetUnknownCharSet(0x00010100u));
  EXPECT_EQ(0x80000100u, UTGetUnknownCharSet(0x00020100u));
  EXPECT_EQ(0x13A40000u, UTGetUnknownCharSet(0x00050000u));
  EXPECT_EQ(0x13A80000u, UTGetUnknownCharSet(0x13A80000u));
}

}  // namespace

namespace {

// Every mapping is keyed by an identifier of the character-set registry, and
// every set the platform claims opens a converter: 66 sets over iconv, the
// five "unknown" stand-ins and Unicode itself.
TEST(UTMapDBText, TheMappedSetsAreRegisteredOnesAndEachOpens) {
  const char *source = std::getenv("QUOR_SOURCE_DIR");
  if (source == nullptr) GTEST_SKIP() << "QUOR_SOURCE_DIR not set";
  std::ifstream table(std::string(source) + "/types/charset/charsets.txt");
  ASSERT_TRUE(table.good());
  std::set<uint32_t> identifiers;
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string constant, name, identifier;
    if (line.empty() || line[0] == '#' || !(fields >> constant >> name >> identifier)) continue;
    identifiers.insert(static_cast<uint32_t>(std::stoul(identifier, nullptr, 16)));
  }
  ASSERT_EQ(129u, identifiers.size());
  int mapped = 0;
  for (uint32_t id : identifiers) {
    uint16_t unit = 0x41;
    if (UTMapDBText(&unit, 1, id, UT_CHARSET_UNICODE) == UT_OK) ++mapped;
  }
  EXPECT_EQ(72, mapped);
}

}  // namespace
