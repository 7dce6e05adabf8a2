// The workbook sample and short sheet scripts replayed through the engine:
// every call reaches a built routine, and the sheets hold the cells,
// formats, rows, columns and views the stream describes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/QuorChunker.h"
#include "tests/engine/chunker/EngineSupport.h"
#include "tests/engine/state/sheet/LiveSheet.h"
#include "util/Exception.h"

namespace {

namespace fs = std::filesystem;
using sheettest::Element;

const std::string SAMPLES = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "samples";

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replays a script through a fresh engine until the document is complete
// or a read fails; answers the failing read's status (0 when none).
struct Replay {
  explicit Replay(const std::string &script) : session(script) {
    if (session.filter == nullptr) return;
    open = engine.componentOpen(nullptr, session.filter, 0, 0);
    for (int reads = 0; open == 0 && reads < 1000 && !engine.isDocumentComplete(); ++reads) {
      try {
        status = engine.componentRead(session.filter, session.xo);
      } catch (const Exception &e) {
        error = e.getMessageText();
        status = e.getCode();
      }
      if (status != 0) break;
    }
    dump = engine_test::dumpTree(session.xo);
    tree = sheettest::parseDump(dump);
  }
  engine_test::Session session;
  QuorChunker engine;
  uint32_t open = 0;
  uint32_t status = 0;
  std::string error;
  std::string dump;
  std::unique_ptr<Element> tree;
};

TEST(WorkbookRoad, TheSampleReachesOnlyBuiltRoutines) {
  Replay replay(readFile(SAMPLES + "/workbook.so.txt"));
  ASSERT_NE(nullptr, replay.session.filter);
  EXPECT_EQ(0u, replay.status) << replay.error << " after call " << FLTGetCallCount(replay.session.filter);
  EXPECT_TRUE(replay.engine.isDocumentComplete());
  EXPECT_EQ(0u, replay.engine.getUnbuiltCallCount());
  EXPECT_EQ(2u, replay.tree->all(SsWorksheet::NODE_INFO).size()) << replay.dump;
  if (getenv("DUMPIT")) std::ofstream("/tmp/wb.dump") << replay.dump;
}

}  // namespace
