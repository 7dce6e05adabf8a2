// A script may give a call a smaller record than the one its routine reads
// (a style tag with a document-property record): the routine must read
// zeros, never memory beyond what the filter holds.
#include <gtest/gtest.h>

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
