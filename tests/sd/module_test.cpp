// The vocabulary module's own functions, called through the record its entry
// fills, as the registry calls them.
#include <set>

#include "SdTestSupport.h"

using namespace sdtest;

namespace {

class VocabularyModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    lib_ = mustLoad(vocabularyModule());
    if (lib_ == nullptr) return;
    auto entry = reinterpret_cast<SDMODULEENTRYPROC>(dlsym(lib_, SD_MODULE_ENTRY_NAME));
    ASSERT_NE(entry, nullptr);
    rec_ = SDMODULEINFO{};
    entryRc_ = entry(&rec_);
  }
  static void TearDownTestSuite() {
    if (lib_ != nullptr) dlclose(lib_);
    lib_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(lib_, nullptr);
    ASSERT_EQ(entryRc_, 0u);
    ASSERT_NE(rec_.GetNameFromId, nullptr);
  }

  static std::u16string nameOf(uint32_t id) {
    const SDSIZEDNAME *name = nullptr;
    if (rec_.GetNameFromId(id, &name) != 0 || name == nullptr) return u"";
    return std::u16string(reinterpret_cast<const char16_t *>(name->name), name->length);
  }

  static void *lib_;
  static SDMODULEINFO rec_;
  static uint32_t entryRc_;
};
void *VocabularyModule::lib_ = nullptr;
SDMODULEINFO VocabularyModule::rec_;
uint32_t VocabularyModule::entryRc_ = ~0u;

TEST_F(VocabularyModule, FillsTheRecordWithItsUriAndSevenFunctions) {
  EXPECT_EQ(narrow(rec_.uri, rec_.uriLength + 1), std::string(SD_QUORLANDOC4_URI, sizeof SD_QUORLANDOC4_URI));
  EXPECT_EQ(rec_.uriLength, 44u);
  EXPECT_EQ(rec_.reserved, 0u);
  EXPECT_EQ(rec_.library, nullptr);
  EXPECT_NE(rec_.GetElementIdFromName, nullptr);
  EXPECT_NE(rec_.GetAttributeIdFromName, nullptr);
  EXPECT_NE(rec_.StructAttributeFromString, nullptr);
  EXPECT_NE(rec_.EnumAttributeFromString, nullptr);
  EXPECT_NE(rec_.StructAttributeToString, nullptr);
  EXPECT_NE(rec_.EnumAttributeToString, nullptr);
}

TEST_F(VocabularyModule, ElementNames) {
  struct Case {
    std::u16string name;
    uint32_t rc;
    uint32_t id;
  } cases[] = {
      {u"quorlandoc", 0, 0x0100003A},        // out of order at its fixed index
      {u"tx.p", 0, 0x01000098},
      {u"ar.archive", 0, 0x01000000},        // first
      {u"wp.text_advance", 0, 0x010000BE},   // last
      {u"dr.transform_table", 0, 0x01000039},  // either side of the document element
      {u"gradient_brush", 0, 0x0100003B},
      {u"pr.slide", 0, 0x01000054},          // where the document element would sort
      {u"referenced_object", 0, 0x01000059},
      {u"TX.P", 25, 0},
      {u"tx.P", 25, 0},
      {u"Quorlandoc", 25, 0},
      {u"quorlandoc ", 25, 0},
      {u"", 25, 0},
      {u"a", 25, 0},
      {u"zz", 25, 0},
      {u"qz", 25, 0},
  };
  for (const Case &c : cases) {
    uint32_t id = 0xEEEEEEEE;
    EXPECT_EQ(rec_.GetElementIdFromName(w(c.name), &id), c.rc) << narrow(w(c.name), c.name.size());
    if (c.rc == 0) {
      EXPECT_EQ(id, c.id) << narrow(w(c.name), c.name.size());
    }
  }
}

TEST_F(VocabularyModule, EveryElementNameFindsItsOwnIndex) {
  for (uint32_t i = 0; i < 191; ++i) {
    std::u16string name = nameOf(0x01000000u | i);
    ASSERT_FALSE(name.empty()) << i;
    uint32_t id = 0;
    EXPECT_EQ(rec_.GetElementIdFromName(w(name), &id), 0u) << i;
    EXPECT_EQ(id, 0x01000000u | i);
  }
  const SDSIZEDNAME *name = reinterpret_cast<const SDSIZEDNAME *>(1);
  EXPECT_EQ(rec_.GetNameFromId(0x010000BFu, &name), 25u);
  EXPECT_EQ(name, nullptr);
}

TEST_F(VocabularyModule, NamesByTypeEndAtTheTypesCount) {
  struct Case {
    uint32_t type;
    uint32_t count;
  } cases[] = {{1, 191},  {42, 85}, {45, 85}, {46, 1},  {50, 46},  {62, 2},  {64, 36}, {67, 4},
               {74, 2},   {75, 126}, {77, 159}, {78, 102}, {0, 0},  {2, 0},   {33, 0},  {76, 0},
               {79, 0},   {80, 0},  {255, 0}};
  for (const Case &c : cases) {
    if (c.count > 0) {
      EXPECT_FALSE(nameOf(c.type << 24 | (c.count - 1)).empty()) << c.type;
    }
    const SDSIZEDNAME *name = nullptr;
    EXPECT_EQ(rec_.GetNameFromId(c.type << 24 | c.count, &name), 25u) << c.type;
  }
  EXPECT_EQ(nameOf(0x3200000C), u"xml:lang");  // strings sort by the local part
  EXPECT_EQ(nameOf(0x4B00006A), u"style");
  EXPECT_EQ(nameOf(0x4D000001), u"alpha");
  EXPECT_EQ(nameOf(0x4D00009E), u"z_margin");
  EXPECT_EQ(nameOf(0x4E000000), u"anchor");
}

TEST_F(VocabularyModule, AttributeNames) {
  struct Case {
    uint32_t element;
    std::u16string name;
    uint32_t rc;
    uint32_t id;
  } cases[] = {
      {0x01000098, u"style", 0, 0x4B01006A},
      {0x00000098, u"xml:lang", 0, 0x3201000D},  // only the index counts
      {0x01000098, u"id", 0, 0x4A010000},  // mixed content: same id as the engine writes
      {0x01000098, u"text_offset", 0, 0x3E010000},
      {0x0100003A, u"id", 0, 0x4A010000},
      {0x010000BE, u"vertical_advance", 0, 0x4D01008C},
      {0x01000098, u"Style", 25, 0},
      {0x01000098, u"", 25, 0},
      {0x01000098, u"name", 25, 0},
      {0x010000BF, u"id", 25, 0},  // beyond the table
      {0x0100FFFF, u"id", 25, 0},
  };
  for (const Case &c : cases) {
    uint32_t id = 0xEEEEEEEE;
    EXPECT_EQ(rec_.GetAttributeIdFromName(c.element, w(c.name), &id), c.rc)
        << std::hex << c.element << " " << narrow(w(c.name), c.name.size());
    if (c.rc == 0) {
      EXPECT_EQ(id, c.id) << narrow(w(c.name), c.name.size());
    }
  }
}

// Asks every element for every attribute name: the answers must name the
// definition they point to and make 1003 pairs.  They reach every definition
// but the second "id", which the mixed-content elements answer with the first.
TEST_F(VocabularyModule, ElementAttributeListsAgreeWithTheNameTables) {
  const uint32_t types[] = {42, 45, 46, 50, 62, 64, 67, 74, 75, 77, 78};
  std::set<std::u16string> names;
  for (uint32_t t : types) {
    for (uint32_t i = 0;; ++i) {
      std::u16string n = nameOf(t << 24 | i);
      if (n.empty()) break;
      names.insert(n);
    }
  }
  std::set<uint32_t> reached;
  uint32_t pairs = 0;
  for (uint32_t e = 0; e < 191; ++e) {
    for (const std::u16string &n : names) {
      uint32_t id = 0;
      if (rec_.GetAttributeIdFromName(0x01000000u | e, w(n), &id) != 0) continue;
      ++pairs;
      EXPECT_EQ(SDIdNamespace(id), 1u);
      EXPECT_EQ(nameOf(id & 0xFF00FFFFu), n) << e << " " << std::hex << id;
      reached.insert(id);
    }
  }
  EXPECT_EQ(pairs, 1003u);
  EXPECT_EQ(reached.size(), 647u);
  EXPECT_EQ(reached.count(0x4A010001u), 0u);
  EXPECT_EQ(nameOf(0x4A000001u), u"id");
}

TEST_F(VocabularyModule, ConversionRowsOutsideTheTablesAnswerNotFound) {
  uint32_t word = 0xEEEE;
  XOSIZEDSTRINGtag out = {16, nullptr};
  for (uint32_t id : {0x4D000001u /* alpha */, 0x4D00009Fu, 0x4D00FFFFu}) {
    EXPECT_EQ(rec_.StructAttributeFromString(id, w(u"1"), &word), 25u) << std::hex << id;
    EXPECT_EQ(rec_.StructAttributeToString(id, &word, &out), 25u) << std::hex << id;
  }
  for (uint32_t id : {0x4E000066u, 0x4E00FFFFu}) {
    EXPECT_EQ(rec_.EnumAttributeFromString(id, w(u"left"), &word), 25u) << std::hex << id;
    EXPECT_EQ(rec_.EnumAttributeToString(id, nullptr, &out), 25u) << std::hex << id;
  }
  EXPECT_EQ(word, 0xEEEEu);
  EXPECT_EQ(out.length, 16u);
}

}  // namespace
