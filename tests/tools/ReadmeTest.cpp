// What the README and samples/README.md show a new user works as shown:
// the complete scripts convert without a warning, and the validation
// command checks a main file with its substream files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/HostRun.h"

namespace {

class Readme : public hostrun::HostRun {
 protected:
  // The indented blocks of a page that hold content-stream calls.
  static std::vector<std::string> scripts(const std::string &page) {
    std::vector<std::string> found;
    std::istringstream lines(page);
    std::string line, block;
    while (std::getline(lines, line)) {
      if (line.compare(0, 6, "    SO") == 0) {
        block += line.substr(4) + "\n";
        continue;
      }
      if (!block.empty()) found.push_back(block);
      block.clear();
    }
    if (!block.empty()) found.push_back(block);
    return found;
  }
};

TEST_F(Readme, EveryCompleteScriptShownConvertsWithoutAWarning) {
  size_t shown = 0;
  for (const char *page : {"/README.md", "/samples/README.md"}) {
    for (const std::string &script : scripts(slurp(source() + page))) {
      SCOPED_TRACE(std::string(page) + ":\n" + script);
      ++shown;
      write("shown.so.txt", script);
      EXPECT_EQ(0, run("--script " + path("shown.so.txt") + " --out " + dir_ + "/out")) << stderr_;
      EXPECT_EQ("", stderr_);
      EXPECT_NE(std::string::npos, read("shown.so.txt.xml").find(">Hello</tx.p>"));
    }
  }
  EXPECT_EQ(2u, shown);
}

TEST_F(Readme, TheValidationCommandChecksTheMainFileWithItsSubstreamFiles) {
  std::istringstream lines(slurp(source() + "/README.md"));
  std::string command;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("xmllint --noent") != std::string::npos) command = line;
  }
  ASSERT_NE("", command) << "the README shows how to validate";
  // The README's paths: the run build, and DIR for the output directory.
  for (auto [from, to] : {std::pair<std::string, std::string>{"build/run/", bin() + "/../"},
                          std::pair<std::string, std::string>{"DIR/", dir_ + "/out/"}}) {
    for (size_t at = command.find(from); at != std::string::npos; at = command.find(from, at + to.size())) {
      command.replace(at, from.size(), to);
    }
  }
  ASSERT_EQ(0, run("--in " + source() + "/samples/sample.xml --out " + dir_ +
                   "/out --option 78=http://schema.valdrenk.com/xmlns/quorlandoc4,wp.header"))
      << stderr_;
  EXPECT_EQ(0, shell(command)) << command << "\n" << stderr_;
  // An element out of place in the substream file fails the same command.
  std::string header = read("sample.wp.header.xml");
  ASSERT_NE(std::string::npos, header.find("<tx.p>"));
  header.replace(header.find("<tx.p>"), 6, "<tx.p><wp.doc/>");
  write("out/sample.wp.header.xml", header);
  EXPECT_NE(0, shell(command)) << command;
}

}  // namespace
