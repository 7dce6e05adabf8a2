// Breaks the XO tree asks for only hand control back to the host: whatever
// the XO tree's break answers, every sample and a plain text reach the same
// XML files, byte for byte, as a conversion that is never asked to break,
// and a document that cannot be completed still answers 15.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/QuorChunker.h"
#include "util/Exception.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XRootNode.h"
#include "xtree/XTree.h"
#include "tests/engine/chunker/EngineSupport.h"
#include "tests/support/RoadCheck.h"

using engine_test::dumpTree;
using engine_test::Session;

namespace {

namespace fs = std::filesystem;

struct Schedule {
  uint32_t first;
  uint32_t period;
};

// Every query; a break now and then at both parities; one late break only;
// rare breaks.  Periods that share no factor with the fragment writer's own
// query rhythm make the answers shift from one query to the next.
const Schedule SCHEDULES[] = {{1, 1}, {2, 3}, {3, 7}, {1, 100}, {2, 2}, {5, 0}, {4, 11}};

std::string describe(const Schedule &s) {
  return "break schedule (" + std::to_string(s.first) + ", " + std::to_string(s.period) + ")";
}

// Every file a road wrote, by name.
std::vector<std::pair<std::string, std::string>> filesOf(const roadcheck::Road &road) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string &name : road.files) out.emplace_back(name, road.read(name));
  return out;
}

void expectSameFiles(const roadcheck::Road &plain, const roadcheck::Road &broken) {
  ASSERT_TRUE(broken.ok()) << broken.error;
  auto want = filesOf(plain), got = filesOf(broken);
  ASSERT_EQ(want.size(), got.size()) << "the files written differ";
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(want[i].first, got[i].first);
    EXPECT_EQ(want[i].second, got[i].second) << want[i].first << " differs";
  }
}

TEST(BreakRoad, EverySampleWritesTheSameFilesWhateverTheXoTreesBreaks) {
  std::vector<std::string> samples = roadcheck::samples(".so.txt");
  ASSERT_FALSE(samples.empty()) << "QUOR_SOURCE_DIR/samples holds no script";
  for (const fs::path p : samples) {
    const std::string script = roadcheck::readFile(p.string());
    roadcheck::RoadOptions options;
    options.mainName = p.filename().string() + ".xml";
    roadcheck::Road plain = roadcheck::runScript(script, options);
    ASSERT_TRUE(plain.ok()) << p.filename() << ": " << plain.error;
    for (const Schedule &s : SCHEDULES) {
      SCOPED_TRACE(p.filename().string() + ", " + describe(s));
      options.breakFirst = s.first;
      options.breakPeriod = s.period;
      expectSameFiles(plain, roadcheck::runScript(script, options));
    }
  }
}

// A read that ends inside a table row would close the row's attributes,
// and the row with them, before its cells are all there: a cell made before
// its style came would lose it.  Whichever query the XO tree's break falls
// on, the table keeps every style.
TEST(BreakRoad, ATableWritesTheSameFileWhicheverQueryItsBreaksFallOn) {
  const char *source = std::getenv("QUOR_SOURCE_DIR");
  ASSERT_NE(nullptr, source) << "QUOR_SOURCE_DIR names no source tree";
  const std::string script = roadcheck::readFile(std::string(source) + "/samples/table.so.txt");
  ASSERT_FALSE(script.empty()) << "QUOR_SOURCE_DIR/samples holds no table";
  roadcheck::RoadOptions options;
  options.mainName = "table.xml";
  roadcheck::Road plain = roadcheck::runScript(script, options);
  ASSERT_TRUE(plain.ok()) << plain.error;
  for (uint32_t first = 1; first <= 12; ++first) {
    for (uint32_t period : {0u, 5u, 8u, 13u}) {
      const Schedule s{first, period};
      SCOPED_TRACE(describe(s));
      options.breakFirst = s.first;
      options.breakPeriod = s.period;
      expectSameFiles(plain, roadcheck::runScript(script, options));
    }
  }
}

TEST(BreakRoad, APlainTextWritesTheSameFileWhateverTheXoTreesBreaks) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Line " + std::to_string(i) + " with <markup> & more words\n";
  roadcheck::Road plain = roadcheck::runText(text);
  ASSERT_TRUE(plain.ok()) << plain.error;
  ASSERT_TRUE(roadcheck::isSound(plain));
  for (const Schedule &s : SCHEDULES) {
    SCOPED_TRACE(describe(s));
    roadcheck::RoadOptions options;
    options.breakFirst = s.first;
    options.breakPeriod = s.period;
    expectSameFiles(plain, roadcheck::runText(text, options));
  }
}

// The engine alone, read until it says the document is complete: every read
// either moves on or hands control back, so a bounded number of reads
// completes the same tree.
TEST(BreakRoad, ReadsUntilCompleteBuildTheSameTreeWhateverTheXoTreesBreaks) {
  const char *source = std::getenv("QUOR_SOURCE_DIR");
  ASSERT_NE(nullptr, source) << "QUOR_SOURCE_DIR names no source tree";
  const std::string script = roadcheck::readFile(std::string(source) + "/samples/report.so.txt");
  ASSERT_FALSE(script.empty()) << "QUOR_SOURCE_DIR/samples holds no report";
  auto convert = [&](const Schedule *s, int *reads) {
    Session session(script);
    QuorChunker c;
    EXPECT_EQ(0u, c.componentOpen(nullptr, session.filter, 0, 0));
    if (s != nullptr) XOSetBreakSchedule(session.xo, s->first, s->period);
    *reads = 0;
    for (; !c.isDocumentComplete() && *reads < 100000; ++*reads) {
      uint32_t st = 0;
      try {
        st = c.componentRead(session.filter, session.xo);
      } catch (const QelErrException &e) {
        ADD_FAILURE() << "read " << *reads << " threw " << (e.getCode() & 0xFFFF);
        break;
      }
      EXPECT_EQ(0u, st);
      if (st != 0) break;
    }
    EXPECT_TRUE(c.isDocumentComplete());
    EXPECT_EQ(0u, c.componentClose(session.filter, nullptr));
    return dumpTree(session.xo);
  };
  int plainReads = 0;
  const std::string plain = convert(nullptr, &plainReads);
  for (const Schedule &s : SCHEDULES) {
    SCOPED_TRACE(describe(s));
    int reads = 0;
    EXPECT_EQ(plain, convert(&s, &reads));
    EXPECT_GE(reads, plainReads);
    if (s.first == 1 && s.period == 1) {
      EXPECT_GT(reads, 10 * plainReads) << "a break at every query hands back control";
    }
  }
}

// An XO tree that asks for a break at every query: the read that creates
// the tree gives in, and so does the next, which does nothing else; the one
// after it owes the filter its read and makes it without asking.
TEST(BreakRoad, AReadThatGaveInHavingDoneNothingOwesTheNextItsFilterRead) {
  Session session(engine_test::shortDocument());
  QuorChunker c;
  ASSERT_EQ(0u, c.componentOpen(nullptr, session.filter, 0, 0));
  XOSetBreakSchedule(session.xo, 1, 1);
  ASSERT_EQ(0u, c.componentRead(session.filter, session.xo));
  EXPECT_EQ(0u, FLTGetEntryCount(session.filter, FLT_ENTRY_READ)) << "the tree is created, the filter held back";
  ASSERT_EQ(0u, c.componentRead(session.filter, session.xo));
  EXPECT_EQ(0u, FLTGetEntryCount(session.filter, FLT_ENTRY_READ)) << "a read that only gives in";
  const uint32_t queries = XOGetQueryCount(session.xo);
  ASSERT_EQ(0u, c.componentRead(session.filter, session.xo));
  EXPECT_EQ(1u, FLTGetEntryCount(session.filter, FLT_ENTRY_READ)) << "the owed read";
  EXPECT_GT(XOGetQueryCount(session.xo), queries) << "the filter's own breaks still ask";
}

// A node its producer never gives up keeps the document from completing:
// that is an error at every schedule, never a retry that lasts for ever.
TEST(BreakRoad, AnUnfinishableDocumentAnswers15WhateverTheXoTreesBreaks) {
  for (const Schedule &s : SCHEDULES) {
    SCOPED_TRACE(describe(s));
    Session session("SOPutBreak 1 0\nSOPutBreak 2 0\n");
    QuorChunker c;
    ASSERT_EQ(0u, c.componentOpen(nullptr, session.filter, 0, 0));
    XOSetBreakSchedule(session.xo, 1, 1);
    ASSERT_EQ(0u, c.componentRead(session.filter, session.xo));  // the tree only
    XTree &tree = *c.getTree();
    XNode *stuck = tree.createNode(Quorlandoc::NODE_INFO, tree.allocateNodeId());
    tree.getRootNode().appendChild(*stuck);
    XOSetBreakSchedule(session.xo, s.first, s.period);
    uint32_t code = 0;
    int reads = 0;
    try {
      for (; reads < 1000; ++reads) c.componentRead(session.filter, session.xo);
    } catch (const QelErrException &e) {
      code = e.getCode() & 0xFFFF;
    }
    EXPECT_EQ(15u, code) << "after " << reads << " reads";
    EXPECT_EQ(nullptr, c.getTree());
  }
}

// The host reads on past the end of the filter for the writing breaks put
// off, but a script that never ends its document still stops the road.
TEST(BreakRoad, AScriptThatNeverEndsItsDocumentStillStopsTheRoad) {
  for (const Schedule &s : {Schedule{0, 0}, Schedule{1, 1}}) {
    SCOPED_TRACE(describe(s));
    roadcheck::RoadOptions options;
    options.breakFirst = s.first;
    options.breakPeriod = s.period;
    roadcheck::Road road = roadcheck::runScript("SOPutSectionInfo 0 0 0\nSOPutStringA \"a\" 1\nSOPutBreak 1 0\n", options);
    EXPECT_FALSE(road.ok());
    EXPECT_EQ("engine read: the engine did not complete the document", road.error);
  }
}

}  // namespace
