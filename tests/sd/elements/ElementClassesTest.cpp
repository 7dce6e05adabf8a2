// The engine's element classes against the vocabulary module loaded through
// the registry: two independent routes to the same element ids, names and
// namespace.
#include <cstring>

#include "../SdTestSupport.h"
#include "vocabulary/QuorlandocNodeFactory.h"

using namespace sdtest;

namespace {

TEST(ElementClassesAgainstTheModule, SameNamesIdsAndNamespace) {
  ModuleDir dir;
  dir.link("libsdquor.so", vocabularyModule());
  Started reg(dir);
  ASSERT_EQ(reg.initRc, 0u);
  ASSERT_EQ(reg.createRc, 0u);

  EXPECT_STREQ(QuorlandocNodeFactory::NAMESPACE_URI, SD_QUORLANDOC4_URI);
  uint8_t ns = 0;
  ASSERT_EQ(reg.sd.SDGetNamespaceId(reg.handle, w(u16(QuorlandocNodeFactory::NAMESPACE_URI)), &ns), 0u);
  EXPECT_EQ(ns, SDNS_QUORLANDOC4);

  for (uint32_t i = 0; i < QuorlandocNodeFactory::ELEMENT_COUNT; ++i) {
    const XNodeInfo *info = QuorlandocNodeFactory::ELEMENTS[i];
    ASSERT_NE(info, nullptr) << i;
    EXPECT_EQ(info->index, i);
    uint32_t id = 0;
    ASSERT_EQ(reg.sd.SDGetElementIdFromName(reg.handle, ns, info->tagName, &id), 0u) << i;
    EXPECT_EQ(id, info->elementId) << i;
    const SDSIZEDNAME *name = nullptr;
    ASSERT_EQ(reg.sd.SDGetNameFromId(reg.handle, info->elementId, nullptr, &name), 0u) << i;
    uint32_t len = 0;
    while (info->tagName[len] != 0) ++len;
    EXPECT_EQ(name->length, len) << i;
    EXPECT_EQ(memcmp(name->name, info->tagName, (len + 1) * sizeof(wchar16)), 0) << i;
  }
}

}  // namespace
