#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/types/value_test_support.h"
#include "types/DateValues.h"
#include "util/Date.h"
#include "util/Exception.h"

namespace {

const int64_t kJan2 = 1073012645000LL;  // 2004-01-02T03:04:05 UTC

PackedDateTime packedAt(int64_t value) { return PackedDateTime{value}; }

}  // namespace

TEST(DateTimeTest, ReaderTakesUtcAndChecksEveryField) {
  // Any zone: the text is UTC.
  pinZone("EST5EDT,M3.2.0,M11.1.0");
  struct Case {
    const char *text;
    uint32_t status;
  } cases[] = {
      {"2004-01-02T03:04:05", 0},    {"2004-1-2T3:4:5", 0},        {"2004-01-02T03:04:05:99", 0},
      {"2004-13-02T03:04:05", 18},   {"2004-00-02T03:04:05", 18},  {"2004-01-32T03:04:05", 18},
      {"2004-01-00T03:04:05", 18},   {"2004-01-02T24:00:00", 18},  {"2004-01-02T03:60:05", 18},
      {"2004-01-02T03:04:60", 18},   {"2004-01-02", 18},           {"2004/01/02T03:04:05", 18},
      {"2004-01-02 03:04:05", 18},   {"", 18},                     {"2004-01-02T03-04:05", 18},
      // Fields beyond 16 bits are refused, not wrapped: 65537 is no January.
      {"2004-65537-02T03:04:05", 18}, {"2004-01-65538T03:04:05", 18}, {"2004-01-02T03:04:4294967301", 18},
  };
  for (const Case &c : cases) {
    ReadResult r = readValue(SDquorlandoc_DateTimeFromString, c.text);
    EXPECT_EQ(c.status, r.status) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(8u, r.size) << c.text;
      EXPECT_EQ(kJan2, r.as<int64_t>()) << c.text;
    }
  }
  ReadResult small = readValue(SDquorlandoc_DateTimeFromString, "2004-01-02T03:04:05", 7);
  EXPECT_EQ(46u, small.status);
  EXPECT_TRUE(untouchedPast(small, 7));
}

TEST(DateTimeTest, TextRoundTripsInAnyZone) {
  for (const char *tz : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "<+1345>-13:45"}) {
    pinZone(tz);
    for (const char *t : {"2004-01-02T03:04:05", "2004-07-02T23:59:59", "1970-01-01T00:00:00", "1900-03-01T12:00:00"}) {
      ReadResult r = readValue(SDquorlandoc_DateTimeFromString, t);
      ASSERT_EQ(0u, r.status) << t;
      EXPECT_EQ(t, writeBytes(SDquorlandoc_DateTimeToString, filled(r)).text) << t << " in " << tz;
    }
  }
}

TEST(DateTimeTest, WriterNeedsRoomForTheLongestText) {
  PackedDateTime p = packedAt(kJan2);
  WriteResult small = writeValue(SDquorlandoc_DateTimeToString, p, 22);
  EXPECT_EQ(46u, small.status);
  EXPECT_EQ(19u, small.length);
  WriteResult fits = writeValue(SDquorlandoc_DateTimeToString, p, 23);
  EXPECT_EQ(0u, fits.status);
  EXPECT_EQ(19u, fits.length);
  EXPECT_EQ("2004-01-02T03:04:05", fits.text);

  PackedDateTime epoch = packedAt(0);
  EXPECT_EQ("1970-01-01T00:00:00", writeValue(SDquorlandoc_DateTimeToString, epoch).text);
  PackedDateTime fiveDigits = packedAt(253402300800000LL);  // 10000-01-01T00:00:00
  EXPECT_EQ("10000-01-01T00:00:00", writeValue(SDquorlandoc_DateTimeToString, fiveDigits).text);
}

TEST(DateTimeTest, WriterRefusesYearsTheReaderCannotTakeBack) {
  // Years beyond 65535, before year 0, and beyond the C library's calendar.
  for (int64_t value : std::initializer_list<int64_t>{2147483647000000LL, -62198755200000LL, INT64_MAX, INT64_MIN}) {
    PackedDateTime p = packedAt(value);
    EXPECT_EQ(15u, writeValue(SDquorlandoc_DateTimeToString, p).status) << value;
  }
}

TEST(DateTimeTest, ObjectTextEqualityHashAndPackedForm) {
  pinZone("CET-1CEST,M3.5.0,M10.5.0/3");
  DateTime value{Date(kJan2)};
  EXPECT_EQ("2004-01-02T03:04:05", textOf(value));
  EXPECT_EQ("1970-01-01T00:00:00", textOf(DateTime()));
  EXPECT_TRUE(value.equals(DateTime(value)));
  EXPECT_FALSE(value.equals(DateTime(Date(kJan2 + 1))));
  EXPECT_EQ(3u, DateTime(Date(0x100000002LL)).hashCode());
  EXPECT_EQ(0xFFFFFFFEu ^ 0xFFFFFFFFu, DateTime(Date(-2)).hashCode());

  std::vector<unsigned char> bytes = packedBytes(value);
  ASSERT_EQ(8u, bytes.size());
  EXPECT_EQ(kJan2, fieldAt<int64_t>(bytes, 0));
}

TEST(SimpleDateTest, TextIsLocalTime) {
  pinZone("CET-1CEST,M3.5.0,M10.5.0/3");
  SimpleDate d{Date(kJan2)};
  EXPECT_EQ("2004.01.02 04:04:05", textOf(d));
  EXPECT_TRUE(d.equals(SimpleDate(d)));
  EXPECT_EQ(d.hashCode(), DateTime(Date(kJan2)).hashCode());
}

class VariantValueTest : public ::testing::Test {
 protected:
  void SetUp() override { pinZone("UTC0"); }
  SimpleDate jan2{Date(kJan2)};
};

TEST_F(VariantValueTest, EachKindKeepsItsFieldsAndText) {
  struct Case {
    VariantValue value;
    char type;
    int32_t integer;
    const char *text;
  } cases[] = {
      {VariantValue(int32_t(42)), '%', 42, "%42"},
      {VariantValue(int32_t(-7)), '%', -7, "%-7"},
      {VariantValue(1.5f), '#', 1, "#1.500000"},
      {VariantValue(-2.7f), '#', -2, "#-2.700000"},
      {VariantValue(3e9f), '#', INT32_MAX, "#3000000000.000000"},
      {VariantValue(std::nanf("")), '#', 0, "#nan"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.type, c.value.getType()) << c.text;
    EXPECT_EQ(c.integer, c.value.getIntegerValue()) << c.text;
    EXPECT_EQ(c.text, textOf(c.value));
  }
  EXPECT_EQ(42.0f, VariantValue(int32_t(42)).getFloatValue());
  EXPECT_EQ("!true", textOf(VariantValue(true)));
  EXPECT_EQ("!false", textOf(VariantValue(false)));
  EXPECT_TRUE(VariantValue(true).getBooleanValue());
  VariantValue date(jan2);
  EXPECT_EQ("&2004.01.02 03:04:05", textOf(date));
  EXPECT_EQ(kJan2, date.getDateValue().getValue());
  EXPECT_EQ("2004.01.02 03:04:05", text(date.getText()));
}

TEST_F(VariantValueTest, GettersRefuseOtherKinds) {
  VariantValue integer(int32_t(5)), flag(true), date(jan2);
  struct Case {
    const char *what;
    std::function<void()> call;
    const char *message;
  } cases[] = {
      {"boolean of integer", [&] { integer.getBooleanValue(); }, "can't convert value to boolean"},
      {"date of integer", [&] { integer.getDateValue(); }, "can't convert value to date"},
      {"integer of boolean", [&] { flag.getIntegerValue(); }, "can't convert value to long"},
      {"float of date", [&] { date.getFloatValue(); }, "can't convert value to float"},
      {"boolean of date", [&] { date.getBooleanValue(); }, "can't convert value to boolean"},
  };
  for (const Case &c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << " did not throw";
    } catch (const QelErrException &e) {
      EXPECT_EQ(15u, e.getCode() & 0xFFFF) << c.what;
      EXPECT_NE(nullptr, std::strstr(e.getMessageText(), c.message)) << c.what;
    }
  }
  EXPECT_EQ(5, integer.getIntegerValue());
}

TEST_F(VariantValueTest, EqualityNeedsTheSameKind) {
  EXPECT_FALSE(VariantValue(int32_t(5)).equals(VariantValue(5.0f)));
  EXPECT_TRUE(VariantValue(int32_t(5)).equals(VariantValue(int32_t(5))));
  EXPECT_TRUE(VariantValue(2.5f).equals(VariantValue(2.5f)));
  EXPECT_FALSE(VariantValue(2.5f).equals(VariantValue(2.75f)));  // same truncated integer
  EXPECT_TRUE(VariantValue(jan2).equals(VariantValue(SimpleDate(Date(kJan2)))));
  EXPECT_FALSE(VariantValue(jan2).equals(VariantValue(SimpleDate(Date(0)))));
  EXPECT_FALSE(VariantValue(true).equals(VariantValue(int32_t(1))));
}

TEST_F(VariantValueTest, HashIsTheTypeCharacterAndTheValue) {
  EXPECT_EQ(uint32_t('%') ^ 42u, VariantValue(int32_t(42)).hashCode());
  EXPECT_EQ(uint32_t('#') ^ 15000u, VariantValue(1.5f).hashCode());
  EXPECT_EQ(uint32_t('!') ^ 1u, VariantValue(true).hashCode());
  EXPECT_EQ(uint32_t('&') ^ jan2.hashCode(), VariantValue(jan2).hashCode());
}

TEST_F(VariantValueTest, AssignmentCopiesTheDate) {
  VariantValue a(jan2);
  {
    VariantValue b(SimpleDate(Date(0)));
    b = a;
    EXPECT_TRUE(b.equals(a));
    EXPECT_NE(&a.getDateValue(), &b.getDateValue());
  }
  EXPECT_EQ(kJan2, a.getDateValue().getValue());  // b's destruction left a's date alone

  a = VariantValue(int32_t(3));
  EXPECT_EQ('%', a.getType());
  EXPECT_THROW(a.getDateValue(), QelErrException);
  EXPECT_EQ("%3", textOf(a));
  a = a;
  EXPECT_EQ("%3", textOf(a));
}

TEST_F(VariantValueTest, PackedForms) {
  std::vector<unsigned char> b = packedBytes(VariantValue(int32_t(-5)));
  ASSERT_EQ(16u, b.size());
  EXPECT_EQ(0u, fieldAt<uint32_t>(b, 0));
  EXPECT_EQ(-5, fieldAt<int32_t>(b, 8));
  b = packedBytes(VariantValue(1.5f));
  EXPECT_EQ(1u, fieldAt<uint32_t>(b, 0));
  EXPECT_EQ(1.5f, fieldAt<float>(b, 8));
  b = packedBytes(VariantValue(true));
  EXPECT_EQ(3u, fieldAt<uint32_t>(b, 0));
  EXPECT_EQ(1u, fieldAt<uint16_t>(b, 8));
  b = packedBytes(VariantValue(jan2));
  EXPECT_EQ(4u, fieldAt<uint32_t>(b, 0));
  EXPECT_EQ(kJan2, fieldAt<int64_t>(b, 8));
}
