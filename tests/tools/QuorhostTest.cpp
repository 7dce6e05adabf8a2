// The host driver run as a program: it loads the components by name, runs
// one road into the output directory only, and tells a new user what it
// does, what it wrote and why it refused an argument.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/RoadCheck.h"
#include "tests/tools/HostRun.h"

namespace {

namespace fs = std::filesystem;

class QuorhostTest : public hostrun::HostRun {};

TEST_F(QuorhostTest, WritesTheSampleThroughTheWriter) {
  ASSERT_EQ(0, run("--sample --out " + dir_ + "/out --main doc.xml --option 91=10 --text-option 92=q4.dtd"));
  EXPECT_EQ("quorhost: wrote " + dir_ + "/out/doc.xml\n", stdout_);
  std::string doc = read("doc.xml");
  EXPECT_EQ(0u, doc.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE quorlandoc SYSTEM \"q4.dtd\">\n"));
  EXPECT_NE(std::string::npos, doc.find("<wp.doc name=\"Sample &amp; co\"><wp.section><tx.p>Hello, &lt;world&gt; "));
  EXPECT_TRUE(roadcheck::fileIsSound(dir_ + "/out", "doc.xml",
                                     {roadcheck::option32(91, 10), roadcheck::textOption(92, "q4.dtd")}));
}

TEST_F(QuorhostTest, ConvertsATextFileThroughTheEngine) {
  {
    std::ofstream t(dir_ + "/letter.txt", std::ios::binary);
    t << "First line & more\nSecond <line>\n";
  }
  ASSERT_EQ(0, run("--text " + dir_ + "/letter.txt --out " + dir_ + "/out"));
  EXPECT_TRUE(roadcheck::fileIsSound(dir_ + "/out", "letter.txt.xml"));
  std::string doc = read("letter.txt.xml");
  ASSERT_NE(std::string::npos, doc.find("<quorlandoc ")) << doc;
  // Each line is a paragraph of one section, in the default paragraph style.
  size_t first = doc.find("\">First line &amp; more</tx.p>");
  size_t second = doc.find("\">Second &lt;line&gt;</tx.p>");
  EXPECT_NE(std::string::npos, first) << doc;
  EXPECT_NE(std::string::npos, second) << doc;
  EXPECT_LT(first, second) << doc;
  EXPECT_NE(std::string::npos, doc.find("<content><wp.doc id=\"")) << doc;
}

TEST_F(QuorhostTest, ABadScriptOrAMissingTextFileFails) {
  {
    std::ofstream t(dir_ + "/bad.script", std::ios::binary);
    t << "NoSuchRoutine 1\n";
  }
  EXPECT_EQ(1, run("--script " + dir_ + "/bad.script --out " + dir_ + "/out"));
  EXPECT_EQ(1, run("--text " + dir_ + "/missing.txt --out " + dir_ + "/out"));
  EXPECT_EQ(64, run("--text a --script b --out " + dir_ + "/out"));
}

TEST_F(QuorhostTest, RefusesBadArgumentsAndNamesOutsideTheOutputDirectory) {
  EXPECT_EQ(64, run(""));
  EXPECT_EQ(64, run("--out"));
  EXPECT_EQ(64, run("--sample --out " + dir_ + "/out --option nonsense"));
  EXPECT_EQ(64, run("--sample --out " + dir_ + "/out --main ../escape.xml"));
  EXPECT_FALSE(fs::exists(dir_ + "/escape.xml"));
  EXPECT_EQ(1, run("--sample --out " + dir_ + "/out --libdir " + dir_));
}

TEST_F(QuorhostTest, WithoutAnInputItAsksForOne) {
  EXPECT_EQ(64, run("--out " + dir_ + "/out"));
  EXPECT_NE(std::string::npos, stderr_.find("what shall be converted?")) << stderr_;
  EXPECT_TRUE(fs::is_empty(dir_ + "/out")) << "nothing is written";
  EXPECT_EQ(64, run("--sample --text a --out " + dir_ + "/out"));
}

TEST_F(QuorhostTest, HelpDescribesTheRoadsAndEveryOptionWithItsWidth) {
  ASSERT_EQ(0, run("--help"));
  for (const char *road : {"--script FILE", "--text FILE", "--in FILE", "--sample", "--out DIR", "--main NAME",
                           "--libdir DIR", "--option ID=VALUE", "--option16", "--option32", "--text-option"}) {
    EXPECT_NE(std::string::npos, stdout_.find(road)) << road;
  }
  for (const char *option : {"   87  remove-font-groups, 16-bit flag", "   91  schema-reference, 32-bit number",
                             "   78  substreams, text", "   89  extract-list, list (516 bytes)",
                             "   98  unmappable-char, 16-bit number", "    6  graphic-format, 32-bit number"}) {
    EXPECT_NE(std::string::npos, stdout_.find(option)) << option << "\n" << stdout_;
  }
}

TEST_F(QuorhostTest, AnOptionValueThatWouldBeIgnoredIsRefusedWithTheReason) {
  write("a.script", "SOPutSectionInfo 0 0 0\nSOPutBreak 2 0\n");
  EXPECT_EQ(0, run("--script " + dir_ + "/a.script --out " + dir_ + "/out --option 87=0"));
  EXPECT_EQ(64, run("--script " + dir_ + "/a.script --out " + dir_ + "/out --option 87=70000"));
  EXPECT_NE(std::string::npos, stderr_.find("option 87 (remove-font-groups) is read as 16 bits")) << stderr_;
  EXPECT_EQ(64, run("--script " + dir_ + "/a.script --out " + dir_ + "/out --option16 91=10"));
  EXPECT_NE(std::string::npos, stderr_.find("use --option 91=VALUE")) << stderr_;
}

TEST_F(QuorhostTest, AMissingOutputDirectoryIsMade) {
  write("a.script", "SOPutSectionInfo 0 0 0\nSOPutBreak 2 0\n");
  ASSERT_EQ(0, run("--script " + dir_ + "/a.script --out " + dir_ + "/new/deeper")) << stderr_;
  EXPECT_TRUE(fs::exists(dir_ + "/new/deeper/a.script.xml"));
  write("plain", "");
  EXPECT_EQ(1, run("--script " + dir_ + "/a.script --out " + dir_ + "/plain/below"));
  EXPECT_NE(std::string::npos, stderr_.find("is no directory")) << stderr_;
}

TEST_F(QuorhostTest, EveryFileWrittenIsListedTheSubstreamFilesToo) {
  const char *src = std::getenv("QUOR_SOURCE_DIR");
  ASSERT_NE(nullptr, src);
  std::string uri = "http://schema.valdrenk.com/xmlns/quorlandoc4";
  ASSERT_EQ(0, run("--in " + std::string(src) + "/samples/sample.xml --out " + dir_ + "/out --option 78=" + uri +
                   ",wp.header"))
      << stderr_;
  EXPECT_EQ("quorhost: wrote " + dir_ + "/out/sample.xml\nquorhost: wrote " + dir_ + "/out/sample.wp.header.xml\n",
            stdout_);
  EXPECT_TRUE(roadcheck::fileIsSound(dir_ + "/out", "sample.xml", {roadcheck::textOption(78, uri + ",wp.header")}));
}

TEST_F(QuorhostTest, ABailOutEndsTheRunWithoutLeakingTheEngineOrTheFilter) {
  // The test's leak checking reaches the child: a leak would change its exit status.
  write("bail.script", "SOPutSectionInfo 0 0 0\nSOBailOut 5\n");
  EXPECT_EQ(2, run("--script " + dir_ + "/bail.script --out " + dir_ + "/out")) << stderr_;
  EXPECT_NE(std::string::npos, stderr_.find("bailed out")) << stderr_;
}

TEST_F(QuorhostTest, AScriptThatCountsPastItsTextIsRefusedNotRead) {
  write("font.script",
        "SOPutSectionInfo 0 0 0\nSOStartFontTable\nSOPutFontTableEntryEx 1 0 u\"Arial\" 2147483647 0\n"
        "SOEndFontTable\nSOPutBreak 2 0\n");
  EXPECT_EQ(1, run("--script " + dir_ + "/font.script --out " + dir_ + "/out"));
  EXPECT_NE(std::string::npos, stderr_.find("counts 2147483647 units in argument 3, which holds 5")) << stderr_;
}

}  // namespace

namespace {

class QuorhostStatsTest : public QuorhostTest {};

TEST_F(QuorhostStatsTest, StatsShowWhatTheEngineCouldNotTranslate) {
  {
    std::ofstream t(dir_ + "/page.script", std::ios::binary);
    // Paper source and compatibility options do nothing by their
    // translation: they are not counted as calls that reached nothing.
    t << "SOPutSectionInfo 0 4 0\nSOPutChange 42 1 0 0\nSOPutChange 27 1 0 0\nSOPutBreak 2 0\n";
  }
  ASSERT_EQ(0, run("--stats --script " + dir_ + "/page.script --out " + dir_ + "/out"));
  EXPECT_NE(std::string::npos, stdout_.find("quorhost: calls that reached a routine doing nothing: 0\n")) << stdout_;
  EXPECT_NE(std::string::npos, stdout_.find("quorhost: text units dropped for want of a container: 0\n")) << stdout_;
}

}  // namespace
