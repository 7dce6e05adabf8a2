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
#include "tests/support/RoadCheck.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One element of the written file: its attributes and, for an element that
// holds only text, that text.
struct Tag {
  std::map<std::string, std::string> attrs;
  std::string text;
  bool has(const std::string &name) const { return attrs.count(name) != 0; }
  std::string operator[](const std::string &name) const {
    auto at = attrs.find(name);
    return at != attrs.end() ? at->second : "<none>";
  }
  double number(const std::string &name) const {
    EXPECT_TRUE(has(name)) << "no " << name;
    return has(name) ? std::strtod(attrs.at(name).c_str(), nullptr) : NAN;
  }
};

std::vector<Tag> tags(const std::string &xml, const std::string &name) {
  std::vector<Tag> out;
  std::string open = "<" + name;
  for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
    size_t after = at + open.size();
    if (after >= xml.size() || (xml[after] != ' ' && xml[after] != '>' && xml[after] != '/')) continue;
    size_t end = xml.find('>', at);
    if (end == std::string::npos) break;
    Tag tag;
    std::string head = xml.substr(after, end - after);
    static const std::regex ATTR("([A-Za-z0-9_:.]+)=\"([^\"]*)\"");
    for (std::sregex_iterator i(head.begin(), head.end(), ATTR), e; i != e; ++i) tag.attrs[(*i)[1]] = (*i)[2];
    if (xml[end - 1] != '/') {
      size_t close = xml.find("</" + name + ">", end);
      size_t child = xml.find('<', end + 1);
      if (close != std::string::npos && child == close) tag.text = xml.substr(end + 1, close - end - 1);
    }
    out.push_back(tag);
  }
  return out;
}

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

// Rows arrive top row first and are stored bottom row first: a tile's
// bytes begin with its last row.  Each row is padded to whole words.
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
  EXPECT_EQ(concat({row({10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}), row({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0})}),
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
  EXPECT_EQ(concat({row({3, 0, 1, 2}), row({2, 3, 0, 1}), row({1, 2, 3, 0}), row({0, 1, 2, 3})}),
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
  // Bottom-up rows (flag 0x1) are stored as they arrive; the tile is placed
  // from the last row upwards.
  EXPECT_EQ(0.0, tiles[0].number("y"));
  EXPECT_EQ(concat({row({0xAA, 0xC0, 0, 0}), row({0x55, 0x40, 0, 0})}), drawtest::decodeBase64(tiles[0].text));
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
  // written in).
  std::vector<Tag> raster = tags(xml, "dr.raster");
  ASSERT_EQ(1u, raster.size());
  EXPECT_TRUE(raster[0].has("palette"));
  EXPECT_EQ(2u, tags(xml, "palette_entry").size());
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
                Y_UP, "dr.arc", {{"rx", 40}, {"ry", 30}, {"start_angle", 45}, {"sweep_angle", 90}}, {}, {"cx"}}),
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
