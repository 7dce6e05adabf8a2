// Points in time and the process clock.
#pragma once
#include <cstdint>
#include <ctime>

#include "util/Export.h"

class String;

// Calendar fields as the clock functions and Date report them.
struct _SYSTEMTIME {
  uint16_t year;          // full year, e.g. 2003
  uint16_t month;         // 1 to 12
  uint16_t dayOfWeek;     // 0 = Sunday
  uint16_t day;           // 1 to 31
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t milliseconds;  // always 0
};
static_assert(sizeof(_SYSTEMTIME) == 16, "calendar record is eight 16-bit fields");

// Local zone as GetTimeZoneInformation reports it.  Biases are minutes that
// turn local time into UTC (positive west of Greenwich).
struct TimeZoneRecord {
  int32_t bias;
  char standardName[32];
  int32_t standardBias;
  char daylightName[32];
  int32_t daylightBias;
};
static_assert(sizeof(TimeZoneRecord) == 4 + 32 + 4 + 32 + 4, "zone record has no padding");

QUOR_API void GetSystemTime(_SYSTEMTIME *out);
QUOR_API void GetLocalTime(_SYSTEMTIME *out);
// 2 when the zone has daylight-saving rules, else 1.
QUOR_API uint32_t GetTimeZoneInformation(TimeZoneRecord *out);
// Milliseconds of the wall clock, modulo 2^32; throws UnixSystemException
// when the clock cannot be read.
QUOR_API uint32_t GetTickCount(void);

// Signed milliseconds since 1970-01-01 00:00 UTC.
class Date {
 public:
  static const char *const s_WeekDays[7];
  static const char *const s_Months[13];

  // The present time, whole seconds.
  Date();
  explicit Date(int64_t milliseconds);
  // Local time from calendar fields; out-of-range fields are normalised.
  // The milliseconds argument is not used.  Throws UnixSystemException when
  // the fields name no representable time.
  Date(int year, int month, int day, int hour, int minute, int second, int milliseconds);
  virtual ~Date();

  int64_t getTime() const { return milliseconds; }
  bool after(const Date &other) const { return milliseconds > other.milliseconds; }
  bool before(const Date &other) const { return milliseconds < other.milliseconds; }
  bool equals(const Date &other) const { return milliseconds == other.milliseconds; }

  void getGMTTime(_SYSTEMTIME &out) const;
  void getLocalTime(_SYSTEMTIME &out) const;

  // Flags bit 0: numeric form "m/d/y"; else "Www, Mmm d, yyyy".
  void toDateString(String &out, uint32_t flags) const;
  // The same of the universal-time calendar day.
  void toGMTDateString(String &out, uint32_t flags) const;
  // Flags: 1 hour only, 2 hour and minute, 4 no AM/PM marker, 8 24-hour clock.
  void toTimeString(String &out, uint32_t flags) const;
  void toSMTPString(String &out) const;
  void toHTTPString(String &out) const;

  static void AnsiTimeToGenericTime(int64_t seconds, int64_t &milliseconds);
  static void GenericTimeToAnsiTime(const int64_t &milliseconds, int64_t &seconds);
  static void AnsiTMToSystemTime(const struct tm *in, _SYSTEMTIME *out);

  static void loadStaticData();
  static const TimeZoneRecord *getTZInfo();
  static uint32_t getTZId();

 private:
  int64_t milliseconds;

  static TimeZoneRecord s_tzInfo;
  static uint32_t s_tzId;
  static uint32_t s_haveStaticData;
};
