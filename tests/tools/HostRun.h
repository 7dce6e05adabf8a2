// The host driver run as a user runs it: quorhost from QUOR_BIN_DIR with
// arguments, in a scratch directory of its own, its exit status, standard
// output and standard error kept for the test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hostrun {

class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quor-host-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir_ = tmpl;
    std::filesystem::create_directory(dir_ + "/out");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::string bin() {
    const char *bin = std::getenv("QUOR_BIN_DIR");
    return bin != nullptr ? bin : ".";
  }
  static std::string source() {
    const char *src = std::getenv("QUOR_SOURCE_DIR");
    return src != nullptr ? src : ".";
  }

  // Runs a shell command line, keeping what it printed.
  int shell(const std::string &command) {
    int st = std::system((command + " >" + dir_ + "/stdout 2>" + dir_ + "/stderr").c_str());
    stdout_ = slurp(dir_ + "/stdout");
    stderr_ = slurp(dir_ + "/stderr");
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  int run(const std::string &args) { return shell(bin() + "/quorhost " + args); }

  void write(const std::string &name, const std::string &bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  // A file the run wrote into out/.
  std::string read(const std::string &name) { return slurp(dir_ + "/out/" + name); }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  static std::string slurp(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The text of each paragraph of a written document, its tabs as '\t'
  // and its escapes undone.
  static std::vector<std::string> paragraphs(const std::string &doc) {
    std::vector<std::string> out;
    for (size_t at = doc.find("<tx.p"); at != std::string::npos; at = doc.find("<tx.p", at + 1)) {
      if (doc.compare(at, 6, "<tx.p ") != 0 && doc.compare(at, 6, "<tx.p>") != 0) continue;
      size_t start = doc.find('>', at) + 1;
      if (doc[start - 2] == '/') {
        out.emplace_back();  // an empty paragraph
        continue;
      }
      size_t end = doc.find("</tx.p>", start);
      if (end == std::string::npos) break;
      std::string text;
      for (size_t i = start; i < end;) {
        if (doc.compare(i, 26, "<tx.schar ch=\"hard-tab\"/>\n") == 0) {
          text += '\t';
          i += 26;
        } else if (doc[i] == '<') {
          i = doc.find('>', i) + 1;
        } else if (doc.compare(i, 5, "&amp;") == 0) {
          text += '&';
          i += 5;
        } else if (doc.compare(i, 4, "&lt;") == 0) {
          text += '<';
          i += 4;
        } else if (doc.compare(i, 4, "&gt;") == 0) {
          text += '>';
          i += 4;
        } else {
          text += doc[i++];
        }
      }
      out.push_back(text);
    }
    return out;
  }

  std::string dir_;
  std::string stdout_, stderr_;
};

}  // namespace hostrun
