// Embedded objects and archive numbers driven by a script alone: the script
// carries the object's bytes, builds the locator that names them and places
// the object; the host's options choose what becomes of it after the read.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/ObjectScript.h"
#include "tests/support/RoadCheck.h"

namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A 2 x 2 24-bit picture: red, green / blue, white (bottom row first).
const char BMP_HEX[] =
    "424D460000000000000036000000280000000200000002000000010018000000000000"
    "00000000000000000000000000000000000000FF0000FFFFFF00000000FF00FF000000";

std::string hexOf(const std::string &bytes) {
  static const char DIGITS[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += DIGITS[c >> 4];
    out += DIGITS[c & 15];
  }
  return out;
}

std::string bytesOf(const std::string &hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

using roadcheck::objectScript;

roadcheck::Option listOption(uint32_t id, uint32_t type) {
  roadcheck::Option o{id, {}};
  const uint32_t words[2] = {1, type};
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) o.bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return o;
}

// The files of the road other than the main file.
std::vector<std::string> written(const roadcheck::Road &road) {
  std::vector<std::string> out;
  for (const std::string &name : road.files)
    if (name != road.mainName) out.push_back(name);
  return out;
}

roadcheck::Road sound(const std::string &script, const roadcheck::RoadOptions &o) {
  roadcheck::Road road = roadcheck::runScript(script, o);
  EXPECT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  return road;
}

TEST(EmbeddedScriptRoad, AnExtractedObjectIsCopiedByteForByteAndRecorded) {
  roadcheck::RoadOptions o;
  o.options.push_back(listOption(89, 1500));
  roadcheck::Road road = sound(objectScript(BMP_HEX), o);
  std::vector<std::string> out = written(road);
  ASSERT_EQ(1u, out.size()) << road.main();
  EXPECT_EQ(bytesOf(BMP_HEX), road.read(out[0]));
  EXPECT_TRUE(has(road.main(), "<locator type=\"extracted\"><locator_file path=\"" + out[0] + "\"")) << road.main();
}

TEST(EmbeddedScriptRoad, AConvertedObjectIsAPngAndRecorded) {
  roadcheck::RoadOptions o;
  o.options.push_back(roadcheck::option32(6, 1574));
  roadcheck::Road road = sound(objectScript(BMP_HEX), o);
  std::vector<std::string> out = written(road);
  ASSERT_EQ(1u, out.size()) << road.main();
  const std::string png = road.read(out[0]);
  EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8)) << hexOf(png.substr(0, 16));
  // The header chunk gives the picture's own size.
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(std::string("IHDR\0\0\0\2\0\0\0\2", 12), png.substr(12, 12));
  EXPECT_TRUE(has(road.main(), "<locator type=\"converted\"><locator_file path=\"" + out[0] + "\"")) << road.main();
}

TEST(EmbeddedScriptRoad, AnObjectTheServiceCannotConvertGetsThePlaceholderAndNoFileRecord) {
  roadcheck::RoadOptions o;
  o.options.push_back(roadcheck::option32(6, 1574));
  roadcheck::Road road = sound(objectScript(hexOf("hello")), o);
  std::vector<std::string> out = written(road);
  ASSERT_EQ(1u, out.size()) << road.main();
  const std::string placeholder = road.read(out[0]);
  EXPECT_EQ(83u, placeholder.size());
  EXPECT_EQ(std::string("\x89PNG", 4), placeholder.substr(0, 4));
  EXPECT_TRUE(has(road.main(), "<locator type=\"converted\"")) << road.main();
  EXPECT_FALSE(has(road.main(), "locator_file")) << "a placeholder is not the object\n" << road.main();
}

// A BMP of 2 x 1 pixels whose bit-field masks place its channels, as hex:
// the masks (red, green, blue) and the two pixels' words.
std::string bitFieldBmp(uint32_t red, uint32_t green, uint32_t blue, uint32_t first, uint32_t second,
                        uint32_t bits = 32) {
  std::string raw(74, '\0');
  auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) raw[at + k] = static_cast<char>(v >> (8 * k));
  };
  const struct {
    size_t at;
    uint32_t value;
    int bytes;
  } fields[] = {{0, 0x4D42, 2}, {2, 74, 4},   {10, 66, 4},   {14, 40, 4},   {18, 2, 4},     {22, 1, 4},
                {26, 1, 2},     {28, bits, 2}, {30, 3, 4},    {34, 8, 4},    {54, red, 4},   {58, green, 4},
                {62, blue, 4},  {66, first, 4}, {70, second, 4}};
  for (const auto &f : fields) put(f.at, f.value, f.bytes);
  return hexOf(raw);
}

// The RGB bytes of a PNG, or empty when it cannot be read.
std::vector<uint8_t> pngPixels(const std::string &png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  png_image_free(&image);
  return pixels;
}

// The masks of a 32-bit BMP are honoured: under masks that put red in the
// low byte, a red pixel stays red.  Masks that are not one run of bits, and
// masks on a 24-bit picture, give the placeholder instead.
TEST(EmbeddedScriptRoad, ABitFieldBmpIsConvertedByItsMasks) {
  struct Case {
    const char *name;
    std::string bmp;
    std::vector<uint8_t> rgb;  // empty: the placeholder
  } cases[] = {
      {"red in the low byte", bitFieldBmp(0xFF, 0xFF00, 0xFF0000, 0x0000FF, 0xFF0000), {255, 0, 0, 0, 0, 255}},
      {"the usual masks", bitFieldBmp(0xFF0000, 0xFF00, 0xFF, 0xFF0000, 0x00FF00), {255, 0, 0, 0, 255, 0}},
      {"five bits a channel", bitFieldBmp(0x7C00, 0x3E0, 0x1F, 0x7C00, 0x001F), {255, 0, 0, 0, 0, 255}},
      {"a mask with a gap", bitFieldBmp(0xF0F, 0xF000, 0xFF0000, 0, 0), {}},
      {"masks on 24 bits", bitFieldBmp(0xFF, 0xFF00, 0xFF0000, 0, 0, 24), {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    roadcheck::RoadOptions o;
    o.options.push_back(roadcheck::option32(6, 1574));
    roadcheck::Road road = sound(objectScript(c.bmp), o);
    std::vector<std::string> out = written(road);
    ASSERT_EQ(1u, out.size()) << road.main();
    const std::string png = road.read(out[0]);
    if (c.rgb.empty()) {
      EXPECT_EQ(83u, png.size()) << "the placeholder";
      EXPECT_FALSE(has(road.main(), "locator_file")) << road.main();
    } else {
      EXPECT_EQ(c.rgb, pngPixels(png));
      EXPECT_TRUE(has(road.main(), "<locator type=\"converted\"><locator_file")) << road.main();
    }
  }
}

// An archive listing whose sizes and dates come as numbers: two folders
// (docs and docs/api), three files, one of 3 GiB.  The date is 2024-03-05
// 14:30:20 packed as DOS date and time.
const char ARCHIVE[] =
    "SOPutSectionInfo 5 0 0\n"
    "SOStartFieldInfo\n"
    "SOPutFieldInfoEx 0 0x10113 4\n"
    "SOPutFieldInfoEx 0 0x10114 4\n"
    "SOPutFieldInfoEx 0 0x10115 4\n"
    "SOEndFieldInfo\n"
    "SOBeginField\nSOPutStringA \"docs/api/index.html\" 19\n"
    "SOBeginField\nSOPutNumber 4 0 NUMBERVALUE{real=1234}\n"
    "SOBeginField\nSOPutNumber 0 0 NUMBERVALUE{integer=1483043786}\n"
    "SOPutBreak 5 0\n"
    "SOBeginField\nSOPutStringA \"docs/disk.img\" 13\n"
    "SOBeginField\nSOPutNumber 4 0 NUMBERVALUE{real=3221225472}\n"
    "SOBeginField\nSOPutNumber 0 0 NUMBERVALUE{integer=1483043786}\n"
    "SOPutBreak 5 0\n"
    "SOBeginField\nSOPutStringA \"readme\" 6\n"
    "SOBeginField\nSOPutNumber 0 0 NUMBERVALUE{integer=2147483647}\n"
    "SOPutBreak 5 0\n"
    "SOPutBreak 2 0\n";

TEST(ArchiveScriptRoad, SizesAndDatesArriveAsNumbersAndASizeBeyondThirtyTwoBitsIsLeftOut) {
  roadcheck::Road road = sound(ARCHIVE, roadcheck::RoadOptions());
  const std::string xml = road.main();
  EXPECT_TRUE(has(xml, "<ar.folder name=\"docs\"><ar.folder name=\"api\">"
                       "<ar.file last_modification=\"2024-03-05T14:30:20\" name=\"index.html\" length=\"1234\"/>\n"
                       "</ar.folder>\n"
                       // 3 GiB fits no signed 32-bit length: left out, never wrapped.
                       "<ar.file last_modification=\"2024-03-05T14:30:20\" name=\"disk.img\"/>\n"
                       "</ar.folder>\n"
                       "<ar.file name=\"readme\" length=\"2147483647\"/>\n"
                       "</ar.archive>")) << xml;
  EXPECT_FALSE(has(xml, "-1073741824")) << xml;
}

}  // namespace
