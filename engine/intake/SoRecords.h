// What the intake keeps of the records it reads itself: the bitmap flags
// it stores rows by and the tile geometry of the current bitmap.
#pragma once
#include <cstdint>

#include "engine/intake/SoRecordTypes.h"
#include "platform/filter.h"

// Rows arrive bottom row first and are stored in arrival order.
constexpr uint32_t SO_BITMAP_BOTTOM_UP = 0x1;
// Colour bytes arrive in reverse order, three to a pixel.
constexpr uint32_t SO_BITMAP_REVERSED = 0x10;

// Tile geometry of the current bitmap.
struct csbmdata {
  uint16_t tileRows;        // rows per tile
  uint16_t tilePixels;      // tile width in pixels
  uint32_t rowsStored;      // rows stored in the current tile
  uint32_t rowsPerTile;
  uint32_t paddedRowSize;   // row size rounded up to a multiple of 4
  uint32_t imageFlags;
  uint32_t rowSize;         // bytes
  uint32_t tileSize;        // rowsPerTile * paddedRowSize
  uint32_t tilesAcross;
  uint32_t alphaRowsStored;
  // Rows of the current tile already handed to the tile routine: a tile
  // written before it is full goes out again only with the rows after them.
  uint32_t rowsHandedOver;
};
