// What the host driver says when it cannot do what it was asked: every
// argument, input and failure named in words, with the file and, for input,
// the line; and what the engine lost, said even when nobody asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/HostRun.h"

namespace {

namespace fs = std::filesystem;

class QuorhostMessages : public hostrun::HostRun {
 protected:
  bool said(const std::string &text) const { return stderr_.find(text) != std::string::npos; }
};

TEST_F(QuorhostMessages, EachArgumentIsTakenForWhatItIs) {
  const std::string out = " --out " + dir_ + "/out";
  struct Case {
    std::string args;
    int exit;
    const char *says;
  } cases[] = {
      {"--bogus", 64, "quorhost: unknown option --bogus (quorhost --help lists the options)"},
      {"--sample" + out + " --bogus 1", 64, "unknown option --bogus"},
      {"--sample" + out + " --stats", 0, "--stats counts what the engine could not translate; --sample does not run "
                                         "the engine"},
      {"--out", 64, "--out needs a value"},
      {"--sample" + out + " --charset UTF-8", 64, "--charset names the character set of a --text file"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.exit, run(c.args)) << c.args;
    EXPECT_TRUE(said(c.says)) << c.args << "\n" << stderr_;
  }
  EXPECT_EQ(0, run("--version"));
  EXPECT_EQ(0u, stdout_.find("quorhost ")) << stdout_;
  EXPECT_EQ("", stderr_);
}

TEST_F(QuorhostMessages, ADirectoryOrAMissingFileIsRefusedAlikeOnEveryRoad) {
  fs::create_directory(path("folder"));
  for (const char *road : {"--text", "--script", "--in"}) {
    SCOPED_TRACE(road);
    EXPECT_EQ(1, run(std::string(road) + " " + path("folder") + " --out " + dir_ + "/new"));
    EXPECT_TRUE(said(std::string(road) + " " + path("folder") + ": is a directory; give one file")) << stderr_;
    EXPECT_EQ(1, run(std::string(road) + " " + path("missing") + " --out " + dir_ + "/new"));
    EXPECT_TRUE(said(std::string(road) + " " + path("missing") + ": No such file or directory")) << stderr_;
    EXPECT_FALSE(fs::exists(dir_ + "/new")) << "nothing is made for a run that cannot start";
  }
}

TEST_F(QuorhostMessages, AFileThatCannotBeWrittenSaysWhy) {
  fs::create_directory(dir_ + "/out/taken.xml");
  struct Case {
    const char *main;
    int exit;
    std::string says;
  } cases[] = {
      {"sub/x.xml", 1, "writing failed at open: " + dir_ + "/out/sub: No such file or directory (status 25)"},
      {"taken.xml", 1, "writing failed at open: " + dir_ + "/out/taken.xml: Is a directory"},
      {"../escape.xml", 64, "--main ../escape.xml: give the name of a file in the output directory"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.exit, run("--sample --out " + dir_ + "/out --main " + c.main)) << c.main;
    EXPECT_TRUE(said(c.says)) << c.main << "\n" << stderr_;
  }
  EXPECT_FALSE(fs::exists(path("escape.xml")));
}

TEST_F(QuorhostMessages, TheEnginesFailureIsNamedWithTheScriptLine) {
  // A character set without a converter: the text fails where it is written out.
  write("symbol.so.txt",
        "SOPutSectionInfo 0 0 0\nSOPutCharSet 0x20000100\nSOPutStringA \"abc\" 3\nSOPutBreak 1 0\nSOPutBreak 2 0\n");
  EXPECT_EQ(1, run("--script " + path("symbol.so.txt") + " --out " + dir_ + "/out"));
  EXPECT_TRUE(said(path("symbol.so.txt") + ": line 4: the conversion failed: Conversion to unicode failed: "))
      << stderr_;
}

TEST_F(QuorhostMessages, AnInputTheXmlSourceCannotTakeIsAReadingFailure) {
  write("unknown.xml",
        "<?xml version=\"1.0\"?>\n<quorlandoc xmlns=\"http://schema.valdrenk.com/xmlns/quorlandoc4\">\n"
        "<content><wp.doc><bogus/></wp.doc></content></quorlandoc>\n");
  write("page.html", "<html>\n<body><p>Hello</p></body>\n</html>\n");
  struct Case {
    const char *file;
    const char *says;
  } cases[] = {
      {"unknown.xml", ": line 3: element \"bogus\" is not in the vocabulary"},
      {"page.html", ": line 1: element \"html\" is not in the vocabulary"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(1, run("--in " + path(c.file) + " --out " + dir_ + "/out"));
    EXPECT_TRUE(said("quorhost: reading " + path(c.file) + " failed" + c.says)) << stderr_;
    EXPECT_FALSE(said("writing")) << stderr_;
  }
}

TEST_F(QuorhostMessages, TextTheEngineDroppedIsAlwaysSaid) {
  write("nosection.so.txt", "SOPutStringA \"Hello\" 5\nSOPutBreak 1 0\nSOPutBreak 2 0\n");
  EXPECT_EQ(0, run("--script " + path("nosection.so.txt") + " --out " + dir_ + "/out"));
  EXPECT_TRUE(said("quorhost: warning: the engine dropped 5 text units for want of a container")) << stderr_;
  EXPECT_TRUE(said("SOPutSectionInfo")) << stderr_;
  EXPECT_TRUE(said("--stats prints the engine's counts")) << stderr_;
  EXPECT_EQ(0, run("--stats --script " + path("nosection.so.txt") + " --out " + dir_ + "/out"));
  EXPECT_NE(std::string::npos, stdout_.find("text units dropped for want of a container: 5")) << stdout_;
  EXPECT_TRUE(said("dropped 5 text units")) << stderr_;
  EXPECT_FALSE(said("--stats prints")) << stderr_;
  EXPECT_EQ(0, run("--stats --in " + source() + "/samples/sample.xml --out " + dir_ + "/out"));
  EXPECT_TRUE(said("--stats counts what the engine could not translate; --in does not run the engine")) << stderr_;
}

// A grey image of three bits a pixel has no sample model, so its tile
// reaches a routine that does nothing with it: the run succeeds and says so.
TEST_F(QuorhostMessages, CallsThatReachedARoutineDoingNothingAreAlwaysSaid) {
  write("grey3.so.txt",
        "SOPutSectionInfo 4 0 0\n"
        "SOPutBitmapHeader BITMAPHEADER{imageFlags=0x2 imageWidth=8 imageHeight=2 tileWidth=8 tileHeight=2"
        " bitsPerPixel=3 hResolution=72 vResolution=72}\n"
        "SOPutScanLineData hex:FFFFFF\nSOPutScanLineData hex:000000\nSOPutBreak 8 0\nSOPutBreak 2 0\n");
  EXPECT_EQ(0, run("--script " + path("grey3.so.txt") + " --out " + dir_ + "/out"));
  EXPECT_TRUE(said("quorhost: warning: 1 call reached a routine of the engine that does nothing with it; "
                   "--stats prints the engine's counts"))
      << stderr_;
  EXPECT_EQ(0, run("--stats --script " + path("grey3.so.txt") + " --out " + dir_ + "/out"));
  EXPECT_NE(std::string::npos, stdout_.find("calls that reached a routine doing nothing: 1")) << stdout_;
  EXPECT_FALSE(said("--stats prints")) << stderr_;
}

TEST_F(QuorhostMessages, AnUnfinishedScriptIsToldWhatItLacks) {
  struct Case {
    const char *script;
    bool noSection;
  } cases[] = {
      {"SOPutStringA \"Hello\" 5\nSOPutBreak 1 0\n", true},
      {"SOPutSectionInfo 0 0 0\nSOPutStringA \"Hello\" 5\nSOPutBreak 1 0\n", false},
  };
  for (const Case &c : cases) {
    write("short.so.txt", c.script);
    EXPECT_EQ(1, run("--script " + path("short.so.txt") + " --out " + dir_ + "/out"));
    EXPECT_TRUE(said("the engine did not complete the document")) << stderr_;
    EXPECT_TRUE(said("a script ends with \"SOPutBreak 2 0\"")) << stderr_;
    EXPECT_EQ(c.noSection, said("it holds no section for its text")) << stderr_;
  }
}

TEST_F(QuorhostMessages, OptionValuesThatMeanNothingAreRefusedWithThoseThatDo) {
  const std::string uri = "http://schema.valdrenk.com/xmlns/quorlandoc4";
  struct Case {
    std::string option;
    std::string says;
  } cases[] = {
      {"91=99", "option 91 (schema-reference) means nothing as 99: give 10 (a DOCTYPE), 11 (a schema location) or 12 "
                "(neither)"},
      {"18=101", "option 18 (jpeg-quality) is a quality from 1 (smallest file) to 100 (best), not 101"},
      {"87=2", "option 87 (remove-font-groups) is a flag: give 0 (off) or 1 (on), not 2"},
      {"6=1234", "means nothing as 1234: give 1500 (BMP), 1503 (GIF), 1535 (JPEG), 1574 (PNG), 1603 (WBMP) or "
                 "1998 (convert none)"},
      {"34=0", "is a resolution of at least 1 pixel per inch"},
      {"89=1535,70000", "option 89 (extract-list) lists file types, 16-bit numbers"},
      {"98=9", "option 98 (unmappable-char) is the character that stands for controls"},
      {"78=wp.header", "\"wp.header\" holds 1 item, not a pair"},
      {"78=" + uri + ",wp.headr", "the namespace " + uri + " has no element \"wp.headr\""},
      {"78=http://example.com/other,wp.header", "no schema module knows the namespace \"http://example.com/other\""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(64, run("--sample --out " + dir_ + "/new --option " + c.option)) << c.option;
    EXPECT_TRUE(said(c.says)) << c.option << "\n" << stderr_;
    EXPECT_FALSE(fs::exists(dir_ + "/new"));
  }
  EXPECT_EQ(0, run("--sample --out " + dir_ + "/new --option 6=1574 --option 18=1 --option 87=0 --option 78=" + uri +
                   ",wp.header"))
      << stderr_;
}

}  // namespace
