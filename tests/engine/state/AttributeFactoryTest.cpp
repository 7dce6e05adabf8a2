#include <gtest/gtest.h>

#include "engine/state/AttributeFactory.h"

namespace {

TEST(AttributeFactory, TwipLengthsBecomeInches) {
  const struct {
    int32_t twips;
    float inches;
  } cases[] = {{1440, 1.0f}, {-720, -0.5f}, {0, 0.0f}, {144, 0.1f}, {2160, 1.5f}};
  for (const auto &c : cases) {
    PhysicalLength length = AttributeFactory::getPhysicalLength(c.twips);
    EXPECT_EQ(&ELinearUnits::INCHES, &length.getUnits()) << c.twips;
    EXPECT_FLOAT_EQ(c.inches, length.getValue()) << c.twips;
  }
}

TEST(AttributeFactory, MarginKeepsTheOrderGiven) {
  Margin m = AttributeFactory::createMargin(1440, 720, -1440, 0);
  EXPECT_TRUE(m.getLeft().equals(AttributeFactory::getPhysicalLength(1440)));
  EXPECT_TRUE(m.getTop().equals(AttributeFactory::getPhysicalLength(720)));
  EXPECT_TRUE(m.getRight().equals(AttributeFactory::getPhysicalLength(-1440)));
  EXPECT_TRUE(m.getBottom().equals(AttributeFactory::getPhysicalLength(0)));
}

TEST(AttributeFactory, HorizontalOffsetFromTwips) {
  HorizontalOffset off = AttributeFactory::createHorizontalOffset(720, EHorizontalOrigin::RIGHT_MARGIN);
  EXPECT_EQ(&EHorizontalOrigin::RIGHT_MARGIN, &off.getOrigin());
  EXPECT_FLOAT_EQ(0.5f, off.getOffset().getValue());
  EXPECT_EQ(&ELinearUnits::INCHES, &off.getOffset().getUnits());
}

TEST(AttributeFactory, ColoursArePackedRedFirstOrPaletteIndexes) {
  std::unique_ptr<ColorValue> rgb = AttributeFactory::createColorValue(0x00336699);
  ASSERT_EQ(RGBColor24::COLOR_TYPE, rgb->getColorType());
  const RGBColor24 &c = static_cast<const RGBColor24 &>(*rgb);
  EXPECT_EQ(0x99, c.getRed());
  EXPECT_EQ(0x66, c.getGreen());
  EXPECT_EQ(0x33, c.getBlue());

  // Bit 24 makes the low half an index; the bits between are not colour.
  const uint32_t palette[][2] = {{0x01000005, 5}, {0x01FFFFFF, 0xFFFF}, {0x0100ABCD, 0xABCD}};
  for (const auto &p : palette) {
    std::unique_ptr<ColorValue> v = AttributeFactory::createColorValue(p[0]);
    ASSERT_EQ(PaletteColor::COLOR_TYPE, v->getColorType()) << std::hex << p[0];
    EXPECT_EQ(p[1], static_cast<const PaletteColor &>(*v).getIndex()) << std::hex << p[0];
  }
  // The high byte above bit 24 does not make a palette colour.
  std::unique_ptr<ColorValue> high = AttributeFactory::createColorValue(0xFE000102);
  ASSERT_EQ(RGBColor24::COLOR_TYPE, high->getColorType());
  EXPECT_TRUE(high->equals(RGBColor24(2, 1, 0)));
}

TEST(AttributeFactory, OriginBits) {
  typedef EHorizontalOrigin H;
  typedef EVerticalOrigin V;
  const struct {
    uint32_t bits;
    const H *horizontal;
    const V *vertical;
  } cases[] = {
      {0x0, nullptr, nullptr},
      {0x3, &H::CURRENT, &V::BASELINE},
      {0x2, &H::CURRENT, &V::BASELINE},
      {0x11, &H::LEFT_GUTTER, &V::TOP_GUTTER},
      {0x14, &H::RIGHT_GUTTER, &V::BOTTOM_GUTTER},
      {0x15, &H::LEFT_GUTTER, &V::TOP_GUTTER},
      {0x10, nullptr, nullptr},
      {0x30, nullptr, nullptr},  // the gutter rule applies and names nothing
      {0x21, &H::LEFT_MARGIN, &V::TOP_MARGIN},
      {0x24, &H::RIGHT_MARGIN, &V::BOTTOM_MARGIN},
      {0x20, nullptr, nullptr},
      {0x41, &H::FRAME_LEFT, &V::FRAME_TOP},
      {0x44, &H::FRAME_RIGHT, &V::FRAME_BOTTOM},
      {0x40, nullptr, nullptr},
      {0x205, &H::PAGE_LEFT, &V::PAGE_TOP},
      {0x204, &H::PAGE_RIGHT, &V::PAGE_BOTTOM},
      {0x280, nullptr, &V::PAGE_CENTER},
      {0x80, &H::PAGE_CENTER, &V::PAGE_CENTER},
      {0x81, &H::PAGE_LEFT, &V::PAGE_TOP},
      {0x84, &H::PAGE_RIGHT, &V::PAGE_BOTTOM},
      {0x1, &H::PAGE_LEFT, &V::PAGE_TOP},
      {0x4, &H::PAGE_RIGHT, &V::PAGE_BOTTOM},
      {0x8, nullptr, nullptr},
      {0x100, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.horizontal, AttributeFactory::getHorizontalOrigin(c.bits)) << std::hex << c.bits;
    EXPECT_EQ(c.vertical, AttributeFactory::getVerticalOrigin(c.bits)) << std::hex << c.bits;
  }
}

TEST(AttributeFactory, PagePositionReadsItsOwnWords) {
  SOPAGEPOSITIONtag position = {};
  position.verticalOrigin = 0x24;
  position.horizontalOrigin = 0x11;
  position.horizontalOffset = 720;
  position.verticalOffset = -1440;
  EXPECT_EQ(&EHorizontalOrigin::LEFT_GUTTER, AttributeFactory::createHorizontalOrigin(position));
  EXPECT_EQ(&EVerticalOrigin::BOTTOM_MARGIN, AttributeFactory::createVerticalOrigin(position));

  // Offsets stay in twips.
  PhysicalLength h = AttributeFactory::createHorizontalOffset(position);
  EXPECT_EQ(&ELinearUnits::TWIPS, &h.getUnits());
  EXPECT_FLOAT_EQ(720.0f, h.getValue());
  PhysicalLength v = AttributeFactory::createVerticalOffset(position);
  EXPECT_EQ(&ELinearUnits::TWIPS, &v.getUnits());
  EXPECT_FLOAT_EQ(-1440.0f, v.getValue());

  // An offset of 0 is the default length.
  position.horizontalOffset = 0;
  position.verticalOffset = 0;
  EXPECT_TRUE(AttributeFactory::createHorizontalOffset(position).equals(PhysicalLength()));
  EXPECT_TRUE(AttributeFactory::createVerticalOffset(position).equals(PhysicalLength()));
  EXPECT_EQ(&ELinearUnits::POINTS, &AttributeFactory::createVerticalOffset(position).getUnits());
}

}  // namespace
