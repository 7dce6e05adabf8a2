// Dates and typed variant values of attributes.
#pragma once
#include <cstdint>

#include "platform/xo.h"
#include "types/QuorlandocType.h"
#include "util/Export.h"
#include "util/WString.h"

class Date;

// Packed forms.
struct PackedDateTime {
  int64_t value;  // milliseconds since 1970-01-01 00:00 UTC
};
static_assert(sizeof(PackedDateTime) == 8, "packed date-time is 8 bytes");

// Kinds of a packed variant value.
enum : uint32_t {
  PACKED_VARIANT_INTEGER = 0,
  PACKED_VARIANT_FLOAT = 1,
  PACKED_VARIANT_BOOLEAN = 3,
  PACKED_VARIANT_DATE = 4,
};

union PackedVariantData {
  int32_t integer;
  float real;
  uint16_t boolean;  // 1 or 0
  int64_t date;      // milliseconds since 1970-01-01 00:00 UTC
};

struct PackedVariant {
  uint32_t kind;      // PACKED_VARIANT_*
  uint32_t reserved;  // always 0
  PackedVariantData value;
};
static_assert(sizeof(PackedVariant) == 16, "packed variant is 16 bytes");

// A point in time written in UTC, as an attribute.
class DateTime : public QuorlandocType {
 public:
  DateTime() : value(0) {}
  explicit DateTime(const Date &date);
  DateTime(const DateTime &other) : QuorlandocType(), value(other.value) {}
  ~DateTime() override {}
  DateTime &operator=(const DateTime &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  DateTime &setValue(const DateTime &other) {
    value = other.value;
    return *this;
  }
  int64_t getValue() const { return value; }
  void toString(WString &out) const;
  bool equals(const DateTime &other) const;
  uint32_t hashCode() const;

 private:
  int64_t value;
};

// A point in time shown in local time; held by date variants.
class SimpleDate : public QuorlandocType {
 public:
  explicit SimpleDate(const Date &date);
  SimpleDate(const SimpleDate &other) : QuorlandocType(), value(other.value) {}
  ~SimpleDate() override {}
  SimpleDate &operator=(const SimpleDate &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  SimpleDate &setValue(const SimpleDate &other) {
    value = other.value;
    return *this;
  }
  int64_t getValue() const { return value; }
  void toString(WString &out) const;
  bool equals(const SimpleDate &other) const;
  uint32_t hashCode() const;

 private:
  int64_t value;
};

// One integer, float, boolean or date value with its display text.
class VariantValue : public QuorlandocType {
 public:
  static constexpr char TYPEDEC_INTEGER = '%';
  static constexpr char TYPEDEC_FLOAT = '#';
  static constexpr char TYPEDEC_BOOLEAN = '!';
  static constexpr char TYPEDEC_DATE = '&';

  explicit VariantValue(int32_t integer);
  explicit VariantValue(float real);
  explicit VariantValue(bool flag);
  explicit VariantValue(const SimpleDate &date);
  VariantValue(const VariantValue &other);
  ~VariantValue() override;
  VariantValue &operator=(const VariantValue &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  VariantValue &setValue(const VariantValue &other);
  char getType() const { return type; }
  // Each raises QelErrException (15) when the value is of another kind.
  int32_t getIntegerValue() const;
  float getFloatValue() const;
  bool getBooleanValue() const;
  const SimpleDate &getDateValue() const;
  const WString &getText() const { return text; }

  void toString(WString &out) const;
  bool equals(const VariantValue &other) const;
  uint32_t hashCode() const;
  void pack(PackedVariant &out) const;

 private:
  char type;
  int32_t integer;
  float real;
  SimpleDate *date;
  WString text;
};

QUOR_API uint32_t SDquorlandoc_DateTimeFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_DateTimeToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out);
