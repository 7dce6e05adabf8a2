// The whole road for content-stream scripts: the replay filter, the engine,
// the XML object tree and the writer, run by the host driver; the written
// file is well-formed, fits the vocabulary schema and reads back through
// the XML source to the same bytes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/RoadCheck.h"

namespace {

namespace fs = std::filesystem;

const std::string SAMPLES = fs::path(__FILE__).parent_path().parent_path().parent_path() / "samples";

class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quor-road-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    fs::create_directory(dir_ + "/out");
    fs::create_directory(dir_ + "/back");
  }
  void TearDown() override { fs::remove_all(dir_); }

  static int run(const std::string &args) {
    const char *bin = std::getenv("QUOR_BIN_DIR");
    std::string cmd = std::string(bin != nullptr ? bin : ".") + "/quorhost " + args + " 2>/dev/null >/dev/null";
    int st = std::system(cmd.c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  static std::string read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // What the host driver prints of the engine's calls that reached a
  // routine doing nothing and of the text it dropped.
  std::string stats(const std::string &args) {
    const char *bin = std::getenv("QUOR_BIN_DIR");
    std::string cmd = std::string(bin != nullptr ? bin : ".") + "/quorhost --stats " + args + " 2>/dev/null";
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
      char buf[256];
      while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
      pclose(p);
    }
    return out;
  }
  // Converts a script (or, with text set, a text file) and checks the
  // written document; answers it.
  std::string convert(const std::string &path, bool text = false) {
    const std::string main = "doc.xml";
    std::string counts = stats(std::string(text ? "--text " : "--script ") + path + " --out " + dir_ + "/out");
    EXPECT_NE(std::string::npos, counts.find("doing nothing: 0\n")) << path << "\n" << counts;
    EXPECT_NE(std::string::npos, counts.find("container: 0\n")) << path << "\n" << counts;
    EXPECT_EQ(0, run(std::string(text ? "--text " : "--script ") + path + " --out " + dir_ + "/out --main " + main));
    const std::string written = dir_ + "/out/" + main;
    EXPECT_EQ(0, std::system(("xmllint --noout " + written + " 2>/dev/null").c_str())) << read(written);
    EXPECT_TRUE(roadcheck::validates(written)) << read(written);
    EXPECT_EQ(0, run("--in " + written + " --out " + dir_ + "/back --main " + main));
    std::string doc = read(written);
    EXPECT_EQ(doc, read(dir_ + "/back/" + main)) << "read back and written again";
    return doc;
  }
  std::string script(const std::string &name, const std::string &body) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << body;
    return path;
  }
  static size_t count(const std::string &haystack, const std::string &needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
  }

  std::string dir_;
};

TEST_F(RoadTest, TheTextSampleBecomesParagraphsOfItsLines) {
  std::string doc = convert(SAMPLES + "/sample.txt", true);
  std::istringstream lines(read(SAMPLES + "/sample.txt"));
  std::string line;
  size_t at = doc.find("<wp.doc");
  ASSERT_NE(std::string::npos, at) << doc;
  int paragraphs = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    size_t found = doc.find(">" + line + "</tx.p>", at);
    EXPECT_NE(std::string::npos, found) << line << "\n" << doc;
    at = found;
    ++paragraphs;
  }
  EXPECT_EQ(3, paragraphs);
  EXPECT_EQ(3u, count(doc, "<tx.p "));
}

TEST_F(RoadTest, TheLetterKeepsItsSectionsLanguagesAndCharacters) {
  std::string doc = convert(SAMPLES + "/letter.so.txt");
  EXPECT_EQ(2u, count(doc, "<wp.doc ")) << doc;
  size_t letter = doc.find("<wp.doc id=\"");
  size_t annexe = doc.find("name=\"Annexe \u00E0 la lettre\"");
  ASSERT_NE(std::string::npos, annexe) << doc;
  EXPECT_LT(doc.find("name=\"Letter\""), annexe);
  EXPECT_LT(letter, annexe);
  struct Expected {
    const char *text;
    const char *language;
  } expected[] = {
      {"Dear Ms. M\u00FCller,", "en"},
      {"\u20AC 20, paid", "en"},
      {"Caf\u00E9 cr\u00E8me", "fr"},
      {"\u65E5\u672C\u8A9E", "ja"},
  };
  for (const Expected &e : expected) {
    size_t text = doc.find(e.text);
    ASSERT_NE(std::string::npos, text) << e.text << "\n" << doc;
    size_t paragraph = doc.rfind("<tx.p ", text);
    ASSERT_NE(std::string::npos, paragraph);
    EXPECT_EQ(paragraph + 6, doc.find(std::string("xml:lang=\"") + e.language + "\"", paragraph)) << e.text;
  }
  EXPECT_LT(annexe, doc.find("Caf\u00E9")) << "the French paragraph is in the second section";
  EXPECT_LT(doc.find("Total:<tx.schar ch=\"hard-tab\"/>"), doc.find("\u20AC 20")) << doc;
  EXPECT_LT(doc.find("paid<tx.text_break type=\"hard-line\"/>"), doc.find("Thank you.</tx.p>")) << doc;
  EXPECT_EQ(std::string::npos, doc.find('*')) << "every character was mapped";
}

// One and two sections of each document kind give the kind's elements.
TEST_F(RoadTest, EachDocumentKindWritesItsSectionElements) {
  struct Kind {
    const char *name;
    uint32_t sectionType;
    const char *document;  // one per document
    const char *section;   // one per section; null: the document is the section
  } kinds[] = {
      {"word-processing", 0, "<wp.doc", nullptr},
      {"spreadsheet", 1, "<ss.workbook", "<ss.worksheet"},
      {"presentation", 7, "<pr.presentation", "<pr.slide"},
      {"chart", 8, "<ss.workbook", "<ch.chart"},
      {"bitmap", 4, "<dr.easel", "<dr.image"},
      {"vector", 6, "<dr.easel", "<dr.drawing"},
      {"archive", 5, "<ar.archive", nullptr},
  };
  for (const Kind &k : kinds) {
    for (int sections = 1; sections <= 2; ++sections) {
      std::string body;
      for (int i = 0; i < sections; ++i) {
        if (i > 0) body += "SOPutBreak 3 0\n";
        body += "SOPutSectionName \"" + std::string(k.name) + " " + std::to_string(i + 1) + "\"\n";
        body += "SOPutSectionInfo " + std::to_string(k.sectionType) + " 0 0\n";
      }
      body += "SOPutBreak 2 0\n";
      std::string doc = convert(script(std::string(k.name) + ".so.txt", body));
      SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(sections) + " section(s)\n" + doc);
      const size_t documents = k.section == nullptr ? static_cast<size_t>(sections) : 1u;
      EXPECT_EQ(documents, count(doc, std::string(k.document) + " ") + count(doc, std::string(k.document) + ">") +
                               count(doc, std::string(k.document) + "/>"));
      if (k.section != nullptr) {
        EXPECT_EQ(static_cast<size_t>(sections), count(doc, std::string(k.section) + " ") +
                                                     count(doc, std::string(k.section) + ">") +
                                                     count(doc, std::string(k.section) + "/>"));
      }
      const std::string lastName = std::string("name=\"") + k.name + " " + std::to_string(sections) + "\"";
      EXPECT_NE(std::string::npos, doc.find(lastName));
    }
  }
}

}  // namespace
