// Bitmaps: one dr.image holding a raster, a channel that declares how the
// pixel bytes are laid out, and one dr.tile of Base64 bytes per block of
// scan lines.
#include <cstring>
#include <memory>
#include <vector>

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/factories/PaletteFactory.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/Drawing.h"
#include "types/Colors.h"
#include "types/Enumerations.h"
#include "types/PixelSampleModel.h"
#include "util/ArrayList.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XEncodedBytesNode.h"

namespace {

enum : uint32_t {
  IMAGE_BOTTOM_UP = 0x1,
  IMAGE_GREY = 0x2,
  IMAGE_MONOCHROME = 0x4,
  IMAGE_INDEXED = 0x8,
  IMAGE_BGR = 0x10,
  IMAGE_RGB = 0x20,
  IMAGE_WHITE_FIRST = 0x40,
};

enum : uint32_t {
  ALPHA_PLANE = 0x1,
  TRANSPARENT_RGB = 0x8,
  TRANSPARENT_INDEX = 0x10,
  ALPHA_PLANE_2 = 0x20,
  ALPHA_IS_OPACITY = 0x1000,
  KNOWN_TRANSPARENCY = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x1000,
};

// A word with a bit nobody knows is no transparency at all.
uint32_t transparencyOf(const tagSOBITMAPHEADER &header) {
  return (header.transparency & ~KNOWN_TRANSPARENCY) != 0 ? 0 : header.transparency;
}

bool hasAlphaPlane(const tagSOBITMAPHEADER &header) {
  uint32_t bits = header.bitsPerPixel;
  return (bits == 8 || bits == 24) && (transparencyOf(header) & (ALPHA_PLANE | ALPHA_PLANE_2)) != 0;
}

bool isSmallDepth(uint32_t bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

// The pixel samples of the header's depth and flags, in the order their
// bits stand in the scan line.  The intake stores the colour bytes of a
// reversed-order image in red, green, blue order, so those are declared
// as stored.
void addSamples(const tagSOBITMAPHEADER &header, ArrayList<PixelSample *> &samples) {
  uint32_t flags = header.imageFlags;
  int32_t bits = static_cast<int32_t>(header.bitsPerPixel);
  if (flags & IMAGE_GREY) {
    if (isSmallDepth(header.bitsPerPixel)) samples.add(GrayscaleSampleModel::createLuminanceSample(bits));
  } else if (flags & IMAGE_MONOCHROME) {
    if (bits == 1) samples.add(IndexedSampleModel::createPaletteSample(1));
  } else if (flags & IMAGE_INDEXED) {
    if (isSmallDepth(header.bitsPerPixel)) samples.add(IndexedSampleModel::createPaletteSample(bits));
  } else if (flags & (IMAGE_RGB | IMAGE_BGR)) {
    if (bits == 8) {
      samples.add(IndexedSampleModel::createPaletteSample(8));
    } else if (bits == 24) {
      samples.add(RGBSampleModel::createRedSample(8));
      samples.add(RGBSampleModel::createGreenSample(8));
      samples.add(RGBSampleModel::createBlueSample(8));
    }
  }
  if (samples.size() > 0 && hasAlphaPlane(header)) samples.add(PixelSampleModel::createAlphaSample(8));
}

void deleteSamples(ArrayList<PixelSample *> &samples) {
  for (int32_t i = 0; i < samples.size(); ++i) delete samples.get(i);
}

// Whether the header's flags and depth give its pixels a layout.  Without
// one the image has no channel, and its tiles have nowhere to go.
bool hasSamples(const tagSOBITMAPHEADER &header) {
  ArrayList<PixelSample *> samples;
  addSamples(header, samples);
  bool any = samples.size() > 0;
  deleteSamples(samples);
  return any;
}

void setTransparentColor(DrRaster &raster, const tagSOBITMAPHEADER &header) {
  uint32_t transparency = transparencyOf(header);
  if (transparency & TRANSPARENT_RGB) {
    uint32_t c = header.transparentColor;
    raster.setTransparentColor(RGBColor24(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  } else if (transparency & TRANSPARENT_INDEX) {
    raster.setTransparentColor(PaletteColor(header.transparentIndex));
  }
}

void setTwoColourPalette(QuorChunker &engine, DrRaster &raster, const tagSOBITMAPHEADER &header) {
  PaletteFactory *palettes = engine.getPaletteFactory();
  if (palettes == nullptr) return;
  static const uint32_t BLACK_FIRST[] = {0x000000, 0xFFFFFF};
  static const uint32_t WHITE_FIRST[] = {0xFFFFFF, 0x000000};
  const uint32_t *colours = (header.imageFlags & IMAGE_WHITE_FIRST) ? WHITE_FIRST : BLACK_FIRST;
  if (NodeReference *palette = palettes->createPalette(colours, nullptr, 2, 2)) raster.setPalette(*palette);
}

}  // namespace

void XlPalette(VChunker &chunker, const uint32_t *entries, uint32_t count) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  int32_t n = count > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(count);
  scope.state->setPalette(entries, entries != nullptr ? n : 0);
}

void XlAlphaPalette(VChunker &chunker, const uint32_t *entries, uint32_t count) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  uint32_t n = count > 256 ? 256 : count;
  if (entries == nullptr) n = 0;
  uint8_t alpha[256];
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t c = entries[i];
    alpha[i] = static_cast<uint8_t>(255 - ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)) / 3);
  }
  scope.state->setAlphaPalette(alpha, static_cast<int32_t>(n));
}

void XlBitmapHeader(VChunker &chunker, const tagSOBITMAPHEADER &header) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  ChunkerContextStack &stack = *scope.stack;
  scope.state->setBitmapHeader(header);
  scope.state->setBitmapBitsPerPixel(static_cast<int32_t>(header.bitsPerPixel));

  if (DrImage *image = static_cast<DrImage *>(stack.openNode(DrImage::NODE_INFO))) {
    image->setW(static_cast<int32_t>(header.imageWidth));
    image->setH(static_cast<int32_t>(header.imageHeight));
    // A resolution of 0 gives no physical size rather than a division by
    // zero; each side needs its own resolution.
    if (header.vResolution != 0) {
      if (header.hResolution != 0) {
        image->setPhysicalWidth(PhysicalLength(static_cast<double>(header.imageWidth) / header.hResolution,
                                               ELinearUnits::E_IN));
      }
      image->setPhysicalHeight(PhysicalLength(static_cast<double>(header.imageHeight) / header.vResolution,
                                              ELinearUnits::E_IN));
    }
    image->attributesDone();
  }

  if (DrRaster *raster = static_cast<DrRaster *>(stack.openNode(DrRaster::NODE_INFO))) {
    setTransparentColor(*raster, header);
    if (header.imageFlags & IMAGE_MONOCHROME) setTwoColourPalette(*scope.engine, *raster, header);
  }

  ArrayList<PixelSample *> samples;
  addSamples(header, samples);
  if (samples.size() > 0) {
    std::unique_ptr<PixelSampleModel> model(PixelSampleModel::createPixelSampleModel(samples));
    if (DrChannel *channel = static_cast<DrChannel *>(stack.openNode(DrChannel::NODE_INFO))) {
      channel->setSampleModel(*model);
    }
  }
  deleteSamples(samples);
}

void XlTile(VChunker &chunker, uint8_t *data, uint32_t size, uint16_t pixelsPerRow, uint16_t rows) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  const tagSOBITMAPHEADER *header = scope.state->getBitmapHeader();
  if (header == nullptr) return;
  ChunkerContextStack &stack = *scope.stack;

  uint32_t height = header->imageHeight;
  uint32_t done = static_cast<uint32_t>(scope.state->getBitmapY());
  // Tiles narrower than the image come a band at a time, left to right: each
  // takes its column's place, and the band's rows count once its last tile
  // is in.  A tile may come in pieces (the source breaks before it is
  // full): each piece goes below the rows of its tile written before it.
  uint32_t across = 1;
  if (header->tileWidth != 0 && header->tileWidth < header->imageWidth)
    across = static_cast<uint32_t>((static_cast<uint64_t>(header->imageWidth) + header->tileWidth - 1) /
                                   header->tileWidth);
  uint32_t column = scope.state->getBitmapTileColumn() % across;
  uint32_t before = across > 1 ? scope.state->getBitmapTileRows() : 0;
  uint64_t top64 = static_cast<uint64_t>(done) + before;
  uint32_t top = top64 < height ? static_cast<uint32_t>(top64) : height;
  uint32_t remaining = height - top;
  uint32_t n = rows < remaining ? rows : remaining;
  uint32_t end = top + n;
  uint32_t bits = header->bitsPerPixel;
  bool bottomUp = (header->imageFlags & IMAGE_BOTTOM_UP) != 0;
  bool alpha = hasAlphaPlane(*header);

  uint64_t sourceRow = getScanlineSize(pixelsPerRow, bits);
  uint64_t outputRow = getScanlineSize(pixelsPerRow, bits + (alpha ? 8 : 0));
  uint64_t length = n * outputRow;
  uint32_t skipped = bottomUp ? 0 : rows - n;

  // Rows the buffer is short of (an alpha plane the source never sent, say)
  // read as zero bytes rather than past its end.
  uint64_t alphaRow = getScanlineSize(pixelsPerRow, 8);
  uint64_t needed = rows * sourceRow + (alpha ? rows * alphaRow : 0);
  std::vector<uint8_t> padded;
  if (data != nullptr && size < needed) {
    padded.assign(needed, 0);
    std::memcpy(padded.data(), data, size);
    data = padded.data();
  }

  // The intake keeps a tile's rows bottom row first whichever way they
  // arrive; the tile's bytes run top row first, as the raster's rows do.
  const uint8_t *bytes = nullptr;
  std::vector<uint8_t> interleaved;
  if (data != nullptr && n > 0) {
    if (!alpha && n == 1) {
      bytes = data + skipped * sourceRow;
    } else if (!alpha) {
      interleaved.assign(length, 0);
      for (uint32_t i = 0; i < n; ++i)
        std::memcpy(interleaved.data() + (n - 1 - i) * outputRow, data + (skipped + i) * sourceRow, outputRow);
      bytes = interleaved.data();
    } else {
      // The alpha plane follows the colour plane of all the rows given;
      // each pixel's alpha comes after its colour, as an opacity.
      const uint8_t *colour = data + skipped * sourceRow;
      const uint8_t *alphas = data + rows * sourceRow + skipped * alphaRow;
      uint32_t colourBytes = bits / 8;
      uint32_t pixelBytes = (bits + 8) / 8;
      bool opacity = (transparencyOf(*header) & ALPHA_IS_OPACITY) != 0;
      interleaved.assign(length, 0);
      for (uint32_t i = 0; i < n; ++i) {
        uint8_t *out = interleaved.data() + (n - 1 - i) * outputRow;
        const uint8_t *c = colour + i * sourceRow;
        const uint8_t *a = alphas + i * alphaRow;
        for (uint32_t p = 0; p < pixelsPerRow; ++p) {
          std::memcpy(out + p * pixelBytes, c + p * colourBytes, colourBytes);
          out[p * pixelBytes + colourBytes] = opacity ? a[p] : static_cast<uint8_t>(255 - a[p]);
        }
      }
      bytes = interleaved.data();
    }
  }

  // Rows without a layout are not written (creating the tile would make an
  // empty channel for them), and the call counts as one that reached a
  // routine doing nothing; they still count as rows done.
  DrTile *tile = nullptr;
  if (!hasSamples(*header)) {
    scope.engine->noteUnbuiltCall();
  } else {
    tile = static_cast<DrTile *>(stack.createNode(DrTile::NODE_INFO));
  }
  if (tile != nullptr) {
    tile->setX(static_cast<float>(static_cast<uint64_t>(column) * header->tileWidth));
    tile->setY(static_cast<float>(bottomUp ? height - top - n : top));
    tile->setW(static_cast<float>(pixelsPerRow));
    tile->setH(static_cast<float>(n));
    tile->setBytesPerLine(static_cast<int32_t>(outputRow));
    tile->setOriginalLength(static_cast<int32_t>(bytes != nullptr ? length : 0));
    tile->setEncoding(EEncoding::BASE_64);
    if (XEncodedBytesNode *encoded = stack.createEncodedBytesNode()) {
      encoded->setEncoding("base64");
      encoded->setRawValue(bytes, bytes != nullptr ? static_cast<uint32_t>(length) : 0);
      tile->appendChild(*encoded);
      encoded->producerRelease();
    }
    stack.releaseNode(DrTile::NODE_INFO);
  }
  if (across <= 1) {
    scope.state->setBitmapY(static_cast<int32_t>(end));
    return;
  }
  // The intake hands a tile of a band over whole or in pieces that add up
  // to the tile height.
  uint64_t given = static_cast<uint64_t>(before) + rows;
  if (given < header->tileHeight) {
    scope.state->setBitmapTileRows(static_cast<uint32_t>(given));
    return;
  }
  scope.state->setBitmapTileRows(0);
  scope.state->setBitmapTileColumn(column + 1 < across ? column + 1 : 0);
  if (column + 1 >= across) scope.state->setBitmapY(static_cast<int32_t>(end));
}

void XlTileInfo(VChunker &chunker, const SOTILEINFOtag &info) {
  DrawingScope scope;
  if (!EnterDrawing(chunker, scope)) return;
  scope.state->setTileInfo(info);
  if (scope.stack->getContext(CONTEXT_VECTOR_SAVE_TAG) != nullptr) scope.stack->setVectorSaveTagTileInfo(info);
}
