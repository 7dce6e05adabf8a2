// Presentation elements: the presentation and its slides.
#include <gtest/gtest.h>

#include "SheetChartCases.h"

namespace {

template <typename T>
T &as(XNode &n) {
  return static_cast<T &>(n);
}

class PresElements : public SheetChartCases {
 protected:
  // The same coordinate space on a slide or a drawing.
  template <typename T>
  T &withSpace() {
    T &s = make<T>();
    s.setYIsUp(1);
    s.setXIsLeft(0);
    s.setPhysicalWidth(PhysicalLength(14400.0f, ELinearUnits::TWIPS));
    s.setPhysicalHeight(PhysicalLength(10800.0f, ELinearUnits::TWIPS));
    s.setExtents(LogicalRectangle(0, 0, 1000, 750));
    s.setBackBrush(ref(3));
    return s;
  }
};

TEST_F(PresElements, WriteOrder) {
  using namespace packed;
  WriteCase cases[] = {
      {"presentation with nothing set", [&]() -> XNode & { return make<PrPresentation>(); }, {ID_WRITTEN}},
      {"slide with every attribute",
       [&]() -> XNode & {
         PrSlide &s = withSpace<PrSlide>();
         s.setName(wstr("Title slide"));
         s.setLocked(0);
         s.setHidden(1);
         return s;
       },
       {ID_WRITTEN,
        {0x2A010013, BOOL},
        {0x2A010024, BOOL},
        {0x32010012, text(11)},
        {0x4B010006, REF},
        {0x4D01001D, 16},
        {0x4D01005B, WIDE},
        {0x4D01005E, WIDE},
        {0x2A010051, BOOL},
        {0x2A010054, BOOL}}},
      {"drawing with the same space declares its own ids",
       [&]() -> XNode & { return withSpace<DrDrawing>(); },
       {ID_WRITTEN,
        {0x4B010005, REF},
        {0x4D01001C, 16},
        {0x4D010059, WIDE},
        {0x4D01005C, WIDE},
        {0x2A01004F, BOOL},
        {0x2A010052, BOOL}}},
  };
  checkWrites(cases);

  PrSlide &slide = withSpace<PrSlide>();
  ASSERT_EQ(0u, write(slide));
  EXPECT_EQ((std::vector<uint8_t>{0, 0}), attribute(0x2A010051).bytes);
  PackedLogicalRectangle extents = attribute(0x4D01001D).as<PackedLogicalRectangle>();
  EXPECT_EQ(1000.0f, extents.right);
  EXPECT_EQ(750.0f, extents.bottom);
}

TEST_F(PresElements, SlideEquality) {
  PairCase cases[] = {
      {"y_is_up unset and set to 0", PrSlide::NODE_INFO,
       fillEach([](XNode &) {}, [](XNode &n) { as<PrSlide>(n).setYIsUp(0); }), false, true},
      {"same name and extents", PrSlide::NODE_INFO,
       fillEach(
           [](XNode &n) {
             as<PrSlide>(n).setName(wstr("s"));
             as<PrSlide>(n).setExtents(LogicalRectangle(0, 0, 10, 10));
           },
           [](XNode &n) {
             as<PrSlide>(n).setName(wstr("s"));
             as<PrSlide>(n).setExtents(LogicalRectangle(0, 0, 10, 10));
           }),
       true, true},
      {"other back brushes", PrSlide::NODE_INFO,
       fillEach([&](XNode &n) { as<PrSlide>(n).setBackBrush(ref(1)); },
                [&](XNode &n) { as<PrSlide>(n).setBackBrush(ref(2)); }),
       false, false},
      {"presentations hidden and not", PrPresentation::NODE_INFO,
       fillEach([](XNode &n) { as<PrPresentation>(n).setHidden(1); },
                [](XNode &n) { as<PrPresentation>(n).setHidden(0); }),
       false, false},
  };
  checkPairs(cases);
}

}  // namespace
