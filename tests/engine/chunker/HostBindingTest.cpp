// The engine bound as the host binds it: loaded by name, its routine table
// filled through VwGetRtns, an instance block allocated, and a conversion
// run through the component entries.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/da.h"
#include "tests/engine/chunker/EngineSupport.h"

using engine_test::Session;

namespace {

typedef void **(*GetRtns)(void **, uint32_t);
typedef int16_t (*GetInfo)(void *, uint16_t);
typedef void *(*AllocProc)(void);
typedef void *(*FreeProc)(void *);
typedef void (*SetUser)(void *, void *, void *);
typedef uint32_t (*Open)(void *, FILTERtag *, uint32_t, uint32_t, uint32_t, void *);
typedef uint32_t (*TwoWords)(void *, void *, void *);
typedef uint32_t (*DoSpecial)(void *, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, void *);

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *dir = std::getenv("QUOR_LIB_DIR");
    lib_ = dlopen((std::string(dir != nullptr ? dir : ".") + "/libccquor.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, lib_) << dlerror();
    auto getRtns = reinterpret_cast<GetRtns>(dlsym(lib_, "VwGetRtns"));
    ASSERT_NE(nullptr, getRtns);
    for (void *&w : table_) w = reinterpret_cast<void *>(0x1);
    getRtns(table_, 29);
  }
  void TearDown() override {
    if (lib_ != nullptr) dlclose(lib_);
  }
  template <typename F>
  F entry(int word) {
    return reinterpret_cast<F>(table_[word]);
  }

  void *lib_ = nullptr;
  void *table_[32];
};

TEST_F(Engine, TheRoutineTableHoldsTheEngineEntries) {
  for (int w : {5, 6, 7, 8, 9, 10, 11, 12, 22, 24, 25, 26, 27, 28, 30}) EXPECT_NE(nullptr, table_[w]) << w;
  for (int w : {0, 4, 13, 17, 23, 29, 31}) EXPECT_EQ(nullptr, table_[w]) << w;
  uint16_t kind = 0;
  ASSERT_EQ(1, entry<GetInfo>(5)(&kind, 14));
  EXPECT_EQ(0xF002, kind);
  ASSERT_EQ(1, entry<GetInfo>(5)(&kind, 15));
  EXPECT_EQ(0xF003, kind);
  EXPECT_NE(nullptr, dlsym(lib_, "g_quorChunkerChangeItemMap"));
  EXPECT_NE(nullptr, dlsym(lib_, "CreateQuorChunker"));
}

TEST_F(Engine, AConversionRunsThroughTheComponentEntries) {
  Session s(engine_test::shortDocument());
  void *doc = DACreateDocument();
  void *instance = entry<AllocProc>(10)();
  ASSERT_NE(nullptr, instance);
  entry<SetUser>(12)(s.xo, nullptr, instance);
  EXPECT_EQ(15u, entry<Open>(22)(doc, nullptr, 0, 0, 0, instance)) << "no filter record";
  ASSERT_EQ(0u, entry<Open>(22)(doc, s.filter, 0, 0, 0, instance));
  EXPECT_EQ(120u, FLTGetInstallCount(s.filter));
  EXPECT_EQ(0u, entry<TwoWords>(26)(s.filter, s.xo, instance)) << "tell";
  EXPECT_EQ(0u, entry<TwoWords>(27)(s.filter, s.xo, instance)) << "seek";
  EXPECT_EQ(0u, entry<TwoWords>(24)(s.filter, s.xo, instance)) << "section";
  XOSetCallTrace(s.xo, 1);
  for (int i = 0; i < 10 && !FLTAtEnd(s.filter); ++i) ASSERT_EQ(0u, entry<TwoWords>(25)(s.filter, s.xo, instance));
  EXPECT_EQ(0u, entry<TwoWords>(25)(s.filter, s.xo, instance));
  std::string trace = engine_test::callTrace(s.xo);
  EXPECT_NE(std::string::npos, trace.find("Comment \"Produced by Valdrenk Inc. Kelvaro XML Export\"")) << trace;
  EXPECT_NE(std::string::npos, trace.find("EndDocument")) << trace;
  EXPECT_EQ(0u, entry<DoSpecial>(30)(s.filter, 0, 0, 0, 0, 0, 0, instance));
  EXPECT_EQ(0u, entry<TwoWords>(28)(s.filter, nullptr, instance));
  EXPECT_EQ(15u, entry<TwoWords>(28)(s.filter, nullptr, instance)) << "closed: no engine any more";
  EXPECT_EQ(15u, entry<TwoWords>(25)(s.filter, s.xo, instance));
  EXPECT_EQ(instance, entry<FreeProc>(11)(instance));
  DADestroyDocument(doc);
}

TEST_F(Engine, AFailureInsideAReadBecomesItsStatus) {
  Session s(engine_test::shortDocument());
  void *instance = entry<AllocProc>(10)();
  ASSERT_EQ(0u, entry<Open>(22)(nullptr, s.filter, 0, 0, 0, instance));
  // Without an XO tree the writing fails with the XO layer's status.
  EXPECT_EQ(15u, entry<TwoWords>(25)(s.filter, nullptr, instance));
  EXPECT_EQ(0u, entry<TwoWords>(28)(s.filter, nullptr, instance));
  entry<FreeProc>(11)(instance);
}

}  // namespace
