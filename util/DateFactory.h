// Dates from spreadsheet serial numbers and packed DOS date-times.
#pragma once
#include <cstdint>

class Date;

class DateFactory {
 public:
  DateFactory();
  virtual ~DateFactory();

  int32_t getDateBase() const { return dateBase; }
  void setDateBase(int32_t base) { dateBase = base; }
  bool getLotus1900Bug() const { return lotus1900Bug != 0; }
  void setLotus1900Bug(bool on) { lotus1900Bug = on ? 1 : 0; }

  // Every Date returned is new and owned by the caller.
  // Null when the serial number names no day the calendar conversion covers.
  Date *decodeJulianDate(double serial) const;
  Date *decodeDOSDate(int32_t packed) const;
  // Local time of the machine's zone (the packed DOS date-times are).
  Date *createDate(int year, int month, int day, int hour, int minute, int second) const;
  // Universal time: the day and the time of day the day number's fraction
  // gives, the same in every zone.
  Date *createDate(int year, int month, int day, double dayNumber) const;
  Date *j2g(double dayNumber) const;

 private:
  // Day number (Julian day count) that serial 0 stands for; the engine sets
  // it from the workbook before any serial number arrives.
  int32_t dateBase = 0;
  uint32_t lotus1900Bug = 0;
};
