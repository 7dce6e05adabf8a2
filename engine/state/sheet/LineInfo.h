// What the source says about one row or one column of a worksheet.  The
// nodes that describe them are made later, once the sheet's reading order
// is known; these hold the settings until then.
#pragma once
#include <cstdint>
#include <memory>

#include "types/Enumerations.h"
#include "types/Lengths.h"
#include "engine/intake/PropertyString.h"
#include "util/WString.h"

class ContextStack;
class XNode;

class RowInfo {
 public:
  RowInfo(ContextStack &stack, int32_t index) : stack_(stack), index_(index) {}
  RowInfo(const RowInfo &) = delete;
  RowInfo &operator=(const RowInfo &) = delete;

  // Bit 0 of the row flags hides the row.
  void setRowProperties(uint32_t flags);
  // Flag 0x2 makes the height a minimum; without it an earlier minimum stays.
  void setRowHeight(uint32_t flags, uint32_t twips);

  int32_t getIndex() const { return index_; }
  bool isHidden() const { return hidden_; }
  const PhysicalLength *getHeight() const { return height_.get(); }
  const EValueRestriction *getHeightRestriction() const { return heightRestriction_; }
  ContextStack &getContextStack() const { return stack_; }

  // The row's node, made on first call: the ss.data_row that takes the
  // row's cells in a row-major sheet, else the ss.row that only describes
  // the row (complete at once).  Null when the sheet cannot take it.
  XNode *getRowNode();
  XNode *findRowNode() const { return node_; }
  // The row's node, when made, is complete.
  void releaseRowNode();
  // The sheet the node went into is done: a later sheet makes its own.
  void forgetRowNode() { node_ = nullptr; }

 private:
  ContextStack &stack_;
  int32_t index_;
  bool hidden_ = false;
  XNode *node_ = nullptr;
  std::unique_ptr<PhysicalLength> height_;
  const EValueRestriction *heightRestriction_ = nullptr;
};

class ColumnInfo {
 public:
  // The platform's Unicode charset: a name never set needs no conversion.
  static constexpr uint32_t UNICODE_CHARSET = 0x14B00000u;

  ColumnInfo(ContextStack &stack, int32_t index) : stack_(stack), index_(index) {}
  ColumnInfo(const ColumnInfo &) = delete;
  ColumnInfo &operator=(const ColumnInfo &) = delete;

  // A negative width leaves the width (and its restriction) alone; flag
  // 0x10 makes a given width a minimum; flag 0x4 hides the column.
  void setColumnInfo(int32_t twips, const PropertyString *name, int32_t flags) {
    setColumnInfo(twips, name != nullptr ? &name->getText() : nullptr, name != nullptr ? name->getCharset() : 0, flags);
  }
  // The same with the name's text and charset given apart (null: no name).
  void setColumnInfo(int32_t twips, const WString *name, uint32_t charset, int32_t flags);

  int32_t getIndex() const { return index_; }
  bool isHidden() const { return hidden_; }
  const PhysicalLength &getWidth() const { return width_; }
  const EValueRestriction *getWidthRestriction() const { return widthRestriction_; }
  const WString &getName() const { return name_; }
  uint32_t getNameCharset() const { return nameCharset_; }
  ContextStack &getContextStack() const { return stack_; }

  // The column's node, made on first call: the ss.col that only describes
  // the column in a row-major sheet (complete at once), else the ss.data_col
  // that takes the column's cells.  Null when the sheet cannot take it.
  XNode *getColumnNode();
  XNode *findColumnNode() const { return node_; }
  void releaseColumnNode();
  void forgetColumnNode() { node_ = nullptr; }

 private:
  // The name in Unicode, from the charset it came in.
  void convertName(WString &out) const;

  ContextStack &stack_;
  int32_t index_;
  bool hidden_ = false;
  XNode *node_ = nullptr;
  PhysicalLength width_;
  const EValueRestriction *widthRestriction_ = nullptr;
  WString name_;
  uint32_t nameCharset_ = UNICODE_CHARSET;
};
