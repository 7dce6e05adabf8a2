// Spreadsheet cell references and cell-or-value operands.
#pragma once
#include <cstdint>

#include "platform/xo.h"
#include "types/DateValues.h"
#include "types/QuorlandocType.h"
#include "util/Export.h"
#include "util/WString.h"

// Packed cell reference.  A sheet name travels inside the packed bytes: its
// sheetNameLength units and a terminating zero follow the record directly,
// so the value stays whole once the tree has copied it.
struct PackedCellReference {
  int32_t row;
  int32_t column;           // 0 is the column written A
  uint16_t rowAbsolute;     // 1 absolute, 0 relative
  uint16_t columnAbsolute;  // 1 absolute, 0 relative
  uint32_t sheetNameLength; // 0: no sheet name and nothing follows
};
static_assert(sizeof(PackedCellReference) == 16, "packed cell reference header is 16 bytes");

enum : uint32_t {
  PACKED_CELL_REFERENCE = 0,
  PACKED_CELL_VALUE = 1,
};

// Packed cell-or-value; with a reference that has a sheet name the name
// follows the record as it follows a packed reference.  All zero bytes are
// the reference A0.
struct PackedCellOrValue {
  uint32_t kind;      // PACKED_CELL_REFERENCE or PACKED_CELL_VALUE
  uint32_t reserved;  // always 0
  union {
    PackedCellReference reference;
    PackedVariant literal;  // literal.kind is the value type
  };
};
static_assert(sizeof(PackedCellOrValue) == 24, "packed cell-or-value header is 24 bytes");

class SpreadsheetCellReference : public QuorlandocType {
 public:
  SpreadsheetCellReference();
  SpreadsheetCellReference(int32_t row, int32_t column);
  SpreadsheetCellReference(int32_t row, bool rowAbsolute, int32_t column, bool columnAbsolute);
  SpreadsheetCellReference(const SpreadsheetCellReference &other);
  ~SpreadsheetCellReference() override {}
  SpreadsheetCellReference &operator=(const SpreadsheetCellReference &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  SpreadsheetCellReference &setValue(const SpreadsheetCellReference &other);
  const WString &getWorksheet() const { return worksheet; }
  int32_t getRow() const { return row; }
  int32_t getColumn() const { return column; }
  bool isRowAbsolute() const { return rowAbsolute; }
  bool isColumnAbsolute() const { return columnAbsolute; }

  void toString(WString &out) const;
  bool equals(const SpreadsheetCellReference &other) const;
  uint32_t hashCode() const;

  // Bytes of the packed form, sheet name included.
  uint32_t packedSize() const;
  // Writes packedSize() bytes.
  void pack(void *out) const;
  // Reads a packed reference of the given size; false when it is not whole.
  static bool unpack(const void *data, uint32_t size, SpreadsheetCellReference &out);

  // Column numbers as letters: A to Z, then AA, AB ... ZZ, AAA.  A negative
  // number has no letters.
  static void columnIndexToLetter(int32_t column, WString &out);
  // The inverse; lower case reads as upper case.  Raises QelErrException (15)
  // for an empty text, a character that is no letter, or a number beyond 32
  // bits.
  static int32_t columnLetterToIndex(const WString &letters);

 private:
  WString worksheet;
  int32_t row;
  int32_t column;
  bool rowAbsolute;
  bool columnAbsolute;
};

// Either a cell reference or a literal value, or neither.
class SpreadsheetCellOrValue : public QuorlandocType {
 public:
  SpreadsheetCellOrValue();
  explicit SpreadsheetCellOrValue(const SpreadsheetCellReference &reference);
  explicit SpreadsheetCellOrValue(const VariantValue &value);
  SpreadsheetCellOrValue(const SpreadsheetCellOrValue &other);
  ~SpreadsheetCellOrValue() override;
  SpreadsheetCellOrValue &operator=(const SpreadsheetCellOrValue &other) { return setValue(other); }
  virtual uint32_t writeAttribute(void *xo, XONODEID_tag element, uint32_t attributeId) const;

  SpreadsheetCellOrValue &setValue(const SpreadsheetCellOrValue &other);
  const SpreadsheetCellReference *getCellRef() const { return reference; }
  const VariantValue *getVariantValue() const { return value; }

  void toString(WString &out) const;
  bool equals(const SpreadsheetCellOrValue &other) const;
  uint32_t hashCode() const;

  uint32_t packedSize() const;
  void pack(void *out) const;

 private:
  SpreadsheetCellReference *reference;
  VariantValue *value;
};

QUOR_API uint32_t SDquorlandoc_SpreadsheetCellReferenceFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_SpreadsheetCellReferenceToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out);
QUOR_API uint32_t SDquorlandoc_SpreadsheetCellOrValueFromString(const wchar16 *text, SDSIZEDVALUEtag *out);
QUOR_API uint32_t SDquorlandoc_SpreadsheetCellOrValueToString(const SDSIZEDVALUEtag *in, XOSIZEDSTRINGtag *out);
