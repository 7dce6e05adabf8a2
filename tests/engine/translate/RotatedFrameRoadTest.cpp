// Rotated frames in drawings, converted the whole way a host converts them:
// the point a frame or a drawn text turns about is written with its
// rotation, and the document fits the schema and reads back the same.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RoadCheck.h"

namespace {

const char DRAWING[] =
    "SOPutSectionInfo 6 0 0\n"
    "SOPutVectorHeader VECTORHEADER{left=0 top=300 right=400 bottom=0 hUnitsPerInch=100 vUnitsPerInch=100 "
    "flags=4 bkColor=0xFFFFFF}\n";

// The first start tag of the element in the file.
std::string startTag(const std::string &xml, const std::string &element) {
  size_t at = xml.find("<" + element + " ");
  return at == std::string::npos ? "" : xml.substr(at, xml.find('>', at) + 1 - at);
}

TEST(RotatedFrameRoad, TheTurningPointIsWrittenWithTheRotation) {
  struct Case {
    const char *what;
    const char *objects;
    const char *element;
    const char *rotation, *refPoint;
  } cases[] = {
      {"a text frame", "SOVectorObject 0x324 40 FRAMEINFO{x1=10 y1=10 x2=110 y2=60 rotation=300 refX=60 refY=35}\n"
                       "SOVectorObject 0x325 0 null\n",
       "dr.draw_text", "30deg", "60 35"},
      {"a frame of text", "SOBeginTag 0xA0090000 3 null\nSOPutStringA \"Framed\" 6\nSOPutBreak 1 0\n"
                          "SOEndTag 0xA0090000 3\n"
                          "SOPutFrame 0 3 FRAME{location={drawing={x=20 y=40 rotation=450 refX=-70 refY=90}} "
                          "width=1440 height=720}\n",
       "dr.frame", "45deg", "-70 90"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    roadcheck::Road road = roadcheck::runScript(std::string(DRAWING) + c.objects + "SOPutBreak 2 0\n");
    ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
    EXPECT_TRUE(roadcheck::isSound(road));
    std::string tag = startTag(road.main(), c.element);
    EXPECT_NE(std::string::npos, tag.find(std::string(" rotation=\"") + c.rotation + "\"")) << road.main();
    EXPECT_NE(std::string::npos, tag.find(std::string(" ref_point=\"") + c.refPoint + "\"")) << tag;
  }
}

}  // namespace
