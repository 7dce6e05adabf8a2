// What the host driver does to the files around a conversion: it never
// writes over an input, clears away substream files of an earlier run that
// this run no longer writes (and nothing else of the user's), and leaves no
// directory behind from a run that failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/HostRun.h"

namespace {

namespace fs = std::filesystem;

class QuorhostFiles : public hostrun::HostRun {
 protected:
  const std::string uri_ = "http://schema.valdrenk.com/xmlns/quorlandoc4";
  std::string sample() const { return source() + "/samples/sample.xml"; }
  std::string headers() const { return " --option 78=" + uri_ + ",wp.header"; }
};

TEST_F(QuorhostFiles, NoInputIsWrittenOver) {
  const std::string out = dir_ + "/out";
  fs::copy_file(sample(), out + "/sample.xml");
  write("out/a.so.txt", "SOPutSectionInfo 0 0 0\nSOPutBreak 2 0\n");
  struct Case {
    std::string args, input, output;
  } cases[] = {
      {"--in " + out + "/sample.xml --out " + out, out + "/sample.xml", out + "/sample.xml"},
      {"--script " + out + "/a.so.txt --out " + out + " --main a.so.txt", out + "/a.so.txt", out + "/a.so.txt"},
      // A substream file named as an entity file the input reads.
      {"--in " + out + "/sample.xml --out " + out + " --main sample.XML" + headers(), out + "/sample.wp.header.xml",
       out + "/sample.wp.header.xml"},
  };
  ASSERT_EQ(0, run("--in " + sample() + " --out " + out + headers())) << stderr_;
  const std::string main = slurp(out + "/sample.xml"), header = slurp(out + "/sample.wp.header.xml");
  const std::string script = slurp(out + "/a.so.txt");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    const std::string before = slurp(c.input);
    EXPECT_EQ(1, run(c.args));
    EXPECT_NE(std::string::npos, stderr_.find(c.output)) << stderr_;
    EXPECT_NE(std::string::npos, stderr_.find("input " + c.input)) << stderr_;
    EXPECT_EQ(before, slurp(c.input));
  }
  EXPECT_EQ(main, slurp(out + "/sample.xml"));
  EXPECT_EQ(header, slurp(out + "/sample.wp.header.xml"));
  EXPECT_EQ(script, slurp(out + "/a.so.txt"));
  EXPECT_FALSE(fs::exists(out + "/sample.XML")) << "a failed run leaves no main file";
}

TEST_F(QuorhostFiles, ASubstreamFileOfAnEarlierRunGoesWhenThisRunNoLongerWritesIt) {
  const std::string out = dir_ + "/out";
  ASSERT_EQ(0, run("--in " + sample() + " --out " + out + headers())) << stderr_;
  ASSERT_TRUE(fs::exists(out + "/sample.wp.header.xml"));
  // Files of the user's that only look alike: another element's name with
  // text that is no substream of it, a name that is no element, another
  // main file's substream.
  write("out/sample.tx.p.xml", "my notes\n");
  write("out/sample.notes.xml", "<wp.header>mine</wp.header>\n");
  write("out/other.wp.header.xml", "<wp.header>other</wp.header>\n");
  fs::copy_file(out + "/sample.wp.header.xml", out + "/sample.wp.header.2.xml");

  ASSERT_EQ(0, run("--in " + sample() + " --out " + out + headers())) << stderr_;
  EXPECT_NE(std::string::npos, stdout_.find("removed " + out + "/sample.wp.header.2.xml")) << stdout_;
  EXPECT_TRUE(fs::exists(out + "/sample.wp.header.xml")) << "written again";

  ASSERT_EQ(0, run("--in " + sample() + " --out " + out)) << stderr_;
  EXPECT_EQ("quorhost: wrote " + out + "/sample.xml\nquorhost: removed " + out +
                "/sample.wp.header.xml, a substream file an earlier run wrote for sample.xml\n",
            stdout_);
  EXPECT_FALSE(fs::exists(out + "/sample.wp.header.xml"));
  EXPECT_FALSE(fs::exists(out + "/sample.wp.header.2.xml"));
  for (const char *kept : {"sample.tx.p.xml", "sample.notes.xml", "other.wp.header.xml"}) {
    EXPECT_TRUE(fs::exists(out + "/" + kept)) << kept;
  }
}

TEST_F(QuorhostFiles, AFailedRunRemovesTheOutputDirectoryItMade) {
  write("bad.so.txt", "SOPutSectionInfo 0 0 0\nSOPutStringA \"Hello\" 5\n");
  EXPECT_EQ(1, run("--script " + path("bad.so.txt") + " --out " + dir_ + "/new/deeper"));
  EXPECT_FALSE(fs::exists(dir_ + "/new"));
  EXPECT_EQ(1, run("--script " + path("bad.so.txt") + " --out " + dir_ + "/out"));
  EXPECT_TRUE(fs::is_directory(dir_ + "/out")) << "a directory the run did not make stays";
}

}  // namespace
