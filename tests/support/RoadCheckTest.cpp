// The oracle itself: the generated schema refuses what the element table
// refuses, a document written by the road passes, and a file the writer
// would write otherwise fails the read-back.
#include "tests/support/RoadCheck.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char NS[] = "http://schema.valdrenk.com/xmlns/quorlandoc4";

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quor-roadcheck-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string &name, const std::string &text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    return dir_ + "/" + name;
  }
  // A document whose wp.doc holds `body` inside its section's paragraph.
  std::string document(const std::string &styles, const std::string &paragraph,
                       const std::string &doctype = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype + "<quorlandoc xmlns=\"" + NS +
           "\"><style_tables>" + styles + "</style_tables>\n<content><wp.doc><wp.section><tx.p>" + paragraph +
           "</tx.p>\n</wp.section>\n</wp.doc>\n</content>\n</quorlandoc>\n";
  }
  std::string dir_;
};

TEST_F(Scratch, TheSchemaHoldsDocumentsToTheElementTable) {
  const std::string styles =
      "<tx.char_style_table><tx.char_style id=\"id1\" name=\"Emphasis\" auto_kerning=\"true\"/>"
      "</tx.char_style_table>";
  EXPECT_TRUE(roadcheck::validates(write(
      "good.xml", document(styles, "Text <tx.r style=\"id1\">run</tx.r><tx.text_break type=\"hard-line\"/>"))));
  EXPECT_TRUE(roadcheck::validates(write("lang.xml", document("", "<tx.r xml:lang=\"de\">Wort</tx.r>"))));

  struct Case {
    const char *what;
    std::string styles;
    std::string paragraph;
  } cases[] = {
      {"an element the vocabulary does not have", "", "<tx.nonsense/>"},
      {"an element under a parent that does not hold it", "<tx.char_style name=\"s\"/>", ""},
      {"an attribute the element does not have", "", "<tx.r colour=\"red\">x</tx.r>"},
      {"an enumerated value by a name the enumeration lacks", "", "<tx.text_break type=\"hard-paragraph\"/>"},
      {"a boolean that is no boolean", "<tx.char_style_table><tx.char_style auto_kerning=\"maybe\"/></tx.char_style_table>",
       ""},
      {"a reference to no element", "", "<tx.r style=\"id9\">x</tx.r>"},
      {"text inside an empty element", "", "<tx.text_break>x</tx.text_break>"},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(roadcheck::validates(write("bad.xml", document(c.styles, c.paragraph)))) << c.what;
  }
  // Another namespace.
  EXPECT_FALSE(roadcheck::validates(write("ns.xml", "<quorlandoc xmlns=\"urn:other\"><content/></quorlandoc>")));
  // Not well-formed.
  EXPECT_FALSE(roadcheck::validates(write("broken.xml", "<quorlandoc xmlns=\"urn:other\"><content>")));
}

TEST_F(Scratch, SubstreamFilesAreCheckedInsideTheMainDocument) {
  std::string doctype = "<!DOCTYPE quorlandoc [\n\t<!ENTITY subdocument0 SYSTEM \"m.wp.header.xml\">\n]>\n";
  write("m.wp.header.xml", "<wp.header><tx.p>Header</tx.p>\n</wp.header>");
  EXPECT_TRUE(roadcheck::validates(write("m.xml", document("", "&subdocument0;", doctype))));
  write("m.wp.header.xml", "<wp.header><tx.r>no paragraph around</tx.r></wp.header>");
  EXPECT_FALSE(roadcheck::validates(dir_ + "/m.xml"));
  fs::remove(dir_ + "/m.wp.header.xml");
  EXPECT_FALSE(roadcheck::validates(dir_ + "/m.xml")) << "a missing substream file";
}

TEST_F(Scratch, AFileTheWriterWouldWriteOtherwiseFailsTheReadBack) {
  // Valid, but laid out by hand: the writer puts no blank before "/>".
  write("hand.xml", document("", "<tx.text_break type=\"hard-line\" />"));
  EXPECT_TRUE(roadcheck::validates(dir_ + "/hand.xml"));
  EXPECT_FALSE(roadcheck::readsBackTheSame(dir_, "hand.xml"));
  EXPECT_FALSE(roadcheck::readsBackTheSame(dir_, "missing.xml"));
}

// The second write must give every file of the road again: the main file
// and each substream file it names; a write that gave fewer, or landed
// elsewhere, fails the check.
TEST_F(Scratch, TheSecondWriteGivesEveryFileOfTheRoad) {
  const std::string doctype = "<!DOCTYPE quorlandoc [\n\t<!ENTITY subdocument0 SYSTEM \"m.wp.header.xml\">\n]>\n";
  const std::string main = document("", "&subdocument0;", doctype);
  const std::string header = "<wp.header><tx.p>Header</tx.p>\n</wp.header>";
  write("m.xml", main);
  write("m.wp.header.xml", header);
  write("other.xml", "another conversion's file");
  struct Case {
    const char *what;
    std::vector<std::pair<std::string, std::string>> again;
    bool same;
  } cases[] = {
      {"both files again", {{"m.xml", main}, {"m.wp.header.xml", header}}, true},
      {"nothing written again", {}, false},
      {"no main file", {{"m.wp.header.xml", header}}, false},
      {"no substream file", {{"m.xml", main}}, false},
      {"a substream file changed", {{"m.xml", main}, {"m.wp.header.xml", header + " "}}, false},
      {"a file more", {{"m.xml", main}, {"m.wp.header.xml", header}, {"m.wp.footer.xml", header}}, false},
  };
  for (const Case &c : cases) {
    std::string again = dir_ + "/again";
    fs::remove_all(again);
    fs::create_directory(again);
    for (const auto &f : c.again) std::ofstream(again + "/" + f.first, std::ios::binary) << f.second;
    EXPECT_EQ(c.same, static_cast<bool>(roadcheck::writtenAgainTheSame(dir_, again, "m.xml"))) << c.what;
  }
  // A main file that names a substream file it lacks.
  fs::remove(dir_ + "/m.wp.header.xml");
  EXPECT_FALSE(roadcheck::writtenAgainTheSame(dir_, dir_ + "/again", "m.xml"));
}

TEST(RoadCheck, AShortDocumentTravelsTheWholeRoadAndPassesTheOracle) {
  roadcheck::Road road = roadcheck::runScript(
      "SOPutSectionInfo 0 0 0\n"
      "SOPutStringA \"Hello\" 5\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  ASSERT_TRUE(road.ok()) << road.error;
  EXPECT_EQ(std::vector<std::string>{"out.xml"}, road.files);
  EXPECT_NE(std::string::npos, road.main().find("<quorlandoc xmlns=")) << road.main();
  EXPECT_TRUE(roadcheck::isSound(road));
  std::string dir = road.dir;
  { roadcheck::Road gone = std::move(road); }
  EXPECT_FALSE(fs::exists(dir)) << "the scratch directory is removed";
}

TEST(RoadCheck, OptionsReachTheWriterAndTheReadBack) {
  roadcheck::RoadOptions o;
  o.options = {roadcheck::option32(91, 10), roadcheck::textOption(92, "q4.dtd")};
  o.mainName = "doc.xml";
  roadcheck::Road road = roadcheck::runText("First line\n", o);
  ASSERT_TRUE(road.ok()) << road.error;
  EXPECT_NE(std::string::npos, road.main().find("<!DOCTYPE quorlandoc SYSTEM \"q4.dtd\">")) << road.main();
  EXPECT_TRUE(roadcheck::isSound(road));
}

TEST(RoadCheck, AFailingRoadSaysWhereItFailed) {
  roadcheck::Road road = roadcheck::runScript("NoSuchRoutine 1\n");
  EXPECT_FALSE(road.ok());
  EXPECT_EQ("filter", road.stage);
  EXPECT_FALSE(roadcheck::isSound(road));
  // A bail-out ends the road with its code; the engine is closed and freed
  // on the way out (the leak checker would say otherwise).
  roadcheck::Road bailed = roadcheck::runScript("SOPutSectionInfo 0 0 0\nSOBailOut 5\n");
  EXPECT_EQ("bail-out", bailed.stage);
  EXPECT_NE(0u, bailed.status);
  EXPECT_TRUE(bailed.files.empty());
}

}  // namespace
