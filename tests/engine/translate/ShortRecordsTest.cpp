// A script may give a call a smaller record than the one its routine reads
// (a style tag with a document-property record): the routine must read
// zeros, never memory beyond what the filter holds.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RoadCheck.h"

TEST(ShortRecords, AStyleTagGivenASmallerRecordReadsZerosBeyondIt) {
  roadcheck::Road road = roadcheck::runScript(
      "SOPutSectionInfo 0 0 0\n"
      "SOBeginTag 0xA008001C 1 DOCPROP{propertyId=1}\n"
      "SOEndTag 0xA008001C 1\n"
      "SOPutStringA \"after\" 5\n"
      "SOPutBreak 1 0\n"
      "SOPutBreak 2 0\n");
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_NE(std::string::npos, road.main().find("after")) << road.main();
}

// Records that count more transforms than the call's data holds: a path, a
// group and an object transform.  None of them reads past the data; the
// drawing still converts, with the transforms the data does hold.
TEST(ShortRecords, TransformCountsPastTheDataGiveNoTransforms) {
  const char *const calls[] = {
      "SOVectorObject 0x30A 24 PATHINFO{transformCount=1000}\n"
      "SOVectorObject 0x317 8 POINT{x=100 y=160}\n"
      "SOVectorObject 0x318 8 POINT{x=200 y=240}\n"
      "SOVectorObject 0x30C 0 null\n"
      "SOVectorObject 0x30B 0 null\n",
      "SOVectorObject 0x30E 64 words:[0 0 0 40 20 2 0x10 0 0 0 0 0x00020001 0 0 0 0]\n"
      "SOVectorObject 0x305 16 POINT[{x=1 y=2} {x=30 y=4}]\n"
      "SOVectorObject 0x30F 0 null\n",
      "SOVectorAttr 0x109 8 words:[0x7FFFFFFF 0]\n"
      "SOVectorObject 0x305 16 POINT[{x=1 y=2} {x=30 y=4}]\n",
  };
  for (const char *call : calls) {
    SCOPED_TRACE(call);
    roadcheck::Road road = roadcheck::runScript(
        std::string("SOPutSectionInfo 6 0 0\n"
                    "SOPutVectorHeader VECTORHEADER{left=0 top=300 right=400 bottom=0 hUnitsPerInch=100 "
                    "vUnitsPerInch=100 bkColor=0xFFFFFF}\n") +
        call + "SOPutBreak 2 0\n");
    ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
    EXPECT_NE(std::string::npos, road.main().find("<dr.")) << road.main();
  }
}
