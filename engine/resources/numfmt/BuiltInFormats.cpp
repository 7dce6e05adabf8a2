// The built-in format kinds of old-style data cells.  The kind picks a
// number code; the flag word picks the grouped variant, the negative form,
// the scale and the date and time pieces; the order word places the date
// pieces.
#include <cstring>

#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/resources/numfmt/FormatSpecOwner.h"
#include "engine/resources/numfmt/FormatSpecStream.h"
#include "util/WString.h"

namespace {

const uint32_t GROUPED = 0x8;
const uint32_t NEGATIVE_IN_PARENTHESES = 0x1;
const uint32_t NEGATIVE_IN_RED = 0x2 | 0x4;
const uint32_t TIME_BITS = 0x20000 | 0x40000 | 0x80000 | 0x100000;

struct MainCode {
  const char *plain;
  const char *grouped;
};

const MainCode MAIN_CODES[] = {
    {"[General]", "[General]"},
    {"$############0.00", "$#,###,###,###,##0.00"},
    {"######.#########%", "###,###.###,###,###%"},
    {"0.0#############E########0.######", "0.0##,###,###,###,###E###,###,##0.###,###"},
    {"############.#########", "###,###,###,###.###,###,###"},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"[Boolean]", "[Boolean]"},
    {nullptr, nullptr},
};
const uint32_t KIND_COUNT = sizeof(MAIN_CODES) / sizeof(MAIN_CODES[0]);

bool hasDate(uint32_t kind) { return kind == 5 || kind == 6 || kind == 9; }
bool hasTime(uint32_t kind) { return kind == 5 || kind == 7 || kind == 9; }

struct DatePiece {
  const char *text;
  bool numeric;
};

// Positions 1 to 5 of the order word; 0 and the values above 5 place
// nothing.
void place(DatePiece (&slots)[5], uint32_t position, const DatePiece &piece) {
  if (position >= 1 && position <= 5 && piece.text != nullptr) slots[position - 1] = piece;
}

WString dateCode(uint32_t order, uint32_t flags) {
  DatePiece day = {(flags & 0x200000) ? "dd" : nullptr, true};
  DatePiece month = {nullptr, false};
  if (flags & 0x1000) {
    month.text = "MMMM";
  } else if (flags & 0x2000) {
    month.text = "MMM";
  } else if (flags & 0x4000) {
    month = {"mm", true};
  }
  DatePiece year = {(flags & 0x8000) ? "yyyy" : (flags & 0x10000) ? "yy" : nullptr, true};
  DatePiece weekday = {(flags & 0x400000) ? "DDDD" : (flags & 0x800000) ? "DDD" : nullptr, false};
  const char *separator = (flags & 0x100)   ? "/"
                          : (flags & 0x200) ? "-"
                          : (flags & 0x400) ? "."
                          : (flags & 0x800) ? " "
                                            : nullptr;

  DatePiece slots[5] = {};
  place(slots, order & 0x7, weekday);
  place(slots, (order >> 3) & 0x7, month);
  place(slots, (order >> 6) & 0x7, day);
  place(slots, (order >> 9) & 0x7, year);

  WString code;
  const DatePiece *previous = nullptr;
  for (const DatePiece &piece : slots) {
    if (piece.text == nullptr) continue;
    if (previous != nullptr && separator != nullptr && previous->numeric && piece.numeric) code.append(separator);
    code.append(piece.text);
    previous = &piece;
  }
  return code;
}

const char *timeCode(uint32_t flags) {
  switch (flags & TIME_BITS) {
    case 0x20000: return "HH:mm";
    case 0x40000: return "HH:mm:ss";
    case 0xA0000: return "hh:mm AM";
    case 0xC0000: return "hh:mm:ss AM";
    case 0x120000: return "HH:mm";
    case 0x140000: return "HH:mm:ss";
    default: return nullptr;
  }
}

double scaleOf(uint32_t flags) {
  switch (flags & 0xF0) {
    case 0x10: return static_cast<double>(0.01f);
    case 0x20: return 5000.0;
    case 0x30: return 500.0;
    case 0x40: return static_cast<double>(0.05f);
    case 0x50: return static_cast<double>(0.005f);
    case 0x60: return static_cast<double>(0.0005f);
    case 0x70: return static_cast<double>(0.00005f);
    case 0x80: return 0.0625;
    case 0x90: return 0.015625;
    case 0xA0: return static_cast<double>(0.0001f);
    default: return 1.0;
  }
}

}  // namespace

NodeReference *FormatSpecMap::createFormatSpec(uint32_t kind, uint32_t order, uint32_t flags) {
  const char *main = nullptr;
  if (kind < KIND_COUNT) main = (flags & GROUPED) ? MAIN_CODES[kind].grouped : MAIN_CODES[kind].plain;

  if (main == nullptr) {
    WString date = hasDate(kind) ? dateCode(order, flags) : WString();
    const char *time = hasTime(kind) ? timeCode(flags) : nullptr;
    if (date.length() == 0 && time == nullptr) return getGlobalFormatSpec(DEFAULT_FORMAT_SPEC_ID);
    beginGlobalFormatSpec(DEFAULT_FORMAT_SPEC_ID);
    if ((order & 0x7000) == 0x1000) {
      if (time != nullptr) appendTimeFormatCode(WString(time));
      if (date.length() > 0) appendDateFormatCode(date);
    } else {
      if (date.length() > 0) appendDateFormatCode(date);
      if (time != nullptr) appendTimeFormatCode(WString(time));
    }
    endGlobalFormatSpec();
    return getGlobalFormatSpec(DEFAULT_FORMAT_SPEC_ID);
  }

  WString mainCode(main);
  bool negative = (flags & (NEGATIVE_IN_PARENTHESES | NEGATIVE_IN_RED)) != 0;
  if (negative) {
    WString negativeCode;
    if (flags & NEGATIVE_IN_PARENTHESES) {
      negativeCode.append('(').append(mainCode).append(')');
    } else {
      negativeCode.setValue(mainCode);
    }
    beginGlobalFormatSpec(NEGATIVE_FORMAT_SPEC_ID);
    appendNumberFormatCode(negativeCode);
    if ((flags & NEGATIVE_IN_RED) && open_ != nullptr) {
      // The red reaches the negative run alone; the style in force for the
      // text that follows stays as it was.
      NodeReference *red = owner_->getNegativeRedCharStyle();
      if (red != nullptr) changing()->setCurrentRunStyle(red);
    }
    endGlobalFormatSpec();
  }

  beginGlobalFormatSpec(DEFAULT_FORMAT_SPEC_ID);
  appendNumberFormatCode(mainCode);
  if (negative) {
    applyCriterionId(1, 0, 0, NEGATIVE_FORMAT_SPEC_ID);
    applyCriterionValue(0.0);
  }
  applyScaleFactor(scaleOf(flags));
  endGlobalFormatSpec();
  return getGlobalFormatSpec(DEFAULT_FORMAT_SPEC_ID);
}
