// The shipped sample of embedded pictures, converted as scripts/run-sample
// converts it (graphic format PNG): the BMP logo becomes a PNG file, the
// PNG photograph is copied out as it is, and each file is the locator_file
// of its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/RoadCheck.h"

namespace {

// The bytes of the script's line "object KEY hex:...".
std::string objectBytes(const std::string &script, const std::string &key) {
  const std::string mark = "\nobject " + key + " hex:";
  size_t at = script.find(mark);
  if (at == std::string::npos) return "";
  std::string out;
  for (size_t i = at + mark.size(); i + 1 < script.size() && script[i] != '\n'; i += 2)
    out += static_cast<char>(std::stoi(script.substr(i, 2), nullptr, 16));
  return out;
}

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST(PicturesSample, TheLogoIsConvertedToPngAndThePhotographCopiedOutEachWithItsFile) {
  const char *source = std::getenv("QUOR_SOURCE_DIR");
  ASSERT_NE(nullptr, source);
  const std::string script = roadcheck::readFile(std::string(source) + "/samples/pictures.so.txt");
  const std::string bmp = objectBytes(script, "1"), png = objectBytes(script, "2");
  ASSERT_EQ("BM", bmp.substr(0, 2));
  ASSERT_EQ("\x89PNG", png.substr(0, 4));

  roadcheck::RoadOptions o;
  o.options.push_back(roadcheck::option32(6, 1574));
  o.mainName = "pictures.so.txt.xml";
  roadcheck::Road road = roadcheck::runScript(script, o);
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  std::vector<std::string> pictures;
  for (const std::string &name : road.files)
    if (name != road.mainName) pictures.push_back(name);
  ASSERT_EQ(2u, pictures.size()) << road.main();

  // The copy is the photograph's bytes; the other file is the logo's PNG.
  const bool copyFirst = road.read(pictures[0]) == png;
  const std::string &convertedName = pictures[copyFirst ? 1 : 0], &copyName = pictures[copyFirst ? 0 : 1];
  EXPECT_EQ(png, road.read(copyName));
  const std::string converted = road.read(convertedName);
  EXPECT_EQ("\x89PNG", converted.substr(0, 4));
  // Its header chunk gives the logo's own size, 4 x 4.
  ASSERT_GE(converted.size(), 24u);
  EXPECT_EQ(std::string("IHDR\0\0\0\4\0\0\0\4", 12), converted.substr(12, 12));
  EXPECT_TRUE(has(road.main(), "<locator type=\"converted\"><locator_file path=\"" + convertedName + "\"/>"))
      << road.main();
  EXPECT_TRUE(has(road.main(), "<locator type=\"extracted\"><locator_file path=\"" + copyName + "\"/>"))
      << road.main();
}

}  // namespace
