#include <gtest/gtest.h>

#include <functional>

#include "tests/types/value_test_support.h"
#include "types/CellValues.h"
#include "util/Date.h"
#include "util/Exception.h"

namespace {

// A packed reference with an optional sheet name, as the reader lays it out.
std::vector<unsigned char> packedReference(int32_t row, int32_t column, uint16_t rowAbs, uint16_t colAbs,
                                     const char *sheet = "") {
  PackedCellReference h{row, column, rowAbs, colAbs, static_cast<uint32_t>(std::strlen(sheet))};
  std::vector<unsigned char> bytes(sizeof h);
  std::memcpy(bytes.data(), &h, sizeof h);
  if (h.sheetNameLength > 0) {
    W name(sheet);
    const uint8_t *p = reinterpret_cast<const uint8_t *>(static_cast<const wchar16 *>(name));
    bytes.insert(bytes.end(), p, p + 2 * (h.sheetNameLength + 1));
  }
  return bytes;
}

std::string sheetName(const ReadResult &r) {
  uint32_t n = fieldAt<uint32_t>(r.bytes, 12);
  return narrow(reinterpret_cast<const wchar16 *>(r.bytes.data() + 16), n);
}

}  // namespace

TEST(CellReferenceTest, ColumnLettersAreInverse) {
  struct Case {
    int32_t column;
    const char *letters;
  } cases[] = {{0, "A"},     {1, "B"},     {25, "Z"},        {26, "AA"},         {27, "AB"},
               {51, "AZ"},   {52, "BA"},   {701, "ZZ"},      {702, "AAA"},       {16383, "XFD"},
               {INT32_MAX, "FXSHRXX"}};
  for (const Case &c : cases) {
    WString letters;
    SpreadsheetCellReference::columnIndexToLetter(c.column, letters);
    EXPECT_EQ(c.letters, text(letters)) << c.column;
    EXPECT_EQ(c.column, SpreadsheetCellReference::columnLetterToIndex(WString(c.letters))) << c.letters;
  }
  EXPECT_EQ(27, SpreadsheetCellReference::columnLetterToIndex(WString("ab")));
  WString none;
  SpreadsheetCellReference::columnIndexToLetter(-1, none);
  EXPECT_EQ(0, none.length());
}

TEST(CellReferenceTest, ColumnLettersRefuseWhatIsNoColumn) {
  struct Case {
    const char *letters;
    const char *message;
  } cases[] = {
      {"", "string length is zero"},
      {"A1", "Invalid character in column specifier"},
      {"A B", "Invalid character in column specifier"},
      {"[", "Invalid character in column specifier"},
      {"FXSHRXY", "column specifier is out of range"},
      {"ZZZZZZZZZZZZZZZZZZZZ", "column specifier is out of range"},
  };
  for (const Case &c : cases) {
    try {
      SpreadsheetCellReference::columnLetterToIndex(WString(c.letters));
      ADD_FAILURE() << c.letters;
    } catch (const QelErrException &e) {
      EXPECT_EQ(15u, e.getCode() & 0xFFFF) << c.letters;
      EXPECT_NE(nullptr, std::strstr(e.getMessageText(), c.message)) << c.letters << ": " << e.getMessageText();
    }
  }
}

TEST(CellReferenceTest, ObjectTextHashAndEquality) {
  EXPECT_EQ("$D$7", textOf(SpreadsheetCellReference(7, true, 3, true)));
  EXPECT_EQ("A0", textOf(SpreadsheetCellReference()));
  EXPECT_EQ("Z3", textOf(SpreadsheetCellReference(3, 25)));
  EXPECT_EQ("$AB12", textOf(SpreadsheetCellReference(12, false, 27, true)));
  EXPECT_EQ("C$70000", textOf(SpreadsheetCellReference(70000, true, 2, false)));

  EXPECT_EQ(0xA0000000u, SpreadsheetCellReference().hashCode());
  EXPECT_EQ(0x50000000u ^ 7u ^ 3u, SpreadsheetCellReference(7, true, 3, true).hashCode());

  SpreadsheetCellReference a(7, true, 3, false);
  EXPECT_TRUE(a.equals(SpreadsheetCellReference(a)));
  EXPECT_FALSE(a.equals(SpreadsheetCellReference(7, true, 3, true)));
  EXPECT_FALSE(a.equals(SpreadsheetCellReference(7, false, 3, false)));
  EXPECT_FALSE(a.equals(SpreadsheetCellReference(8, true, 3, false)));
}

TEST(CellReferenceTest, ReaderTable) {
  struct Case {
    const char *text;
    int32_t row, column;
    uint16_t rowAbs, colAbs;
    const char *sheet;
  } cases[] = {
      {"A1", 1, 0, 0, 0, ""},
      {"$D$7", 7, 3, 1, 1, ""},
      {"b12", 12, 1, 0, 0, ""},
      {"A", 0, 0, 0, 0, ""},
      {"AA1", 1, 26, 0, 0, ""},
      {"$XFD$1048576", 1048576, 16383, 1, 1, ""},
      {"A70000", 70000, 0, 0, 0, ""},
      {"B2xyz", 2, 1, 0, 0, ""},
      {"'Sheet 1'!B2", 2, 1, 0, 0, "Sheet 1"},
      {"'Sheet 1'B2", 2, 1, 0, 0, "Sheet 1"},
      {"\"Q\"!$C3", 3, 2, 0, 1, "Q"},
      {"''!A1", 1, 0, 0, 0, ""},
  };
  for (const Case &c : cases) {
    ReadResult r = readValue(SDquorlandoc_SpreadsheetCellReferenceFromString, c.text);
    ASSERT_EQ(0u, r.status) << c.text;
    size_t n = std::strlen(c.sheet);
    EXPECT_EQ(n ? 16 + 2 * (n + 1) : 16, r.size) << c.text;
    EXPECT_EQ(c.row, fieldAt<int32_t>(r.bytes, 0)) << c.text;
    EXPECT_EQ(c.column, fieldAt<int32_t>(r.bytes, 4)) << c.text;
    EXPECT_EQ(c.rowAbs, fieldAt<uint16_t>(r.bytes, 8)) << c.text;
    EXPECT_EQ(c.colAbs, fieldAt<uint16_t>(r.bytes, 10)) << c.text;
    EXPECT_EQ(c.sheet, sheetName(r)) << c.text;
    if (n) {
      EXPECT_EQ(0, fieldAt<uint16_t>(r.bytes, 16 + 2 * n)) << c.text;
    }
  }
}

TEST(CellReferenceTest, ReaderFailures) {
  struct Case {
    const char *text;
    uint32_t capacity;
    uint32_t status;
  } cases[] = {
      {"'Sheet 1", 256, 18},  // no closing quote
      {"A1", 15, 46},
      {"'Sheet 1'!B2", 16, 46},  // the name does not fit
      {"'Sheet 1'!B2", 31, 46},
      {"1", 256, 15},            // no column letters
      {"'S'!7", 256, 15},
      {"A-1", 256, 15},
      {"A4294967296", 256, 15},  // a row beyond 32 bits
      {"", 256, 15},
  };
  for (const Case &c : cases) {
    ReadResult r = readValue(SDquorlandoc_SpreadsheetCellReferenceFromString, c.text, c.capacity);
    EXPECT_EQ(c.status, r.status) << c.text << " capacity " << c.capacity;
    EXPECT_TRUE(untouchedPast(r, c.capacity)) << c.text;
    if (c.status == 46) {
      EXPECT_EQ(16u, r.size) << c.text;
    }
  }
  EXPECT_EQ(0u, readValue(SDquorlandoc_SpreadsheetCellReferenceFromString, "'Sheet 1'!B2", 32).status);
}

TEST(CellReferenceTest, WriterKeepsTheSheetName) {
  struct Case {
    const char *text;
    const char *written;
  } cases[] = {
      {"A1", "A1"},         {"$D$7", "$D$7"},      {"b12", "B12"},           {"'Sheet 1'!B2", "'Sheet 1'!B2"},
      {"'Sheet 1'B2", "'Sheet 1'!B2"}, {"AAA$65536", "AAA$65536"}, {"\"x\"!ZZ9", "'x'!ZZ9"},
  };
  for (const Case &c : cases) {
    ReadResult r = readValue(SDquorlandoc_SpreadsheetCellReferenceFromString, c.text);
    ASSERT_EQ(0u, r.status) << c.text;
    WriteResult w = writeBytes(SDquorlandoc_SpreadsheetCellReferenceToString, filled(r));
    EXPECT_EQ(0u, w.status) << c.text;
    EXPECT_EQ(c.written, w.text) << c.text;
  }
}

TEST(CellReferenceTest, WriterRefusesWhatTheReaderCouldNotTakeBack) {
  struct Case {
    std::vector<unsigned char> packed;
    uint32_t status;
  } cases[] = {
      {packedReference(-1, 0, 0, 0), 15},
      {packedReference(1, -1, 0, 0), 15},
  };
  for (const Case &c : cases) EXPECT_EQ(c.status, writeBytes(SDquorlandoc_SpreadsheetCellReferenceToString, c.packed).status);
  // A name length that reaches past the bytes held.
  std::vector<unsigned char> cut = packedReference(1, 1, 0, 0, "Sheet");
  cut.resize(cut.size() - 2);
  EXPECT_EQ(15u, writeBytes(SDquorlandoc_SpreadsheetCellReferenceToString, cut).status);

  std::vector<unsigned char> d7 = packedReference(7, 3, 1, 1);
  EXPECT_EQ(46u, writeBytes(SDquorlandoc_SpreadsheetCellReferenceToString, d7, 4).status);
  WriteResult fits = writeBytes(SDquorlandoc_SpreadsheetCellReferenceToString, d7, 5);
  EXPECT_EQ(0u, fits.status);
  EXPECT_EQ(4u, fits.length);
}

TEST(CellReferenceTest, WriteAttributePacksFullRowsAndColumns) {
  SpreadsheetCellReference big(70000, true, 100000, false);
  std::vector<unsigned char> b = packedBytes(big);
  ASSERT_EQ(16u, b.size());
  EXPECT_EQ(70000, fieldAt<int32_t>(b, 0));
  EXPECT_EQ(100000, fieldAt<int32_t>(b, 4));
  EXPECT_EQ(1, fieldAt<uint16_t>(b, 8));
  EXPECT_EQ(0, fieldAt<uint16_t>(b, 10));
  EXPECT_EQ(0u, fieldAt<uint32_t>(b, 12));
  EXPECT_EQ(textOf(big), writeBytes(SDquorlandoc_SpreadsheetCellReferenceToString, b).text);
}

TEST(CellOrValueTest, PackedFormsAndTheirText) {
  pinZone("UTC0");
  struct Case {
    SpreadsheetCellOrValue value;
    uint32_t kind, valueType;
    const char *text;
  } cases[] = {
      {SpreadsheetCellOrValue(), 0, 0, "A0"},
      {SpreadsheetCellOrValue(SpreadsheetCellReference(7, true, 30, false)), 0, 7, "AE$7"},
      {SpreadsheetCellOrValue(VariantValue(int32_t(5))), 1, 0, "%5"},
      {SpreadsheetCellOrValue(VariantValue(0.25f)), 1, 1, "#0.250000"},
      {SpreadsheetCellOrValue(VariantValue(true)), 1, 3, "!true"},
      {SpreadsheetCellOrValue(VariantValue(SimpleDate(Date(1073012645000LL)))), 1, 4, "&2004.01.02 03:04:05"},
  };
  for (Case &c : cases) {
    std::vector<unsigned char> b = packedBytes(c.value);
    ASSERT_EQ(24u, b.size()) << c.text;
    EXPECT_EQ(c.kind, fieldAt<uint32_t>(b, 0)) << c.text;
    EXPECT_EQ(c.valueType, fieldAt<uint32_t>(b, 8)) << c.text;  // the row for a reference
    WriteResult w = writeBytes(SDquorlandoc_SpreadsheetCellOrValueToString, b);
    EXPECT_EQ(0u, w.status) << c.text;
    EXPECT_EQ(c.text, w.text);
    // An empty operand has no text of its own; its zero bytes read as A0.
    EXPECT_EQ(c.kind == 0 && c.valueType == 0 ? "" : c.text, textOf(c.value));
  }
  EXPECT_EQ(5, fieldAt<int32_t>(packedBytes(cases[2].value), 16));
  EXPECT_EQ(std::vector<unsigned char>(24, 0), packedBytes(cases[0].value));
}

TEST(CellOrValueTest, WriterRefusesUnknownKinds) {
  for (auto kinds : {std::pair<uint32_t, uint32_t>{2, 0}, {1, 2}, {1, 5}}) {
    PackedCellOrValue p;
    std::memset(&p, 0, sizeof p);
    p.kind = kinds.first;
    p.literal.kind = kinds.second;
    EXPECT_EQ(15u, writeValue(SDquorlandoc_SpreadsheetCellOrValueToString, p).status);
  }
  EXPECT_EQ(18u, readValue(SDquorlandoc_SpreadsheetCellOrValueFromString, "A1").status);
}

TEST(CellOrValueTest, EqualityHashAndOwnership) {
  pinZone("UTC0");
  SpreadsheetCellOrValue empty, empty2, ref(SpreadsheetCellReference(1, 1)), val(VariantValue(int32_t(1)));
  EXPECT_TRUE(empty.equals(empty2));
  for (SpreadsheetCellOrValue *other : {&ref, &val}) {
    EXPECT_FALSE(empty.equals(*other));
    EXPECT_FALSE(other->equals(empty));
  }
  EXPECT_FALSE(ref.equals(val));
  EXPECT_FALSE(val.equals(ref));
  EXPECT_EQ(0u, empty.hashCode());
  EXPECT_EQ(SpreadsheetCellReference(1, 1).hashCode(), ref.hashCode());
  EXPECT_EQ(VariantValue(int32_t(1)).hashCode(), val.hashCode());

  SpreadsheetCellOrValue target(ref);
  {
    SpreadsheetCellOrValue dated(VariantValue(SimpleDate(Date(0))));
    target = dated;
    EXPECT_TRUE(target.equals(dated));
    EXPECT_EQ(nullptr, target.getCellRef());
    EXPECT_NE(dated.getVariantValue(), target.getVariantValue());
  }
  EXPECT_EQ("&1970.01.01 00:00:00", textOf(target));
  target = target;
  EXPECT_EQ("&1970.01.01 00:00:00", textOf(target));
  target = empty;
  EXPECT_EQ(nullptr, target.getVariantValue());
  EXPECT_TRUE(target.equals(empty));
}
