#include "types/CellValues.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>

#include "util/Date.h"
#include "util/Exception.h"

namespace {

const uint32_t kUnits = sizeof(wchar16);
const wchar16 kNoText[1] = {0};

uint32_t nameBytes(uint32_t length) { return length == 0 ? 0 : (length + 1) * kUnits; }

bool isDigit(wchar16 u) { return u >= '0' && u <= '9'; }

// The packed value's bytes, zeroed so that unused fields carry nothing.
struct PackBuffer {
  explicit PackBuffer(uint32_t size) : bytes(new uint8_t[size]()), size(size) {}
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t size;
};

}  // namespace

// ---------------------------------------------------------------------------
// SpreadsheetCellReference

SpreadsheetCellReference::SpreadsheetCellReference()
    : row(0), column(0), rowAbsolute(false), columnAbsolute(false) {}

SpreadsheetCellReference::SpreadsheetCellReference(int32_t r, int32_t c)
    : row(r), column(c), rowAbsolute(false), columnAbsolute(false) {}

SpreadsheetCellReference::SpreadsheetCellReference(int32_t r, bool rowAbs, int32_t c, bool colAbs)
    : row(r), column(c), rowAbsolute(rowAbs), columnAbsolute(colAbs) {}

SpreadsheetCellReference::SpreadsheetCellReference(const SpreadsheetCellReference &other)
    : QuorlandocType(),
      worksheet(other.worksheet),
      row(other.row),
      column(other.column),
      rowAbsolute(other.rowAbsolute),
      columnAbsolute(other.columnAbsolute) {}

SpreadsheetCellReference &SpreadsheetCellReference::setValue(const SpreadsheetCellReference &other) {
  if (&other == this) return *this;
  worksheet.setValue(other.worksheet);
  row = other.row;
  column = other.column;
  rowAbsolute = other.rowAbsolute;
  columnAbsolute = other.columnAbsolute;
  return *this;
}

void SpreadsheetCellReference::toString(WString &out) const {
  if (worksheet.length() > 0) {
    out.append('\'');
    out.append(worksheet);
    out.append("'!");
  }
  if (columnAbsolute) out.append('$');
  columnIndexToLetter(column, out);
  if (rowAbsolute) out.append('$');
  out.appendInteger(row);
}

bool SpreadsheetCellReference::equals(const SpreadsheetCellReference &other) const {
  if (&other == this) return true;
  return row == other.row && column == other.column && rowAbsolute == other.rowAbsolute &&
         columnAbsolute == other.columnAbsolute && worksheet.equals(other.worksheet);
}

uint32_t SpreadsheetCellReference::hashCode() const {
  return static_cast<uint32_t>(row) ^ static_cast<uint32_t>(column) ^ (rowAbsolute ? 0x10000000u : 0x20000000u) ^
         (columnAbsolute ? 0x40000000u : 0x80000000u);
}

uint32_t SpreadsheetCellReference::packedSize() const {
  return sizeof(PackedCellReference) + nameBytes(static_cast<uint32_t>(worksheet.length()));
}

void SpreadsheetCellReference::pack(void *out) const {
  PackedCellReference header;
  header.row = row;
  header.column = column;
  header.rowAbsolute = rowAbsolute ? 1 : 0;
  header.columnAbsolute = columnAbsolute ? 1 : 0;
  header.sheetNameLength = static_cast<uint32_t>(worksheet.length());
  std::memcpy(out, &header, sizeof header);
  if (header.sheetNameLength > 0)
    std::memcpy(static_cast<uint8_t *>(out) + sizeof header, worksheet.value(), nameBytes(header.sheetNameLength));
}

bool SpreadsheetCellReference::unpack(const void *data, uint32_t size, SpreadsheetCellReference &out) {
  PackedCellReference header;
  std::memcpy(&header, data, sizeof header);
  out.row = header.row;
  out.column = header.column;
  out.rowAbsolute = header.rowAbsolute == 1;
  out.columnAbsolute = header.columnAbsolute == 1;
  out.worksheet.clear();
  if (header.sheetNameLength == 0) return true;
  // The name must lie within the bytes the tree holds.
  if (size < sizeof header + 2 * kUnits || header.sheetNameLength > (size - sizeof header) / kUnits - 1)
    return false;
  const wchar16 *name = reinterpret_cast<const wchar16 *>(static_cast<const uint8_t *>(data) + sizeof header);
  out.worksheet.setValue(name, 0, static_cast<int32_t>(header.sheetNameLength));
  return true;
}

uint32_t SpreadsheetCellReference::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackBuffer buffer(packedSize());
  pack(buffer.bytes.get());
  return XOAddAttributeAtElement(xo, &element, attributeId, buffer.bytes.get(), buffer.size);
}

void SpreadsheetCellReference::columnIndexToLetter(int32_t c, WString &out) {
  if (c < 0) return;
  wchar16 letters[8];
  int count = 0;
  // Bijective base 26: after Z comes AA.
  for (int64_t n = static_cast<int64_t>(c) + 1; n > 0; n = (n - 1) / 26)
    letters[count++] = static_cast<wchar16>('A' + (n - 1) % 26);
  while (count > 0) out.append(letters[--count]);
}

int32_t SpreadsheetCellReference::columnLetterToIndex(const WString &letters) {
  if (letters.length() == 0) throw QelErrException(15, "string length is zero");
  int64_t n = 0;
  for (int32_t i = 0; i < letters.length(); ++i) {
    wchar16 u = letters[i];
    int digit;
    if (u >= 'A' && u <= 'Z') {
      digit = u - 'A' + 1;
    } else if (u >= 'a' && u <= 'z') {
      digit = u - 'a' + 1;
    } else {
      throw QelErrException(15, "Invalid character in column specifier");
    }
    n = n * 26 + digit;
    if (n - 1 > INT32_MAX) throw QelErrException(15, "column specifier is out of range");
  }
  return static_cast<int32_t>(n - 1);
}

// ---------------------------------------------------------------------------
// SpreadsheetCellOrValue

SpreadsheetCellOrValue::SpreadsheetCellOrValue() : reference(nullptr), value(nullptr) {}

SpreadsheetCellOrValue::SpreadsheetCellOrValue(const SpreadsheetCellReference &r)
    : reference(new SpreadsheetCellReference(r)), value(nullptr) {}

SpreadsheetCellOrValue::SpreadsheetCellOrValue(const VariantValue &v)
    : reference(nullptr), value(new VariantValue(v)) {}

SpreadsheetCellOrValue::SpreadsheetCellOrValue(const SpreadsheetCellOrValue &other)
    : QuorlandocType(), reference(nullptr), value(nullptr) {
  setValue(other);
}

SpreadsheetCellOrValue::~SpreadsheetCellOrValue() {
  delete reference;
  delete value;
}

SpreadsheetCellOrValue &SpreadsheetCellOrValue::setValue(const SpreadsheetCellOrValue &other) {
  if (&other == this) return *this;
  delete reference;
  delete value;
  reference = nullptr;
  value = nullptr;
  if (other.reference) {
    reference = new SpreadsheetCellReference(*other.reference);
  } else if (other.value) {
    value = new VariantValue(*other.value);
  }
  return *this;
}

void SpreadsheetCellOrValue::toString(WString &out) const {
  if (reference) {
    reference->toString(out);
  } else if (value) {
    value->toString(out);
  }
}

bool SpreadsheetCellOrValue::equals(const SpreadsheetCellOrValue &other) const {
  if (&other == this) return true;
  if (reference) return other.reference != nullptr && reference->equals(*other.reference);
  if (value) return other.value != nullptr && value->equals(*other.value);
  return other.reference == nullptr && other.value == nullptr;
}

uint32_t SpreadsheetCellOrValue::hashCode() const {
  if (reference) return reference->hashCode();
  if (value) return value->hashCode();
  return 0;
}

uint32_t SpreadsheetCellOrValue::packedSize() const {
  return reference ? sizeof(PackedCellOrValue) - sizeof(PackedCellReference) + reference->packedSize()
                   : sizeof(PackedCellOrValue);
}

void SpreadsheetCellOrValue::pack(void *out) const {
  uint8_t *bytes = static_cast<uint8_t *>(out);
  std::memset(bytes, 0, sizeof(PackedCellOrValue));
  if (reference) {
    uint32_t kind = PACKED_CELL_REFERENCE;
    std::memcpy(bytes, &kind, sizeof kind);
    reference->pack(bytes + offsetof(PackedCellOrValue, reference));
  } else if (value) {
    uint32_t kind = PACKED_CELL_VALUE;
    std::memcpy(bytes, &kind, sizeof kind);
    PackedVariant literal;
    value->pack(literal);
    std::memcpy(bytes + offsetof(PackedCellOrValue, literal), &literal, sizeof literal);
  }
}

uint32_t SpreadsheetCellOrValue::writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const {
  PackBuffer buffer(packedSize());
  pack(buffer.bytes.get());
  return XOAddAttributeAtElement(xo, &element, attributeId, buffer.bytes.get(), buffer.size);
}

// ---------------------------------------------------------------------------
// Converters

QUOR_API uint32_t SDquorlandoc_SpreadsheetCellReferenceFromString(const wchar16 *text, SDSIZEDVALUEtag *out) {
  return sdConvert([&]() -> uint32_t {
    const uint32_t capacity = out->size;
    out->size = sizeof(PackedCellReference);
    if (capacity < sizeof(PackedCellReference)) return SD_TOO_SMALL;
    PackedCellReference header;
    std::memset(&header, 0, sizeof header);
    std::memset(out->data, 0, sizeof header);

    const int32_t length = text ? WString::wstrlen(text) : 0;
    auto at = [&](int32_t i) -> wchar16 { return i < length ? text[i] : 0; };
    int32_t pos = 0;

    if (at(0) == '\'' || at(0) == '"') {
      int32_t close = 1;
      while (close < length && text[close] != '\'' && text[close] != '"') ++close;
      if (close >= length) return SD_BAD_TOKEN;
      const uint32_t n = static_cast<uint32_t>(close - 1);
      if (n > 0) {
        const uint32_t needed = sizeof header + nameBytes(n);
        if (capacity < needed) return SD_TOO_SMALL;
        wchar16 *name = reinterpret_cast<wchar16 *>(static_cast<uint8_t *>(out->data) + sizeof header);
        std::memcpy(name, text + 1, n * kUnits);
        name[n] = 0;
        header.sheetNameLength = n;
        out->size = needed;
      }
      pos = close + 1;
      if (at(pos) == '!') ++pos;
    }

    if (at(pos) == '$') {
      header.columnAbsolute = 1;
      ++pos;
    }
    int32_t end = pos;
    while (end < length && !isDigit(text[end]) && text[end] != '$') ++end;
    header.column = SpreadsheetCellReference::columnLetterToIndex(WString(text ? text : kNoText, pos, end - pos));
    pos = end;

    if (at(pos) == '$') {
      header.rowAbsolute = 1;
      ++pos;
    }
    int64_t row = 0;
    for (; isDigit(at(pos)); ++pos) {
      row = row * 10 + (at(pos) - '0');
      if (row > INT32_MAX) return SD_BAD_SHAPE;
    }
    header.row = static_cast<int32_t>(row);
    std::memcpy(out->data, &header, sizeof header);
    return SD_OK;
  });
}

QUOR_API uint32_t SDquorlandoc_SpreadsheetCellReferenceToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out) {
  return sdConvert([&]() -> uint32_t {
    SpreadsheetCellReference reference;
    if (!SpreadsheetCellReference::unpack(in->data, in->size, reference)) return SD_BAD_SHAPE;
    // Text the reader could not take back is refused.
    if (reference.getRow() < 0 || reference.getColumn() < 0) return SD_BAD_SHAPE;
    WString text;
    reference.toString(text);
    return QuorlandocType::putText(text, out);
  });
}

// The writer's text form is read back, so that a document with operands (the
// conditions of number formats, say) keeps them through the XML source: a
// value is its type character and its text (% an integer, # a float, ! true
// or false), anything else a cell reference.  Dates are refused: their text
// form names no zone to read them back in.
QUOR_API uint32_t SDquorlandoc_SpreadsheetCellOrValueFromString(const wchar16 *text, SDSIZEDVALUEtag *out) {
  return sdConvert([&]() -> uint32_t {
    const uint32_t capacity = out->size;
    if (capacity < sizeof(PackedCellOrValue)) return SD_TOO_SMALL;
    PackedCellOrValue packed;
    std::memset(&packed, 0, sizeof packed);
    const wchar16 type = text != nullptr ? text[0] : 0;
    if (type != VariantValue::TYPEDEC_INTEGER && type != VariantValue::TYPEDEC_FLOAT &&
        type != VariantValue::TYPEDEC_BOOLEAN && type != VariantValue::TYPEDEC_DATE) {
      const uint32_t offset = offsetof(PackedCellOrValue, reference);
      SDSIZEDVALUEtag reference{capacity - offset, static_cast<uint8_t *>(out->data) + offset};
      const uint32_t status = SDquorlandoc_SpreadsheetCellReferenceFromString(text, &reference);
      out->size = offset + reference.size;
      if (status != SD_OK) return status;
      packed.kind = PACKED_CELL_REFERENCE;
      std::memcpy(out->data, &packed, offset);
      return SD_OK;
    }
    const WString value(text + 1);
    PackedVariant &literal = packed.literal;
    packed.kind = PACKED_CELL_VALUE;
    if (type == VariantValue::TYPEDEC_INTEGER) {
      literal.kind = PACKED_VARIANT_INTEGER;
      if (!QuorlandocType::readInteger(value, literal.value.integer)) return SD_BAD_TOKEN;
    } else if (type == VariantValue::TYPEDEC_FLOAT) {
      literal.kind = PACKED_VARIANT_FLOAT;
      wchar16 *end = nullptr;
      const double number = WString::wstrtod(value.value(), &end);
      if (value.length() == 0 || end == nullptr || *end != 0) return SD_BAD_TOKEN;
      literal.value.real = QuorlandocType::toFloat(number);
    } else if (type == VariantValue::TYPEDEC_BOOLEAN) {
      literal.kind = PACKED_VARIANT_BOOLEAN;
      if (value.equals(WString("true"))) {
        literal.value.boolean = 1;
      } else if (!value.equals(WString("false"))) {
        return SD_BAD_TOKEN;
      }
    } else {
      return SD_BAD_TOKEN;
    }
    std::memcpy(out->data, &packed, sizeof packed);
    out->size = sizeof packed;
    return SD_OK;
  });
}

QUOR_API uint32_t SDquorlandoc_SpreadsheetCellOrValueToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out) {
  return sdConvert([&]() -> uint32_t {
    const uint8_t *bytes = static_cast<const uint8_t *>(in->data);
    PackedCellOrValue packed;
    std::memcpy(&packed, bytes, sizeof packed);
    WString text;
    if (packed.kind == PACKED_CELL_REFERENCE) {
      const uint32_t offset = offsetof(PackedCellOrValue, reference);
      SpreadsheetCellReference reference;
      const uint32_t rest = in->size >= offset ? in->size - offset : 0;
      if (!SpreadsheetCellReference::unpack(bytes + offset, rest, reference)) return SD_BAD_SHAPE;
      if (reference.getRow() < 0 || reference.getColumn() < 0) return SD_BAD_SHAPE;
      reference.toString(text);
    } else if (packed.kind == PACKED_CELL_VALUE) {
      const PackedVariantData &v = packed.literal.value;
      switch (packed.literal.kind) {
        case PACKED_VARIANT_INTEGER:
          VariantValue(v.integer).toString(text);
          break;
        case PACKED_VARIANT_FLOAT:
          VariantValue(v.real).toString(text);
          break;
        case PACKED_VARIANT_BOOLEAN:
          VariantValue(v.boolean != 0).toString(text);
          break;
        case PACKED_VARIANT_DATE:
          VariantValue(SimpleDate(Date(v.date))).toString(text);
          break;
        default:
          return SD_BAD_SHAPE;
      }
    } else {
      return SD_BAD_SHAPE;
    }
    return QuorlandocType::putText(text, out);
  });
}
