#include "engine/state/sheet/LineInfo.h"

#include <gtest/gtest.h>

#include "../StateFixture.h"

namespace {

using LineInfoTest = statetest::Fixture;

TEST_F(LineInfoTest, RowHeightInInchesAndMinimumSticks) {
  RowInfo row(stack(), 3);
  EXPECT_EQ(3, row.getIndex());
  EXPECT_EQ(nullptr, row.getHeight());
  EXPECT_EQ(nullptr, row.getHeightRestriction());

  row.setRowHeight(0x2, 720);
  ASSERT_NE(nullptr, row.getHeight());
  EXPECT_FLOAT_EQ(0.5f, row.getHeight()->getValue());
  EXPECT_EQ(&ELinearUnits::INCHES, &row.getHeight()->getUnits());
  EXPECT_EQ(&EValueRestriction::AT_LEAST, row.getHeightRestriction());

  // A later height without the flag replaces the height, not the minimum.
  row.setRowHeight(0, 1440);
  EXPECT_FLOAT_EQ(1.0f, row.getHeight()->getValue());
  EXPECT_EQ(&EValueRestriction::AT_LEAST, row.getHeightRestriction());
}

TEST_F(LineInfoTest, HiddenFlags) {
  struct Case {
    uint32_t flags;
    bool rowHidden, columnHidden;
  } cases[] = {{0x0, false, false}, {0x1, true, false}, {0x4, false, true}, {0x5, true, true}, {0x2, false, false}};
  for (const Case &c : cases) {
    RowInfo row(stack(), 0);
    ColumnInfo column(stack(), 0);
    row.setRowProperties(c.flags);
    column.setColumnInfo(-1, nullptr, 0, static_cast<int32_t>(c.flags));
    EXPECT_EQ(c.rowHidden, row.isHidden()) << c.flags;
    EXPECT_EQ(c.columnHidden, column.isHidden()) << c.flags;
  }
  // The row flag is replaced, not accumulated.
  RowInfo row(stack(), 0);
  row.setRowProperties(1);
  row.setRowProperties(0);
  EXPECT_FALSE(row.isHidden());
}

TEST_F(LineInfoTest, ColumnWidthAndName) {
  ColumnInfo column(stack(), 1);
  EXPECT_FLOAT_EQ(0.0f, column.getWidth().getValue());
  EXPECT_EQ(&ELinearUnits::POINTS, &column.getWidth().getUnits());
  EXPECT_EQ(0, column.getName().length());
  EXPECT_EQ(ColumnInfo::UNICODE_CHARSET, column.getNameCharset());

  WString name("Qty");
  column.setColumnInfo(2880, &name, 1252, 0x10);
  EXPECT_FLOAT_EQ(2.0f, column.getWidth().getValue());
  EXPECT_EQ(&ELinearUnits::INCHES, &column.getWidth().getUnits());
  EXPECT_EQ(&EValueRestriction::AT_LEAST, column.getWidthRestriction());
  EXPECT_TRUE(column.getName().equals(WString("Qty")));
  EXPECT_EQ(1252u, column.getNameCharset());

  // A negative width and no name keep what was set.
  column.setColumnInfo(-1, nullptr, 0, 0);
  EXPECT_FLOAT_EQ(2.0f, column.getWidth().getValue());
  EXPECT_EQ(&EValueRestriction::AT_LEAST, column.getWidthRestriction());
  EXPECT_TRUE(column.getName().equals(WString("Qty")));
  EXPECT_EQ(1252u, column.getNameCharset());

  // A width of 0 is a width.
  column.setColumnInfo(0, nullptr, 0, 0);
  EXPECT_FLOAT_EQ(0.0f, column.getWidth().getValue());
  EXPECT_EQ(&ELinearUnits::INCHES, &column.getWidth().getUnits());
}

}  // namespace
