#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "util/Date.h"
#include "util/DateFactory.h"
#include "util/Exception.h"
#include "util/String.h"

namespace {

void pinZone(const char *tz) {
  setenv("TZ", tz, 1);
  tzset();
}

struct Fields {
  int year, month, day, hour, minute, second;
};

Fields localFields(const Date &d) {
  _SYSTEMTIME st;
  d.getLocalTime(st);
  return {st.year, st.month, st.day, st.hour, st.minute, st.second};
}

::testing::AssertionResult sameFields(const Fields &want, const Fields &got) {
  if (want.year == got.year && want.month == got.month && want.day == got.day && want.hour == got.hour &&
      want.minute == got.minute && want.second == got.second)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << got.year << "-" << got.month << "-" << got.day << " "
                                       << got.hour << ":" << got.minute << ":" << got.second;
}

std::string text(const String &s) { return std::string(s.value(), s.length()); }

}  // namespace

TEST(DateTest, ClockDateHasWholeSeconds) {
  Date now;
  EXPECT_EQ(0, now.getTime() % 1000);
  EXPECT_GT(now.getTime(), 0);
}

TEST(DateTest, GmtFieldsDropMillisecondsTowardZero) {
  _SYSTEMTIME a, b, c;
  Date(1500).getGMTTime(a);
  Date(1999).getGMTTime(b);
  EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
  EXPECT_EQ(1970, a.year);
  EXPECT_EQ(1, a.second);
  EXPECT_EQ(4, a.dayOfWeek);  // a Thursday
  EXPECT_EQ(0, a.milliseconds);

  Date(-1500).getGMTTime(c);
  EXPECT_EQ(1969, c.year);
  EXPECT_EQ(12, c.month);
  EXPECT_EQ(31, c.day);
  EXPECT_EQ(23, c.hour);
  EXPECT_EQ(59, c.minute);
  EXPECT_EQ(59, c.second);
}

TEST(DateTest, ComparisonsAreSigned) {
  Date early(-5), late(5), same(5);
  EXPECT_TRUE(late.after(early));
  EXPECT_TRUE(early.before(late));
  EXPECT_TRUE(late.equals(same));
  EXPECT_FALSE(late.after(same));
}

TEST(DateTest, LocalConstructorNormalisesAndHonoursZone) {
  pinZone("EST5EDT,M3.2.0,M11.1.0");
  // Winter and summer noon differ from UTC by the zone's offset that day.
  EXPECT_EQ(1073062800000LL, Date(2004, 1, 2, 12, 0, 0, 0).getTime());  // 17:00 UTC
  EXPECT_EQ(1088784000000LL, Date(2004, 7, 2, 12, 0, 0, 0).getTime());  // 16:00 UTC
  EXPECT_TRUE(sameFields({2005, 1, 2, 3, 4, 5}, localFields(Date(2004, 13, 2, 3, 4, 5, 0))));
  EXPECT_TRUE(sameFields({2004, 2, 29, 0, 0, 0}, localFields(Date(2004, 3, 0, 0, 0, 0, 0))));
  // The milliseconds argument is ignored.
  EXPECT_EQ(Date(2004, 1, 2, 3, 4, 5, 0).getTime(), Date(2004, 1, 2, 3, 4, 5, 999).getTime());
}

TEST(DateTest, LocalConstructorReportsUnrepresentableFields) {
  pinZone("UTC0");
  // One second before the epoch is a real time, not a failure.
  EXPECT_EQ(-1000, Date(1969, 12, 31, 23, 59, 59, 0).getTime());
  for (int year : {INT_MAX, INT_MIN}) {
    try {
      Date d(year, 12, 31, 23, 59, 59, 0);
      FAIL() << "year " << year << " gave " << d.getTime();
    } catch (const UnixSystemException &e) {
      EXPECT_NE(nullptr, std::strstr(e.getMessageText(), "mktime failed"));
    }
  }
}

TEST(DateTest, DateStrings) {
  pinZone("UTC0");
  Date sunday(2003, 1, 5, 0, 5, 9, 0);
  String out;
  sunday.toDateString(out, 0);
  EXPECT_EQ("Sun, Jan 5, 2003", text(out));
  sunday.toDateString(out, 1);
  EXPECT_EQ("1/5/2003", text(out));
}

TEST(DateTest, TimeStrings) {
  pinZone("UTC0");
  struct Case {
    int hour, minute, second;
    uint32_t flags;
    const char *want;
  } cases[] = {
      {0, 5, 9, 0, "12:05:09 AM"}, {0, 5, 9, 8, "0:05:09 AM"},    {0, 5, 9, 12, "0:05:09"},
      {0, 5, 9, 2, "12:05 AM"},    {0, 5, 9, 1, "12 AM"},         {12, 0, 0, 0, "12:00:00 PM"},
      {23, 59, 59, 0, "11:59:59 PM"}, {13, 7, 0, 6, "1:07"},      {23, 59, 59, 8, "23:59:59 AM"},
      {11, 0, 0, 0, "11:00:00 AM"},
  };
  for (const Case &c : cases) {
    String out("stale");
    Date(2003, 1, 5, c.hour, c.minute, c.second, 0).toTimeString(out, c.flags);
    EXPECT_EQ(c.want, text(out)) << c.hour << ":" << c.minute << " flags " << c.flags;
  }
}

TEST(DateTest, HttpStringIsUtcWhateverTheZone) {
  pinZone("EST5EDT,M3.2.0,M11.1.0");
  String out;
  Date(1073012645000LL).toHTTPString(out);
  EXPECT_EQ("Fri, 02 Jan 2004 03:04:05 GMT", text(out));
}

TEST(DateTest, SmtpStringCarriesTheOffsetOfThatDate) {
  // A zone at UTC in winter and one hour east in summer.
  pinZone("GMT0BST,M3.5.0/1,M10.5.0");
  String out;
  Date(1073012645000LL).toSMTPString(out);  // 2004-01-02 03:04:05 UTC
  EXPECT_EQ("Fri, 02 Jan 2004 03:04:05 -0000", text(out));
  Date(1088737445000LL).toSMTPString(out);  // 2004-07-02 03:04:05 UTC
  EXPECT_EQ("Fri, 02 Jul 2004 04:04:05 +0100", text(out));
  EXPECT_EQ(2u, Date::getTZId());
  EXPECT_EQ(-60, Date::getTZInfo()->daylightBias);
}

TEST(DateTest, TimeZoneInformation) {
  struct Case {
    const char *tz;
    int32_t bias, daylightBias;
    const char *standardName, *daylightName;
    uint32_t id;
  } cases[] = {
      {"EST5EDT,M3.2.0,M11.1.0", 300, -60, "EST", "EDT", 2},
      {"UTC0", 0, 0, "UTC", "UTC", 1},
      {"<+0530>-5:30", -330, 0, "+0530", "+0530", 1},
      {"CET-1CEST,M3.5.0,M10.5.0/3", -60, -60, "CET", "CEST", 2},
      // Southern hemisphere: daylight time spans the turn of the year.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", -600, -60, "AEST", "AEDT", 2},
  };
  for (const Case &c : cases) {
    pinZone(c.tz);
    TimeZoneRecord r;
    std::memset(&r, 0x55, sizeof r);
    EXPECT_EQ(c.id, GetTimeZoneInformation(&r)) << c.tz;
    EXPECT_EQ(c.bias, r.bias) << c.tz;
    EXPECT_EQ(0, r.standardBias) << c.tz;
    EXPECT_STREQ(c.standardName, r.standardName) << c.tz;
    if (c.id == 2) {
      EXPECT_EQ(c.daylightBias, r.daylightBias) << c.tz;
      EXPECT_STREQ(c.daylightName, r.daylightName) << c.tz;
    }
  }
}

TEST(DateTest, ClockFunctionsAgreeWithDate) {
  pinZone("UTC0");
  _SYSTEMTIME sys, local, fromDate;
  GetSystemTime(&sys);
  GetLocalTime(&local);
  Date().getGMTTime(fromDate);
  EXPECT_EQ(fromDate.year, sys.year);
  EXPECT_EQ(sys.year, local.year);
  EXPECT_EQ(0, sys.milliseconds);
  uint32_t a = GetTickCount();
  uint32_t b = GetTickCount();
  EXPECT_LT(static_cast<uint32_t>(b - a), 60000u);
}

TEST(DateTest, TextConversionsBetweenSecondsAndMilliseconds) {
  int64_t ms = 0, s = 0;
  Date::AnsiTimeToGenericTime(4102444800LL, ms);  // beyond 32-bit seconds
  EXPECT_EQ(4102444800000LL, ms);
  Date::GenericTimeToAnsiTime(-1999, s);
  EXPECT_EQ(-1, s);
}

class DateFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { pinZone("UTC0"); }

  ::testing::AssertionResult gives(Date *raw, const Fields &want) {
    std::unique_ptr<Date> d(raw);
    if (!d) return ::testing::AssertionFailure() << "no date";
    return sameFields(want, localFields(*d));
  }
  DateFactory factory;
};

TEST_F(DateFactoryTest, SerialNumbersWith1900Base) {
  struct Case {
    bool leapBug;
    double serial;
    Fields want;
  } cases[] = {
      {true, 1, {1900, 1, 1, 0, 0, 0}},       {true, 59, {1900, 2, 28, 0, 0, 0}},
      {true, 60, {1900, 2, 28, 0, 0, 0}},     {true, 61, {1900, 3, 1, 0, 0, 0}},
      {true, 36526.5, {2000, 1, 1, 12, 0, 0}}, {false, 60, {1900, 3, 1, 0, 0, 0}},
      {false, 61, {1900, 3, 2, 0, 0, 0}},     {false, 1.75, {1900, 1, 1, 18, 0, 0}},
  };
  factory.setDateBase(2415020);
  for (const Case &c : cases) {
    factory.setLotus1900Bug(c.leapBug);
    EXPECT_TRUE(gives(factory.decodeJulianDate(c.serial), c.want)) << c.serial << " bug " << c.leapBug;
  }
}

TEST_F(DateFactoryTest, SerialNumbersWith1904Base) {
  factory.setDateBase(2416481);
  factory.setLotus1900Bug(false);
  EXPECT_TRUE(gives(factory.decodeJulianDate(0), {1904, 1, 1, 0, 0, 0}));
}

TEST_F(DateFactoryTest, SerialNumbersOutsideTheCalendarGiveNoDate) {
  factory.setDateBase(0);
  for (double serial : {1721423.99, -5.0, std::nan(""), 1e12, HUGE_VAL, -HUGE_VAL})
    EXPECT_EQ(nullptr, factory.decodeJulianDate(serial)) << serial;
  EXPECT_NE(nullptr, std::unique_ptr<Date>(factory.decodeJulianDate(1721424.0)));
}

TEST_F(DateFactoryTest, GregorianConversion) {
  EXPECT_TRUE(gives(factory.j2g(1721424), {0, 12, 30, 0, 0, 0}));
  EXPECT_TRUE(gives(factory.j2g(1721426), {1, 1, 1, 0, 0, 0}));
  EXPECT_TRUE(gives(factory.j2g(2451545), {2000, 1, 1, 0, 0, 0}));
  EXPECT_TRUE(gives(factory.j2g(2299161), {1582, 10, 15, 0, 0, 0}));
  EXPECT_TRUE(gives(factory.createDate(2003, 1, 5, 100.75), {2003, 1, 5, 18, 0, 0}));
}

// A serial day number is a calendar day: its date is the same moment, and
// reads back as the same day, whatever zone the machine is in.
TEST_F(DateFactoryTest, SerialDatesDoNotMoveWithTheZone) {
  factory.setDateBase(2415020);
  factory.setLotus1900Bug(true);
  std::unique_ptr<Date> utc(factory.decodeJulianDate(36526.25));
  ASSERT_TRUE(utc);
  for (const char *zone : {"CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
    pinZone(zone);
    std::unique_ptr<Date> d(factory.decodeJulianDate(36526.25));
    ASSERT_TRUE(d) << zone;
    EXPECT_EQ(utc->getTime(), d->getTime()) << zone;
    String text;
    d->toGMTDateString(text, 0);
    EXPECT_STREQ("Sat, Jan 1, 2000", text.value()) << zone;
    d->toGMTDateString(text, 1);
    EXPECT_STREQ("1/1/2000", text.value()) << zone;
  }
  EXPECT_EQ(946706400000LL, utc->getTime());  // 2000-01-01 06:00 UTC
}

TEST_F(DateFactoryTest, DosDateTimes) {
  auto pack = [](uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi, uint32_t halfSeconds) {
    return static_cast<int32_t>(((y - 1980) << 25) | (mo << 21) | (d << 16) | (h << 11) | (mi << 5) | halfSeconds);
  };
  EXPECT_TRUE(gives(factory.decodeDOSDate(pack(2003, 1, 5, 12, 34, 28)), {2003, 1, 5, 12, 34, 56}));
  // The highest year the format holds has the sign bit set.
  EXPECT_TRUE(gives(factory.decodeDOSDate(pack(2107, 12, 31, 23, 59, 29)), {2107, 12, 31, 23, 59, 58}));
  // 31 steps are 62 seconds, carried into the minute.
  EXPECT_TRUE(gives(factory.decodeDOSDate(pack(2003, 1, 5, 12, 34, 31)), {2003, 1, 5, 12, 35, 2}));
}

TEST_F(DateFactoryTest, DosDatesAreLocalTime) {
  pinZone("CET-1CEST,M3.5.0,M10.5.0/3");
  std::unique_ptr<Date> d(factory.decodeDOSDate(static_cast<int32_t>((24u << 25) | (1u << 21) | (2u << 16) |
                                                                       (12u << 11))));
  ASSERT_TRUE(d);
  EXPECT_EQ(1073041200000LL, d->getTime());  // 2004-01-02 11:00 UTC
}

TEST_F(DateFactoryTest, UnrepresentableFieldsGiveNoDate) {
  EXPECT_EQ(nullptr, factory.createDate(INT_MAX, 12, 31, 0, 0, 0));
}
