// Two conversions at once in one process, each on its own thread, as a host
// that serves two requests runs them: both complete, and both give the
// document one conversion alone gives.  scripts/tsan runs this under
// ThreadSanitizer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/RoadCheck.h"

namespace {

std::string letter() {
  std::string s = "SOPutSectionInfo 0 0 0\n";
  for (int i = 0; i < 40; ++i) s += "SOPutStringA \"Paragraph of the letter\" 23\nSOPutBreak 1 0\n";
  return s + "SOPutBreak 2 0\n";
}

TEST(TwoConversions, RunSideBySideAndEachGivesTheDocumentOfOneAlone) {
  char tmpl[] = "/tmp/quor-two-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  const std::string dir = tmpl;
  const std::string script = letter();
  roadcheck::RoadOptions alone;
  alone.dir = dir;
  alone.mainName = "alone.xml";
  roadcheck::Road single = roadcheck::runScript(script, alone);
  ASSERT_TRUE(single.ok()) << single.error;

  for (int round = 0; round < 3; ++round) {
    roadcheck::Road a, b;
    std::thread first([&] {
      roadcheck::RoadOptions o;
      o.dir = dir;
      o.mainName = "a.xml";
      a = roadcheck::runScript(script, o);
    });
    std::thread second([&] {
      roadcheck::RoadOptions o;
      o.dir = dir;
      o.mainName = "b.xml";
      b = roadcheck::runScript(script, o);
    });
    first.join();
    second.join();
    ASSERT_TRUE(a.ok()) << a.error;
    ASSERT_TRUE(b.ok()) << b.error;
    EXPECT_EQ(single.main(), a.main());
    EXPECT_EQ(single.main(), b.main());
  }
  EXPECT_TRUE(roadcheck::fileIsSound(dir, "a.xml"));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
