#include "types/DateValues.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "util/Date.h"
#include "util/Exception.h"
#include "util/Tokenizer.h"

namespace {

uint32_t hashMilliseconds(int64_t value) {
  uint64_t v = static_cast<uint64_t>(value);
  return static_cast<uint32_t>(v >> 32) ^ static_cast<uint32_t>(v);
}

// "yyyy-mm-ddThh:mm:ss" of the UTC fields; returns the length, or -1 (and an
// empty text) for a time whose year the reader could not take back.
int formatUtc(int64_t value, char (&buf)[48]) {
  buf[0] = 0;
  int64_t s;
  Date::GenericTimeToAnsiTime(value, s);
  time_t seconds = static_cast<time_t>(s);
  struct tm t;
  if (gmtime_r(&seconds, &t) == nullptr) return -1;
  int64_t year = static_cast<int64_t>(t.tm_year) + 1900;
  if (year < 0 || year > UINT16_MAX) return -1;
  return snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(year), t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
}

int32_t truncateToInt32(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

}  // namespace

// ---------------------------------------------------------------------------
// DateTime

DateTime::DateTime(const Date &date) : value(date.getTime()) {}

void DateTime::toString(WString &out) const {
  char buf[48];
  formatUtc(value, buf);
  out.append(buf);
}

bool DateTime::equals(const DateTime &other) const { return &other == this || other.value == value; }

uint32_t DateTime::hashCode() const { return hashMilliseconds(value); }

uint32_t DateTime::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackedDateTime packed{value};
  return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

// ---------------------------------------------------------------------------
// SimpleDate

SimpleDate::SimpleDate(const Date &date) : value(date.getTime()) {}

void SimpleDate::toString(WString &out) const {
  _SYSTEMTIME st;
  Date(value).getLocalTime(st);
  char buf[48];
  snprintf(buf, sizeof buf, "%04d.%02d.%02d %02d:%02d:%02d", st.year, st.month, st.day, st.hour, st.minute,
           st.second);
  out.append(buf);
}

bool SimpleDate::equals(const SimpleDate &other) const { return &other == this || other.value == value; }

uint32_t SimpleDate::hashCode() const { return hashMilliseconds(value); }

uint32_t SimpleDate::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackedDateTime packed{value};
  return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

// ---------------------------------------------------------------------------
// VariantValue

VariantValue::VariantValue(int32_t i)
    : type(TYPEDEC_INTEGER), integer(i), real(static_cast<float>(i)), date(nullptr) {
  text.appendInteger(i);
}

VariantValue::VariantValue(float f) : type(TYPEDEC_FLOAT), integer(truncateToInt32(f)), real(f), date(nullptr) {
  char buf[64];
  snprintf(buf, sizeof buf, "%f", static_cast<double>(f));
  text.append(buf);
}

VariantValue::VariantValue(bool b) : type(TYPEDEC_BOOLEAN), integer(b ? 1 : 0), real(0), date(nullptr) {
  text.append(b ? "true" : "false");
}

VariantValue::VariantValue(const SimpleDate &d)
    : type(TYPEDEC_DATE), integer(0), real(0), date(new SimpleDate(d)) {
  date->toString(text);
}

VariantValue::VariantValue(const VariantValue &other)
    : QuorlandocType(), type(TYPEDEC_INTEGER), integer(0), real(0), date(nullptr) {
  setValue(other);
}

VariantValue::~VariantValue() { delete date; }

VariantValue &VariantValue::setValue(const VariantValue &other) {
  if (&other == this) return *this;
  SimpleDate *copy = other.date ? new SimpleDate(*other.date) : nullptr;
  delete date;
  date = copy;
  type = other.type;
  integer = other.integer;
  real = other.real;
  text.setValue(other.text);
  return *this;
}

int32_t VariantValue::getIntegerValue() const {
  if (type != TYPEDEC_INTEGER && type != TYPEDEC_FLOAT) throw QelErrException(15, "can't convert value to long");
  return integer;
}

float VariantValue::getFloatValue() const {
  if (type != TYPEDEC_INTEGER && type != TYPEDEC_FLOAT) throw QelErrException(15, "can't convert value to float");
  return real;
}

bool VariantValue::getBooleanValue() const {
  if (type != TYPEDEC_BOOLEAN) throw QelErrException(15, "can't convert value to boolean");
  return integer != 0;
}

const SimpleDate &VariantValue::getDateValue() const {
  if (type != TYPEDEC_DATE || date == nullptr) throw QelErrException(15, "can't convert value to date");
  return *date;
}

void VariantValue::toString(WString &out) const {
  out.append(type);
  out.append(text);
}

bool VariantValue::equals(const VariantValue &other) const {
  if (&other == this) return true;
  if (other.type != type) return false;
  switch (type) {
    case TYPEDEC_FLOAT:
      return other.real == real;
    case TYPEDEC_DATE:
      return date != nullptr && other.date != nullptr && date->equals(*other.date);
    default:
      return other.integer == integer;
  }
}

uint32_t VariantValue::hashCode() const {
  uint32_t h = static_cast<uint32_t>(static_cast<unsigned char>(type));
  switch (type) {
    case TYPEDEC_FLOAT:
      return h ^ QuorlandocType::scaledHash(real);
    case TYPEDEC_DATE:
      return h ^ (date ? date->hashCode() : 0);
    default:
      return h ^ static_cast<uint32_t>(integer);
  }
}

void VariantValue::pack(PackedVariant &out) const {
  std::memset(&out, 0, sizeof out);
  switch (type) {
    case TYPEDEC_INTEGER:
      out.kind = PACKED_VARIANT_INTEGER;
      out.value.integer = integer;
      break;
    case TYPEDEC_BOOLEAN:
      out.kind = PACKED_VARIANT_BOOLEAN;
      out.value.boolean = integer != 0 ? 1 : 0;
      break;
    case TYPEDEC_FLOAT:
      out.kind = PACKED_VARIANT_FLOAT;
      out.value.real = real;
      break;
    case TYPEDEC_DATE:
      out.kind = PACKED_VARIANT_DATE;
      out.value.date = date ? date->getValue() : 0;
      break;
  }
}

uint32_t VariantValue::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackedVariant packed;
  pack(packed);
  return XOAddAttributeAtElement(xo, &element, attributeId, &packed, sizeof packed);
}

// ---------------------------------------------------------------------------
// Date-time converters

QUOR_API uint32_t SDquorlandoc_DateTimeFromString(const wchar16 *text, SDSIZEDVALUEtag *out) {
  return sdConvert([&]() -> uint32_t {
    static const char *const kDelimiters[] = {"-", "-", "T", ":", ":"};
    WString source(text);
    WStringTokenizer tokens(source, WString("-T:"), 1);
    uint16_t field[6] = {0, 0, 0, 0, 0, 0};
    bool bad = false;
    for (int i = 0; i < 11; ++i) {
      if (!tokens.hasMoreTokens()) {
        bad = true;
        break;
      }
      WString token = tokens.nextToken();
      if (i % 2 == 0) {
        // A field beyond 16 bits is refused, not wrapped into range.
        int64_t value = 0;
        if (QuorlandocType::readInteger(token, 0, 0xFFFF, value))
          field[i / 2] = static_cast<uint16_t>(value);
        else
          bad = true;
      } else if (!token.equals(WString(kDelimiters[i / 2]))) {
        bad = true;
      }
    }
    const uint16_t month = field[1], day = field[2], hour = field[3], minute = field[4], second = field[5];
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) bad = true;
    if (out->size < sizeof(PackedDateTime)) return SD_TOO_SMALL;

    // The text is UTC, as the writer prints it.
    struct tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_year = static_cast<int>(field[0]) - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    int64_t milliseconds = 0;
    Date::AnsiTimeToGenericTime(static_cast<int64_t>(timegm(&t)), milliseconds);
    PackedDateTime packed{milliseconds};
    std::memcpy(out->data, &packed, sizeof packed);
    out->size = sizeof packed;
    return bad ? SD_BAD_TOKEN : SD_OK;
  });
}

QUOR_API uint32_t SDquorlandoc_DateTimeToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out) {
  return sdConvert([&]() -> uint32_t {
    PackedDateTime packed;
    std::memcpy(&packed, in->data, sizeof packed);
    char buf[48];
    int length = formatUtc(packed.value, buf);
    if (length < 0) return SD_BAD_SHAPE;
    // Room for the longest text a 16-bit year gives, whatever this one needs.
    if (out->length <= 22 || static_cast<uint32_t>(length) >= out->length) {
      out->length = static_cast<uint32_t>(length);
      return SD_TOO_SMALL;
    }
    for (int i = 0; i <= length; ++i) out->text[i] = static_cast<wchar16>(static_cast<signed char>(buf[i]));
    out->length = static_cast<uint32_t>(length);
    return SD_OK;
  });
}
