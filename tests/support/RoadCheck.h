// RoadCheck: runs a conversion the whole way a host runs it and checks what
// came out.  The road is: a content-stream script (or plain text) replayed
// by the stand-in filter -> libccquor -> the XO tree -> libex_xw -> XML files
// in a scratch directory.  Every component is loaded by library name from
// QUOR_LIB_DIR and bound through its routine table, as the host binds it.
//
// Use (link the test with `quor_roadcheck`):
//
//   #include "tests/support/RoadCheck.h"
//
//   TEST(Letters, AParagraphReachesTheFile) {
//     roadcheck::Road road = roadcheck::runScript(
//         "SOPutSectionInfo 0 0 0\n"
//         "SOPutStringA \"Hello\" 5\n"
//         "SOPutBreak 1 0\n"
//         "SOPutBreak 2 0\n");
//     ASSERT_TRUE(road.ok()) << road.error;
//     EXPECT_TRUE(roadcheck::isSound(road));      // the oracle, below
//     EXPECT_NE(std::string::npos, road.main().find("<tx.p>Hello</tx.p>")) << road.main();
//   }
//
// isSound(road) is the oracle every road test applies:
//   - the main file, with the substream files it includes, validates against
//     the vocabulary schema generated at build time from the element table
//     (vocabulary/gen/gen_schema.py): known elements only, each with its own
//     attributes and allowed children, enumerated values by name;
//   - the XML source (libvs_quor) reads the files back into a fresh XO tree,
//     and the writer writes that tree again byte for byte the same, every
//     substream file included;
//   - the engine's "not built" counters (calls that reached a routine doing
//     nothing, text dropped for want of a container) are zero, once the
//     engine reports them (Road::notBuilt.available).
// Each check is also on its own: validates(path), readsBackTheSame(dir, main)
// for files written another way (by quorhost, say), and fileIsSound(dir,
// main) for both.
//
// Options reach the document as a host sets them (RoadOptions::options,
// with option16/option32/textOption).  A Road removes its scratch directory
// when it goes out of scope, unless QUOR_KEEP_ROAD is set in the
// environment (the directory is then printed).  To run two conversions at
// once, give both the same RoadOptions::dir and different main names: the
// platform's output directory is one per process.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace roadcheck {

struct Option {
  uint32_t id;
  std::vector<uint8_t> bytes;
};
Option option16(uint32_t id, uint16_t value);
Option option32(uint32_t id, uint32_t value);
// UTF-8 text, given to the document as NUL-terminated 16-bit units.
Option textOption(uint32_t id, const std::string &utf8);

struct RoadOptions {
  std::vector<Option> options;
  std::string mainName = "out.xml";
  // An existing directory to write into (kept afterwards); empty: a fresh
  // scratch directory that the Road removes.
  std::string dir;
  // The XO tree's break answers (XOSetBreakSchedule): first 0 never asks
  // the engine to break.
  uint32_t breakFirst = 0;
  uint32_t breakPeriod = 0;
};

// The engine's counts of work it received but did not turn into output.
struct NotBuilt {
  bool available = false;  // false until the engine reports them
  uint64_t routines = 0;   // calls that reached a routine doing nothing
  uint64_t droppedText = 0;  // characters dropped for want of a container
};

class Road {
 public:
  Road() = default;
  Road(Road &&other) noexcept;
  Road &operator=(Road &&other) noexcept;
  Road(const Road &) = delete;
  Road &operator=(const Road &) = delete;
  ~Road();

  bool ok() const { return status == 0 && error.empty(); }
  // The main file's bytes, or those of another file the road wrote.
  std::string main() const;
  std::string read(const std::string &name) const;
  std::string path(const std::string &name) const { return dir + "/" + name; }

  uint32_t status = 0;   // the first non-zero status of the road
  std::string stage;     // where it came from: "filter", "engine open", "engine read", "writer", ...
  std::string error;     // a sentence for the test's failure message
  std::string dir;
  std::string mainName;
  std::vector<std::string> files;  // names of every file written, sorted
  NotBuilt notBuilt;
  std::vector<Option> options;     // as given, for writing the tree again
  bool removesDir = false;         // the scratch directory goes with the Road

 private:
  void release();
};

Road runScript(const std::string &script, const RoadOptions &options = RoadOptions());
Road runText(const std::string &text, const RoadOptions &options = RoadOptions());

// The files under the source tree's samples/ (QUOR_SOURCE_DIR) whose names
// end in `suffix`, sorted; none without QUOR_SOURCE_DIR.
std::vector<std::string> samples(const std::string &suffix);
// A file's bytes; empty when it cannot be read.
std::string readFile(const std::string &path);

// The checks.  Each explains a failure in its message.
::testing::AssertionResult validates(const std::string &mainPath);
::testing::AssertionResult readsBackTheSame(const std::string &dir, const std::string &mainName,
                                            const std::vector<Option> &options = {});
// The files of a road written again into `again` against those in `dir`:
// the main file and every substream file its DOCTYPE names must be there,
// and every file written again must be in `dir` with the same bytes.
::testing::AssertionResult writtenAgainTheSame(const std::string &dir, const std::string &again,
                                               const std::string &mainName);
::testing::AssertionResult fileIsSound(const std::string &dir, const std::string &mainName,
                                       const std::vector<Option> &options = {});
::testing::AssertionResult isSound(const Road &road);

// The generated schema's path.
std::string schemaPath();

}  // namespace roadcheck
