// Chart sections on a live engine: the graph's frame and type, the graph
// styles, titles, legends, axes, series and categories, what the chart
// keeps of each and the order its graph takes them in.
#include <cstring>
#include <string>
#include <vector>

#include "engine/resources/factories/MarkerFactory.h"
#include "engine/translate/SoVectorRecords.h"
#include "tests/engine/translate/LiveDrawing.h"
#include "types/CellValues.h"
#include "types/Enumerations.h"
#include "types/Lengths.h"

namespace drawtest {
namespace {

class ChartTest : public LiveDrawing {
 protected:
  // A chart section of its own, with its canvas.
  void chart() {
    XlSection(engine, 8, 0, 0);
    XlVectorHeader(engine, vectorHeader());
  }
  static SOFRAMEBORDERtag frame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SOFRAMEBORDERtag f{};
    f.left = left;
    f.top = top;
    f.right = right;
    f.bottom = bottom;
    f.brush.color = 0x00FF00;
    f.brushBkColor = 0xFFFFFFFF;
    f.brushBkMode = 1;
    return f;
  }
  static SONUMBERtag real(double value) {
    SONUMBERtag n{};
    std::memcpy(&n.value, &value, sizeof value);
    n.type = 4;
    return n;
  }
  static SONUMBERtag integer(int32_t value) {
    SONUMBERtag n{};
    n.value.integer = value;
    return n;
  }
  static SOLOGPENtag pen(uint32_t color) {
    SOLOGPENtag p{};
    p.width = 1;
    p.color = color;
    return p;
  }
  static SOLOGBRUSHtag brush(uint32_t color) {
    SOLOGBRUSHtag b{};
    b.color = color;
    return b;
  }
  // The graphs written, one per chart section.
  std::vector<Element> graphs() {
    Element doc = drawn();
    std::vector<Element> out;
    for (const Element *chart : doc.all("ch.chart")) {
      std::vector<const Element *> graph = chart->all("ch.graph");
      out.push_back(graph.empty() ? Element() : *graph[0]);
    }
    written_ = doc;
    return out;
  }
  static std::vector<std::string> tags(const Element &parent) {
    std::vector<std::string> out;
    for (const Element &child : parent.children) out.push_back(child.tag);
    return out;
  }
  std::string brushColor(const Element &part, const std::string &name) const {
    const Element *brush = written_.byId(part.ref(name));
    return brush != nullptr ? brush->value("fore_color", SDquorlandoc_ColorValueToString) : "(none)";
  }
  Element written_;
};

TEST_F(ChartTest, TheFrameTakesWhatItsFlagsGive) {
  chart();
  XlFrameFlags(engine, 0x2);
  XlFrameAttributes(engine, frame(100, 200, 400, 600));
  EXPECT_EQ(2u, state().getGraphFrameFlags());
  chart();
  XlFrameAttributes(engine, frame(100, 200, 400, 600));
  XlFrameFlags(engine, 0x1);
  chart();
  XlLegendFrameFlags(engine, 0x1);  // no legend open: nothing
  XlBeginLegend(engine);
  XlLegendFrameFlags(engine, 0x2);
  XlLegendFrame(engine, frame(10, 20, 50, 80));
  XlEndLegend(engine);
  XlFrameAttributes(engine, frame(0, 0, 10, 10));  // the graph's flags are its own
  std::vector<Element> g = graphs();
  ASSERT_EQ(3u, g.size());
  EXPECT_FLOAT_EQ(300.0f, g[0].f("w"));
  EXPECT_FLOAT_EQ(400.0f, g[0].f("h"));
  EXPECT_FALSE(g[0].has("x"));
  EXPECT_FALSE(g[0].has("y"));
  EXPECT_EQ("rgb(0,255,0)", brushColor(g[0], "back_brush"));
  // A new chart starts with both flags; clearing one takes its attributes.
  EXPECT_FLOAT_EQ(100.0f, g[1].f("x"));
  EXPECT_FLOAT_EQ(200.0f, g[1].f("y"));
  EXPECT_FALSE(g[1].has("w"));
  EXPECT_FALSE(g[1].has("h"));
  const Element &legend = g[2].first("ch.legend");
  EXPECT_FLOAT_EQ(40.0f, legend.f("w"));
  EXPECT_FLOAT_EQ(60.0f, legend.f("h"));
  EXPECT_FALSE(legend.has("x"));
  EXPECT_FLOAT_EQ(0.0f, g[2].f("x"));
  EXPECT_FLOAT_EQ(10.0f, g[2].f("w"));
}

TEST_F(ChartTest, GraphTypesByTheSourceNumbers) {
  struct Case {
    uint32_t number;
    const EGraphType *type;
  } cases[] = {{1, &EGraphType::BAR},       {2, &EGraphType::COLUMN},  {3, &EGraphType::COLUMN},
               {4, &EGraphType::LINE},      {5, &EGraphType::AREA},    {6, &EGraphType::XY},
               {7, &EGraphType::PIE},       {8, &EGraphType::PIE},     {9, &EGraphType::DOUGHNUT},
               {10, &EGraphType::HILO},     {11, &EGraphType::MIXED},  {12, &EGraphType::RADAR},
               {13, &EGraphType::SURFACE},  {0, nullptr},              {14, nullptr}};
  for (const Case &k : cases) {
    chart();
    XlGraphClass(engine, 5);
    XlGraphType(engine, k.number);
  }
  // Another number after a type changes nothing.
  chart();
  XlGraphType(engine, 3);
  XlGraphType(engine, 14);
  std::vector<Element> g = graphs();
  ASSERT_EQ(sizeof cases / sizeof cases[0] + 1, g.size());
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(cases[i].number);
    EXPECT_EQ("ch.graph", g[i].tag);
    if (cases[i].type != nullptr) {
      EXPECT_EQ(cases[i].type->getValue(), g[i].e("type"));
    } else {
      EXPECT_FALSE(g[i].has("type"));
    }
  }
  EXPECT_EQ(EGraphType::COLUMN.getValue(), g.back().e("type"));
}

TEST_F(ChartTest, PieAndBarStyles) {
  chart();
  XlPieInfo(engine, SOPIEINFOtag{{}, 1200, 450});
  chart();
  SOBARINFOtag bar{};
  bar.gap = 150;
  bar.overlap = 25;
  bar.pen = pen(0x808080);
  XlBarInfo(engine, bar);
  std::vector<Element> g = graphs();
  ASSERT_EQ(2u, g.size());
  const Element &pie = g[0].first("ch.pie_graph_style");
  EXPECT_FLOAT_EQ(45.0f, pie.f("rotation"));
  EXPECT_FLOAT_EQ(1200.0f, pie.f("radius"));
  EXPECT_TRUE(pie.b("clockwise"));
  const Element &style = g[1].first("ch.bar_graph_style");
  EXPECT_EQ("150%", style.value("margin", SDquorlandoc_PercentToString));
  EXPECT_EQ("25%", style.value("overlap", SDquorlandoc_PercentToString));
  EXPECT_NE(nullptr, written_.byId(style.ref("compare_line_pen")));
}

TEST_F(ChartTest, HighLowStylesShowTheVolumeByTheLastFlagSet) {
  struct Case {
    uint32_t flags;
    const EVolumeDisplayType *volume;
    bool closeOpen;
  } cases[] = {{0x0E, &EVolumeDisplayType::MARKER, false}, {0x1, nullptr, true},
               {0x2, &EVolumeDisplayType::BAR, false},     {0x6, &EVolumeDisplayType::LINE, false},
               {0xB, &EVolumeDisplayType::MARKER, true}};
  for (const Case &k : cases) {
    chart();
    SOHILOINFOtag info{};
    info.pen = pen(0);
    info.flags = k.flags;
    XlHiLoInfo(engine, info);
  }
  std::vector<Element> g = graphs();
  ASSERT_EQ(sizeof cases / sizeof cases[0], g.size());
  for (size_t i = 0; i < g.size(); ++i) {
    SCOPED_TRACE(cases[i].flags);
    const Element &style = g[i].first("ch.hilo_graph_style");
    EXPECT_EQ(cases[i].closeOpen, style.b("close_open_line"));
    if (cases[i].volume != nullptr) {
      EXPECT_EQ(cases[i].volume->getValue(), style.e("volume_display_type"));
    } else {
      EXPECT_FALSE(style.has("volume_display_type"));
    }
    EXPECT_NE(nullptr, written_.byId(style.ref("pen")));
  }
}

TEST_F(ChartTest, ThreeDimensionalStylesHideTheWallsWhoseBitsAreClear) {
  const char *const WALLS[] = {"hide_back_wall",  "hide_left_wall", "hide_bottom_wall",
                               "hide_right_wall", "hide_top_wall",  "hide_front_wall"};
  for (uint32_t walls : {0x3Fu, 0x0u, 0x5u}) {
    chart();
    SO3DINFOtag info{};
    info.perspective = 40;
    info.elevation = -150;
    info.rotation = 3300;
    info.distance = 700;
    info.depthMargin = 12;
    info.walls = walls;
    info.xzBrush = brush(0x0000FF);
    Xl3DInfo(engine, info);
  }
  std::vector<Element> g = graphs();
  ASSERT_EQ(3u, g.size());
  const Element &style = g[0].first("ch.three_d_graph_style");
  EXPECT_EQ("40%", style.value("perspective", SDquorlandoc_PercentToString));
  EXPECT_FLOAT_EQ(-15.0f, style.f("elevation"));
  EXPECT_FLOAT_EQ(330.0f, style.f("rotation"));
  EXPECT_EQ("700lu", style.value("distance", SDquorlandoc_PhysicalLengthToString));
  EXPECT_EQ("12%", style.value("z_margin", SDquorlandoc_PercentToString));
  EXPECT_EQ("rgb(255,0,0)", brushColor(style, "xz_brush"));
  for (const char *wall : WALLS) EXPECT_FALSE(style.has(wall)) << wall;
  for (const char *wall : WALLS) EXPECT_TRUE(g[1].first("ch.three_d_graph_style").b(wall)) << wall;
  // Back and bottom shown.
  const Element &some = g[2].first("ch.three_d_graph_style");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(i != 0 && i != 2, some.has(WALLS[i])) << WALLS[i];
}

// The graph keeps its first graph style, 3-D style and legend; every title
// is kept, in order.  What it does not keep is not written.
TEST_F(ChartTest, OnlyTheFirstOfAKindIsKeptButEveryTitle) {
  chart();
  XlPieInfo(engine, SOPIEINFOtag{{}, 10, 0});
  XlBarInfo(engine, SOBARINFOtag{});
  XlPieInfo(engine, SOPIEINFOtag{{}, 20, 0});
  SO3DINFOtag first{}, second{};
  first.perspective = 1;
  second.perspective = 2;
  Xl3DInfo(engine, first);
  Xl3DInfo(engine, second);
  for (uint32_t position : {2u, 4u}) {
    XlBeginLegend(engine);
    XlLegendPosition(engine, position);
    XlEndLegend(engine);
  }
  for (uint32_t kind : {0u, 1u}) {
    XlBeginTitle(engine, SOTITLEtag{kind});
    text(kind == 0 ? u"Main" : u"Sub");
    XlEndTitle(engine);
  }
  std::vector<Element> g = graphs();
  ASSERT_EQ(1u, g.size());
  EXPECT_EQ((std::vector<std::string>{"ch.pie_graph_style", "ch.three_d_graph_style", "ch.title", "ch.title",
                                      "ch.legend"}),
            tags(g[0]));
  EXPECT_FLOAT_EQ(10.0f, g[0].first("ch.pie_graph_style").f("radius"));
  EXPECT_EQ("1%", g[0].first("ch.three_d_graph_style").value("perspective", SDquorlandoc_PercentToString));
  EXPECT_EQ(ERectangleEdge::LEFT.getValue(), g[0].first("ch.legend").e("position"));
  std::vector<const Element *> titles = g[0].all("ch.title");
  EXPECT_EQ("Main", titles[0]->allText());
  EXPECT_EQ("Sub", titles[1]->allText());
}

TEST_F(ChartTest, PartsReachTheGraphInItsOrderWhateverTheirs) {
  chart();
  XlBeginCategory(engine);
  XlEndCategory(engine);
  XlBeginSeries(engine, 0);
  XlEndSeries(engine);
  XlBeginAxis(engine, 0);
  XlEndAxis(engine);
  XlBeginLegend(engine);
  XlEndLegend(engine);
  XlBeginTitle(engine, SOTITLEtag{0});
  XlEndTitle(engine);
  Xl3DInfo(engine, SO3DINFOtag{});
  XlHiLoInfo(engine, SOHILOINFOtag{});
  XlBeginSeries(engine, 1);
  XlEndSeries(engine);
  std::vector<Element> g = graphs();
  ASSERT_EQ(1u, g.size());
  EXPECT_EQ((std::vector<std::string>{"ch.hilo_graph_style", "ch.three_d_graph_style", "ch.title", "ch.legend",
                                      "ch.axis", "ch.series", "ch.series", "ch.category"}),
            tags(g[0]));
}

TEST_F(ChartTest, TitleLevelsByKind) {
  const int32_t LEVELS[] = {1, 2, 1, 2, 1, 2, 1, 2, 0, 0, 0, 1, 0};
  chart();
  for (uint32_t kind = 0; kind < sizeof LEVELS / sizeof LEVELS[0]; ++kind) {
    XlBeginTitle(engine, SOTITLEtag{kind});
    XlEndTitle(engine);
  }
  std::vector<Element> g = graphs();
  std::vector<const Element *> titles = g.at(0).all("ch.title");
  ASSERT_EQ(sizeof LEVELS / sizeof LEVELS[0], titles.size());
  for (size_t kind = 0; kind < titles.size(); ++kind) {
    SCOPED_TRACE(kind);
    if (LEVELS[kind] != 0) {
      EXPECT_EQ(LEVELS[kind], titles[kind]->i("level"));
    } else {
      EXPECT_FALSE(titles[kind]->has("level"));
    }
  }
}

TEST_F(ChartTest, LegendDirectionAndPosition) {
  struct Case {
    uint32_t flags, position;
    const ELegendDirection *direction;
    const ERectangleEdge *edge;
  } cases[] = {{0, 1, &ELegendDirection::DEFAULT, &ERectangleEdge::NONE},
               {1, 2, &ELegendDirection::DOWN, &ERectangleEdge::LEFT},
               {2, 4, &ELegendDirection::RIGHT, &ERectangleEdge::RIGHT},
               {3, 8, nullptr, &ERectangleEdge::TOP},
               {7, 16, nullptr, &ERectangleEdge::BOTTOM},
               {0, 32, &ELegendDirection::DEFAULT, &ERectangleEdge::DEFAULT},
               {0, 0, &ELegendDirection::DEFAULT, &ERectangleEdge::DEFAULT}};
  for (const Case &k : cases) {
    chart();
    XlBeginLegend(engine);
    XlLegendFlags(engine, k.flags);
    XlLegendPosition(engine, k.position);
    XlLegendItemCount(engine, 3);
    XlEndLegend(engine);
  }
  std::vector<Element> g = graphs();
  ASSERT_EQ(sizeof cases / sizeof cases[0], g.size());
  for (size_t i = 0; i < g.size(); ++i) {
    SCOPED_TRACE(i);
    // The legend opens the graph that takes it.
    ASSERT_EQ("ch.graph", g[i].tag);
    const Element &legend = g[i].first("ch.legend");
    if (cases[i].direction != nullptr) {
      EXPECT_EQ(cases[i].direction->getValue(), legend.e("legend_direction"));
    } else {
      EXPECT_FALSE(legend.has("legend_direction"));
    }
    EXPECT_EQ(cases[i].edge->getValue(), legend.e("position"));
  }
}

TEST_F(ChartTest, AxesTheirTypesTicksPositionsAndScale) {
  chart();
  const EAxisType *const TYPES[] = {&EAxisType::CATEGORY_PRIMARY, &EAxisType::CATEGORY_SECONDARY,
                                    &EAxisType::VALUE_PRIMARY,    &EAxisType::VALUE_SECONDARY,
                                    &EAxisType::SERIES_PRIMARY,   &EAxisType::SERIES_SECONDARY, nullptr};
  const EAxisTickType *const TICKS[] = {&EAxisTickType::NONE, &EAxisTickType::INSIDE, &EAxisTickType::OUTSIDE,
                                        &EAxisTickType::ACROSS, &EAxisTickType::NONE, &EAxisTickType::NONE,
                                        &EAxisTickType::NONE};
  const uint32_t POSITIONS[] = {2, 4, 8, 16, 1, 0, 3};
  const ERectangleEdge *const EDGES[] = {&ERectangleEdge::LEFT,    &ERectangleEdge::RIGHT,  &ERectangleEdge::TOP,
                                         &ERectangleEdge::BOTTOM,  &ERectangleEdge::DEFAULT, &ERectangleEdge::DEFAULT,
                                         &ERectangleEdge::DEFAULT};
  for (uint32_t type = 0; type < 7; ++type) {
    XlBeginAxis(engine, type);
    XlAxisMajorTickType(engine, type);
    XlAxisMinorTickType(engine, 6 - type);
    XlAxisPosition(engine, POSITIONS[type]);
    XlAxisFlags(engine, 0xFF);
    XlAxisClass(engine, 1);
    XlEndAxis(engine);
  }
  std::vector<Element> g = graphs();
  std::vector<const Element *> axes = g.at(0).all("ch.axis");
  ASSERT_EQ(7u, axes.size());
  for (uint32_t type = 0; type < 7; ++type) {
    SCOPED_TRACE(type);
    const Element &axis = *axes[type];
    if (TYPES[type] != nullptr) {
      EXPECT_EQ(TYPES[type]->getValue(), axis.e("axis_type"));
    } else {
      EXPECT_FALSE(axis.has("axis_type"));
    }
    EXPECT_EQ(TICKS[type]->getValue(), axis.e("major_tick_type"));
    EXPECT_EQ(TICKS[6 - type]->getValue(), axis.e("minor_tick_type"));
    EXPECT_EQ(EDGES[type]->getValue(), axis.e("position"));
    EXPECT_EQ(EScaleType::NORMAL.getValue(), axis.e("scale_type"));
  }
}

TEST_F(ChartTest, AxisNumbersAreSingleValuesAndCountsAreKeptAsGiven) {
  chart();
  XlBeginAxis(engine, 2);
  XlAxisMin(engine, real(2.5));
  XlAxisMax(engine, integer(-40));
  XlAxisMajorInterval(engine, real(0.1));
  SONUMBERtag none{};
  none.type = 11;  // text: no number, taken as 0
  XlAxisMinorInterval(engine, none);
  XlAxisMajorIntervalsPerTick(engine, 2);
  XlAxisMinorIntervalsPerTick(engine, 5);
  XlAxisMajorTicksPerLabel(engine, 3);
  XlAxisMinorTicksPerLabel(engine, 7);
  XlAxisPen(engine, pen(0x0000FF));
  XlAxisMajorTickPen(engine, pen(0x00FF00));
  XlAxisMinorTickPen(engine, pen(0xFF0000));
  XlEndAxis(engine);
  std::vector<Element> g = graphs();
  const Element &axis = g.at(0).first("ch.axis");
  auto value = [&](const char *name) { return axis.value(name, SDquorlandoc_SpreadsheetCellOrValueToString); };
  EXPECT_EQ("#2.500000", value("minimum"));
  EXPECT_EQ("#-40.000000", value("maximum"));
  EXPECT_EQ("#0.100000", value("major_interval"));
  EXPECT_EQ("#0.000000", value("minor_interval"));
  EXPECT_EQ(2, axis.i("major_intervals_per_tick"));
  EXPECT_EQ(5, axis.i("minor_intervals_per_tick"));
  EXPECT_EQ(3, axis.i("major_ticks_per_label"));
  EXPECT_EQ(7, axis.i("minor_ticks_per_label"));
  for (const char *name : {"pen", "major_tick_pen", "minor_tick_pen"}) {
    const Element *made = written_.byId(axis.ref(name));
    ASSERT_NE(nullptr, made) << name;
    EXPECT_EQ("pen", made->tag);
  }
  EXPECT_NE(axis.ref("major_tick_pen"), axis.ref("minor_tick_pen"));
}

TEST_F(ChartTest, GridLinesByFlag) {
  chart();
  for (uint32_t flags : {0x0u, 0x1u, 0x2u, 0x3u}) {
    XlBeginAxis(engine, 2);
    SOGRIDtag grid{};
    grid.flags = flags;
    grid.pen = pen(0xC0C0C0);
    XlGrid(engine, grid);
    XlEndAxis(engine);
  }
  std::vector<Element> g = graphs();
  std::vector<const Element *> axes = g.at(0).all("ch.axis");
  ASSERT_EQ(4u, axes.size());
  for (uint32_t flags = 0; flags < 4; ++flags) {
    SCOPED_TRACE(flags);
    EXPECT_EQ((flags & 1) != 0, axes[flags]->has("major_gridline_pen"));
    EXPECT_EQ((flags & 2) != 0, axes[flags]->has("minor_gridline_pen"));
  }
}

TEST_F(ChartTest, TheScaleBoxIsWrittenInItsAxis) {
  chart();
  XlBeginAxis(engine, 0);
  SOSCALEINFOtag scale{};
  scale.textVisible = 2;  // only 1 shows the text
  scale.brush = brush(0x00FFFF);
  XlBeginAxisScale(engine, scale);
  EXPECT_EQ(1, countContexts(CONTEXT_CHART_AXIS_SCALE));
  XlEndAxisScale(engine);
  EXPECT_EQ(0, countContexts(CONTEXT_CHART_AXIS_SCALE));
  scale.textVisible = 1;
  XlBeginAxisScale(engine, scale);
  XlEndAxisScale(engine);
  XlEndAxis(engine);
  XlEndAxisScale(engine);  // none open: nothing
  std::vector<Element> g = graphs();
  const Element &axis = g.at(0).first("ch.axis");
  ASSERT_EQ(2u, axis.children.size());
  EXPECT_EQ("ch.axis_scale_style", axis.children[0].tag);
  EXPECT_TRUE(axis.children[0].has("text_visible"));
  EXPECT_FALSE(axis.children[0].b("text_visible"));
  EXPECT_TRUE(axis.children[1].b("text_visible"));
  EXPECT_EQ("rgb(255,255,0)", brushColor(axis.children[0], "brush"));
}

TEST_F(ChartTest, SeriesTypesClassesLabelsAndTheirStyles) {
  struct Case {
    uint32_t number;
    const ESeriesType *type;
  } cases[] = {{1, &ESeriesType::BAR},        {3, &ESeriesType::COLUMN},      {7, &ESeriesType::PIE},
               {9, &ESeriesType::DOUGHNUT},   {13, &ESeriesType::SURFACE},    {260, &ESeriesType::HILO_HIGH},
               {261, &ESeriesType::HILO_LOW}, {262, &ESeriesType::HILO_CLOSE}, {263, &ESeriesType::HILO_OPEN},
               {264, &ESeriesType::HILO_VOLUME}, {10, nullptr},             {11, nullptr},
               {265, nullptr},                {0, nullptr}};
  const ESeriesLabelType *const LABELS[] = {&ESeriesLabelType::NONE,     &ESeriesLabelType::VALUE,
                                            &ESeriesLabelType::PERCENT,  nullptr,
                                            &ESeriesLabelType::CAT_NAME, nullptr,
                                            nullptr,                     nullptr,
                                            &ESeriesLabelType::EXPLICIT};
  chart();
  size_t n = sizeof cases / sizeof cases[0];
  for (size_t i = 0; i < n; ++i) {
    XlBeginSeries(engine, static_cast<uint32_t>(i));
    XlSeriesType(engine, cases[i].number);
    XlSeriesClass(engine, static_cast<uint32_t>(i) & 0xF);
    XlSeriesFlags(engine, static_cast<uint32_t>(i) % 9);
    XlSeriesPlotAxis(engine, 1);
    XlEndSeries(engine);
  }
  XlBeginSeries(engine, 0);
  SOMARKERtag marker{};
  marker.marker = 3 | MarkerFactory::FILLED;
  marker.pen = pen(0x000080);
  marker.brush = brush(0x0000FF);
  XlSeriesMarkerType(engine, marker);
  XlSeriesPen(engine, pen(0x000080));
  XlSeriesBrush(engine, brush(0x010101));
  XlSeriesBrush2(engine, brush(0x020202));
  XlSeriesBrush3(engine, brush(0x030303));
  XlEndSeries(engine);
  std::vector<Element> g = graphs();
  std::vector<const Element *> series = g.at(0).all("ch.series");
  ASSERT_EQ(n + 1, series.size());
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].number);
    const Element &s = *series[i];
    if (cases[i].type != nullptr) {
      EXPECT_EQ(cases[i].type->getValue(), s.e("series_type"));
    } else {
      EXPECT_FALSE(s.has("series_type"));
    }
    EXPECT_EQ((i & 1) != 0, s.has("three_d"));
    EXPECT_EQ((i & 2) != 0, s.has("stacked"));
    EXPECT_EQ((i & 4) != 0, s.has("percent"));
    EXPECT_EQ((i & 8) != 0, s.has("rotated"));
    if (const ESeriesLabelType *label = LABELS[i % 9]) {
      EXPECT_EQ(label->getValue(), s.e("series_label_type"));
    } else {
      EXPECT_FALSE(s.has("series_label_type"));
    }
  }
  const Element &styled = *series[n];
  const Element *made = written_.byId(styled.ref("marker"));
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(EPredefinedMarker::DIAMOND.getValue(), made->e("predefined"));
  EXPECT_TRUE(made->b("filled"));
  EXPECT_EQ("rgb(255,0,0)", brushColor(styled, "marker_brush"));
  EXPECT_NE(nullptr, written_.byId(styled.ref("marker_pen")));
  EXPECT_EQ(styled.ref("marker_pen"), styled.ref("pen"));
  EXPECT_EQ("rgb(1,1,1)", brushColor(styled, "xy_brush"));
  EXPECT_EQ("rgb(2,2,2)", brushColor(styled, "yz_brush"));
  EXPECT_EQ("rgb(3,3,3)", brushColor(styled, "xz_brush"));
}

// Routines that accept their call and do nothing leave the chart as it is
// and count as nothing unbuilt.
TEST_F(ChartTest, RoutinesThatAcceptAndIgnore) {
  chart();
  XlBeginChart(engine);
  XlNumberOfSeries(engine, 2);
  XlNumberOfCats(engine, 4);
  XlRangeDirection(engine);
  XlBeginLabel(engine);
  XlBeginSeries(engine, 0);
  XlBeginSeriesData(engine);
  XlEndSeriesData(engine);
  XlBeginSeriesLabels(engine);
  XlEndSeriesLabels(engine);
  XlSeriesLabelFrame(engine, frame(0, 0, 1, 1));
  XlSeriesLabelFrameFlags(engine, 3);
  XlSeriesLabelLocation(engine, 1);
  XlSeriesLabelStyle(engine, 1);
  XlSeriesLabelFormat(engine, 1);
  XlEndSeries(engine);
  XlBeginCategory(engine);
  XlBeginCatData(engine);
  XlEndCatData(engine);
  XlBeginCatNames(engine);
  XlEndCatNames(engine);
  XlCatLabelStyle(engine, 1);
  XlEndCategory(engine);
  XlBeginAxis(engine, 0);
  XlAxisTextStyle(engine, 1);
  XlAxisNumberFormat(engine, 1);
  XlEndAxis(engine);
  XlEndChart(engine);
  std::vector<Element> g = graphs();
  ASSERT_EQ(1u, g.size());
  EXPECT_EQ((std::vector<std::string>{"ch.axis", "ch.series", "ch.category"}), tags(g[0]));
  EXPECT_TRUE(g[0].first("ch.series").attrs.empty());
  EXPECT_TRUE(g[0].first("ch.category").attrs.empty());
}

// A label's text is placed by vector text; the label's end completes the
// drawn text.  The characters go into the part's label.
TEST_F(ChartTest, ALabelsEndReleasesItsDrawnText) {
  chart();
  XlBeginLegend(engine);
  XlEndLabel(engine);  // nothing open: nothing
  XlTextAtPoint(engine, SOTEXTATPOINTtag{100, 200, 0});
  text(u"North");
  EXPECT_TRUE(stack().isNodeOpen(DrDrawText::NODE_INFO));
  XlEndLabel(engine);
  EXPECT_FALSE(stack().isNodeOpen(DrDrawText::NODE_INFO));
  XlEndLegend(engine);
  Element doc = drawn();
  std::vector<const Element *> texts = doc.all("dr.draw_text");
  ASSERT_EQ(1u, texts.size());
  EXPECT_FLOAT_EQ(100.0f, texts[0]->f("x"));
  const Element &label = doc.first("ch.legend").first("ch.label");
  EXPECT_EQ("North", label.first("tx.s").first("tx.r").allText());
}

// A source may leave parts unended at the section's end: they are ended
// there, kept by their chart and written in its graph once.
TEST_F(ChartTest, PartsLeftOpenAtTheSectionsEndAreWrittenWithTheirGraph) {
  chart();
  XlGraphType(engine, 4);
  XlBeginTitle(engine, SOTITLEtag{0});
  text(u"Open title");
  XlBeginAxis(engine, 2);
  XlBeginAxisScale(engine, SOSCALEINFOtag{});
  XlBeginSeries(engine, 0);
  XlSeriesType(engine, 4);
  XlBeginLegend(engine);
  chart();  // the next section ends this one
  XlBeginCategory(engine);
  std::vector<Element> g = graphs();
  ASSERT_EQ(2u, g.size());
  EXPECT_EQ((std::vector<std::string>{"ch.title", "ch.legend", "ch.axis", "ch.series"}), tags(g[0]));
  EXPECT_EQ("Open title", g[0].first("ch.title").allText());
  EXPECT_EQ(1u, g[0].first("ch.axis").all("ch.axis_scale_style").size());
  EXPECT_EQ(ESeriesType::LINE.getValue(), g[0].first("ch.series").e("series_type"));
  // The next chart starts with none of them, its own category ended at the
  // document's end.
  EXPECT_EQ((std::vector<std::string>{"ch.category"}), tags(g[1]));
}

// Parts that no graph routine came with still have a graph made for them
// when the section ends.
TEST_F(ChartTest, PartsWithoutAGraphRoutineGetTheirGraph) {
  chart();
  XlBeginSeries(engine, 0);
  XlSeriesType(engine, 1);
  XlEndSeries(engine);
  chart();
  XlBeginCategory(engine);
  XlEndCategory(engine);
  XlBeginSeries(engine, 0);
  XlEndSeries(engine);
  chart();  // nothing kept: no graph
  std::vector<Element> g = graphs();
  ASSERT_EQ(3u, g.size());
  EXPECT_EQ((std::vector<std::string>{"ch.series"}), tags(g[0]));
  EXPECT_EQ(ESeriesType::BAR.getValue(), g[0].first("ch.series").e("series_type"));
  EXPECT_EQ((std::vector<std::string>{"ch.series", "ch.category"}), tags(g[1]));
  EXPECT_TRUE(g[2].tag.empty());
}

// The chart's canvas draws as any canvas: markers and transforms have
// their tables in a chart as in a drawing.
TEST_F(ChartTest, TheCanvasDrawsMarkersAndTransformedPrimitives) {
  chart();
  XlGraphType(engine, 4);
  SOTRANSFORMtag turn{};
  turn.flags = SOTRANSFORMtag::ROTATION;
  turn.rotation = 450;
  XlObjectTransform(engine, &turn, 1);
  XlLine(engine, pt(0, 0), pt(10, 10));
  XlMarkerAtPoint(engine, SOMARKERATPOINTtag{5, {}, {11, 12}});
  Element doc = drawn();
  const Element &line = doc.first("ch.chart").first("dr.canvas").first("dr.line");
  const Element *transform = doc.byId(line.ref("transform"));
  ASSERT_NE(nullptr, transform);
  EXPECT_NEAR(45.0f, transform->f("rotation"), 1e-3f);
  const Element &marker = doc.first("dr.draw_marker");
  EXPECT_NE(nullptr, doc.byId(marker.ref("marker")));
  EXPECT_EQ(1u, doc.first("dr.marker_table").children.size());
}

// Outside a chart section the chart parts have no graph: nothing is
// written and nothing is left behind.
TEST_F(ChartTest, ChartRoutinesOutsideAChartDrawNothing) {
  drawing();
  XlGraphType(engine, 1);
  XlFrameAttributes(engine, frame(0, 0, 10, 10));
  XlPieInfo(engine, SOPIEINFOtag{{}, 10, 0});
  XlBeginTitle(engine, SOTITLEtag{0});
  text(u"Lost");
  XlEndTitle(engine);
  XlBeginLegend(engine);
  XlEndLegend(engine);
  XlBeginSeries(engine, 0);
  XlSeriesType(engine, 1);
  XlEndSeries(engine);
  XlBeginAxis(engine, 0);
  XlAxisMin(engine, integer(1));
  XlBeginAxisScale(engine, SOSCALEINFOtag{});
  XlEndAxisScale(engine);
  XlEndAxis(engine);
  XlBeginCategory(engine);
  XlEndCategory(engine);
  Element doc = drawn();
  EXPECT_EQ(1u, doc.all("dr.drawing").size());
  for (const char *part : {"ch.graph", "ch.title", "ch.legend", "ch.series", "ch.axis", "ch.category",
                           "ch.pie_graph_style", "ch.axis_scale_style"})
    EXPECT_TRUE(doc.all(part).empty()) << part;
}

}  // namespace
}  // namespace drawtest
