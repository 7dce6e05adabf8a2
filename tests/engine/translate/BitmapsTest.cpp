// Bitmaps: the image, its raster and channel, and tiles whose Base64 bytes
// are the scan lines laid out as the sample model says.
#include <vector>

#include "engine/translate/Drawing.h"
#include "tests/engine/translate/LiveDrawing.h"
#include "types/Colors.h"
#include "types/Enumerations.h"
#include "types/PixelSampleModel.h"
#include "util/Exception.h"

namespace drawtest {
namespace {

using Bytes = std::vector<uint8_t>;
using BitmapTest = LiveDrawing;

Bytes sequence(size_t n, uint8_t from = 1) {
  Bytes b(n);
  for (size_t k = 0; k < n; ++k) b[k] = static_cast<uint8_t>(from + k);
  return b;
}

// The rows of a buffer in reverse order: the intake hands a tile's rows
// over bottom row first, and the tile's bytes run top row first.
Bytes flipped(const Bytes &bytes, size_t row) {
  Bytes out;
  for (size_t at = bytes.size(); at >= row; at -= row) out.insert(out.end(), bytes.begin() + (at - row), bytes.begin() + at);
  return out;
}

void tile(QuorChunker &engine, Bytes bytes, uint16_t pixels, uint16_t rows) {
  XlTile(engine, bytes.data(), static_cast<uint32_t>(bytes.size()), pixels, rows);
}

TEST(ScanlineSize, WholeBytesThenWholeWords) {
  EXPECT_EQ(1u, getScanlineDataSize(3, 1));
  EXPECT_EQ(4u, getScanlineSize(3, 1));
  EXPECT_EQ(16u, getScanlineSize(5, 24));
  EXPECT_EQ(0u, getScanlineSize(5, 0));
  EXPECT_EQ(2u, getScanlineDataSize(3, 4));
  EXPECT_EQ(8u, getScanlineSize(7, 8));
}

TEST_F(BitmapTest, RgbImageOfOneTile) {
  bitmap(bitmapHeader(0x20, 3, 2, 24));
  Bytes pixels = sequence(24);
  tile(engine, pixels, 3, 2);
  Element doc = drawn();
  const Element &image = doc.first("dr.image");
  EXPECT_EQ(3, image.i("w"));
  EXPECT_EQ(2, image.i("h"));
  EXPECT_FLOAT_EQ(3.0f / 96, image.f("physical_width"));
  EXPECT_FLOAT_EQ(2.0f / 96, image.f("physical_height"));
  const Element &channel = image.first("dr.raster").first("dr.channel");
  EXPECT_EQ("rgb(8r,8g,8b)", channel.value("sample_model", SDquorlandoc_PixelSampleModelToString));
  std::vector<const Element *> tiles = channel.all("dr.tile");
  ASSERT_EQ(1u, tiles.size());
  const Element &t = *tiles[0];
  EXPECT_EQ(0.0f, t.f("x"));
  EXPECT_EQ(0.0f, t.f("y"));
  EXPECT_EQ(3.0f, t.f("w"));
  EXPECT_EQ(2.0f, t.f("h"));
  EXPECT_EQ(12, t.i("bytes_per_line"));
  EXPECT_EQ(24, t.i("original_length"));
  EXPECT_EQ(EEncoding::BASE_64.getValue(), t.e("encoding"));
  EXPECT_FALSE(t.has("compression"));
  EXPECT_EQ(flipped(pixels, 12), decodeBase64(t.text));
}

// Bottom-up rows place each tile from the last row upwards; rows beyond the
// height are cut, and a tile arriving with none left is empty.
TEST_F(BitmapTest, BottomUpTilesArePlacedFromTheLastRow) {
  bitmap(bitmapHeader(0x21, 1, 5, 8));
  tile(engine, sequence(8, 10), 1, 2);
  tile(engine, sequence(8, 20), 1, 2);
  tile(engine, sequence(8, 30), 1, 2);
  tile(engine, sequence(4, 40), 1, 1);
  Element doc = drawn();
  std::vector<const Element *> tiles = doc.all("dr.tile");
  ASSERT_EQ(4u, tiles.size());
  const float y[] = {3, 1, 0, 0}, h[] = {2, 2, 1, 0};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(y[k], tiles[k]->f("y"));
    EXPECT_EQ(h[k], tiles[k]->f("h"));
  }
  EXPECT_EQ(sequence(4, 30), decodeBase64(tiles[2]->text)) << "bottom-up: the first rows are taken";
  EXPECT_EQ(0, tiles[3]->i("original_length"));
}

// Top-down, the rows of a short last tile are the buffer's last ones.
TEST_F(BitmapTest, TopDownTilesTakeTheRowsAtTheEndOfTheBuffer) {
  bitmap(bitmapHeader(0x20, 1, 3, 24));
  tile(engine, sequence(8, 10), 1, 2);
  tile(engine, sequence(8, 30), 1, 2);
  Element doc = drawn();
  std::vector<const Element *> tiles = doc.all("dr.tile");
  ASSERT_EQ(2u, tiles.size());
  EXPECT_EQ(0.0f, tiles[0]->f("y"));
  EXPECT_EQ(2.0f, tiles[1]->f("y"));
  EXPECT_EQ(1.0f, tiles[1]->f("h"));
  EXPECT_EQ(sequence(4, 34), decodeBase64(tiles[1]->text));
}

// The alpha plane follows the colour plane; each pixel's alpha comes after
// its colour as an opacity, and the rows come out in reverse order.
class AlphaTest : public LiveDrawing, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(AlphaTest, AlphaIsInterleavedAsOpacity) {
  uint32_t transparency = GetParam();
  bitmap(bitmapHeader(0x20, 2, 2, 24, transparency));
  // Two rows of two pixels, padded to 8 bytes; alpha rows padded to 4.
  Bytes buffer = {1, 2, 3, 4, 5, 6, 0, 0,   7, 8, 9, 10, 11, 12, 0, 0,  //
                  0, 100, 0, 0,             255, 1, 0, 0};
  tile(engine, buffer, 2, 2);
  Element doc = drawn();
  const Element &channel = doc.first("dr.channel");
  EXPECT_EQ("rgb(8r,8g,8b,8A)", channel.value("sample_model", SDquorlandoc_PixelSampleModelToString));
  const Element &t = channel.first("dr.tile");
  EXPECT_EQ(8, t.i("bytes_per_line")) << "getScanlineSize(2, 32)";
  EXPECT_EQ(16, t.i("original_length"));
  Bytes expected = (transparency & 0x1000) == 0 ? Bytes{7, 8, 9, 0, 10, 11, 12, 254, 1, 2, 3, 255, 4, 5, 6, 155}
                                                 : Bytes{7, 8, 9, 255, 10, 11, 12, 1, 1, 2, 3, 0, 4, 5, 6, 100};
  EXPECT_EQ(expected, decodeBase64(t.text));
}

INSTANTIATE_TEST_SUITE_P(Planes, AlphaTest, ::testing::Values(0x1u, 0x20u, 0x1001u));

TEST_F(BitmapTest, SampleModelsByFlagsAndDepth) {
  struct Case {
    uint32_t flags, bits;
    const char *model;  // null: no channel
  } cases[] = {
      {0x2, 8, "lum(8l)"},   {0x2, 3, nullptr},     {0x4, 1, "pal(1p)"},   {0x8, 4, "pal(4p)"},
      {0x20, 8, "pal(8p)"},  {0x10, 24, "rgb(8r,8g,8b)"}, {0x10, 8, "pal(8p)"}, {0x0, 24, nullptr},
      {0x8, 16, nullptr},
  };
  for (const Case &c : cases) {
    bitmap(bitmapHeader(c.flags, 2, 1, c.bits));
    XlSection(engine, 4, 0, 0);
  }
  Element doc = drawn();
  std::vector<const Element *> rasters = doc.all("dr.raster");
  ASSERT_EQ(sizeof cases / sizeof cases[0], rasters.size());
  for (size_t k = 0; k < rasters.size(); ++k) {
    SCOPED_TRACE(k);
    std::vector<const Element *> channel = rasters[k]->all("dr.channel");
    if (cases[k].model == nullptr) {
      EXPECT_TRUE(channel.empty());
    } else {
      ASSERT_EQ(1u, channel.size());
      EXPECT_EQ(cases[k].model, channel[0]->value("sample_model", SDquorlandoc_PixelSampleModelToString));
    }
  }
}

TEST_F(BitmapTest, MonochromePaletteAndTransparentColours) {
  bitmap(bitmapHeader(0x44, 8, 1, 1, 0x8));
  tagSOBITMAPHEADER indexed = bitmapHeader(0x4, 8, 1, 1, 0x10);
  indexed.transparentIndex = 1;
  XlSection(engine, 4, 0, 0);
  XlBitmapHeader(engine, indexed);
  Element doc = drawn();
  std::vector<const Element *> rasters = doc.all("dr.raster");
  ASSERT_EQ(2u, rasters.size());
  const Element *whiteFirst = doc.byId(rasters[0]->ref("palette"));
  ASSERT_NE(nullptr, whiteFirst);
  std::vector<const Element *> entries = whiteFirst->all("palette_entry");
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ("rgb(255,255,255)", entries[0]->value("color", SDquorlandoc_ColorValueToString));
  EXPECT_EQ("rgb(0,0,0)", entries[1]->value("color", SDquorlandoc_ColorValueToString));
  EXPECT_EQ("rgb(0,0,0)", rasters[0]->value("transparent_color", SDquorlandoc_ColorValueToString));
  const Element *blackFirst = doc.byId(rasters[1]->ref("palette"));
  ASSERT_NE(nullptr, blackFirst);
  EXPECT_EQ("rgb(0,0,0)", blackFirst->first("palette_entry").value("color", SDquorlandoc_ColorValueToString));
  EXPECT_EQ("pal(1)", rasters[1]->value("transparent_color", SDquorlandoc_ColorValueToString));
}

// A resolution of 0 leaves that physical size out instead of dividing by it;
// an unknown transparency bit turns all transparency off.
TEST_F(BitmapTest, ZeroResolutionLeavesThePhysicalSizeOut) {
  tagSOBITMAPHEADER noWidth = bitmapHeader(0x20, 3, 2, 24, 0x8 | 0x400);
  noWidth.hResolution = 0;
  bitmap(noWidth);
  tagSOBITMAPHEADER none = bitmapHeader(0x20, 3, 2, 24);
  none.vResolution = 0;
  XlSection(engine, 4, 0, 0);
  XlBitmapHeader(engine, none);
  Element doc = drawn();
  std::vector<const Element *> images = doc.all("dr.image");
  ASSERT_EQ(2u, images.size());
  EXPECT_FALSE(images[0]->has("physical_width"));
  EXPECT_FLOAT_EQ(2.0f / 96, images[0]->f("physical_height"));
  EXPECT_FALSE(images[0]->first("dr.raster").has("transparent_color"));
  EXPECT_FALSE(images[1]->has("physical_width"));
  EXPECT_FALSE(images[1]->has("physical_height"));
}

// A new section starts counting rows again; a tile before any header is
// ignored.
TEST_F(BitmapTest, ASecondBitmapStartsClean) {
  bitmap(bitmapHeader(0x21, 1, 2, 8));
  tile(engine, sequence(8), 1, 2);
  XlSection(engine, 4, 0, 0);
  XlBitmapHeader(engine, bitmapHeader(0x21, 1, 2, 8));
  tile(engine, sequence(8, 50), 1, 2);
  Element doc = drawn();
  std::vector<const Element *> tiles = doc.all("dr.tile");
  ASSERT_EQ(2u, tiles.size());
  EXPECT_EQ(2.0f, tiles[1]->f("h"));
  EXPECT_EQ(0.0f, tiles[1]->f("y"));
  EXPECT_EQ(flipped(sequence(8, 50), 4), decodeBase64(tiles[1]->text));
}

TEST_F(BitmapTest, AnAlphaPaletteMustMatchThePalette) {
  bitmap(bitmapHeader(0x8, 2, 1, 8));
  std::vector<uint32_t> colours(300, 0x102030);
  XlPalette(engine, colours.data(), 300);
  try {
    XlAlphaPalette(engine, colours.data(), 300);
    ADD_FAILURE() << "no exception";
  } catch (const QelErrException &e) {
    EXPECT_EQ(15u, e.getCode() & 0xFFFF);
  }
  XlPalette(engine, colours.data(), 2);
  XlAlphaPalette(engine, colours.data(), 2);
  ASSERT_NE(nullptr, state().getAlphaPalette());
  EXPECT_EQ(255 - (0x10 + 0x20 + 0x30) / 3, state().getAlphaPalette()[1]);
}

}  // namespace
}  // namespace drawtest

namespace drawtest {
namespace {

// Tiles narrower than the image come band by band: each goes to its column,
// and the rows of a band count once its last tile is in.
TEST_F(BitmapTest, TilesAcrossTakeTheirColumns) {
  tagSOBITMAPHEADER header = bitmapHeader(0x20, 5, 4, 8);
  header.imageFlags = 0x8;
  header.tileWidth = 2;
  header.tileHeight = 2;
  bitmap(header);
  for (int t = 0; t < 6; ++t) tile(engine, sequence(8, static_cast<uint8_t>(10 * t)), 2, 2);
  Element doc = drawn();
  std::vector<const Element *> tiles = doc.all("dr.tile");
  ASSERT_EQ(6u, tiles.size());
  const float x[] = {0, 2, 4, 0, 2, 4}, y[] = {0, 0, 0, 2, 2, 2};
  for (int t = 0; t < 6; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(x[t], tiles[t]->f("x"));
    EXPECT_EQ(y[t], tiles[t]->f("y"));
    EXPECT_EQ(2.0f, tiles[t]->f("h"));
    EXPECT_EQ(flipped(sequence(8, static_cast<uint8_t>(10 * t)), 4), decodeBase64(tiles[t]->text));
  }
}

}  // namespace
}  // namespace drawtest

namespace drawtest {
namespace {

// The alpha palette goes with the palette into the raster's palette
// resource: an opacity per entry, 255 less the mean of the entry's colour.
TEST_F(BitmapTest, AlphaPaletteEntriesReachTheRaster) {
  bitmap(bitmapHeader(0x8, 2, 1, 8));
  const uint32_t colours[] = {0x0000FF, 0x00FF00};
  const uint32_t alphas[] = {0xFFFFFF, 0x303030};
  XlPalette(engine, colours, 2);
  XlAlphaPalette(engine, alphas, 2);
  tile(engine, sequence(4), 2, 1);
  Element doc = drawn();
  const Element *palette = doc.byId(doc.first("dr.raster").ref("palette"));
  ASSERT_NE(nullptr, palette);
  std::vector<const Element *> entries = palette->all("palette_entry");
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ("rgb(255,0,0)", entries[0]->value("color", SDquorlandoc_ColorValueToString));
  ASSERT_TRUE(entries[0]->has("alpha"));
  EXPECT_EQ(Bytes{0}, entries[0]->attrs.at("alpha").bytes);
  EXPECT_EQ(Bytes{255 - 0x30}, entries[1]->attrs.at("alpha").bytes);
}

}  // namespace
}  // namespace drawtest
