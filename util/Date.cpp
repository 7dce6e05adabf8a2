#include "util/Date.h"

#include <sys/time.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "util/Exception.h"
#include "util/String.h"

const char *const Date::s_WeekDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char *const Date::s_Months[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

TimeZoneRecord Date::s_tzInfo;
uint32_t Date::s_tzId = 0;
uint32_t Date::s_haveStaticData = 0;

namespace {

const int64_t kMaxSeconds = INT64_MAX / 1000;

void fillSystemTime(const struct tm *t, _SYSTEMTIME *out) {
  if (t == nullptr) {
    // The time lies beyond the calendar range of the C library.
    std::memset(out, 0, sizeof *out);
    return;
  }
  Date::AnsiTMToSystemTime(t, out);
}

typedef struct tm *(*CalendarFn)(const time_t *, struct tm *);

// The calendar fields of a time in milliseconds, whole seconds toward zero.
void calendarFields(int64_t milliseconds, CalendarFn convert, _SYSTEMTIME *out) {
  int64_t s;
  Date::GenericTimeToAnsiTime(milliseconds, s);
  time_t seconds = static_cast<time_t>(s);
  struct tm t;
  fillSystemTime(convert(&seconds, &t), out);
}

void copyZoneName(char (&field)[32], const char *name) {
  std::memset(field, 0, sizeof field);
  if (name != nullptr) std::strncpy(field, name, sizeof field - 1);
}

// Seconds west of UTC while daylight-saving time is in effect, found by
// probing the coming year; the standard offset when no such time exists.
long daylightSecondsWest() {
  time_t probe = time(nullptr);
  for (int week = 0; week < 54; ++week, probe += 7 * 24 * 3600) {
    struct tm lt;
    if (localtime_r(&probe, &lt) != nullptr && lt.tm_isdst > 0) return -lt.tm_gmtoff;
  }
  return timezone;
}

}  // namespace

QUOR_API void GetSystemTime(_SYSTEMTIME *out) {
  calendarFields(static_cast<int64_t>(time(nullptr)) * 1000, gmtime_r, out);
}

QUOR_API void GetLocalTime(_SYSTEMTIME *out) {
  calendarFields(static_cast<int64_t>(time(nullptr)) * 1000, localtime_r, out);
}

QUOR_API uint32_t GetTimeZoneInformation(TimeZoneRecord *out) {
  tzset();
  out->bias = static_cast<int32_t>(timezone / 60);
  copyZoneName(out->standardName, tzname[0]);
  out->standardBias = 0;
  copyZoneName(out->daylightName, tzname[1]);
  out->daylightBias = daylight ? static_cast<int32_t>((daylightSecondsWest() - timezone) / 60) : 0;
  return daylight ? 2 : 1;
}

QUOR_API uint32_t GetTickCount(void) {
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0) throw UnixSystemException(errno, "gettimeofday failed");
  uint64_t ms = static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
  return static_cast<uint32_t>(ms);
}

Date::Date() : milliseconds(static_cast<int64_t>(time(nullptr)) * 1000) {}

Date::Date(int64_t ms) : milliseconds(ms) {}

Date::Date(int year, int month, int day, int hour, int minute, int second, int /*milliseconds*/) {
  int64_t tmYear = static_cast<int64_t>(year) - 1900;
  int64_t tmMonth = static_cast<int64_t>(month) - 1;
  if (tmYear < INT_MIN || tmMonth < INT_MIN) throw UnixSystemException(EOVERFLOW, "mktime failed");
  struct tm t;
  std::memset(&t, 0, sizeof t);
  t.tm_year = static_cast<int>(tmYear);
  t.tm_mon = static_cast<int>(tmMonth);
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;  // let the zone rules decide for that date
  time_t seconds = mktime(&t);
  if (seconds == static_cast<time_t>(-1)) {
    // -1 is also one second before the epoch; tell it from a failure by
    // checking that the normalised fields name that very second.
    struct tm check;
    time_t minusOne = -1;
    bool genuine = localtime_r(&minusOne, &check) != nullptr && check.tm_year == t.tm_year &&
                   check.tm_mon == t.tm_mon && check.tm_mday == t.tm_mday && check.tm_hour == t.tm_hour &&
                   check.tm_min == t.tm_min && check.tm_sec == t.tm_sec;
    if (!genuine) throw UnixSystemException(EOVERFLOW, "mktime failed");
  }
  if (seconds > kMaxSeconds || seconds < -kMaxSeconds) throw UnixSystemException(EOVERFLOW, "mktime failed");
  AnsiTimeToGenericTime(seconds, milliseconds);
}

Date::~Date() {}

void Date::getGMTTime(_SYSTEMTIME &out) const { calendarFields(milliseconds, gmtime_r, &out); }

void Date::getLocalTime(_SYSTEMTIME &out) const { calendarFields(milliseconds, localtime_r, &out); }

namespace {

void formatDate(const _SYSTEMTIME &st, uint32_t flags, String &out) {
  char buf[96];
  if (flags & 1) {
    snprintf(buf, sizeof buf, "%d/%d/%d", st.month, st.day, st.year);
  } else {
    snprintf(buf, sizeof buf, "%s, %s %d, %d", Date::s_WeekDays[st.dayOfWeek % 7], Date::s_Months[st.month % 13], st.day,
             st.year);
  }
  out.setValue(buf);
}

}  // namespace

void Date::toDateString(String &out, uint32_t flags) const {
  _SYSTEMTIME st;
  getLocalTime(st);
  formatDate(st, flags, out);
}

void Date::toGMTDateString(String &out, uint32_t flags) const {
  _SYSTEMTIME st;
  getGMTTime(st);
  formatDate(st, flags, out);
}

void Date::toTimeString(String &out, uint32_t flags) const {
  _SYSTEMTIME st;
  getLocalTime(st);
  int hour = st.hour;
  bool afternoon = false;
  if (!(flags & 8)) {
    if (hour == 0) {
      hour = 12;
    } else if (hour == 12) {
      afternoon = true;
    } else if (hour > 12) {
      hour -= 12;
      afternoon = true;
    }
  }
  char buf[64];
  if (flags & 1) {
    snprintf(buf, sizeof buf, "%d", hour);
  } else if (flags & 2) {
    snprintf(buf, sizeof buf, "%d:%02d", hour, st.minute);
  } else {
    snprintf(buf, sizeof buf, "%d:%02d:%02d", hour, st.minute, st.second);
  }
  if (!(flags & 4)) std::strcat(buf, afternoon ? " PM" : " AM");
  out.setValue(buf);
}

void Date::toSMTPString(String &out) const {
  const TimeZoneRecord *zone = getTZInfo();
  uint32_t zoneId = getTZId();
  _SYSTEMTIME st;
  getLocalTime(st);

  // The daylight bias applies only to a date on which the zone observes
  // daylight-saving time.
  int64_t s;
  GenericTimeToAnsiTime(milliseconds, s);
  time_t seconds = static_cast<time_t>(s);
  struct tm lt;
  bool inDaylight = zoneId == 2 && localtime_r(&seconds, &lt) != nullptr && lt.tm_isdst > 0;
  int offset = zone->bias + (inDaylight ? zone->daylightBias : zone->standardBias);

  char sign = '-';
  if (offset < 0) {
    sign = '+';
    offset = -offset;
  }
  char buf[96];
  snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d", s_WeekDays[st.dayOfWeek % 7], st.day,
           s_Months[st.month % 13], st.year, st.hour, st.minute, st.second, sign, offset / 60, offset % 60);
  out.setValue(buf);
}

void Date::toHTTPString(String &out) const {
  _SYSTEMTIME st;
  getGMTTime(st);
  char buf[96];
  snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", s_WeekDays[st.dayOfWeek % 7], st.day,
           s_Months[st.month % 13], st.year, st.hour, st.minute, st.second);
  out.setValue(buf);
}

void Date::AnsiTimeToGenericTime(int64_t seconds, int64_t &ms) { ms = seconds * 1000; }

void Date::GenericTimeToAnsiTime(const int64_t &ms, int64_t &seconds) { seconds = ms / 1000; }

void Date::AnsiTMToSystemTime(const struct tm *in, _SYSTEMTIME *out) {
  out->year = static_cast<uint16_t>(in->tm_year + 1900);
  out->month = static_cast<uint16_t>(in->tm_mon + 1);
  out->dayOfWeek = static_cast<uint16_t>(in->tm_wday);
  out->day = static_cast<uint16_t>(in->tm_mday);
  out->hour = static_cast<uint16_t>(in->tm_hour);
  out->minute = static_cast<uint16_t>(in->tm_min);
  out->second = static_cast<uint16_t>(in->tm_sec);
  out->milliseconds = 0;
}

void Date::loadStaticData() {
  if (s_haveStaticData) return;
  TimeZoneRecord record;
  std::memset(&record, 0, sizeof record);
  s_tzId = GetTimeZoneInformation(&record);
  s_tzInfo = record;
  s_haveStaticData = 1;
}

const TimeZoneRecord *Date::getTZInfo() {
  loadStaticData();
  return &s_tzInfo;
}

uint32_t Date::getTZId() {
  loadStaticData();
  return s_tzId;
}
