// The files a conversion reads from beside its input and the files it
// writes beside its main file, the host driver run as a program: a file
// the input names is read only inside the input's folder, never through a
// link, a FIFO or a device, nor past a size limit; conversions writing into
// one folder at once name their objects apart, never write over a file,
// and each lists only what it wrote.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ObjectScript.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quor-hostfiles-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    fs::create_directory(dir_ + "/in");
    fs::create_directory(dir_ + "/out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The command line that runs quorhost with args, its output into files
  // named after tag; a run that blocks is ended after a while.
  std::string command(const std::string &args, const std::string &tag) const {
    const char *bin = std::getenv("QUOR_BIN_DIR");
    return "timeout 60 " + std::string(bin != nullptr ? bin : ".") + "/quorhost " + args + " >" + dir_ + "/" + tag +
           ".stdout 2>" + dir_ + "/" + tag + ".stderr";
  }
  int run(const std::string &args, const std::string &tag = "run") {
    int st = std::system(command(args, tag).c_str());
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::string output(const std::string &tag, const char *stream) const {
    return readFile(dir_ + "/" + tag + "." + stream);
  }
  void write(const std::string &name, const std::string &bytes) const {
    std::ofstream(dir_ + "/in/" + name, std::ios::binary) << bytes;
  }
  std::vector<std::string> outputNames() const {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir_ + "/out")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

// A picture named by the script's graphic object, copied out as it is
// (type 1002: any bytes that are no picture the platform knows).
const char PICTURE_SCRIPT[] =
    "SOPutSectionInfo 0 0 0\n"
    "SOPutStringA \"x\" 1\n"
    "SOPutGraphicObject GRAPHICOBJECT{flags=1 naturalWidth=1440 naturalHeight=1440 pictureFlags=1 "
    "pictureFile=u\"pic.bin\"}\n"
    "SOPutBreak 1 0\n"
    "SOPutBreak 2 0\n";

TEST_F(HostFiles, APictureFileIsReadOnlyAsARegularFileInsideTheInputFolder) {
  write("doc.so.txt", PICTURE_SCRIPT);
  // The file a link would reach: outside the input folder.
  std::ofstream(dir_ + "/secret.txt") << "the secret";
  fs::create_directory(dir_ + "/elsewhere");
  std::ofstream(dir_ + "/elsewhere/pic.bin") << "the secret";
  struct Case {
    const char *name;
    void (*make)(const std::string &in, const std::string &top);
    const char *why;  // empty: the file is read
  } cases[] = {
      {"a plain file", [](const std::string &in, const std::string &) { std::ofstream(in + "/pic.bin") << "plain"; },
       ""},
      {"a link to a file outside",
       [](const std::string &in, const std::string &top) { fs::create_symlink(top + "/secret.txt", in + "/pic.bin"); },
       "it is a link"},
      {"a FIFO", [](const std::string &in, const std::string &) { ASSERT_EQ(0, mkfifo((in + "/pic.bin").c_str(), 0600)); },
       "it is no regular file"},
      {"a link to an endless device",
       [](const std::string &in, const std::string &) { fs::create_symlink("/dev/zero", in + "/pic.bin"); },
       "it is a link"},
      {"a file past the size limit",
       [](const std::string &in, const std::string &) {
         std::ofstream(in + "/pic.bin") << "x";
         fs::resize_file(in + "/pic.bin", (64u << 20) + 1);
       },
       "it is larger than the 64 MiB an input's file may be"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ + "/in/pic.bin");
    fs::remove_all(dir_ + "/out");
    c.make(dir_ + "/in", dir_);
    ASSERT_EQ(0, run("--script " + dir_ + "/in/doc.so.txt --out " + dir_ + "/out --option 89=1002"))
        << output("run", "stderr");
    const std::string doc = readFile(dir_ + "/out/doc.so.txt.xml");
    EXPECT_TRUE(has(doc, "<locator type=\"image\"><locator_file path=\"pic.bin\"/>")) << doc;
    const std::string err = output("run", "stderr");
    if (*c.why == '\0') {
      EXPECT_EQ((std::vector<std::string>{"doc.so.txt.object1.bin", "doc.so.txt.xml"}), outputNames());
      EXPECT_EQ("plain", readFile(dir_ + "/out/doc.so.txt.object1.bin"));
      EXPECT_EQ("", err);
      continue;
    }
    // The object keeps its locator and nothing else: no copy is made.
    EXPECT_EQ((std::vector<std::string>{"doc.so.txt.xml"}), outputNames());
    EXPECT_FALSE(has(doc, "type=\"extracted\"><locator_file")) << doc;
    EXPECT_EQ("quorhost: the embedded object's file pic.bin was not read: " + std::string(c.why) + "\n", err);
  }
  // A linked folder on the way is a link too.
  fs::remove(dir_ + "/in/pic.bin");
  fs::remove_all(dir_ + "/out");
  fs::create_directory_symlink(dir_ + "/elsewhere", dir_ + "/in/sub");
  std::string script = PICTURE_SCRIPT;
  script.replace(script.find("u\"pic.bin\""), 10, "u\"sub/pic.bin\"");
  write("doc.so.txt", script);
  ASSERT_EQ(0, run("--script " + dir_ + "/in/doc.so.txt --out " + dir_ + "/out --option 89=1002"));
  EXPECT_EQ((std::vector<std::string>{"doc.so.txt.xml"}), outputNames());
  EXPECT_EQ("quorhost: the embedded object's file sub/pic.bin was not read: it is a link\n", output("run", "stderr"));
}

// A script's own object lines follow the same rules, the size limit
// included; such a line cannot be read and the script is refused.
TEST_F(HostFiles, AnObjectLineOfAFilePastTheLimitOrAFifoIsRefusedWithoutReadingIt) {
  write("doc.so.txt", "object 41 file \"pic.bin\"\nSOPutSectionInfo 0 0 0\nSOPutBreak 2 0\n");
  std::ofstream(dir_ + "/in/pic.bin") << "x";
  fs::resize_file(dir_ + "/in/pic.bin", (64u << 20) + 1);
  EXPECT_EQ(1, run("--script " + dir_ + "/in/doc.so.txt --out " + dir_ + "/out"));
  EXPECT_TRUE(has(output("run", "stderr"),
                  "line 1: the object file pic.bin is larger than the 64 MiB an input's file may be"))
      << output("run", "stderr");
  fs::remove(dir_ + "/in/pic.bin");
  ASSERT_EQ(0, mkfifo((dir_ + "/in/pic.bin").c_str(), 0600));
  EXPECT_EQ(1, run("--script " + dir_ + "/in/doc.so.txt --out " + dir_ + "/out"));
  EXPECT_TRUE(has(output("run", "stderr"), "line 1: the object file pic.bin cannot be read")) << output("run", "stderr");
}

// A picture the script carries, copied out as it is (type 1500: a BMP);
// its bytes tell the documents apart.
std::string pictureHex(int n) {
  char tail[16];
  std::snprintf(tail, sizeof tail, "%02X%02X%02X00", n, 255 - n, n);
  return std::string("424D3A000000000000003600000028000000010000000100000001001800") + tail;
}

std::string hexOf(const std::string &bytes) {
  std::string hex;
  for (unsigned char c : bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", c);
    hex += two;
  }
  return hex;
}

std::string objectScript(int n) { return roadcheck::objectScript(pictureHex(n)); }

TEST_F(HostFiles, SixteenConversionsIntoOneFolderAtOnceNameTheirObjectsApartAndListOnlyTheirOwnFiles) {
  const int N = 16;
  std::string all;
  for (int i = 0; i < N; ++i) {
    write("doc" + std::to_string(i) + ".so.txt", objectScript(i));
    all += command("--script " + dir_ + "/in/doc" + std::to_string(i) + ".so.txt --out " + dir_ + "/out --option 89=1500",
                   "doc" + std::to_string(i)) +
           " & ";
  }
  ASSERT_EQ(0, std::system(("sh -c '" + all + "wait'").c_str()));
  std::set<std::string> seen;
  for (int i = 0; i < N; ++i) {
    SCOPED_TRACE(i);
    const std::string tag = "doc" + std::to_string(i), main = tag + ".so.txt.xml", object = tag + ".so.txt.object1.bmp";
    EXPECT_EQ("", output(tag, "stderr"));
    EXPECT_EQ("quorhost: wrote " + dir_ + "/out/" + main + "\nquorhost: wrote " + dir_ + "/out/" + object + "\n",
              output(tag, "stdout"));
    const std::string doc = readFile(dir_ + "/out/" + main);
    EXPECT_TRUE(has(doc, "<locator type=\"extracted\"><locator_file path=\"" + object + "\"")) << doc;
    EXPECT_EQ(pictureHex(i), hexOf(readFile(dir_ + "/out/" + object))) << "each document's own picture";
    seen.insert(object);
  }
  EXPECT_EQ(static_cast<size_t>(N), seen.size());
}

TEST_F(HostFiles, AnObjectIsNeverWrittenOverAFileAlreadyThereNorIsThatFileListed) {
  write("doc.so.txt", objectScript(7));
  std::ofstream(dir_ + "/out/doc.so.txt.object1.bmp") << "an earlier file";
  ASSERT_EQ(0, run("--script " + dir_ + "/in/doc.so.txt --out " + dir_ + "/out --option 89=1500"));
  EXPECT_EQ("an earlier file", readFile(dir_ + "/out/doc.so.txt.object1.bmp"));
  EXPECT_EQ("quorhost: wrote " + dir_ + "/out/doc.so.txt.xml\nquorhost: wrote " + dir_ + "/out/doc.so.txt.object2.bmp\n",
            output("run", "stdout"));
  EXPECT_TRUE(has(readFile(dir_ + "/out/doc.so.txt.xml"), "<locator_file path=\"doc.so.txt.object2.bmp\""));
}

}  // namespace

namespace {

// The same conversion run again into its folder gives the same files: the
// objects the earlier main file named give way to this run's, which take
// their names again.  Objects no main file names stay.
TEST_F(HostFiles, AConversionRunAgainTakesItsObjectsNamesAgainAndAFailedRunLeavesNoneOfItsOwn) {
  write("doc.so.txt", objectScript(3));
  const std::string args = "--script " + dir_ + "/in/doc.so.txt --out " + dir_ + "/out --option 89=1500";
  ASSERT_EQ(0, run(args, "first"));
  const std::string main = readFile(dir_ + "/out/doc.so.txt.xml");
  const std::string object = readFile(dir_ + "/out/doc.so.txt.object1.bmp");
  ASSERT_TRUE(has(main, "<locator_file path=\"doc.so.txt.object1.bmp\"")) << main;
  std::ofstream(dir_ + "/out/doc.so.txt.object7.bmp") << "named by no main file";

  ASSERT_EQ(0, run(args, "again"));
  EXPECT_EQ(output("first", "stdout"), output("again", "stdout"));
  EXPECT_EQ(main, readFile(dir_ + "/out/doc.so.txt.xml"));
  EXPECT_EQ(object, readFile(dir_ + "/out/doc.so.txt.object1.bmp"));
  EXPECT_EQ((std::vector<std::string>{"doc.so.txt.object1.bmp", "doc.so.txt.object7.bmp", "doc.so.txt.xml"}),
            outputNames());

  // The object goes out after the first read; the document never ends.  The
  // failed run takes what it made with it, its main file too: nothing names
  // the earlier objects then.
  std::string unfinished = objectScript(3);
  unfinished.erase(unfinished.rfind("SOPutBreak 2 0\n"));
  write("doc.so.txt", unfinished);
  EXPECT_EQ(1, run(args, "failed"));
  EXPECT_EQ((std::vector<std::string>{"doc.so.txt.object7.bmp"}), outputNames());
}

}  // namespace
