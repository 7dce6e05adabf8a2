// The registry started and stopped for one conversion while another looks
// names up: the start count and the handles' start stay consistent, and a
// ThreadSanitizer build (scripts/tsan) sees no data race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/sd/SdTestSupport.h"

using namespace sdtest;

namespace {

TEST(RegistryThreads, AStartBesideARunningConversionLeavesItsHandleValid) {
  ModuleDir dir;
  dir.link("libsdquor.so", vocabularyModule());
  dir.select();
  const Registry &sd = Registry::get();
  ASSERT_EQ(sd.SDInit(), 0u);
  SDINSTANCE *h = nullptr;
  ASSERT_EQ(sd.SDCreate(&h), 0u);
  const std::u16string uri = u16(SD_QUORLANDOC4_URI);
  const std::u16string tag = u16("tx.p");

  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  std::thread lookups([&] {
    while (!stop.load()) {
      uint8_t ns = 0;
      uint32_t id = 0;
      if (sd.SDGetNamespaceId(h, w(uri), &ns) != 0 || sd.SDGetElementIdFromName(h, ns, w(tag), &id) != 0 ||
          id != 0x01010098u) {
        ++failures;
      }
    }
  });
  for (int i = 0; i < 2000; ++i) {
    SDINSTANCE *other = nullptr;
    EXPECT_EQ(sd.SDInit(), 0u);
    EXPECT_EQ(sd.SDCreate(&other), 0u);
    EXPECT_EQ(sd.SDDestroy(other), 0u);
    EXPECT_EQ(sd.SDDeInit(), 0u);
  }
  stop = true;
  lookups.join();
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(sd.SDDestroy(h), 0u);
  EXPECT_EQ(sd.SDDeInit(), 0u);
}

}  // namespace
