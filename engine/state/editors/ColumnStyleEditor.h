// Builds the column definitions of a word-processing column style: columns
// are started, sized and ended one by one, each completed column takes the
// border, separator pen and background brush in force, and finish() pads
// the style with plain columns up to the count it must have.
#pragma once
#include <cstdint>

#include "engine/state/StyleEnvironment.h"

class NodeReference;
class WpColumnDef;

class ColumnStyleEditor {
 public:
  explicit ColumnStyleEditor(StyleEnvironment &environment) : environment_(&environment) {}
  virtual ~ColumnStyleEditor() = default;

  // The columns finish() completes the style to.  A page holds no more
  // columns than this; a larger count (a record's word, up to 2^32 - 1)
  // would only make that many empty definitions.
  static constexpr int32_t MAX_COLUMN_COUNT = 65536;
  void setColumnCount(int32_t count) { columnCount_ = count > MAX_COLUMN_COUNT ? MAX_COLUMN_COUNT : count; }
  // Nothing while a column is being defined or when no column style can be
  // had.
  void startColumn();
  // Twips; ignored without a column being defined.
  void setColumnWidth(int32_t twips);
  void setColumnLeftGutter(int32_t twips);
  void setColumnRightGutter(int32_t twips);
  void endColumn();
  void finish();

  // Act on columns completed afterwards.
  void setBorder(NodeReference *border) { border_ = border; }
  void removeBorder() { border_ = nullptr; }
  void setSeparatorBorderPen(NodeReference *pen) { separatorPen_ = pen; }
  void removeSeparatorBorderPen() { separatorPen_ = nullptr; }
  void setBackgroundBrush(NodeReference *brush) { backgroundBrush_ = brush; }
  void removeBackgroundBrush() { backgroundBrush_ = nullptr; }

  // A new section counts its columns anew; the references in force and a
  // column being defined stay.
  void reset() {
    columnsDefined_ = 0;
    columnCount_ = 0;
  }

  int32_t getColumnsDefined() const { return columnsDefined_; }
  int32_t getColumnCount() const { return columnCount_; }
  WpColumnDef *getColumn() const { return column_; }

 private:
  ColumnStyleEditor(const ColumnStyleEditor &) = delete;
  ColumnStyleEditor &operator=(const ColumnStyleEditor &) = delete;

  StyleEnvironment *environment_;
  int32_t columnsDefined_ = 0;
  int32_t columnCount_ = 0;
  NodeReference *border_ = nullptr;
  NodeReference *separatorPen_ = nullptr;
  NodeReference *backgroundBrush_ = nullptr;
  WpColumnDef *column_ = nullptr;
};
