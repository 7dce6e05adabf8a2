#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/intake/PatchedChunker.h"

using intake_test::log;

namespace {

std::string n(uint64_t v) { return std::to_string(v); }

void recField(VChunker &) { log().push_back("Field"); }
void recNumber(VChunker &, const uint8_t *value, uint16_t type, uint16_t) {
  std::string line = "Number " + n(type);
  for (int i = 0; i < 16; ++i) line += " " + n(value[i]);
  log().push_back(line);
}
void recAttr(VChunker &, uint32_t a, uint32_t b, uint32_t c) {
  log().push_back("Attr " + n(a) + " " + n(b) + " " + n(c));
}
void recColumn(VChunker &, uint32_t a, uint32_t b, uint32_t c) {
  log().push_back("Column " + n(a) + " " + n(b) + " " + n(c));
}

struct Patch {
  void operator()(CHANGEITEMMAPtag &m) const {
    m.XlField = &recField;
    m.XlNumber = &recNumber;
    m.XlFieldAttr35 = &recAttr;
    m.XlColumnInfo = &recColumn;
  }
};
using Chunker = intake_test::PatchedChunker<Patch>;

std::string number(uint16_t type, std::vector<int> bytes) {
  std::string line = "Number " + n(type);
  bytes.resize(16, 0);
  for (int b : bytes) line += " " + n(b);
  return line;
}

}  // namespace

TEST(DatabaseFields, EachValueIsReadByTheTypeOfItsField) {
  struct Case {
    uint16_t type;
    std::vector<int> expected;  // the bytes reaching the number routine
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4}},
      {14, {1, 2, 3, 4}},
      {5, {1, 2, 3, 4, 5, 6, 7, 8}},
      {7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {9, {}},
      {20, {}},
  };
  const uint8_t value[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (const Case &c : cases) {
    Chunker k;
    k.SOStartFieldInfo(nullptr);
    k.SOPutFieldAttr35(0, 0, 0xABCD0000u | c.type, nullptr);
    ASSERT_EQ(1, k.getFieldTypes().getLength());
    EXPECT_EQ(c.type, k.getFieldTypes().getData()[0]);
    log().clear();
    k.SOPutField(const_cast<uint8_t *>(value), nullptr);
    EXPECT_EQ((std::vector<std::string>{"Field", number(c.type, c.expected)}), log()) << "type " << c.type;
    EXPECT_EQ(1u, k.getFieldIndex());
    EXPECT_EQ(1u, k.getCellCount());
    EXPECT_EQ(4u, k.changes());
  }
}

TEST(DatabaseFields, TextFieldsGoToTheTextAndEndTheirLine) {
  Chunker k;
  k.SOStartFieldInfo(nullptr);
  k.SOPutFieldAttr35(0, 0, 11, nullptr);
  k.SOPutFieldAttr35(0, 0, 11, nullptr);
  log().clear();
  k.SOPutField(const_cast<char *>("ab"), nullptr);
  // the line end delivers the text ahead of itself
  EXPECT_EQ((std::vector<std::string>{"Field", "Text 2 ab"}), log());
  k.SOPutField(nullptr, nullptr);  // no data: only the field change
  EXPECT_EQ(2u, k.getFieldIndex());
  // A value past the announced fields is not read.
  uint32_t word = 5;
  log().clear();
  k.SOPutField(&word, nullptr);
  EXPECT_EQ(std::vector<std::string>{"Field"}, log());
  // A new field information forgets the old types.
  k.SOStartFieldInfo(nullptr);
  EXPECT_EQ(0, k.getFieldTypes().getLength());
  EXPECT_EQ(0u, k.getFieldIndex());
}

TEST(DatabaseFields, AVariableFieldEndsOnlyWithItsLastPart) {
  Chunker k;
  k.SOPutVarField("he", 2, 1, nullptr);
  k.SOPutMoreVarField("llo", 3, 1, nullptr);
  EXPECT_EQ(0u, k.getFieldIndex());
  // each part delivers the one before it
  EXPECT_EQ((std::vector<std::string>{"Field", "Text 2 he"}), log());
  EXPECT_EQ(3u, k.getBufferedTextLength());
  k.SOPutMoreVarField("!", 1, 0, nullptr);
  EXPECT_EQ(1u, k.getFieldIndex());
  EXPECT_EQ(1u, k.getCellCount());
  k.SOPutVarField(nullptr, 0, 0, nullptr);
  EXPECT_EQ(2u, k.getFieldIndex());
  EXPECT_EQ(2u, k.getCellCount());
}

TEST(ColumnSets, ColumnsAreCountedFromTheStart) {
  Chunker k;
  k.SOPutColumnInfoEx(1, 2, 3, nullptr);
  k.SOStartColumnInfo(nullptr);
  EXPECT_EQ(0u, k.getColumnCount());
  k.SOPutColumnInfoEx(100, 7, 1, nullptr);
  k.SOPutColumnInfoEx(200, 8, 1, nullptr);
  EXPECT_EQ(2u, k.getColumnCount());
  uint32_t before = k.changes();
  k.SOEndColumnInfo(nullptr);
  EXPECT_EQ(before + 2, k.changes());
  EXPECT_EQ((std::vector<std::string>{"Column 1 2 3", "Column 100 7 1", "Column 200 8 1"}), log());
}
