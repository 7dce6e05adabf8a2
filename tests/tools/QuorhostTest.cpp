// The host driver run as a program: it loads the writer by name and writes
// the sample document into the output directory only.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class QuorhostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quor-host-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    fs::create_directory(dir_ + "/out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  int run(const std::string &args) {
    const char *bin = std::getenv("QUOR_BIN_DIR");
    std::string cmd = std::string(bin != nullptr ? bin : ".") + "/quorhost " + args + " 2>/dev/null";
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string read(const std::string &name) {
    std::ifstream in(dir_ + "/out/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
};

TEST_F(QuorhostTest, WritesTheSampleThroughTheWriter) {
  ASSERT_EQ(0, run("--out " + dir_ + "/out --main doc.xml --option 91=10 --text-option 92=q4.dtd"));
  std::string doc = read("doc.xml");
  EXPECT_EQ(0u, doc.find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE quorlandoc SYSTEM \"q4.dtd\">\n"));
  EXPECT_NE(std::string::npos, doc.find("<wp.doc name=\"Sample &amp; co\"><tx.p>Hello, &lt;world&gt; "));
  EXPECT_EQ(0, std::system(("xmllint --noout " + dir_ + "/out/doc.xml").c_str()));
}

TEST_F(QuorhostTest, ConvertsATextFileThroughTheEngine) {
  {
    std::ofstream t(dir_ + "/letter.txt", std::ios::binary);
    t << "First line & more\nSecond <line>\n";
  }
  ASSERT_EQ(0, run("--text " + dir_ + "/letter.txt --out " + dir_ + "/out"));
  EXPECT_EQ(0, std::system(("xmllint --noout " + dir_ + "/out/letter.txt.xml").c_str()));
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
  EXPECT_EQ(64, run("--out " + dir_ + "/out --option nonsense"));
  EXPECT_EQ(1, run("--out " + dir_ + "/missing"));
  EXPECT_EQ(1, run("--out " + dir_ + "/out --main ../escape.xml"));
  EXPECT_FALSE(fs::exists(dir_ + "/escape.xml"));
  EXPECT_EQ(1, run("--out " + dir_ + "/out --libdir " + dir_));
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
  std::string stdoutFile = dir_ + "/stdout.txt";
  ASSERT_EQ(0, run("--stats --script " + dir_ + "/page.script --out " + dir_ + "/out > " + stdoutFile));
  std::ifstream in(stdoutFile);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_NE(std::string::npos, s.str().find("quorhost: calls that reached a routine doing nothing: 0\n")) << s.str();
  EXPECT_NE(std::string::npos, s.str().find("quorhost: text units dropped for want of a container: 0\n")) << s.str();
}

}  // namespace
