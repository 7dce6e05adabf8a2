// Bitmaps, drawings, arcs and slides the whole way a host converts them:
// content-stream scripts through the replay filter, the engine, the XO tree
// and the writer to XML files, each valid against the vocabulary's schema,
// read back to the same bytes, and with no call reaching a routine that does
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/translate/DrawnTree.h"
#include "tests/engine/translate/WrittenTags.h"
#include "tests/support/RoadCheck.h"

namespace {

using writtentags::Tag;
using writtentags::tags;
using Bytes = std::vector<uint8_t>;

std::string readSample(const std::string &name) {
  const char *root = std::getenv("QUOR_SOURCE_DIR");
  std::ifstream in(std::string(root != nullptr ? root : ".") + "/samples/" + name);
  EXPECT_TRUE(in.good()) << "no sample " << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Converts and applies the oracle; the main file's text.
std::string convert(const std::string &script) {
  roadcheck::Road road = roadcheck::runScript(script);
  EXPECT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  return road.main();
}

Bytes row(std::initializer_list<int> bytes) {
  Bytes b;
  for (int v : bytes) b.push_back(static_cast<uint8_t>(v));
  return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ------------------------------------------------------------------ bitmaps

// Rows arrive top row first and the tile's bytes run top row first, each
// row padded to whole words.
TEST(BitmapRoad, RgbImageOfThreeByTwoPixels) {
  std::string xml = convert(
      "SOPutSectionInfo 4 0 0\n"
      "SOPutBitmapHeader BITMAPHEADER{imageFlags=0x20 imageWidth=3 imageHeight=2 tileWidth=3 tileHeight=2"
      " bitsPerPixel=24 hResolution=96 vResolution=96}\n"
      "SOPutScanLineData hex:010203040506070809\n"
      "SOPutScanLineData hex:0A0B0C0D0E0F101112\n"
      "SOPutBreak 8 0\n"
      "SOPutBreak 2 0\n");
  std::vector<Tag> image = tags(xml, "dr.image");
  ASSERT_EQ(1u, image.size()) << xml;
  EXPECT_EQ("3", image[0]["w"]);
  EXPECT_EQ("2", image[0]["h"]);
  EXPECT_EQ("0.03125in", image[0]["physical_width"]);
  std::vector<Tag> channel = tags(xml, "dr.channel");
  ASSERT_EQ(1u, channel.size());
  EXPECT_EQ("rgb(8r,8g,8b)", channel[0]["sample_model"]);
  std::vector<Tag> tiles = tags(xml, "dr.tile");
  ASSERT_EQ(1u, tiles.size()) << xml;
  const Tag &t = tiles[0];
  EXPECT_EQ(3.0, t.number("w"));
  EXPECT_EQ(2.0, t.number("h"));
  EXPECT_EQ(0.0, t.number("x"));
  EXPECT_EQ(0.0, t.number("y"));
  EXPECT_EQ("12", t["bytes_per_line"]);
  EXPECT_EQ("24", t["original_length"]);
  EXPECT_EQ("base-64", t["encoding"]);
  EXPECT_EQ(concat({row({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}), row({10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0})}),
            drawtest::decodeBase64(t.text));
}

TEST(BitmapRoad, PaletteImageOfFourByFourPixels) {
  std::string xml = convert(readSample("bitmap.so.txt"));
  std::vector<Tag> raster = tags(xml, "dr.raster");
  ASSERT_EQ(1u, raster.size()) << xml;
  ASSERT_TRUE(raster[0].has("palette"));
  std::vector<Tag> entries = tags(xml, "palette_entry");
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ("rgb(0,0,0)", entries[0]["color"]);
  EXPECT_EQ("rgb(255,0,0)", entries[1]["color"]);
  EXPECT_EQ("rgb(0,0,255)", entries[3]["color"]);
  EXPECT_EQ("pal(8p)", tags(xml, "dr.channel")[0]["sample_model"]);
  std::vector<Tag> tiles = tags(xml, "dr.tile");
  ASSERT_EQ(1u, tiles.size());
  EXPECT_EQ("4", tiles[0]["bytes_per_line"]);
  EXPECT_EQ("16", tiles[0]["original_length"]);
  EXPECT_EQ(concat({row({0, 1, 2, 3}), row({1, 2, 3, 0}), row({2, 3, 0, 1}), row({3, 0, 1, 2})}),
            drawtest::decodeBase64(tiles[0].text));
}

// One bit a pixel: ten pixels fill two bytes of a four-byte row; index 0 is
// black unless the palette starts with white.
TEST(BitmapRoad, OneBitImage) {
  std::string xml = convert(
      "SOPutSectionInfo 4 0 0\n"
      "SOPutBitmapHeader BITMAPHEADER{imageFlags=0x5 imageWidth=10 imageHeight=2 tileWidth=10 tileHeight=2"
      " bitsPerPixel=1 hResolution=0 vResolution=100}\n"
      "SOPutScanLineData hex:AAC0\n"
      "SOPutScanLineData hex:5540\n"
      "SOPutBreak 8 0\n"
      "SOPutBreak 2 0\n");
  std::vector<Tag> image = tags(xml, "dr.image");
  ASSERT_EQ(1u, image.size()) << xml;
  EXPECT_FALSE(image[0].has("physical_width")) << "no horizontal resolution, no physical width";
  EXPECT_EQ("0.02in", image[0]["physical_height"]);
  EXPECT_EQ("pal(1p)", tags(xml, "dr.channel")[0]["sample_model"]);
  std::vector<Tag> entries = tags(xml, "palette_entry");
  ASSERT_EQ(2u, entries.size());
  EXPECT_EQ("rgb(0,0,0)", entries[0]["color"]);
  std::vector<Tag> tiles = tags(xml, "dr.tile");
  ASSERT_EQ(1u, tiles.size());
  EXPECT_EQ("4", tiles[0]["bytes_per_line"]);
  // Bottom-up rows (flag 0x1) arrive bottom row first; the tile is placed
  // from the last row upwards and its bytes run top row first.
  EXPECT_EQ(0.0, tiles[0].number("y"));
  EXPECT_EQ(concat({row({0x55, 0x40, 0, 0}), row({0xAA, 0xC0, 0, 0})}), drawtest::decodeBase64(tiles[0].text));
}

// A 24-bit image with an alpha plane, 1600 pixels wide, in a tile of eight
// rows and one of two: each pixel's alpha follows its colour as an opacity
// (255 minus the source's alpha), the rows top row first; the palette with
// its alpha palette reaches the raster.
uint8_t colourAt(uint32_t r, uint32_t p, uint32_t k) { return static_cast<uint8_t>(r * 7 + p * 3 + k); }
uint8_t alphaAt(uint32_t r, uint32_t p) { return static_cast<uint8_t>(r * 13 + p); }

std::string hex(const Bytes &bytes) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out += DIGITS[b >> 4];
    out += DIGITS[b & 15];
  }
  return out;
}

TEST(BitmapRoad, TiledRgbImageWithAlpha) {
  const uint32_t width = 1600, height = 10, tileRows = 8;
  std::string script =
      "SOPutSectionInfo 4 0 0\n"
      "SOPutBitmapHeader BITMAPHEADER{imageFlags=0x20 imageWidth=1600 imageHeight=10 tileWidth=1600 tileHeight=8"
      " bitsPerPixel=24 hResolution=96 vResolution=96 transparency=0x1}\n"
      "SOStartPalette\nSOPutPaletteEntry 255 255 255\nSOPutPaletteEntry 0 0 0\nSOEndPalette\n"
      "SOStartAlphaPalette\nSOPutAlphaPaletteEntry 255 255 255\nSOPutAlphaPaletteEntry 0 0 0\nSOEndAlphaPalette\n";
  for (uint32_t r = 0; r < height; ++r) {
    Bytes colour, alpha;
    for (uint32_t p = 0; p < width; ++p) {
      for (uint32_t k = 0; k < 3; ++k) colour.push_back(colourAt(r, p, k));
      alpha.push_back(alphaAt(r, p));
    }
    script += "SOPutScanLineDataWithAlpha hex:" + hex(colour) + " hex:" + hex(alpha) + " 1\n";
    if (r + 1 == tileRows || r + 1 == height) script += "SOPutBreak 8 0\n";
  }
  script += "SOPutBreak 2 0\n";
  std::string xml = convert(script);
  EXPECT_EQ("rgb(8r,8g,8b,8A)", tags(xml, "dr.channel")[0]["sample_model"]);
  // The palette with its alpha palette is the raster's (the alpha values
  // themselves are checked in the tree: they have no text form to be
  // written in, so the file keeps only the entries' colours).
  std::vector<Tag> raster = tags(xml, "dr.raster");
  ASSERT_EQ(1u, raster.size());
  EXPECT_TRUE(raster[0].has("palette"));
  EXPECT_EQ(2u, tags(xml, "palette_entry").size());
  // An alpha without a text form is passed over; the colour beside it stays.
  for (Tag &entry : tags(xml, "palette_entry")) EXPECT_TRUE(entry.has("color"));
  std::vector<Tag> tiles = tags(xml, "dr.tile");
  ASSERT_EQ(2u, tiles.size());
  const uint32_t line = width * 4;
  const uint32_t first[] = {0, tileRows}, count[] = {tileRows, height - tileRows};
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(static_cast<double>(first[t]), tiles[t].number("y"));
    EXPECT_EQ(static_cast<double>(count[t]), tiles[t].number("h"));
    EXPECT_EQ(std::to_string(line), tiles[t]["bytes_per_line"]);
    EXPECT_EQ(std::to_string(line * count[t]), tiles[t]["original_length"]);
    Bytes expected;
    for (uint32_t r = first[t]; r < first[t] + count[t]; ++r) {
      for (uint32_t p = 0; p < width; ++p) {
        for (uint32_t k = 0; k < 3; ++k) expected.push_back(colourAt(r, p, k));
        expected.push_back(static_cast<uint8_t>(255 - alphaAt(r, p)));
      }
    }
    EXPECT_TRUE(expected == drawtest::decodeBase64(tiles[t].text));
  }
}

// Scan lines under every schedule of type-8 breaks: each line comes out
// exactly once, at its own place, whatever the breaks (one a line, one a
// tile, one at the end, or in between).  Palette pixels of 8 bits, with an
// alpha plane when asked; tiles narrower than the image come band by band,
// column by column.
struct Schedule {
  const char *name;
  uint32_t flags, width, height, tileWidth, tileHeight;
  bool alpha;
  std::vector<uint32_t> breaksAfter;  // lines (counted from 1) a break 8 follows
};

void PrintTo(const Schedule &s, std::ostream *os) { *os << s.name; }

uint8_t valueAt(uint32_t row, uint32_t column) { return static_cast<uint8_t>(1 + row * 16 + column); }
uint8_t alphaOf(uint32_t row, uint32_t column) { return static_cast<uint8_t>(100 + row * 16 + column); }

class ScanLineRoad : public ::testing::TestWithParam<Schedule> {};

TEST_P(ScanLineRoad, EveryLineOnceInItsPlace) {
  const Schedule &c = GetParam();
  const bool bottomUp = (c.flags & 0x1) != 0;
  const uint32_t across = (c.width + c.tileWidth - 1) / c.tileWidth;
  std::string script = "SOPutSectionInfo 4 0 0\nSOPutBitmapHeader BITMAPHEADER{imageFlags=" + std::to_string(c.flags) +
                       " imageWidth=" + std::to_string(c.width) + " imageHeight=" + std::to_string(c.height) +
                       " tileWidth=" + std::to_string(c.tileWidth) + " tileHeight=" + std::to_string(c.tileHeight) +
                       " bitsPerPixel=8 hResolution=96 vResolution=96" + (c.alpha ? " transparency=1" : "") + "}\n";
  // The source's order: bands from the first row it sends, each band's
  // tiles left to right, each tile's rows in the image's row order.
  uint32_t line = 0;
  for (uint32_t band = 0; band < c.height; band += c.tileHeight) {
    for (uint32_t t = 0; t < across; ++t) {
      for (uint32_t k = band; k < band + c.tileHeight && k < c.height; ++k) {
        uint32_t row = bottomUp ? c.height - 1 - k : k;
        Bytes colour, alpha;
        for (uint32_t p = 0; p < c.tileWidth; ++p) {
          colour.push_back(valueAt(row, t * c.tileWidth + p));
          alpha.push_back(alphaOf(row, t * c.tileWidth + p));
        }
        script += c.alpha ? "SOPutScanLineDataWithAlpha hex:" + hex(colour) + " hex:" + hex(alpha) + " 1\n"
                          : "SOPutScanLineData hex:" + hex(colour) + "\n";
        ++line;
        for (uint32_t b : c.breaksAfter)
          if (b == line) script += "SOPutBreak 8 0\n";
      }
    }
  }
  script += "SOPutBreak 2 0\n";
  std::string xml = convert(script);
  const uint32_t pixelBytes = c.alpha ? 2 : 1;
  std::vector<std::vector<int>> seen(c.height, std::vector<int>(c.width, 0));
  for (const Tag &t : tags(xml, "dr.tile")) {
    const uint32_t x = static_cast<uint32_t>(t.number("x")), y = static_cast<uint32_t>(t.number("y"));
    const uint32_t w = static_cast<uint32_t>(t.number("w")), h = static_cast<uint32_t>(t.number("h"));
    const uint32_t stride = static_cast<uint32_t>(std::stoul(t["bytes_per_line"]));
    Bytes bytes = drawtest::decodeBase64(t.text);
    ASSERT_EQ(static_cast<size_t>(stride) * h, bytes.size()) << xml;
    ASSERT_LE(y + h, c.height) << xml;
    for (uint32_t r = 0; r < h; ++r) {
      for (uint32_t p = 0; p < w && x + p < c.width; ++p) {
        SCOPED_TRACE("row " + std::to_string(y + r) + " pixel " + std::to_string(x + p));
        ++seen[y + r][x + p];
        const uint8_t *at = bytes.data() + r * stride + p * pixelBytes;
        EXPECT_EQ(valueAt(y + r, x + p), at[0]);
        if (c.alpha) {
          EXPECT_EQ(255 - alphaOf(y + r, x + p), at[1]);
        }
      }
    }
  }
  for (uint32_t r = 0; r < c.height; ++r)
    for (uint32_t p = 0; p < c.width; ++p) EXPECT_EQ(1, seen[r][p]) << "row " << r << " pixel " << p << "\n" << xml;
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, ScanLineRoad,
    ::testing::Values(Schedule{"AfterEveryLine", 0x8, 4, 4, 4, 4, false, {1, 2, 3, 4}},
                      Schedule{"OnceAtTheEnd", 0x8, 4, 4, 4, 4, false, {4}},
                      Schedule{"AfterTheFirstAndTheLastTwo", 0x8, 4, 4, 4, 4, false, {1, 3, 4}},
                      Schedule{"AfterEachPairThenTheLast", 0x8, 1, 5, 1, 2, false, {2, 4, 5}},
                      Schedule{"BottomUpAfterEveryLine", 0x9, 3, 5, 3, 2, false, {1, 2, 3, 4, 5}},
                      Schedule{"WithAlphaAfterEveryLine", 0x8, 2, 3, 2, 3, true, {1, 2, 3}},
                      Schedule{"WithAlphaAfterTheFirstAndTheLast", 0x9, 2, 3, 2, 3, true, {1, 3}},
                      Schedule{"TilesAcrossAfterEveryLine", 0x8, 4, 4, 2, 2, false, {1, 2, 3, 4, 5, 6, 7, 8}},
                      Schedule{"TilesAcrossBottomUpAfterEveryTile", 0x9, 4, 4, 2, 2, false, {2, 4, 6, 8}}),
    [](const ::testing::TestParamInfo<Schedule> &info) { return std::string(info.param.name); });

// A scan line carries no length: the engine copies the header's row of it.
// The replay filter refuses a line shorter than that row, naming the line,
// for the colour line and for the alpha line; a line that holds the row
// converts.
TEST(BitmapRoad, AScanLineShorterThanTheRowIsRefused) {
  const std::string header =
      "SOPutSectionInfo 4 0 0\n"
      "SOPutBitmapHeader BITMAPHEADER{imageFlags=0x20 imageWidth=21844 imageHeight=1 tileWidth=21844 tileHeight=1"
      " bitsPerPixel=24 transparency=1}\n";
  const std::string row(2 * 65532, '7'), alphaRow(2 * 21844, '7');
  struct Case {
    const char *line;
    const char *message;  // empty: converts
  } cases[] = {
      {"SOPutScanLineData hex:00", "line 3: SOPutScanLineData gives 1 bytes in argument 1, where the bitmap header's row holds 65532"},
      {"SOPutAlphaScanLineData hex:0000", "line 3: SOPutAlphaScanLineData gives 2 bytes in argument 1"},
      {"SOPutScanLineDataWithAlpha hex:@ROW hex:00 1", "line 3: SOPutScanLineDataWithAlpha gives 1 bytes in argument 2, where the bitmap header's row holds 21844"},
      {"SOPutScanLineDataWithAlpha hex:@ROW hex:00 2", "holds 65532"},
      {"SOPutScanLineDataWithAlpha hex:@ROW hex:@ALPHA 1", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    for (const auto &[mark, bytes] : {std::pair<std::string, const std::string &>{"@ROW", row}, {"@ALPHA", alphaRow}}) {
      size_t at = line.find(mark);
      if (at != std::string::npos) line.replace(at, mark.size(), bytes);
    }
    roadcheck::Road road = roadcheck::runScript(header + line + "\nSOPutBreak 8 0\nSOPutBreak 2 0\n");
    if (*c.message == 0) {
      EXPECT_TRUE(road.ok()) << road.stage << ": " << road.error;
      EXPECT_TRUE(roadcheck::isSound(road));
      EXPECT_EQ(1u, tags(road.main(), "dr.tile").size());
    } else {
      EXPECT_FALSE(road.ok());
      EXPECT_EQ("filter", road.stage);
      EXPECT_NE(std::string::npos, road.error.find(c.message)) << road.error;
      EXPECT_TRUE(road.files.empty());
    }
  }
}

// A grey image of three bits a pixel has no sample model: no channel is
// opened, and its rows have nowhere to go.  The tile is not written (an
// empty channel would be made for it); the call counts as one that reached
// a routine doing nothing, so that --stats shows the rows were not
// converted.
TEST(BitmapRoad, GreyOfThreeBitsGivesNoChannelAndNoTile) {
  roadcheck::Road road = roadcheck::runScript(
      "SOPutSectionInfo 4 0 0\n"
      "SOPutBitmapHeader BITMAPHEADER{imageFlags=0x2 imageWidth=8 imageHeight=2 tileWidth=8 tileHeight=2"
      " bitsPerPixel=3 hResolution=72 vResolution=72}\n"
      "SOPutScanLineData hex:FFFFFF\nSOPutBreak 8 0\n"
      "SOPutScanLineData hex:000000\nSOPutBreak 8 0\n"
      "SOPutBreak 2 0\n");
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::validates(road.path(road.mainName)));
  EXPECT_TRUE(roadcheck::readsBackTheSame(road.dir, road.mainName));
  const std::string xml = road.main();
  EXPECT_EQ(1u, tags(xml, "dr.raster").size()) << xml;
  EXPECT_TRUE(tags(xml, "dr.channel").empty()) << xml;
  EXPECT_TRUE(tags(xml, "dr.tile").empty()) << xml;
  ASSERT_TRUE(road.notBuilt.available);
  EXPECT_EQ(2u, road.notBuilt.routines) << "one for each tile not written";
}

// ------------------------------------------------------------------ drawings

TEST(DrawingRoad, TheDrawingSample) {
  std::string xml = convert(readSample("drawing.so.txt"));
  std::vector<Tag> drawing = tags(xml, "dr.drawing");
  ASSERT_EQ(1u, drawing.size()) << xml;
  EXPECT_EQ("0 300 400 0", drawing[0]["extents"]);
  EXPECT_EQ("4in", drawing[0]["physical_width"]);
  EXPECT_EQ("3in", drawing[0]["physical_height"]);
  EXPECT_EQ("true", drawing[0]["y_is_up"]);
  for (const char *primitive : {"dr.rect", "dr.polygon", "dr.line", "dr.path", "dr.draw_path", "dr.group",
                                "dr.ellipse", "dr.draw_marker", "dr.set_pixel", "dr.bezier", "dr.polyline",
                                "dr.flood_fill", "dr.move", "dr.draw_text"}) {
    EXPECT_FALSE(tags(xml, primitive).empty()) << primitive << "\n" << xml;
  }
  // The red pen, selected twice, is one pen; the blue door pen another.
  std::vector<Tag> pens = tags(xml, "pen");
  size_t red = 0;
  for (const Tag &p : pens) {
    if (p["width"] == "0.01389in") ++red;
  }
  EXPECT_EQ(1u, red) << xml;
  std::vector<Tag> styles = tags(xml, "dr.draw_style");
  std::map<std::string, std::string> penOfStyle;
  for (const Tag &s : styles) penOfStyle[s["id"]] = s["pen"];
  std::vector<Tag> rects = tags(xml, "dr.rect");
  std::vector<Tag> lines = tags(xml, "dr.line");
  ASSERT_EQ(3u, rects.size());
  EXPECT_FALSE(rects[2].has("x1")) << "the chimney starts at the current point";
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(penOfStyle[rects[0]["style"]], penOfStyle[rects[1]["style"]]) << "the door's pen";
  EXPECT_EQ(penOfStyle[rects[0]["style"]], penOfStyle[lines[0]["style"]]) << "the red pen again";
  // A group under two transforms: a scale inside an offset.
  std::vector<Tag> transforms = tags(xml, "dr.affine_transform");
  ASSERT_EQ(2u, transforms.size()) << xml;
  EXPECT_EQ(320.0, transforms[0].number("offset_x"));
  EXPECT_EQ("200%", transforms[1]["scale_x"]);
  EXPECT_EQ(transforms[1]["id"], tags(xml, "dr.group")[0]["transform"]);
  // The sun's gradient runs from the background colour to the brush colour.
  std::vector<Tag> gradient = tags(xml, "radial_gradient");
  ASSERT_EQ(1u, gradient.size()) << xml;
  EXPECT_EQ("50%", gradient[0]["fx"]);
  EXPECT_EQ("16", gradient[0]["step_count"]);
  std::vector<Tag> stops = tags(xml, "gradient_stop");
  ASSERT_EQ(2u, stops.size());
  EXPECT_EQ("rgb(255,255,255)", stops[0]["color"]);
  EXPECT_EQ("rgb(255,165,0)", stops[1]["color"]);
  EXPECT_EQ(1u, tags(xml, "gradient_brush").size());
  // The path drawn is the one completed; the text is in its paragraph in
  // the selected face.
  EXPECT_EQ(tags(xml, "dr.path")[0]["id"], tags(xml, "dr.draw_path")[0]["path"]);
  std::vector<Tag> text = tags(xml, "dr.draw_text");
  ASSERT_EQ(1u, text.size());
  EXPECT_EQ(20.0, text[0].number("x"));
  EXPECT_EQ(290.0, text[0].number("y"));
  EXPECT_NE(std::string::npos, xml.find(">Title</tx.r>")) << xml;
  bool arial = false;
  for (const Tag &f : tags(xml, "tx.font")) arial = arial || (f["name"] == "Arial" && f["font_weight"] == "bold");
  EXPECT_TRUE(arial) << xml;
}

// Drawn texts: a text placed at a point has no end call, so the next
// placement ends it; a frame's text runs from its begin to its end.  No
// text comes out under another placement's position.
struct PlacedCase {
  const char *name;
  const char *objects;
  std::vector<std::vector<std::string>> texts;  // per dr.draw_text: x, y, its text
};

void PrintTo(const PlacedCase &c, std::ostream *out) { *out << c.name; }

class PlacedTextRoad : public ::testing::TestWithParam<PlacedCase> {};

TEST_P(PlacedTextRoad, EachTextUnderItsOwnPlacement) {
  const PlacedCase &c = GetParam();
  std::string xml = convert(std::string("SOPutSectionInfo 6 0 0\n"
                                        "SOPutVectorHeader VECTORHEADER{left=0 top=0 right=1000 bottom=1000 flags=4}\n") +
                            c.objects + "SOPutBreak 2 0\n");
  std::vector<Tag> texts = tags(xml, "dr.draw_text");
  ASSERT_EQ(c.texts.size(), texts.size()) << xml;
  size_t from = 0;
  for (size_t k = 0; k < texts.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(c.texts[k][0], texts[k]["x"]);
    EXPECT_EQ(c.texts[k][1], texts[k]["y"]);
    size_t at = xml.find("<dr.draw_text", from), end = xml.find("</dr.draw_text>", at);
    ASSERT_NE(std::string::npos, end) << xml;
    EXPECT_NE(std::string::npos, xml.substr(at, end - at).find(">" + c.texts[k][2] + "</tx.p>")) << xml;
    from = end;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PlacedTextRoad,
    ::testing::Values(
        PlacedCase{"APointTextBeforeAFrame",
                   "SOVectorObject 0x312 12 TEXTATPOINT{x=10 y=20}\nSOPutStringA \"Point\" 5\n"
                   "SOVectorObject 0x324 40 FRAMEINFO{x1=100 y1=100 x2=200 y2=200}\nSOPutStringA \"Frame\" 5\n"
                   "SOVectorObject 0x327 0 null\nSOVectorObject 0x325 0 null\n",
                   {{"10", "20", "Point"}, {"100", "100", "Frame"}}},
        // Inside an open frame the text at a point is the frame's text; the
        // frame keeps its place.
        PlacedCase{"APointTextInsideAFrame",
                   "SOVectorObject 0x324 40 FRAMEINFO{x1=100 y1=100 x2=200 y2=200}\nSOPutStringA \"Frame\" 5\n"
                   "SOVectorObject 0x312 12 TEXTATPOINT{x=10 y=20}\nSOPutStringA \"Point\" 5\n"
                   "SOVectorObject 0x327 0 null\nSOVectorObject 0x325 0 null\n"
                   "SOVectorObject 0x312 12 TEXTATPOINT{x=30 y=40}\nSOPutStringA \"After\" 5\n",
                   {{"100", "100", "FramePoint"}, {"30", "40", "After"}}},
        PlacedCase{"TwoPointTexts",
                   "SOVectorObject 0x312 12 TEXTATPOINT{x=10 y=20}\nSOPutStringA \"One\" 3\n"
                   "SOVectorObject 0x312 12 TEXTATPOINT{x=30 y=40}\nSOPutStringA \"Two\" 3\n",
                   {{"10", "20", "One"}, {"30", "40", "Two"}}}),
    [](const ::testing::TestParamInfo<PlacedCase> &info) { return std::string(info.param.name); });

// ------------------------------------------------------------------ arcs

struct ArcCase {
  const char *name;
  const char *objects;  // SOVectorObject lines after the header
  uint32_t headerFlags;
  const char *element;
  std::map<std::string, double> numbers;
  std::map<std::string, std::string> texts;
  std::vector<std::string> absent;
};

void PrintTo(const ArcCase &c, std::ostream *out) { *out << c.name; }

class ArcRoad : public ::testing::TestWithParam<ArcCase> {};

std::string arcScript(const ArcCase &c) {
  return std::string("SOPutSectionInfo 6 0 0\n"
                     "SOPutVectorHeader VECTORHEADER{left=0 top=0 right=1000 bottom=1000 flags=") +
         std::to_string(c.headerFlags) + "}\n" + c.objects + "SOPutBreak 2 0\n";
}

TEST_P(ArcRoad, ConvertsToItsElement) {
  const ArcCase &c = GetParam();
  std::string xml = convert(arcScript(c));
  std::vector<Tag> found = tags(xml, c.element);
  ASSERT_EQ(1u, found.size()) << xml;
  const Tag &e = found[0];
  for (const auto &n : c.numbers) {
    EXPECT_NEAR(n.second, e.number(n.first), 0.01) << n.first << "\n" << xml;
  }
  for (const auto &t : c.texts) EXPECT_EQ(t.second, e[t.first]) << t.first;
  for (const auto &a : c.absent) EXPECT_FALSE(e.has(a)) << a << "\n" << xml;
}

constexpr uint32_t Y_UP = 0x4;
// atan(10 / 50) in degrees.
const double START = std::atan(0.2) * 180.0 / 3.14159265358979323846;

INSTANTIATE_TEST_SUITE_P(
    EveryForm, ArcRoad,
    ::testing::Values(
        // Box (0, 0)-(100, 100), rays through (100, 60) and (40, 100): centre
        // (50, 50), radius 50, from atan(10/50) a quarter turn round.
        ArcCase{"Arc", "SOVectorObject 0x300 32 POINT[{x=0 y=0} {x=100 y=100} {x=100 y=60} {x=40 y=100}]\n", Y_UP,
                "dr.arc", {{"cx", 50}, {"cy", 50}, {"rx", 50}, {"start_angle", START}, {"sweep_angle", 90}},
                {{"closure_type", "open"}}, {"ry"}},
        ArcCase{"Chord", "SOVectorObject 0x301 32 POINT[{x=0 y=0} {x=100 y=100} {x=100 y=60} {x=40 y=100}]\n",
                Y_UP, "dr.arc", {{"cx", 50}, {"start_angle", START}, {"sweep_angle", 90}},
                {{"closure_type", "chord"}}, {}},
        // y down: the same rays sweep the other way, three quarters round.
        ArcCase{"PieMirrored", "SOVectorObject 0x306 32 POINT[{x=0 y=0} {x=100 y=100} {x=100 y=60} {x=40 y=100}]\n",
                0, "dr.arc", {{"cx", 50}, {"start_angle", START}, {"sweep_angle", -270}},
                {{"closure_type", "pie"}}, {}},
        // A ray straight up from the centre is at 90 degrees, not 0.
        ArcCase{"ArcToARayOnTheAxis", "SOVectorObject 0x300 32 POINT[{x=0 y=0} {x=100 y=100} {x=100 y=50} {x=50 y=100}]\n",
                Y_UP, "dr.arc", {{"start_angle", 0}, {"sweep_angle", 90}}, {}, {}},
        // Box (0, 100)-(200, 0), from 270 to 90 degrees: the end moves past the
        // start, half a turn.
        ArcCase{"ArcAngle", "SOVectorObject 0x314 24 ARCINFO{left=0 top=100 right=200 bottom=0 startAngle=2700 endAngle=900}\n",
                Y_UP, "dr.arc", {{"cx", 100}, {"cy", 50}, {"rx", 100}, {"ry", 50}, {"start_angle", 270}, {"sweep_angle", 180}},
                {{"closure_type", "open"}}, {}},
        ArcCase{"ChordAngle", "SOVectorObject 0x315 24 ARCINFO{left=0 top=100 right=200 bottom=0 startAngle=0 endAngle=900}\n",
                Y_UP, "dr.arc", {{"start_angle", 0}, {"sweep_angle", 90}}, {{"closure_type", "chord"}}, {}},
        // y down: the angles are mirrored and the sweep runs backwards, as for
        // the ray form.
        ArcCase{"PieAngleMirrored", "SOVectorObject 0x316 24 ARCINFO{left=0 top=0 right=100 bottom=100 startAngle=0 endAngle=900}\n",
                0, "dr.arc", {{"cx", 50}, {"cy", 50}, {"start_angle", 0}, {"sweep_angle", -90}},
                {{"closure_type", "pie"}}, {}},
        ArcCase{"Ellipse", "SOVectorObject 0x303 16 POINT[{x=100 y=0} {x=0 y=50}]\n", Y_UP, "dr.ellipse",
                {{"cx", 50}, {"cy", 25}, {"rx", 50}, {"ry", 25}}, {}, {"transform"}},
        ArcCase{"EllipseAtTheCurrentPoint", "SOVectorObject 0x31B 8 words:[30 20]\n", Y_UP, "dr.ellipse",
                {{"rx", 30}, {"ry", 20}}, {}, {"cx", "cy"}},
        // The first radius point straight above the centre turns the ellipse a
        // quarter; the radii are cut to thousandths.
        ArcCase{"EllipseRadii", "SOVectorObject 0x32B 24 POINT[{x=10 y=10} {x=10 y=40} {x=11 y=12}]\n", Y_UP,
                "dr.ellipse", {{"cx", 10}, {"cy", 10}, {"rx", 30}, {"ry", 2.236}}, {}, {}},
        ArcCase{"ArcRadii",
                "SOVectorObject 0x32C 40 POINT[{x=0 y=0} {x=30 y=0} {x=0 y=20} {x=5 y=0} {x=0 y=5}]\n", Y_UP,
                "dr.arc", {{"cx", 0}, {"rx", 30}, {"ry", 20}, {"start_angle", 0}, {"sweep_angle", 90}},
                {{"closure_type", "open"}}, {"transform"}},
        ArcCase{"ArcTriple", "SOVectorObject 0x328 24 POINT[{x=0 y=0} {x=5 y=5} {x=10 y=0}]\n", Y_UP,
                "dr.arc_triple", {{"x1", 0}, {"y2", 5}, {"x3", 10}}, {{"closure_type", "open"}}, {}},
        ArcCase{"ArcTripleAtTheCurrentPoint", "SOVectorObject 0x31C 16 POINT[{x=15 y=5} {x=20 y=0}]\n", Y_UP,
                "dr.arc_triple", {{"x2", 15}, {"x3", 20}}, {}, {"x1", "y1"}},
        ArcCase{"PieAngleAtTheCurrentPoint", "SOVectorObject 0x31E 16 CPPIEANGLE{xRadius=40 yRadius=30 startAngle=450 sweepAngle=900}\n",
                Y_UP, "dr.arc", {{"rx", 40}, {"ry", 30}, {"start_angle", 45}, {"sweep_angle", 90}}, {}, {"cx"}},
        // y down: the start is mirrored and the sweep runs backwards, as for
        // every other form: 90 degrees on, 45 round as seen, is 270 and -45
        // in the drawing's own axes, both ends where the source has them.
        ArcCase{"PieAngleAtTheCurrentPointMirrored",
                "SOVectorObject 0x31E 16 CPPIEANGLE{xRadius=40 yRadius=30 startAngle=900 sweepAngle=450}\n", 0, "dr.arc",
                {{"start_angle", 270}, {"sweep_angle", -45}}, {}, {"cx"}}),
    [](const ::testing::TestParamInfo<ArcCase> &info) { return std::string(info.param.name); });

// The rotated ellipse refers to a rotation about its centre.
TEST(ArcRoadRotation, EllipseRadiiTurnAboutTheCentre) {
  std::string xml = convert(
      "SOPutSectionInfo 6 0 0\n"
      "SOPutVectorHeader VECTORHEADER{left=0 top=0 right=1000 bottom=1000 flags=4}\n"
      "SOVectorObject 0x32B 24 POINT[{x=10 y=10} {x=10 y=40} {x=11 y=12}]\n"
      "SOPutBreak 2 0\n");
  std::vector<Tag> ellipse = tags(xml, "dr.ellipse");
  std::vector<Tag> transform = tags(xml, "dr.affine_transform");
  ASSERT_EQ(1u, ellipse.size());
  ASSERT_EQ(1u, transform.size()) << xml;
  EXPECT_EQ(transform[0]["id"], ellipse[0]["transform"]);
  EXPECT_EQ("90deg", transform[0]["rotation"]);
  EXPECT_EQ(10.0, transform[0].number("origin_x"));
}

// ------------------------------------------------------------------ slides

TEST(SlidesRoad, TwoSlidesWithTheirDrawings) {
  std::string xml = convert(readSample("slides.so.txt"));
  std::vector<Tag> slides = tags(xml, "pr.slide");
  ASSERT_EQ(2u, slides.size()) << xml;
  EXPECT_EQ("Welcome", slides[0]["name"]);
  EXPECT_EQ("Agenda", slides[1]["name"]);
  EXPECT_EQ("10in", slides[0]["physical_width"]);
  EXPECT_EQ("7.5in", slides[1]["physical_height"]);
  size_t first = xml.find("<pr.slide"), second = xml.find("<pr.slide", first + 1);
  std::string one = xml.substr(first, second - first), two = xml.substr(second);
  EXPECT_EQ(1u, tags(one, "dr.rect").size());
  EXPECT_NE(std::string::npos, one.find(">Welcome</tx.r>")) << one;
  EXPECT_EQ(1u, tags(two, "dr.line").size());
  EXPECT_EQ(2u, tags(two, "dr.ellipse").size());
  std::vector<Tag> pie = tags(two, "dr.arc");
  ASSERT_EQ(1u, pie.size()) << two;
  EXPECT_EQ("pie", pie[0]["closure_type"]);
  EXPECT_EQ("-90deg", pie[0]["sweep_angle"]);
  // Text in a box along an arc, and text at the current point.
  std::vector<Tag> texts = tags(two, "dr.draw_text");
  ASSERT_EQ(2u, texts.size()) << two;
  EXPECT_EQ(300.0, texts[0].number("w"));
  EXPECT_EQ(50.0, texts[0].number("h"));
  EXPECT_EQ(600.0, texts[0].number("x"));
  EXPECT_FALSE(texts[1].has("x"));
  EXPECT_EQ("bottom", texts[1]["font_vert_origin"]);
  EXPECT_EQ("left", texts[1]["font_horz_origin"]);
  EXPECT_NE(std::string::npos, two.find(">Plan<")) << two;
  EXPECT_NE(std::string::npos, two.find(">Intro<")) << two;
  EXPECT_TRUE(tags(xml, "dr.drawing").empty());
}

}  // namespace
