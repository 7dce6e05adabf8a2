// Embedded objects and archive listings the whole road: script, engine,
// writer, file; every output checked by the road's oracle.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/RoadCheck.h"

namespace {

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

roadcheck::Road sound(const std::string &script, const roadcheck::RoadOptions &o = roadcheck::RoadOptions()) {
  roadcheck::Road road = roadcheck::runScript(script, o);
  EXPECT_TRUE(road.ok()) << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  return road;
}

const char ARCHIVE_HEAD[] =
    "SOPutSectionInfo 5 0 0\n"
    "SOStartFieldInfo\n"
    "SOPutFieldInfoEx 0 0x10113 4\n"
    "SOPutFieldInfoEx 0 0x1011E 4\n"
    "SOPutFieldInfoEx 0 0x10120 4\n"
    "SOEndFieldInfo\n";

TEST(ArchiveRoad, NamesBuildTheFolderTreeAndFolderRecordsAnnotateTheirFolder) {
  roadcheck::Road road = sound(std::string(ARCHIVE_HEAD) +
                               "SOBeginField\nSOPutStringA \"docs\\\\api\\\\index.html\" 19\n"
                               "SOBeginField\nSOPutStringA \"Reference\" 9\n"
                               "SOBeginField\nSOPutStringA \"ann\" 3\nSOPutBreak 5 0\n"
                               "SOBeginField\nSOPutStringA \"docs/\" 5\n"
                               "SOBeginField\nSOPutStringA \"Manuals\" 7\nSOPutBreak 5 0\n"
                               "SOBeginField\nSOPutStringA \"docs/guide.txt\" 14\nSOPutBreak 5 0\n"
                               "SOBeginField\nSOPutStringA \"readme\" 6\nSOPutBreak 5 0\n"
                               "SOPutBreak 2 0\n");
  const std::string xml = road.main();
  EXPECT_TRUE(has(xml, "<ar.folder comment=\"Manuals\" name=\"docs\"><ar.folder name=\"api\">"
                       "<ar.file comment=\"Reference\" name=\"index.html\" user=\"ann\"/>")) << xml;
  EXPECT_TRUE(has(xml, "<ar.file name=\"guide.txt\"/>\n</ar.folder>\n<ar.file name=\"readme\"/>\n</ar.archive>")) << xml;
}

TEST(ArchiveRoad, ColumnsNamedByTextAreMatchedWithoutRegardToCase) {
  // The column names arrive as property strings; "user id" is the user id
  // column, "Colour" no column at all.
  roadcheck::Road road = sound(
      "SOPutSectionInfo 5 0 0\n"
      "SOStartFieldInfo\n"
      "SOPutFieldInfo FIELD{name=\"NAME\" type=1}\n"
      "SOPutFieldInfo FIELD{name=\"user id\" type=1}\n"
      "SOPutFieldInfo FIELD{name=\"Colour\" type=1}\n"
      "SOEndFieldInfo\n"
      "SOBeginField\nSOPutStringA \"a.txt\" 5\n"
      "SOBeginField\nSOPutStringA \"501\" 3\n"
      "SOBeginField\nSOPutStringA \"blue\" 4\nSOPutBreak 5 0\n"
      "SOPutBreak 2 0\n");
  EXPECT_TRUE(has(road.main(), "<ar.file name=\"a.txt\" user_id=\"501\"/>")) << road.main();
  EXPECT_FALSE(has(road.main(), "blue")) << road.main();
}

struct ObjectCase {
  const char *record;
  const char *expected;
};

TEST(EmbeddedRoad, ObjectsBecomeLinkedObjectsWrappedOnlyWhenShownDifferently) {
  const ObjectCase cases[] = {
      // Shown as it is: no wrapper.
      {"naturalWidth=1440 naturalHeight=1440 displayWidth=1440 displayHeight=1440 pictureLocatorId=9",
       "<tx.insert_object><linked_object id=\"ID\" h=\"1in\" w=\"1in\"><locator type=\"image\"/>"},
      // Same width, other height: only the height is kept.
      {"naturalWidth=2880 naturalHeight=1440 displayWidth=2880 displayHeight=2880 objectLocatorId=8",
       "final_height=\"2in\" final_width=\"0in\"><linked_object id=\"ID\" h=\"1in\" w=\"2in\"><locator type=\"object\"/>"},
      // The aspect flag alone wraps; both locators, the object first.
      {"naturalWidth=1440 naturalHeight=1440 displayFlags=1 pictureLocatorId=7 objectLocatorId=8",
       "preserve_aspect_ratio=\"true\"><linked_object id=\"ID\" h=\"1in\" w=\"1in\"><locator type=\"object\"/>\n"
       "<locator type=\"image\"/>"},
      // Cropped at the left by a tenth: the visible part of the picture.
      {"naturalWidth=1440 naturalHeight=1440 cropLeft=144 pictureLocatorId=7", "crop_rect=\"0.1in 0in 1in 1in\">"},
  };
  for (const ObjectCase &c : cases) {
    SCOPED_TRACE(c.record);
    roadcheck::Road road = sound(std::string("SOPutSectionInfo 0 0 0\nSOPutStringA \"x\" 1\nSOPutEmbeddedObject EMBEDDEDOBJECT{") +
                                 c.record + "}\nSOPutBreak 1 0\nSOPutBreak 2 0\n");
    std::string xml = road.main();
    // Node ids depend on what the document made before; compare without them.
    std::string plain;
    for (size_t i = 0; i < xml.size();) {
      if (xml.compare(i, 5, "id=\"i") == 0) {
        plain += "id=\"ID\"";
        i = xml.find('"', i + 4) + 1;
      } else {
        plain += xml[i++];
      }
    }
    EXPECT_TRUE(has(plain, c.expected)) << plain;
  }
}

TEST(EmbeddedRoad, AnObjectWithoutLocatorsMakesNothing) {
  roadcheck::Road road = sound(
      "SOPutSectionInfo 0 0 0\nSOPutStringA \"x\" 1\n"
      "SOPutEmbeddedObject EMBEDDEDOBJECT{naturalWidth=1440 naturalHeight=1440 pictureLocatorId=0xFFFFFFFF}\n"
      "SOPutBreak 1 0\nSOPutBreak 2 0\n");
  EXPECT_FALSE(has(road.main(), "linked_object")) << road.main();
}

TEST(EmbeddedRoad, AnObjectWhereNoObjectMayStandEndsQuietly) {
  roadcheck::Road road = sound(
      "SOPutSectionInfo 5 0 0\n"
      "SOPutEmbeddedObject EMBEDDEDOBJECT{flags=1 naturalWidth=1440 naturalHeight=1440 displayFlags=1 "
      "pictureLocatorId=7}\n"
      "SOPutBreak 2 0\n");
  EXPECT_FALSE(has(road.main(), "linked_object")) << road.main();
}

}  // namespace

// A picture placed where nothing can hold it (a worksheet outside any cell)
// is dropped whole, whether it has a wrapper for its display size and
// whether it was queued for the embedding output; the rest of the document
// still converts.
TEST(EmbeddedRoad, APictureWithNowhereToGoIsDroppedWhole) {
  const char *const objects[] = {
      "naturalWidth=1440 naturalHeight=1440 displayWidth=2880 pictureLocatorId=9",
      "flags=1 objectKind=3 naturalWidth=1440 naturalHeight=1440 displayWidth=2880 pictureLocatorId=9",
      "flags=1 objectKind=3 naturalWidth=1440 naturalHeight=1440 pictureLocatorId=9",
      "naturalWidth=1440 naturalHeight=1440 cropLeft=144 pictureLocatorId=9",
  };
  for (const char *object : objects) {
    SCOPED_TRACE(object);
    roadcheck::Road road = roadcheck::runScript(std::string("SOPutSectionInfo 1 0 0\n"
                                                            "SOPutEmbeddedObject EMBEDDEDOBJECT{") +
                                                object +
                                                "}\n"
                                                "SOPutBreak 2 0\n");
    ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
    const std::string xml = road.main();
    EXPECT_TRUE(has(xml, "<ss.worksheet")) << xml;
    EXPECT_FALSE(has(xml, "linked_object")) << xml;
  }
}
