// Rendering a value through a recorded format as plain text: literal text,
// date codes and time codes.  Number and fill codes need a real number
// formatter, so a format holding one answers 0 and the caller writes the
// number in its plain form instead.
#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/resources/numfmt/FormatSpecOwner.h"
#include "engine/resources/numfmt/FormatSpecStream.h"
#include "util/Date.h"
#include "util/DateFactory.h"
#include "util/String.h"
#include "util/WString.h"
#include "vocabulary/sheet/SheetElements.h"
#include "xtree/XNode.h"

namespace {

const char *const WEEKDAYS[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char *const MONTHS[] = {"January", "February", "March",     "April",   "May",      "June",
                              "July",    "August",   "September", "October", "November", "December"};

// The first n letters of the name, all of them when n is negative.
void appendName(WString &out, const char *name, int32_t n) {
  for (int32_t i = 0; name[i] != 0 && (n < 0 || i < n); ++i) out.append(name[i]);
}

void appendTwoDigits(WString &out, int32_t n) {
  if (n <= 9) out.append('0');
  out.appendInteger(n);
}

void appendNumber(WString &out, int32_t n, bool twoDigits) {
  if (twoDigits) {
    appendTwoDigits(out, n);
  } else {
    out.appendInteger(n);
  }
}

// Digits of a fraction written with a fixed number of places, without the
// zeros that end it; a zero fraction writes one "0".
void appendFraction(WString &out, int32_t value, int32_t places) {
  if (value <= 0) {
    out.append('0');
    return;
  }
  char digits[16];
  int32_t n = 0;
  for (int32_t i = 0; i < places && n < 15; ++i) {
    digits[places - 1 - i] = static_cast<char>('0' + value % 10);
    value /= 10;
    ++n;
  }
  while (n > 1 && digits[n - 1] == '0') --n;
  out.append(digits, 0, n);
}

// Units of the code from position i, 0 beyond the end.
struct Window {
  const WString &code;
  int32_t i;
  wchar16 at(int32_t k) const { return code[i + k]; }
  bool startsWith(const char *token) const {
    return code.indexOf(WString(token), i) == i;
  }
};

// Answers the number of units consumed.
int32_t renderDateToken(const Window &w, const _SYSTEMTIME &t, const Date &date, WString &out) {
  const wchar16 c = w.at(0);
  const bool weekdayKnown = t.dayOfWeek <= 6;
  const bool monthKnown = t.month >= 1 && t.month <= 12;
  switch (c) {
    case 'D': {
      int32_t n = 1;
      while (n < 4 && w.at(n) == 'D') ++n;
      if (n == 1) {
        out.append(c);
      } else if (weekdayKnown) {
        appendName(out, WEEKDAYS[t.dayOfWeek], n == 4 ? -1 : n);
      }
      return n;
    }
    case 'M':
      if (w.at(1) == 'M' && w.at(2) == 'M') {
        int32_t n = w.at(3) == 'M' ? 4 : 3;
        if (monthKnown) appendName(out, MONTHS[t.month - 1], n == 4 ? -1 : 3);
        return n;
      }
      if (monthKnown) out.append(MONTHS[t.month - 1][0]);
      return 1;
    case 'd':
      appendNumber(out, t.day, w.at(1) == 'd');
      return w.at(1) == 'd' ? 2 : 1;
    case 'm':
      appendNumber(out, t.month, w.at(1) == 'm');
      return w.at(1) == 'm' ? 2 : 1;
    case 'y':
      if (w.at(1) != 'y') {
        out.append(c);
        return 1;
      }
      if (w.at(2) == 'y' && w.at(3) == 'y') {
        if (t.year < 1000) out.append('0');
        if (t.year < 100) out.append('0');
        if (t.year < 10) out.append('0');
        out.appendInteger(t.year);
        return 4;
      }
      appendTwoDigits(out, t.year % 100);
      return 2;
    case '[': {
      if (w.startsWith("[LongDate]") || w.startsWith("[ShortDate]")) {
        const bool shortForm = w.at(1) == 'S';
        String text;
        date.toGMTDateString(text, shortForm ? 1 : 0);
        out.append(text);
        return shortForm ? 11 : 10;
      }
      if (w.startsWith("[Quarter]")) {
        if (monthKnown) out.appendInteger((t.month - 1) / 3 + 1);
        return 9;
      }
      if (w.startsWith("[Half]")) {
        if (monthKnown) out.appendInteger(t.month <= 6 ? 1 : 2);
        return 6;
      }
      if (w.startsWith("[DS]")) {
        out.append('/');
        return 4;
      }
      out.append(c);
      return 1;
    }
    default:
      out.append(c);
      return 1;
  }
}

// Answers the number of units consumed; clears answer for the elapsed-time
// tokens, which only a number formatter can write.
int32_t renderTimeToken(const Window &w, const _SYSTEMTIME &t, WString &out, int32_t &answer) {
  const wchar16 c = w.at(0);
  const bool pm = t.hour > 11;
  const bool two = w.at(1) == c;
  switch (c) {
    case 'A':
      if (w.at(1) == 'M') {
        out.append(pm ? "PM" : "AM");
        return 2;
      }
      out.append(pm ? 'P' : 'A');
      return 1;
    case 'a':
      if (w.at(1) == 'm') {
        out.append(pm ? "pm" : "am");
        return 2;
      }
      out.append(pm ? 'p' : 'a');
      return 1;
    case 'H':
      appendNumber(out, t.hour, two);
      return two ? 2 : 1;
    case 'h': {
      int32_t h = t.hour % 12;
      appendNumber(out, h == 0 ? 12 : h, two);
      return two ? 2 : 1;
    }
    case 'm':
      appendNumber(out, t.minute, two);
      return two ? 2 : 1;
    case 's':
      appendNumber(out, t.second, two);
      return two ? 2 : 1;
    case '[':
      if (w.at(3) == ']') {
        const wchar16 a = w.at(1);
        const wchar16 b = w.at(2);
        if (a == 'T' && b == 'S') {
          out.append(':');
          return 4;
        }
        if (a == '.' && b == 'h') {
          appendFraction(out, ((t.minute * 60 + t.second) * 1000 + t.milliseconds) / 36, 5);
          return 4;
        }
        if (a == '.' && b == 'm') {
          appendFraction(out, (t.second * 1000 + t.milliseconds) / 6, 4);
          return 4;
        }
        if (a == '.' && b == 's') {
          appendFraction(out, t.milliseconds, 3);
          return 4;
        }
        if (a == '+' && (b == 'h' || b == 'm' || b == 's')) {
          answer = 0;
          return 4;
        }
      }
      out.append(c);
      return 1;
    default:
      out.append(c);
      return 1;
  }
}

void renderDateTime(const WString &code, bool time, const DateFactory *factory, double value, WString &out,
                    int32_t &answer) {
  if (factory == nullptr) return;
  Date *date = factory->decodeJulianDate(value);
  if (date == nullptr) return;
  try {
    _SYSTEMTIME t;
    date->getGMTTime(t);
    for (int32_t i = 0; i < code.length();) {
      Window w{code, i};
      i += time ? renderTimeToken(w, t, out, answer) : renderDateToken(w, t, *date, out);
    }
  } catch (...) {
    delete date;
    throw;
  }
  delete date;
}

}  // namespace

int32_t FormatSpecStream::formatNumber(FormatSpecMap &map, double value, WString &out) {
  rendering_ = 1;
  try {
    for (int32_t i = 0; i < conditions_.size(); ++i) {
      FormatSpecCondition &condition = *conditions_.get(i);
      if (!condition.checkValue(value)) continue;
      FormatSpecStream *target = map.getFormatSpecStreamForCondition(condition);
      // A condition that leads back into a format being rendered has no
      // usable target: following it would never end.
      if (target == nullptr || target->rendering_) continue;
      int32_t answer = target->formatNumber(map, value, out);
      if (answer != 0) {
        rendering_ = 0;
        return answer;
      }
      break;
    }
    int32_t answer = renderRuns(value, out);
    rendering_ = 0;
    return answer;
  } catch (...) {
    rendering_ = 0;
    throw;
  }
}

int32_t FormatSpecStream::renderRuns(double value, WString &out) const {
  if (runs_.size() == 0) return 0;
  const DateFactory *factory = owner_->getDateFactory();
  int32_t answer = 1;
  for (int32_t r = 0; r < runs_.size(); ++r) {
    const FormatSpecRun &run = *runs_.get(r);
    for (int32_t i = 0; i < run.getItemCount(); ++i) {
      const FormatSpecItem &item = run.getItem(i);
      if (item.kind == FormatSpecItem::TEXT) {
        out.append(item.text, 0, static_cast<int32_t>(item.length));
        continue;
      }
      const XNodeInfo *info = &item.node->getNodeInfo();
      if (info == &SsNumberFormatCode::NODE_INFO || info == &SsFillFormatCode::NODE_INFO) {
        answer = 0;
      } else if (info == &SsDateFormatCode::NODE_INFO) {
        renderDateTime(static_cast<SsDateFormatCode *>(item.node)->getFormat(), false, factory, value, out, answer);
      } else if (info == &SsTimeFormatCode::NODE_INFO) {
        renderDateTime(static_cast<SsTimeFormatCode *>(item.node)->getFormat(), true, factory, value, out, answer);
      }
    }
  }
  return answer;
}
