// The last line of scripts/test sums up everything it ran: ctest, the fuzz
// rounds and the ThreadSanitizer runs, whichever way each of them ended.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/HostRun.h"

namespace {

class TestSummary : public hostrun::HostRun {
 protected:
  int summarise(const std::string &stages) { return shell("bash " + source() + "/scripts/test-summary " + stages); }
};

TEST_F(TestSummary, OneLineCountsEveryStage) {
  write("ctest.log", "100% tests passed, 0 tests failed out of 1341\n\nTotal Test time (real) =  25.27 sec\n");
  write("ctest-failed.log", "99% tests passed, 2 tests failed out of 146\n\nThe following tests FAILED:\n");
  write("fuzz.log",
        "fuzz-source: stat::number_of_executed_units: 9000 in 30 s, no findings\n"
        "fuzz-road: stat::number_of_executed_units: 1000 (seed 1), no findings\n");
  write("fuzz-failed.log", "fuzz-source: the host driver failed under clang's sanitizers\n");
  write("tsan.log",
        "[==========] 1 test from 1 test suite ran.\n[  PASSED  ] 1 test.\n"
        "[==========] 2 tests from 1 test suite ran.\n[  PASSED  ] 2 tests.\n");
  write("tsan-aborted.log", "[  PASSED  ] 1 test.\nThreadSanitizer: data race\n");
  write("empty.log", "");
  struct Case {
    std::string stages;
    int exit;
    std::string line;
  } cases[] = {
      {"ctest 0 ctest.log fuzz 0 fuzz.log gtest 0 tsan.log", 0,
       "1346 passed, 0 failed (ctest 1341 of 1341, fuzz rounds 2 of 2, ThreadSanitizer 3 of 3)\n"},
      {"ctest 8 ctest-failed.log fuzz 1 fuzz-failed.log", 1,
       "144 passed, 3 failed (ctest 144 of 146, fuzz rounds 0 of 1)\n"},
      // A stage that ended without saying how many failed counts one failure.
      {"ctest 0 ctest.log gtest 66 tsan-aborted.log fuzz 1 empty.log", 1,
       "1342 passed, 2 failed (ctest 1341 of 1341, ThreadSanitizer 1 of 2, fuzz rounds 0 of 1)\n"},
  };
  for (const Case &c : cases) {
    std::string stages;
    for (size_t at = 0; at < c.stages.size();) {
      size_t end = c.stages.find(' ', at);
      std::string word = c.stages.substr(at, end == std::string::npos ? std::string::npos : end - at);
      stages += (word.size() > 4 && word.compare(word.size() - 4, 4, ".log") == 0 ? path(word) : word) + " ";
      at = end == std::string::npos ? c.stages.size() : end + 1;
    }
    EXPECT_EQ(c.exit, summarise(stages)) << c.stages;
    EXPECT_EQ(c.line, stdout_) << c.stages;
  }
}

}  // namespace
