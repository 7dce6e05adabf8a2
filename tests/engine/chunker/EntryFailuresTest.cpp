// Failures the language raises below the engine (a refused allocation, a
// length no string can hold) come back from the entry points as a status,
// as the engine's own do; only the host's bail-out goes on to the host.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "engine/QuorChunker.h"
#include "engine/QuorChunkerApi.h"
#include "platform/filter.h"
#include "platform/utbail.h"
#include "tests/engine/chunker/EngineSupport.h"
#include "tests/support/RoadCheck.h"

using engine_test::Session;

namespace {

constexpr uint32_t STATUS_EXCEPTION = 977;

const char FONT_TABLE[] =
    "SOPutSectionInfo 0 0 0\n"
    "SOStartFontTable\n"
    "SOPutFontTableEntryEx 1 0 u\"Arial\" 5 0\n"
    "SOEndFontTable\n"
    "SOPutBreak 2 0\n";

// A session whose filter runs out of memory in the middle of the engine's
// first read: it gives the section and the font table's start, then its
// next call fails as a refused allocation does.
struct FailingSession : Session {
  FailingSession() : Session(FONT_TABLE) {
    original() = filter->read;
    filter->read = [](void *handle, void *user) -> uint32_t {
      original()(handle, user);
      throw std::bad_alloc();
    };
  }
  static uint32_t (*&original())(void *, void *) {
    static uint32_t (*read)(void *, void *) = nullptr;
    return read;
  }
};

// A name said to be longer than any string can hold, and than the text the
// script gives.
const char COUNT_PAST_TEXT[] =
    "SOPutSectionInfo 0 0 0\n"
    "SOStartFontTable\n"
    "SOPutFontTableEntryEx 1 0 u\"Arial\" 2147483647 0\n"
    "SOEndFontTable\n"
    "SOPutBreak 2 0\n";

// The engine's exported functions, from the deliverable loaded by name.
class EngineExportFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *dir = std::getenv("QUOR_LIB_DIR");
    lib_ = dlopen((std::string(dir != nullptr ? dir : ".") + "/libccquor.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, lib_) << dlerror();
    create = reinterpret_cast<decltype(create)>(dlsym(lib_, "CreateQuorChunker"));
    destroy = reinterpret_cast<decltype(destroy)>(dlsym(lib_, "DestroyQuorChunker"));
    open = reinterpret_cast<decltype(open)>(dlsym(lib_, "QuorChunkerOpen"));
    read = reinterpret_cast<decltype(read)>(dlsym(lib_, "QuorChunkerRead"));
    close = reinterpret_cast<decltype(close)>(dlsym(lib_, "QuorChunkerClose"));
    ASSERT_TRUE(create && destroy && open && read && close);
  }
  void TearDown() override {
    if (lib_ != nullptr) dlclose(lib_);
  }
  uint32_t readUntilFailure(QuorChunker *c, Session &s) {
    uint32_t st = 0;
    for (int i = 0; i < 20 && st == 0 && !FLTAtEnd(s.filter); ++i) st = read(c, s.filter, s.xo);
    return st;
  }

  void *lib_ = nullptr;
  decltype(&CreateQuorChunker) create = nullptr;
  decltype(&DestroyQuorChunker) destroy = nullptr;
  decltype(&QuorChunkerOpen) open = nullptr;
  decltype(&QuorChunkerRead) read = nullptr;
  decltype(&QuorChunkerClose) close = nullptr;
};

TEST_F(EngineExportFailures, AnAllocationFailureInAReadAnswersAStatus) {
  FailingSession s;
  QuorChunker *c = create();
  ASSERT_NE(nullptr, c);
  ASSERT_EQ(0u, open(c, nullptr, s.filter, 0, 0));
  EXPECT_EQ(STATUS_EXCEPTION, readUntilFailure(c, s));
  EXPECT_EQ(0u, close(c, s.filter, nullptr));
  destroy(c);
}

TEST_F(EngineExportFailures, TheHostsBailOutStillReachesTheHost) {
  Session s("SOPutSectionInfo 0 0 0\nSOBailOut 5\n");
  QuorChunker *c = create();
  ASSERT_EQ(0u, open(c, nullptr, s.filter, 0, 0));
  EXPECT_THROW(readUntilFailure(c, s), UTBailOutError);
  EXPECT_EQ(0u, close(c, s.filter, nullptr));
  destroy(c);
}

TEST(EntryFailures, AReadThatFailsTearsTheDocumentDown) {
  FailingSession s;
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, s.filter, 0, 0));
  bool failed = false;
  for (int i = 0; i < 20 && !failed && !FLTAtEnd(s.filter); ++i) {
    try {
      c.componentRead(s.filter, s.xo);
    } catch (const std::bad_alloc &) {
      failed = true;
    }
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(nullptr, c.getTree()) << "no half-built document is kept";
}

// On the whole road such a script never reaches the engine: the engine
// would read the name for as long as the count says.
TEST(EntryFailures, OnTheWholeRoadACountPastItsTextIsRefusedBeforeTheEngine) {
  roadcheck::Road road = roadcheck::runScript(COUNT_PAST_TEXT);
  EXPECT_EQ(FLT_ERR_SCRIPT, road.status) << road.error;
  EXPECT_EQ("filter", road.stage);
  EXPECT_NE(std::string::npos, road.error.find("line 3: SOPutFontTableEntryEx counts 2147483647 units in argument 3, which holds 5"))
      << road.error;
}

// A word where a routine reads a whole record would have it read past the
// word; the script is refused before the engine, naming the line and the
// argument.
TEST(EntryFailures, OnTheWholeRoadAWordGivenForARecordIsRefusedBeforeTheEngine) {
  for (const char *call : {"SOPutColumnInfo &", "SOPutGraphicObject &", "SOPutTableCellInfoEx &"}) {
    SCOPED_TRACE(call);
    roadcheck::Road road = roadcheck::runScript(std::string("SOPutSectionInfo 0 0 0\nSOPutStringA \"x\" 1\n") + call +
                                                "\nSOPutBreak 2 0\n");
    EXPECT_EQ(FLT_ERR_SCRIPT, road.status) << road.error;
    EXPECT_EQ("filter", road.stage);
    const std::string routine = std::string(call).substr(0, std::string(call).find(' '));
    EXPECT_NE(std::string::npos, road.error.find("line 3: argument 1 of " + routine +
                                                 " is a record: give a record, words, hex or null, not a word (&)"))
        << road.error;
  }
}

}  // namespace
