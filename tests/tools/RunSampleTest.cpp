// scripts/run-sample as a user runs it from outside the clone: a relative
// output directory is where the user stands, not inside the clone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tools/HostRun.h"

namespace {

class RunSample : public hostrun::HostRun {};

TEST_F(RunSample, ARelativeOutputDirectoryIsTakenFromWhereTheUserStands) {
  std::filesystem::create_directory(path("elsewhere"));
  ASSERT_EQ(0, shell("cd " + path("elsewhere") + " && QUOR_RUN_HOST=" + bin() + "/quorhost bash " + source() +
                     "/scripts/run-sample myout"))
      << stdout_ << stderr_;
  EXPECT_TRUE(std::filesystem::exists(path("elsewhere/myout/letter.so.txt.xml")));
  EXPECT_TRUE(std::filesystem::exists(path("elsewhere/myout/sample.wp.header.xml")));
  EXPECT_FALSE(std::filesystem::exists(source() + "/myout"));
  EXPECT_NE(std::string::npos, stdout_.find("run-sample: the output is in " + path("elsewhere/myout"))) << stdout_;
}

}  // namespace
