#include <gtest/gtest.h>

#include <memory>

#include "tests/types/value_test_support.h"
#include "types/CellValues.h"
#include "types/Enumerations.h"
#include "types/Geometry.h"

namespace {

PhysicalLength inches(float v) { return PhysicalLength(v, ELinearUnits::INCHES); }
PhysicalLength points(float v) { return PhysicalLength(v, ELinearUnits::POINTS); }

}  // namespace

TEST(LogicalPointTest, TextEqualityAndHash) {
  EXPECT_EQ("0 0", textOf(LogicalPoint()));
  EXPECT_EQ("1.5 -2", textOf(LogicalPoint(1.5f, -2)));
  EXPECT_TRUE(LogicalPoint(0, 0).equals(LogicalPoint(-0.0f, 0)));
  EXPECT_FALSE(LogicalPoint(0.00001f, 0).equals(LogicalPoint(0, 0)));
  EXPECT_EQ(LogicalPoint(0.00001f, 0).hashCode(), LogicalPoint(0, 0).hashCode());
  EXPECT_EQ(0xFFFFFFFFu - 15000u + 1u, LogicalPoint(-1.5f, 0).hashCode());
  EXPECT_EQ(15000u ^ 20000u, LogicalPoint(1.5f, 2).hashCode());

  std::vector<unsigned char> b = packedBytes(LogicalPoint(1.5f, -2));
  ASSERT_EQ(8u, b.size());
  EXPECT_EQ(1.5f, fieldAt<float>(b, 0));
  EXPECT_EQ(-2.0f, fieldAt<float>(b, 4));
}

// A point's text is toString's, and reads back to the same point.
TEST(LogicalPointTest, ConvertersReadAndWriteItsText) {
  struct Case {
    const char *text;
    uint32_t status;
    PackedLogicalPoint want;
  } cases[] = {
      {"1.5 -2", 0, {1.5f, -2}}, {"1,2", 0, {1, 2}}, {"(3 4)", 0, {3, 4}},
      {"1 2 3", 0, {1, 2}},      {"1", 18, {}},      {"", 18, {}},
  };
  for (const Case &c : cases) {
    ReadResult r = readValue(SDquorlandoc_LogicalPointFromString, c.text, 64);
    EXPECT_EQ(c.status, r.status) << c.text;
    if (c.status != 0) {
      EXPECT_TRUE(untouchedPast(r, 0)) << c.text;
      continue;
    }
    EXPECT_EQ(8u, r.size) << c.text;
    PackedLogicalPoint got = r.as<PackedLogicalPoint>();
    EXPECT_EQ(c.want.x, got.x) << c.text;
    EXPECT_EQ(c.want.y, got.y) << c.text;
  }
  ReadResult small = readValue(SDquorlandoc_LogicalPointFromString, "1 2", 7);
  EXPECT_EQ(46u, small.status);
  EXPECT_TRUE(untouchedPast(small, 0));

  PackedLogicalPoint p{1.5f, -2};
  WriteResult w = writeValue(SDquorlandoc_LogicalPointToString, p);
  EXPECT_EQ(0u, w.status);
  EXPECT_EQ("1.5 -2", w.text);
  EXPECT_EQ(46u, writeValue(SDquorlandoc_LogicalPointToString, p, 5).status);
  // Fewer bytes than a point holds are no point.
  EXPECT_EQ(15u, writeBytes(SDquorlandoc_LogicalPointToString, {0, 0, 0x80, 0x3F}).status);
}

TEST(LogicalSizeTest, TextPackedAndEquality) {
  LogicalSize s(3, 4.25f);
  EXPECT_EQ("3 4.25", textOf(s));
  EXPECT_TRUE(s.equals(LogicalSize(3, 4.25f)));
  EXPECT_FALSE(s.equals(LogicalSize(4.25f, 3)));
  EXPECT_EQ(30000u ^ 42500u, s.hashCode());
  std::vector<unsigned char> b = packedBytes(s);
  ASSERT_EQ(8u, b.size());
  EXPECT_EQ(4.25f, fieldAt<float>(b, 4));
}

TEST(LogicalRectangleTest, ObjectForms) {
  EXPECT_EQ("0 0 0 0", textOf(LogicalRectangle()));
  LogicalRectangle r(0, 0, 100.5f, 50);
  EXPECT_EQ("0 0 100.5 50", textOf(r));
  EXPECT_EQ(1005000u ^ 500000u, r.hashCode());
  EXPECT_TRUE(r.equals(LogicalRectangle(r)));
  EXPECT_FALSE(r.equals(LogicalRectangle(0, 0, 50, 100.5f)));
  std::vector<unsigned char> b = packedBytes(r);
  ASSERT_EQ(16u, b.size());
  EXPECT_EQ(100.5f, fieldAt<float>(b, 8));
  EXPECT_EQ(50.0f, fieldAt<float>(b, 12));
}

TEST(LogicalRectangleTest, Reader) {
  struct Case {
    const char *text;
    uint32_t status;
    PackedLogicalRectangle want;
  } cases[] = {
      {"0 0 100.5 50", 0, {0, 0, 100.5f, 50}},
      {"1 2 3 4 5", 0, {1, 2, 3, 4}},
      {"a b c d", 0, {0, 0, 0, 0}},
      {"10pt 20 30 40", 0, {10, 0, 20, 30}},
      {"(1,2) (3,4)", 0, {1, 2, 3, 4}},
      {"0 0 100.5", 18, {0, 0, 100.5f, 0}},
      {"", 18, {0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    ReadResult r = readValue(SDquorlandoc_LogicalRectangleFromString, c.text, 16, 0);
    EXPECT_EQ(c.status, r.status) << c.text;
    EXPECT_EQ(16u, r.size) << c.text;
    PackedLogicalRectangle got = r.as<PackedLogicalRectangle>();
    EXPECT_EQ(0, std::memcmp(&c.want, &got, sizeof got)) << c.text;
  }
  ReadResult small = readValue(SDquorlandoc_LogicalRectangleFromString, "1 2 3 4", 15);
  EXPECT_EQ(46u, small.status);
  EXPECT_TRUE(untouchedPast(small, 0));
}

TEST(LogicalRectangleTest, WriterCapacity) {
  PackedLogicalRectangle p{0, 0, 100.5f, 50};
  EXPECT_EQ(46u, writeValue(SDquorlandoc_LogicalRectangleToString, p, 12).status);
  WriteResult w = writeValue(SDquorlandoc_LogicalRectangleToString, p, 13);
  EXPECT_EQ(0u, w.status);
  EXPECT_EQ(12u, w.length);
  EXPECT_EQ("0 0 100.5 50", w.text);
}

TEST(PhysicalSizeTest, TextPackedAndEquality) {
  PhysicalSize s(inches(1), points(12.5f));
  EXPECT_EQ("1in 12.5pt", textOf(s));
  EXPECT_TRUE(s.equals(PhysicalSize(inches(1), points(12.5f))));
  EXPECT_FALSE(s.equals(PhysicalSize(points(1), points(12.5f))));
  EXPECT_EQ(inches(1).hashCode() ^ points(12.5f).hashCode(), s.hashCode());
  PhysicalSize t(points(0), points(0));
  t = s;
  EXPECT_TRUE(t.equals(s));
  std::vector<unsigned char> b = packedBytes(s);
  ASSERT_EQ(16u, b.size());
  EXPECT_EQ(1.0f, fieldAt<float>(b, 0));
  EXPECT_EQ(7u, fieldAt<uint32_t>(b, 4));
  EXPECT_EQ(12.5f, fieldAt<float>(b, 8));
  EXPECT_EQ(14u, fieldAt<uint32_t>(b, 12));
}

TEST(PhysicalRectangleTest, DefaultIsZeroPointsFourTimes) {
  PhysicalRectangle r;
  EXPECT_EQ("0pt 0pt 0pt 0pt", textOf(r));
  std::vector<unsigned char> b = packedBytes(r);
  ASSERT_EQ(32u, b.size());
  for (size_t side = 0; side < 4; ++side) {
    EXPECT_EQ(0.0f, fieldAt<float>(b, 8 * side));
    EXPECT_EQ(14u, fieldAt<uint32_t>(b, 8 * side + 4));
  }
  PhysicalRectangle s(inches(1), inches(2), inches(3.5f), inches(4));
  EXPECT_FALSE(r.equals(s));
  r = s;
  EXPECT_TRUE(r.equals(s));
  EXPECT_EQ(s.hashCode(), r.hashCode());
  EXPECT_EQ(inches(1).hashCode() ^ inches(2).hashCode() ^ inches(3.5f).hashCode() ^ inches(4).hashCode(),
            s.hashCode());
}

TEST(PhysicalRectangleTest, ReaderAndWriter) {
  for (const char *t : {"1in 2in 3.5in 4in", "1 in 2 in 3.5 in 4 in", "1in,2in,3.5in,4in"}) {
    ReadResult r = readValue(SDquorlandoc_PhysicalRectangleFromString, t, 32);
    ASSERT_EQ(0u, r.status) << t;
    EXPECT_EQ(32u, r.size);
    PackedPhysicalRectangle p = r.as<PackedPhysicalRectangle>();
    EXPECT_EQ(3.5f, p.right.value);
    for (const PackedPhysicalLength &side : {p.left, p.top, p.right, p.bottom}) EXPECT_EQ(7u, side.unit) << t;
    WriteResult w = writeBytes(SDquorlandoc_PhysicalRectangleToString, filled(r));
    EXPECT_EQ("1in 2in 3.5in 4in", w.text);
    EXPECT_EQ(17u, w.length);
  }
  for (const char *t : {"1in 2in 3in", "1IN 2in 3in 4in", "1in 2in 3in 4", ""}) {
    ReadResult r = readValue(SDquorlandoc_PhysicalRectangleFromString, t, 32);
    EXPECT_EQ(25u, r.status) << t;
    EXPECT_EQ(32u, r.size) << t;
  }
  ReadResult partial = readValue(SDquorlandoc_PhysicalRectangleFromString, "1in 2in 3km", 32);
  PackedPhysicalRectangle p = partial.as<PackedPhysicalRectangle>();
  EXPECT_EQ(8u, p.right.unit);
  EXPECT_EQ(0.0f, p.bottom.value);  // the number of the failing pair is stored
  EXPECT_EQ(46u, readValue(SDquorlandoc_PhysicalRectangleFromString, "1in 2in 3in 4in", 31).status);

  PackedPhysicalRectangle bad{{1, 7}, {2, 7}, {3, 18}, {4, 7}};
  EXPECT_EQ(25u, writeValue(SDquorlandoc_PhysicalRectangleToString, bad).status);
  PackedPhysicalRectangle good{{1, 7}, {2, 7}, {3, 17}, {4, 0}};
  EXPECT_EQ("1in 2in 3yd 4ch", writeValue(SDquorlandoc_PhysicalRectangleToString, good).text);
  EXPECT_EQ(46u, writeValue(SDquorlandoc_PhysicalRectangleToString, good, 15).status);
}

class PositionTest : public ::testing::Test {
 protected:
  Position page() const {
    return Position(EHorizontalOrigin::PAGE_LEFT, EVerticalOrigin::PAGE_TOP, inches(1), inches(2));
  }
  Position cell() const { return Position(SpreadsheetCellReference(3, true, 1, true), points(1), points(2)); }
  Position draw() const { return Position(LogicalPoint(10, 20), 0.5f, 0); }
};

TEST_F(PositionTest, KindsCarryOnlyTheirParts) {
  Position p = page(), c = cell(), d = draw();
  EXPECT_EQ(Position::PAGE_ORIGIN, p.getType());
  EXPECT_EQ(&EHorizontalOrigin::PAGE_LEFT, p.getHorizontalOrigin());
  EXPECT_EQ(nullptr, p.getCellOrigin());
  EXPECT_EQ(nullptr, p.getDrawOrigin());
  EXPECT_EQ(Position::CELL_ORIGIN, c.getType());
  EXPECT_EQ(nullptr, c.getHorizontalOrigin());
  EXPECT_EQ(Position::DRAW_ORIGIN, d.getType());
  EXPECT_EQ(nullptr, d.getHorizontalOffset());
  EXPECT_EQ(0.5f, d.getHorizontalLogicalOffset());

  EXPECT_EQ("page(page-left page-top 1in 2in)", textOf(p));
  EXPECT_EQ("cell($B$3 1pt 2pt)", textOf(c));
  EXPECT_EQ("draw(10 20 0.5 0)", textOf(d));
  EXPECT_EQ("page(page-left page-top 1in 2in) draw(10 20 0.5 0)", textOf(PositionRect(p, d)));
}

TEST_F(PositionTest, EqualityAndHash) {
  EXPECT_TRUE(page().equals(page()));
  EXPECT_FALSE(page().equals(Position(EHorizontalOrigin::PAGE_CENTER, EVerticalOrigin::PAGE_TOP, inches(1), inches(2))));
  EXPECT_FALSE(page().equals(Position(EHorizontalOrigin::PAGE_LEFT, EVerticalOrigin::PAGE_TOP, inches(1), points(2))));
  EXPECT_FALSE(page().equals(cell()));
  EXPECT_FALSE(cell().equals(page()));
  EXPECT_TRUE(cell().equals(cell()));
  EXPECT_FALSE(cell().equals(Position(SpreadsheetCellReference(3, 1), points(1), points(2))));
  EXPECT_TRUE(draw().equals(draw()));
  EXPECT_FALSE(draw().equals(Position(LogicalPoint(10, 20), 0.5f, 1)));

  EXPECT_EQ(EHorizontalOrigin::PAGE_LEFT.getValue() ^ EVerticalOrigin::PAGE_TOP.getValue() ^ inches(1).hashCode() ^
                inches(2).hashCode(),
            page().hashCode());
  EXPECT_EQ(SpreadsheetCellReference(3, true, 1, true).hashCode() ^ points(1).hashCode() ^ points(2).hashCode(),
            cell().hashCode());
  EXPECT_EQ(LogicalPoint(10, 20).hashCode() ^ 5000u, draw().hashCode());
  EXPECT_EQ(page().hashCode() ^ draw().hashCode(), PositionRect(page(), draw()).hashCode());
}

TEST_F(PositionTest, CopiesOwnTheirParts) {
  Position target = page();
  {
    Position source = draw();
    target = source;
    EXPECT_EQ(Position::DRAW_ORIGIN, target.getType());
    EXPECT_EQ(nullptr, target.getHorizontalOrigin());
    EXPECT_EQ(nullptr, target.getVerticalOrigin());
    EXPECT_EQ(nullptr, target.getCellOrigin());
    EXPECT_EQ(nullptr, target.getHorizontalOffset());
    EXPECT_EQ(nullptr, target.getVerticalOffset());
    EXPECT_NE(source.getDrawOrigin(), target.getDrawOrigin());
  }
  EXPECT_EQ("draw(10 20 0.5 0)", textOf(target));
  target = target;
  EXPECT_EQ("draw(10 20 0.5 0)", textOf(target));

  std::unique_ptr<PositionRect> rect;
  {
    Position a = cell(), b = page();
    rect.reset(new PositionRect(a, b));
  }
  EXPECT_EQ("cell($B$3 1pt 2pt) page(page-left page-top 1in 2in)", textOf(*rect));
  PositionRect other(draw(), draw());
  other = *rect;
  EXPECT_TRUE(other.equals(*rect));
  EXPECT_NE(rect->getPositionA().getCellOrigin(), other.getPositionA().getCellOrigin());
}
