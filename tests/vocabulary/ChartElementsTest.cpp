// Chart elements: the chart sheet, graphs, legends, titles, labels, axes,
// series, categories, values and graph styles.
#include <gtest/gtest.h>

#include "SheetChartCases.h"

namespace {

template <typename T>
T &as(XNode &n) {
  return static_cast<T &>(n);
}

class ChartElements : public SheetChartCases {};

SpreadsheetCellOrValue literal(float v) { return SpreadsheetCellOrValue(VariantValue(v)); }

TEST_F(ChartElements, GraphPartsWriteTheirBasesFirst) {
  using namespace packed;
  WriteCase cases[] = {
      {"chart is a reference target with object attributes",
       [&]() -> XNode & {
         ChChart &c = make<ChChart>();
         c.setName(wstr("Chart 1"));
         c.setLocked(1);
         c.setHidden(0);
         return c;
       },
       {ID_WRITTEN, {0x2A010013, BOOL}, {0x2A010024, BOOL}, {0x32010012, text(7)}}},
      {"graph: transform of the primitive, then h type w x y",
       [&]() -> XNode & {
         ChGraph &g = make<ChGraph>();
         g.setY(2);
         g.setX(1);
         g.setW(300);
         g.setType(EGraphType::COLUMN);
         g.setH(200);
         g.setTransform(ref(90));
         return g;
       },
       {{0x4B010072, REF},
        {0x2D010008, FLOAT},
        {0x4E010052, ENUM},
        {0x2D010020, FLOAT},
        {0x2D010029, FLOAT},
        {0x2D01003F, FLOAT}}},
      {"graph with brush and border",
       [&]() -> XNode & {
         ChGraph &g = make<ChGraph>();
         g.setBorder(ref(91));
         g.setBackBrush(ref(92));
         g.getNodeReference();
         return g;
       },
       {ID_WRITTEN, {0x4B010002, REF}, {0x4B010015, REF}}},
      {"legend with every attribute",
       [&]() -> XNode & {
         ChLegend &l = make<ChLegend>();
         l.setY(4);
         l.setX(3);
         l.setW(2);
         l.setPosition(ERectangleEdge::BOTTOM);
         l.setLegendDirection(ELegendDirection::RIGHT);
         l.setH(1);
         l.setBorder(ref(93));
         l.setBackBrush(ref(94));
         return l;
       },
       {{0x4B010003, REF},
        {0x4B010016, REF},
        {0x2D010009, FLOAT},
        {0x4E010027, ENUM},
        {0x4E010039, ENUM},
        {0x2D010021, FLOAT},
        {0x2D01002A, FLOAT},
        {0x2D010040, FLOAT}}},
      {"title with only its level",
       [&]() -> XNode & {
         ChTitle &t = make<ChTitle>();
         t.setLevel(2);
         return t;
       },
       {{0x40010010, INT}}},
      {"title with every attribute",
       [&]() -> XNode & {
         ChTitle &t = make<ChTitle>();
         t.setY(1);
         t.setX(1);
         t.setW(1);
         t.setLevel(1);
         t.setH(1);
         t.setFontVertOrigin(EFontVertOrigin::TOP);
         t.setFontHorzOrigin(EFontHorzOrigin::CENTER);
         t.setTransform(ref(95));
         return t;
       },
       {{0x4B010072, REF},
        {0x4E01000E, ENUM},
        {0x4E010012, ENUM},
        {0x2D01000A, FLOAT},
        {0x40010010, INT},
        {0x2D010022, FLOAT},
        {0x2D01002B, FLOAT},
        {0x2D010041, FLOAT}}},
      {"label has nothing of its own", [&]() -> XNode & { return make<ChLabel>(); }, {}},
  };
  checkWrites(cases);
}

TEST_F(ChartElements, AxisWritesItsAttributesInNameOrder) {
  ChAxis &axis = make<ChAxis>();
  // Set in reverse of the written order.
  axis.setScaleType(EScaleType::LOG);
  axis.setReversed(0);
  axis.setPosition(ERectangleEdge::LEFT);
  axis.setPen(ref(1));
  axis.setMinorTicksPerLabel(1);
  axis.setMinorTickType(EAxisTickType::INSIDE);
  axis.setMinorTickPen(ref(2));
  axis.setMinorIntervalsPerTick(1);
  axis.setMinorInterval(literal(0.5f));
  axis.setMinorGridlinePen(ref(3));
  axis.setMinimum(literal(0));
  axis.setMaximum(SpreadsheetCellOrValue(SpreadsheetCellReference(9, 1)));
  axis.setMajorTicksPerLabel(2);
  axis.setMajorTickType(EAxisTickType::ACROSS);
  axis.setMajorTickPen(ref(4));
  axis.setMajorIntervalsPerTick(2);
  axis.setMajorInterval(literal(10));
  axis.setMajorGridlinePen(ref(5));
  axis.setFormatSpec(ref(6));
  axis.setCharStyle(ref(7));
  axis.setAxisType(EAxisType::VALUE_PRIMARY);
  ASSERT_EQ(0u, write(axis));
  EXPECT_EQ((std::vector<uint32_t>{ID_WRITTEN.id, 0x4E010002, 0x4B010024, 0x4B01003F, 0x4B010048, 0x4D010043,
                                   0x40010011,    0x4B010049, 0x4E01002A, 0x40010012, 0x4D010049, 0x4D01004D,
                                   0x4B01004E,    0x4D01004E, 0x40010015, 0x4B01004F, 0x4E01002B, 0x40010016,
                                   0x4B010057,    0x4E010038, 0x2A010037, 0x4E010042}),
            writtenIds());
  EXPECT_EQ(EScaleType::LOG.getValue(), attribute(0x4E010042).as<uint32_t>());

  // The interval bounds carry a literal or a cell reference.
  PackedCellOrValue major = attribute(0x4D010043).as<PackedCellOrValue>();
  EXPECT_EQ(uint32_t(PACKED_CELL_VALUE), major.kind);
  EXPECT_EQ(uint32_t(PACKED_VARIANT_FLOAT), major.literal.kind);
  EXPECT_EQ(10.0f, major.literal.value.real);
  PackedCellOrValue maximum = attribute(0x4D010049).as<PackedCellOrValue>();
  EXPECT_EQ(uint32_t(PACKED_CELL_REFERENCE), maximum.kind);
  EXPECT_EQ(9, maximum.reference.row);
  EXPECT_EQ(1, maximum.reference.column);

  ChAxis &few = make<ChAxis>();
  few.setScaleType(EScaleType::NORMAL);
  few.setAxisType(EAxisType::CATEGORY_PRIMARY);
  ASSERT_EQ(0u, write(few));
  EXPECT_EQ((std::vector<uint32_t>{ID_WRITTEN.id, 0x4E010002, 0x4E010042}), writtenIds());
}

TEST_F(ChartElements, SeriesCategoriesAndValues) {
  using namespace packed;
  WriteCase cases[] = {
      {"series with every attribute",
       [&]() -> XNode & {
         ChSeries &s = make<ChSeries>();
         s.setYzBrush(ref(1));
         s.setXzBrush(ref(2));
         s.setXyBrush(ref(3));
         s.setThreeD(1);
         s.setStacked(1);
         s.setSeriesType(ESeriesType::HILO_CLOSE);
         s.setSeriesLabelType(ESeriesLabelType::PERCENT);
         s.setRotated(0);
         s.setPercent(0);
         s.setPen(ref(4));
         s.setName(wstr("Sales"));
         s.setMarkerPen(ref(5));
         s.setMarkerBrush(ref(6));
         s.setMarker(ref(7));
         s.setFormatSpec(ref(8));
         s.setCharStyle(ref(9));
         s.setAxis(ref(10));
         return s;
       },
       {{0x4B010000, REF},
        {0x4B010026, REF},
        {0x4B010040, REF},
        {0x4B01004A, REF},
        {0x4B01004C, REF},
        {0x4B01004D, REF},
        {0x32010015, text(5)},
        {0x4B01005A, REF},
        {0x2A010032, BOOL},
        {0x2A01003C, BOOL},
        {0x4E010045, ENUM},
        {0x4E010046, ENUM},
        {0x2A010042, BOOL},
        {0x2A010047, BOOL},
        {0x4B010075, REF},
        {0x4B010078, REF},
        {0x4B01007B, REF}}},
      {"series named with the empty string",
       [&]() -> XNode & {
         ChSeries &s = make<ChSeries>();
         s.setName(wstr(""));
         return s;
       },
       {{0x32010015, 0}}},
      {"series without a name", [&]() -> XNode & { return make<ChSeries>(); }, {}},
      {"category",
       [&]() -> XNode & {
         ChCategory &c = make<ChCategory>();
         c.setCharStyle(ref(11));
         return c;
       },
       {{0x4B010025, REF}}},
      {"graph value",
       [&]() -> XNode & {
         ChGraphValue &v = make<ChGraphValue>();
         v.setPen(ref(12));
         v.setExplosion(literal(25));
         v.setColor(SpreadsheetCellOrValue(SpreadsheetCellReference(1, 1)));
         v.setBrush(ref(13));
         return v;
       },
       {{0x4B010020, REF}, {0x4D01000D, CELL_OR_VALUE}, {0x4D01001B, CELL_OR_VALUE}, {0x4B010058, REF}}},
      {"axis scale style",
       [&]() -> XNode & {
         ChAxisScaleStyle &s = make<ChAxisScaleStyle>();
         s.setTextVisible(0);
         s.setScaleFactor(1000);
         s.setBrush(ref(14));
         s.setBorder(ref(15));
         s.setBbox(PhysicalRectangle());
         return s;
       },
       {{0x4D010007, 32}, {0x4B010014, REF}, {0x4B01001F, REF}, {0x4001001B, INT}, {0x2A010046, BOOL}}},
  };
  checkWrites(cases);

  ChSeries &s = make<ChSeries>();
  s.setName(wstr(""));
  ASSERT_EQ(0u, write(s));
  EXPECT_TRUE(attribute(0x32010015).bytes.empty());
}

TEST_F(ChartElements, GraphStyles) {
  using namespace packed;
  WriteCase cases[] = {
      {"bar",
       [&]() -> XNode & {
         ChBarGraphStyle &s = make<ChBarGraphStyle>();
         s.setStacked(0);
         s.setRotated(1);
         s.setPercent(0);
         s.setOverlap(Percent(50));
         s.setMargin(Percent(20));
         s.setCompareLinePen(ref(1));
         return s;
       },
       {{0x4B01002C, REF},
        {0x4D010045, PERCENT},
        {0x4D010054, PERCENT},
        {0x2A01002F, BOOL},
        {0x2A010039, BOOL},
        {0x2A01003F, BOOL}}},
      {"high-low",
       [&]() -> XNode & {
         ChHiloGraphStyle &s = make<ChHiloGraphStyle>();
         s.setVolumeDisplayType(EVolumeDisplayType::MARKER);
         s.setStacked(0);
         s.setRotated(0);
         s.setPercent(0);
         s.setPen(ref(2));
         s.setCloseOpenLine(1);
         return s;
       },
       {{0x2A010007, BOOL},
        {0x4B010059, REF},
        {0x2A010030, BOOL},
        {0x2A01003A, BOOL},
        {0x2A010040, BOOL},
        {0x4E010061, ENUM}}},
      {"pie",
       [&]() -> XNode & {
         ChPieGraphStyle &s = make<ChPieGraphStyle>();
         s.setStacked(0);
         s.setRotation(Angle(-90.0f, EAngularUnits::DEGREES));
         s.setRotated(0);
         s.setRadius(-4.5f);
         s.setPercent(0);
         s.setClockwise(1);
         return s;
       },
       {{0x2A010006, BOOL},
        {0x2A010031, BOOL},
        {0x2D010018, FLOAT},
        {0x2A01003B, BOOL},
        {0x4D010070, WIDE},
        {0x2A010041, BOOL}}},
      {"three-dimensional",
       [&]() -> XNode & {
         ChThreeDGraphStyle &s = make<ChThreeDGraphStyle>();
         s.setZMargin(Percent(10));
         s.setYzPen(ref(3));
         s.setYzBrush(ref(4));
         s.setXzPen(ref(5));
         s.setXzBrush(ref(6));
         s.setXyPen(ref(7));
         s.setXyBrush(ref(8));
         s.setRotation(Angle(20.0f, EAngularUnits::DEGREES));
         s.setPerspective(Percent(30));
         s.setHideTopWall(1);
         s.setHideRightWall(1);
         s.setHideLeftWall(1);
         s.setHideFrontWall(1);
         s.setHideBottomWall(1);
         s.setHideBackWall(1);
         s.setElevation(Angle(15.0f, EAngularUnits::DEGREES));
         s.setDistance(PhysicalLength(100.0f, ELinearUnits::POINTS));
         return s;
       },
       {{0x4D010018, WIDE},
        {0x4D010019, WIDE},
        {0x2A010015, BOOL},
        {0x2A010016, BOOL},
        {0x2A010018, BOOL},
        {0x2A01001A, BOOL},
        {0x2A01001B, BOOL},
        {0x2A01001D, BOOL},
        {0x4D010058, PERCENT},
        {0x4D010071, WIDE},
        {0x4B010076, REF},
        {0x4B010077, REF},
        {0x4B010079, REF},
        {0x4B01007A, REF},
        {0x4B01007C, REF},
        {0x4B01007D, REF},
        {0x4D01009E, PERCENT}}},
  };
  checkWrites(cases);

  // Negative pie values keep their sign in the packed forms.
  ChPieGraphStyle &pie = make<ChPieGraphStyle>();
  pie.setRotation(Angle(-90.0f, EAngularUnits::DEGREES));
  pie.setRadius(-4.5f);
  ASSERT_EQ(0u, write(pie));
  EXPECT_EQ(-4.5f, attribute(0x2D010018).as<float>());
  EXPECT_EQ(-90.0f, attribute(0x4D010070).as<PackedAngle>().value);

  // The styles are empty: complete as soon as their attributes are done.
  for (const XNodeInfo *info : {&ChBarGraphStyle::NODE_INFO, &ChHiloGraphStyle::NODE_INFO, &ChPieGraphStyle::NODE_INFO,
                                &ChThreeDGraphStyle::NODE_INFO}) {
    XNode &n = fresh(*info);
    EXPECT_TRUE(n.areAllChildrenAttached());
    EXPECT_EQ(0, n.getChildCount());
    n.attributesDone();
    EXPECT_TRUE(n.isProducerDone());
  }
}

TEST_F(ChartElements, EqualityAndHash) {
  PairCase cases[] = {
      {"pie radii 4.2 and 4.7 truncate alike", ChPieGraphStyle::NODE_INFO,
       fillEach([](XNode &n) { as<ChPieGraphStyle>(n).setRadius(4.2f); },
                [](XNode &n) { as<ChPieGraphStyle>(n).setRadius(4.7f); }),
       false, true},
      {"hide_top_wall 0 and unset", ChThreeDGraphStyle::NODE_INFO,
       fillEach([](XNode &n) { as<ChThreeDGraphStyle>(n).setHideTopWall(0); }, [](XNode &) {}), false, true},
      {"legends at 10.25 and 10.75", ChLegend::NODE_INFO,
       fillEach([](XNode &n) { as<ChLegend>(n).setX(10.25f); }, [](XNode &n) { as<ChLegend>(n).setX(10.75f); }), false,
       true},
      {"graphs with other transforms", ChGraph::NODE_INFO,
       fillEach([&](XNode &n) { as<ChGraph>(n).setTransform(ref(1)); },
                [&](XNode &n) { as<ChGraph>(n).setTransform(ref(2)); }),
       false, false},
      {"axes bounded by a literal and by a cell", ChAxis::NODE_INFO,
       fillEach([](XNode &n) { as<ChAxis>(n).setMaximum(literal(3)); },
                [](XNode &n) { as<ChAxis>(n).setMaximum(SpreadsheetCellOrValue(SpreadsheetCellReference(3, 0))); }),
       false, false},
      {"axes with equal bounds", ChAxis::NODE_INFO,
       fillEach([](XNode &n) { as<ChAxis>(n).setMaximum(literal(3)); },
                [](XNode &n) { as<ChAxis>(n).setMaximum(literal(3)); }),
       true, true},
      {"series named apart", ChSeries::NODE_INFO,
       fillEach([](XNode &n) { as<ChSeries>(n).setName(wstr("a")); },
                [](XNode &n) { as<ChSeries>(n).setName(wstr("")); }),
       false, false},
      {"bar margins", ChBarGraphStyle::NODE_INFO,
       fillEach([](XNode &n) { as<ChBarGraphStyle>(n).setMargin(Percent(20)); },
                [](XNode &n) { as<ChBarGraphStyle>(n).setMargin(Percent(20)); }),
       true, true},
  };
  checkPairs(cases);
}

}  // namespace
