// The host driver tells a user why an XML file did not read: the parser's
// reason with its line and column, not only the status.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(QuorhostSourceError, PrintsTheParsersReasonLineAndColumn) {
  char tmpl[] = "/tmp/quor-host-error-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  std::string dir = tmpl;
  std::filesystem::create_directory(dir + "/out");
  {
    std::ofstream t(dir + "/bad.xml", std::ios::binary);
    t << "<?xml version=\"1.0\"?>\n<quorlandoc>\n  <tx.p>text</tx.r>\n</quorlandoc>\n";
  }
  const char *bin = std::getenv("QUOR_BIN_DIR");
  std::string cmd = std::string(bin != nullptr ? bin : ".") + "/quorhost --in " + dir + "/bad.xml --out " + dir +
                    "/out 2>&1";
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string said;
  char buf[256];
  while (fgets(buf, sizeof buf, p) != nullptr) said += buf;
  int st = pclose(p);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) != 0);
  EXPECT_NE(std::string::npos, said.find("status 18: parse error at line 3, column 15: mismatched tag")) << said;
  std::filesystem::remove_all(dir);
}

}  // namespace
