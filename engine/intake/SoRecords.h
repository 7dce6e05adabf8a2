// Records of the content-stream interface that the intake itself reads.
#pragma once
#include <cstdint>

#include "platform/filter.h"

// The bitmap header: thirteen 32-bit words.
struct tagSOBITMAPHEADER {
  uint32_t structSize;        // 0, not read
  uint32_t imageFlags;        // 4
  uint32_t imageWidth;        // 8, pixels
  uint32_t imageHeight;       // 12, rows
  uint32_t tileWidth;         // 16, pixels
  uint32_t tileHeight;        // 20, rows
  uint32_t bitsPerPixel;      // 24
  uint32_t reserved28;        // 28, not read
  uint32_t hResolution;       // 32
  uint32_t vResolution;       // 36
  uint32_t transparency;      // 40
  uint32_t transparentColor;  // 44
  uint16_t reserved48;        // 48, not read
  uint16_t transparentIndex;  // 50
};
static_assert(sizeof(tagSOBITMAPHEADER) == 52, "bitmap header");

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
};
