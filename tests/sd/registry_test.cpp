// The registry through the real libkv_sd: discovery, handles, namespaces,
// lookups and the dispatch of conversions.
#include <cstring>

#include "SdTestSupport.h"

using namespace sdtest;

namespace {

const std::u16string kVocabularyUri = u16(SD_QUORLANDOC4_URI);
std::u16string testUri(const std::string &file) { return u16("urn:test:" + file); }

// A directory with the vocabulary module among modules that must be skipped
// and files that must not match the pattern.
class RegistryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ModuleDir();
    dir_->link("libsdquor.so", vocabularyModule());
    dir_->copy("libsdgood.so", fixture("sdfixture_module.so"));
    dir_->copy("libsdzfail.so", fixture("sdfixture_module.so"));  // the last module whose entry runs
    dir_->copy("libsdpartial.so", fixture("sdfixture_module.so"));
    dir_->copy("libsdnouri.so", fixture("sdfixture_module.so"));
    dir_->copy("libsdnonul.so", fixture("sdfixture_module.so"));
    dir_->copy("libsdnoentry.so", fixture("sdfixture_noentry.so"));
    dir_->write("libsdjunk.so", "not a library\n");
    dir_->write("libsdzzjunk.so", "the last file matched is no library\n");
    dir_->copy("libsd.so", fixture("sdfixture_module.so"));         // nothing between prefix and suffix
    dir_->copy("other.so", fixture("sdfixture_module.so"));         // no prefix
    dir_->copy("libsdgood.so.1", fixture("sdfixture_module.so"));   // no suffix
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    reg_.reset(new Started(*dir_));
    ASSERT_EQ(reg_->initRc, 0u);
    ASSERT_EQ(reg_->createRc, 0u);
  }
  void TearDown() override { reg_.reset(); }

  const Registry &sd() { return reg_->sd; }
  SDINSTANCE *h() { return reg_->handle; }

  static ModuleDir *dir_;
  std::unique_ptr<Started> reg_;
};
ModuleDir *RegistryTest::dir_ = nullptr;

TEST_F(RegistryTest, FindsTheModulesThatMatchAndAreComplete) {
  struct Case {
    std::string file;
    uint32_t rc;
  } cases[] = {
      {"libsdgood.so", 0},       {"libsdzfail.so", 25}, {"libsdpartial.so", 25}, {"libsdnouri.so", 25},
      {"libsd.so", 25},          {"other.so", 25},      {"libsdgood.so.1", 25},
  };
  for (const Case &c : cases) {
    uint8_t id = 0xEE;
    EXPECT_EQ(sd().SDGetNamespaceId(h(), w(testUri(c.file)), &id), c.rc) << c.file;
  }
  uint8_t id = 0xEE;
  EXPECT_EQ(sd().SDGetNamespaceId(h(), w(kVocabularyUri), &id), 0u);
  EXPECT_EQ(id, SDNS_QUORLANDOC4);
  ASSERT_NE(sd().SDGetModuleInfo(h(), SDNS_QUORLANDOC4), nullptr);
  EXPECT_EQ(sd().SDGetModuleInfo(h(), SDNS_QUORLANDOC4)->uriLength, SD_QUORLANDOC4_URI_LENGTH);
  EXPECT_EQ(sd().SDGetModuleInfo(h(), SDNS_RESERVED), nullptr);
}

TEST_F(RegistryTest, ElementAndAttributeLookupsCarryTheCallersNamespace) {
  uint32_t id = 0;
  EXPECT_EQ(sd().SDGetElementIdFromName(h(), 1, w(u"quorlandoc"), &id), 0u);
  EXPECT_EQ(id, 0x0101003Au);
  EXPECT_EQ(sd().SDGetElementIdFromName(h(), 1, w(u"tx.p"), &id), 0u);
  EXPECT_EQ(id, 0x01010098u);
  uint32_t attr = 0;
  EXPECT_EQ(sd().SDGetAttributeIdFromName(h(), 1, id, w(u"style"), &attr), 0u);
  EXPECT_EQ(attr, 0x4B01006Au);

  // A second namespace: the module answers without namespace bits, the
  // registry puts in the id the caller bound.
  uint8_t ns = 0;
  ASSERT_EQ(sd().SDGetNamespaceId(h(), w(testUri("libsdgood.so")), &ns), 0u);
  EXPECT_EQ(ns, 2u);
  EXPECT_EQ(sd().SDGetElementIdFromName(h(), ns, w(u"anything"), &id), 0u);
  EXPECT_EQ(id, 0x01020007u);
  EXPECT_EQ(sd().SDGetAttributeIdFromName(h(), ns, id, w(u"anything"), &attr), 0u);
  EXPECT_EQ(attr, 0x32020003u);

  const SDSIZEDNAME *name = nullptr;
  uint8_t nameNs = 0;
  EXPECT_EQ(sd().SDGetNameFromId(h(), 0x01020007u, &nameNs, &name), 0u);
  EXPECT_EQ(nameNs, 2u);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(narrow(name->name, name->length), "thing");
  EXPECT_EQ(sd().SDGetNameFromId(h(), 0x4B01006Au, &nameNs, &name), 0u);
  EXPECT_EQ(narrow(name->name, name->length), "style");
  EXPECT_EQ(sd().SDGetNameFromId(h(), 0x010100BFu, nullptr, &name), 25u);
  EXPECT_EQ(name, nullptr);
}

TEST_F(RegistryTest, NamespaceIdsWithoutModuleAnswer15) {
  uint32_t id = 0;
  const SDSIZEDNAME *name = nullptr;
  for (uint32_t ns : {0u, 7u, 254u, 255u, 1000u}) {
    EXPECT_EQ(sd().SDGetElementIdFromName(h(), ns, w(u"tx.p"), &id), 15u) << ns;
    EXPECT_EQ(sd().SDGetAttributeIdFromName(h(), ns, 0x01000098u, w(u"style"), &id), 15u) << ns;
    EXPECT_EQ(sd().SDAttributeFromString(h(), ns, 0x4D000000u, w(u"B2"), &id), 15u) << ns;
    EXPECT_EQ(sd().SDAttributeToString(h(), ns, 0x4E000000u, nullptr, nullptr), 15u) << ns;
  }
  EXPECT_EQ(sd().SDGetNameFromId(h(), 0x01000098u, nullptr, &name), 15u);  // namespace 0
}

TEST_F(RegistryTest, BindsAUriOnceAndRunsOutAt255Ids) {
  uint8_t first = 0, again = 0;
  ASSERT_EQ(sd().SDGetNamespaceId(h(), w(testUri("libsdgood.so")), &first), 0u);
  ASSERT_EQ(sd().SDGetNamespaceId(h(), w(testUri("libsdgood.so")), &again), 0u);
  EXPECT_EQ(first, again);
  EXPECT_EQ(sd().SDGetNamespaceId(h(), w(kVocabularyUri), nullptr), 0u);

  // Ids 3 to 254 go to further bindings of the vocabulary's record.
  SDMODULEINFO *vocabulary = sd().SDGetModuleForNamespace(w(kVocabularyUri));
  ASSERT_NE(vocabulary, nullptr);
  for (uint32_t expected = 3; expected < 255; ++expected) {
    uint8_t id = 0;
    ASSERT_EQ(sd().SDAssignNamespaceId(h(), vocabulary, &id), 0u);
    ASSERT_EQ(id, expected);
  }
  uint8_t id = 0xEE;
  EXPECT_EQ(sd().SDAssignNamespaceId(h(), vocabulary, &id), 30u);
  // A URI that is bound is still found; the first one needing an id is refused.
  EXPECT_EQ(sd().SDGetNamespaceId(h(), w(testUri("libsdgood.so")), &id), 0u);
  EXPECT_EQ(id, first);
}

TEST_F(RegistryTest, TheNextUnboundUriIsRefusedWhenAllIdsAreInUse) {
  SDMODULEINFO *vocabulary = sd().SDGetModuleForNamespace(w(kVocabularyUri));
  ASSERT_NE(vocabulary, nullptr);
  for (int i = 2; i < 255; ++i) ASSERT_EQ(sd().SDAssignNamespaceId(h(), vocabulary, nullptr), 0u);
  uint8_t id = 0xEE;
  EXPECT_EQ(sd().SDGetNamespaceId(h(), w(testUri("libsdgood.so")), &id), 30u);
  EXPECT_EQ(id, 0xEE);
}

TEST_F(RegistryTest, NamespaceUriNeedsRoomForItsTerminator) {
  wchar16 buf[64];
  struct Case {
    uint32_t ns;
    uint32_t capacity;
    uint32_t rc;
  } cases[] = {
      {1, SD_QUORLANDOC4_URI_LENGTH, 46},
      {1, 0, 46},
      {1, SD_QUORLANDOC4_URI_LENGTH + 1, 0},
      {0, 64, 15},
      {200, 64, 15},
  };
  for (const Case &c : cases) {
    std::fill(std::begin(buf), std::end(buf), 0xAAAA);
    uint32_t size = c.capacity;
    EXPECT_EQ(sd().SDGetNamespaceUri(h(), c.ns, buf, &size), c.rc) << c.ns << "/" << c.capacity;
    if (c.rc == 15) continue;
    EXPECT_EQ(size, SD_QUORLANDOC4_URI_LENGTH);
    if (c.rc == 0) {
      EXPECT_EQ(narrow(buf, size + 1), std::string(SD_QUORLANDOC4_URI, size + 1));
      EXPECT_EQ(buf[size + 1], 0xAAAA);
    } else {
      EXPECT_EQ(buf[0], 0xAAAA);
    }
  }
  uint32_t size = 100;
  EXPECT_EQ(sd().SDGetNamespaceUri(h(), 1, nullptr, &size), 0u);  // a size query
  EXPECT_EQ(size, SD_QUORLANDOC4_URI_LENGTH);
}

// A module that fills the URI field without a terminator gets the field's
// last unit as its terminator; nothing reads past the record.
TEST_F(RegistryTest, AnUnterminatedUriIsCutToTheField) {
  const std::u16string uri(SD_URI_CAPACITY - 1, u'u');
  uint8_t ns = 0;
  ASSERT_EQ(sd().SDGetNamespaceId(h(), w(uri), &ns), 0u);
  wchar16 buf[SD_URI_CAPACITY];
  uint32_t size = SD_URI_CAPACITY - 1;
  EXPECT_EQ(sd().SDGetNamespaceUri(h(), ns, buf, &size), 46u);
  EXPECT_EQ(size, SD_URI_CAPACITY - 1);
  size = SD_URI_CAPACITY;
  EXPECT_EQ(sd().SDGetNamespaceUri(h(), ns, buf, &size), 0u);
  EXPECT_EQ(buf[SD_URI_CAPACITY - 1], 0u);
}

TEST_F(RegistryTest, BuiltInDatatypes) {
  const std::u16string text = u"some text";
  SDPACKEDSTRING packed = {0xEEEE, nullptr};
  // Every string-like type keeps the caller's own text.
  for (uint32_t type : {48u, 49u, 50u, 51u, 52u, 54u, 55u, 56u, 72u}) {
    packed = {0xEEEE, nullptr};
    ASSERT_EQ(sd().SDAttributeFromString(h(), 1, SDMakeId(type, 1, 3), w(text), &packed), 0u) << type;
    EXPECT_EQ(packed.length, text.size());
    EXPECT_EQ(packed.text, w(text));
    XOSIZEDSTRINGtag out = {0, nullptr};
    ASSERT_EQ(sd().SDAttributeToString(h(), 1, SDMakeId(type, 1, 3), &packed, &out), 0u) << type;
    EXPECT_EQ(out.length, text.size());
    EXPECT_EQ(out.text, w(text));
  }
  // Types without a text conversion answer 50 and leave the output alone,
  // whether or not a namespace module exists.
  for (uint32_t type : {0u, 1u, 32u, 33u, 42u, 45u, 46u, 53u, 62u, 64u, 67u, 74u, 75u, 76u, 79u, 80u, 255u}) {
    for (uint32_t ns : {0u, 1u}) {
      uint64_t word = 0x1122334455667788u;
      XOSIZEDSTRINGtag out = {7, nullptr};
      EXPECT_EQ(sd().SDAttributeFromString(h(), ns, SDMakeId(type, ns, 0), w(u"true"), &word), 50u) << type;
      EXPECT_EQ(sd().SDAttributeToString(h(), ns, SDMakeId(type, ns, 0), &word, &out), 50u) << type;
      EXPECT_EQ(word, 0x1122334455667788u);
      EXPECT_EQ(out.length, 7u);
      EXPECT_EQ(out.text, nullptr);
    }
  }
}

// Starting over an empty or missing directory succeeds with no module: the
// vocabulary's id 1 stays bound to nothing.
TEST(RegistryWithoutModules, AnswersNotFoundAndNoModule) {
  ModuleDir empty;
  ModuleDir gone;
  std::string missing = gone.path() + "/missing";
  for (int pass = 0; pass < 2; ++pass) {
    const Registry &sd = Registry::get();
    if (pass == 0) {
      empty.select();
    } else {
      UTSetExePath((missing + "/host").c_str());
    }
    ASSERT_EQ(sd.SDInit(), 0u);
    SDINSTANCE *h = nullptr;
    ASSERT_EQ(sd.SDCreate(&h), 0u);
    uint8_t id = 0xEE;
    EXPECT_EQ(sd.SDGetNamespaceId(h, w(kVocabularyUri), &id), 25u);
    EXPECT_EQ(id, 0xEE);
    uint32_t element = 0;
    EXPECT_EQ(sd.SDGetElementIdFromName(h, 1, w(u"tx.p"), &element), 15u);
    EXPECT_EQ(sd.SDGetModuleInfo(h, 0), nullptr);
    EXPECT_EQ(sd.SDGetModuleInfo(h, 1), nullptr);
    EXPECT_EQ(sd.SDGetModuleForNamespace(w(kVocabularyUri)), nullptr);
    EXPECT_EQ(sd.SDDestroy(h), 0u);
    EXPECT_EQ(sd.SDDeInit(), 0u);
  }
}

TEST(RegistryLifecycle, StartsAreCountedAndHandlesBelongToOneStart) {
  ModuleDir dir;
  dir.link("libsdquor.so", vocabularyModule());
  dir.select();
  const Registry &sd = Registry::get();
  SDINSTANCE *h = nullptr;
  EXPECT_EQ(sd.SDCreate(&h), 21u);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(sd.SDDeInit(), 0u);  // a stop without a start changes nothing
  EXPECT_EQ(sd.SDCreate(&h), 21u);

  ASSERT_EQ(sd.SDInit(), 0u);
  ASSERT_EQ(sd.SDInit(), 0u);
  ASSERT_EQ(sd.SDCreate(&h), 0u);
  EXPECT_EQ(sd.SDDeInit(), 0u);  // still started once
  uint32_t id = 0;
  EXPECT_EQ(sd.SDGetElementIdFromName(h, 1, w(u"tx.p"), &id), 0u);
  EXPECT_EQ(sd.SDDeInit(), 0u);  // modules unloaded now

  // The old handle's records are gone: it is refused, also after a new start.
  EXPECT_EQ(sd.SDGetElementIdFromName(h, 1, w(u"tx.p"), &id), 21u);
  ASSERT_EQ(sd.SDInit(), 0u);
  EXPECT_EQ(sd.SDGetElementIdFromName(h, 1, w(u"tx.p"), &id), 21u);
  EXPECT_EQ(sd.SDGetModuleInfo(h, 1), nullptr);
  EXPECT_EQ(sd.SDDestroy(h), 0u);
  SDINSTANCE *fresh = nullptr;
  ASSERT_EQ(sd.SDCreate(&fresh), 0u);
  EXPECT_EQ(sd.SDGetElementIdFromName(fresh, 1, w(u"tx.p"), &id), 0u);
  EXPECT_EQ(sd.SDDestroy(fresh), 0u);
  EXPECT_EQ(sd.SDDestroy(nullptr), 0u);
  EXPECT_EQ(sd.SDDeInit(), 0u);
}

}  // namespace
