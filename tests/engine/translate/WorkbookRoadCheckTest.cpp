// The workbook sample and the sheet cases the whole way a host runs them:
// replay filter, engine, XO tree, writer, files; each written document fits
// the vocabulary schema and reads back through the XML source to the same
// bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/engine/state/sheet/LiveSheet.h"
#include "tests/support/RoadCheck.h"

namespace {

namespace fs = std::filesystem;

std::string sample(const std::string &name) {
  const fs::path path = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "samples" / name;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool has(const std::string &doc, const std::string &text) { return doc.find(text) != std::string::npos; }

TEST(WorkbookOnTheRoad, TheSampleIsWrittenSoundly) {
  roadcheck::Road road = roadcheck::runScript(sample("workbook.so.txt"));
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  const std::string doc = road.main();
  for (const char *expected : {
           "date_base=\"2415019\" leap_year_1900=\"true\"",
           "name=\"Sales\"", "name=\"Notes\"",
           "height=\"0.25in\" height_restriction=\"at-least\" index=\"1\"",
           "<tx.r>Coffee</tx.r>",
           "float_value=\"-12.5\"", "float_value=\"45292\"", "float_value=\"2.5\"",
           "col_count=\"4\"", "row_count=\"2\"",
           "name=\"Price\" width=\"1in\"", "name=\"\" width=\"0.5in\"",
           "hidden_cols=\"2\"", "hidden_rows=\"1\"",
           "freeze_above_row=\"1\" freeze_left_of_col=\"1\"",
           "hide_col_header=\"true\" hide_gridlines=\"true\" hide_row_header=\"true\"",
           "<ss.number_format_code format=\"$#,###,###,###,##0.00\"/>",
           "<ss.number_format_code format=\"($#,###,###,###,##0.00)\"/>",
           "<ss.date_format_code format=\"mm-dd-yyyy\"/>",
           "<ss.number_format_code format=\"[Boolean]\"/>",
       }) {
    EXPECT_TRUE(has(doc, expected)) << expected << "\n" << doc;
  }
  // The scaled currency keeps its factor, however the number is spelt.
  EXPECT_TRUE(has(doc, "scale_factor=\"5e+03\"") || has(doc, "scale_factor=\"5000\"")) << doc;
}

// Empty cells merged along and across rows, on the whole road.
TEST(WorkbookOnTheRoad, MergedEmptyCellsAreWrittenSoundly) {
  roadcheck::Road road = roadcheck::runScript(
      sheettest::sheetScript(4) +
      "SOBeginTextCell 0 0 0\n"
      "SOPutStringA \"K1\" 2\n"
      "SOPutEmptyCells 2 0 0 0\n"
      "SOPutChange 84 2415019 0 0\n"
      "SOPutEmptyCells 1 0 0 0\n"
      "SOPutChange 150 1 0 0\n"
      "SOPutEmptyCells 8 0 0 0\n"
      "SOPutBreak 2 0\n");
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  const std::string doc = road.main();
  EXPECT_TRUE(has(doc, "<tx.r>K1</tx.r>")) << doc;
  EXPECT_TRUE(has(doc, "col_count=\"2\"")) << doc;
  EXPECT_TRUE(has(doc, "col_count=\"4\"")) << doc;
  EXPECT_TRUE(has(doc, "row_count=\"2\"")) << doc;
}

// A layout change after cells came ends the row-major sheet with them; the
// cells after it fill a column-major sheet from its first row.
TEST(WorkbookOnTheRoad, ALayoutChangeBetweenCellsEndsTheRowMajorSheetWithItsCells) {
  roadcheck::Road road = roadcheck::runScript(
      "SOPutSectionInfo 1 0 0\n"
      "SOBeginTextCell 0 0 0\nSOPutStringA \"a\" 1\n"
      "SOCellLayoutInfo CELLLAYOUT{rowsPerColumn=3 layout=1}\n"
      "SOBeginTextCell 0 0 0\nSOPutStringA \"b\" 1\n"
      "SOBeginTextCell 0 0 0\nSOPutStringA \"c\" 1\n"
      "SOPutBreak 2 0\n");
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::isSound(road));
  const std::string doc = road.main();
  const size_t rowMajor = doc.find("<ss.worksheet"), columnMajor = doc.find("<ss.col_major_worksheet");
  ASSERT_NE(std::string::npos, rowMajor) << doc;
  ASSERT_NE(std::string::npos, columnMajor) << doc;
  const size_t a = doc.find("<tx.r>a</tx.r>"), b = doc.find("<tx.r>b</tx.r>"), c = doc.find("<tx.r>c</tx.r>");
  EXPECT_TRUE(rowMajor < a && a < columnMajor) << doc;
  EXPECT_TRUE(columnMajor < b && b < c && c != std::string::npos) << doc;
  // b and c are rows 1 and 2 of the column-major sheet's first column.
  EXPECT_NE(std::string::npos, doc.find("index=\"1\"/>", columnMajor)) << doc;
  EXPECT_NE(std::string::npos, doc.find("index=\"2\"/>", columnMajor)) << doc;
}

}  // namespace
