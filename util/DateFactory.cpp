#include "util/DateFactory.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "util/Date.h"
#include "util/Exception.h"

namespace {

// First day number of the Gregorian conversion: 30 December of year 0.
const double kFirstDay = 1721424.0;
// Day numbers whose working values (4j - 1) stay within 32 bits.
const double kLastDay = 1721119.0 + 536870911.0;
const double kLowestDay = 1721119.0 - 536870910.0;
// The day that a serial number counting 29 February 1900 overshoots.
const double kFeb28_1900 = 2415079.0;

bool convertible(double dayNumber) { return dayNumber >= kLowestDay && dayNumber <= kLastDay; }

// A serial day number names a calendar day, not a moment of the machine's
// zone: its date is built as universal time, which is what the renderings
// read back, so that the same day comes out on every machine.
Date *universalDate(int year, int month, int day, int hour, int minute, int second) {
  struct tm t;
  std::memset(&t, 0, sizeof t);
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  const time_t seconds = timegm(&t);
  // -1 is also the last second of 1969; only that day may give it.
  if (seconds == static_cast<time_t>(-1) && !(year == 1969 && month == 12 && day == 31)) return nullptr;
  return new Date(static_cast<int64_t>(seconds) * 1000);
}

}  // namespace

DateFactory::DateFactory() {}

DateFactory::~DateFactory() {}

Date *DateFactory::decodeJulianDate(double serial) const {
  double dayNumber = serial + static_cast<double>(dateBase);
  if (lotus1900Bug && dayNumber > kFeb28_1900) dayNumber -= 1.0;
  // A NaN fails both comparisons.
  if (!(dayNumber >= kFirstDay) || !(dayNumber <= kLastDay)) return nullptr;
  return j2g(dayNumber);
}

Date *DateFactory::decodeDOSDate(int32_t packed) const {
  uint32_t v = static_cast<uint32_t>(packed);
  int year = static_cast<int>(v >> 25) + 1980;
  int month = static_cast<int>((v >> 21) & 0xF);
  int day = static_cast<int>((v >> 16) & 0x1F);
  int hour = static_cast<int>((v >> 11) & 0x1F);
  int minute = static_cast<int>((v >> 5) & 0x3F);
  // The format keeps seconds in two-second steps.
  int second = static_cast<int>(v & 0x1F) * 2;
  return createDate(year, month, day, hour, minute, second);
}

Date *DateFactory::createDate(int year, int month, int day, int hour, int minute, int second) const {
  try {
    return new Date(year, month, day, hour, minute, second, 0);
  } catch (const UnixSystemException &) {
    return nullptr;  // the fields name no representable time
  }
}

Date *DateFactory::createDate(int year, int month, int day, double dayNumber) const {
  if (!std::isfinite(dayNumber) || !convertible(dayNumber)) return nullptr;
  double fraction = dayNumber - std::trunc(dayNumber);
  int hour = static_cast<int32_t>(fraction * 24.0) % 24;
  int minute = static_cast<int32_t>(fraction * 24.0 * 60.0) % 60;
  int second = static_cast<int32_t>(fraction * 24.0 * 60.0 * 60.0) % 60;
  return universalDate(year, month, day, hour, minute, second);
}

Date *DateFactory::j2g(double dayNumber) const {
  if (!std::isfinite(dayNumber) || !convertible(dayNumber)) return nullptr;
  int32_t j = static_cast<int32_t>(dayNumber) - 1721119;
  int32_t y = (4 * j - 1) / 146097;
  int32_t d = 4 * j - 1 - 146097 * y;
  d = d / 4;
  j = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * j;
  d = (d + 4) / 4;
  int32_t m = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * m;
  d = (d + 5) / 5;
  y = 100 * y + j;
  if (m < 10) {
    m = m + 3;
  } else {
    m = m - 9;
    y = y + 1;
  }
  return createDate(y, m, d, dayNumber);
}
