// The place of the spreadsheet state in the formatting state: what the state
// tracker, the node hooks and the section routine ask of it.  The spreadsheet
// state tracker implements it; the engine makes one for a tracker on first
// use.
#pragma once
#include <cstdint>

#include "util/DataBuffer.h"

class NodeReference;
class SsCell;

class SpreadsheetState {
 public:
  virtual ~SpreadsheetState() = default;

  // An ss.cell node is about to be made.
  virtual void beforeCellNodeCreated() = 0;
  // The ss.cell node has been made.
  virtual void cellNodeCreated(SsCell &cell) = 0;
  // The section's sheet ends: its last cells, rows and columns are settled.
  virtual void finishSheet() = 0;
  // The brush the cell style takes; null when none is in force.
  virtual NodeReference *getCellBrush() = 0;
  // The numbers of the columns and rows marked hidden, in index order.
  virtual void getHiddenColumns(DataBuffer<uint32_t> &numbers) = 0;
  virtual void getHiddenRows(DataBuffer<uint32_t> &numbers) = 0;
};
