// Charts: the plotting area with its frame, type and graph styles, titles,
// the legend, axes with their scale boxes and grids, categories and series.
// Each part has a context of its own from its begin routine to its end
// routine; inside it the drawing routines draw the part's pictures and
// texts.  Parts are suspended at their end, not written: the state tracker
// keeps them and hands them to the graph when the graph is written, so that
// later routines may still refer to them.
#include "engine/translate/Charts.h"

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/resources/factories/BorderFactory.h"
#include "engine/resources/factories/BrushFactory.h"
#include "engine/resources/factories/MarkerFactory.h"
#include "engine/resources/factories/PenFactory.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "engine/translate/Drawing.h"
#include "engine/translate/SoVectorRecords.h"
#include "platform/fmt.h"
#include "types/CellValues.h"
#include "types/DateValues.h"
#include "types/Enumerations.h"
#include "types/Lengths.h"
#include "vocabulary/QuorlandocElements.h"

namespace {

// The frame flags of a graph or legend.
constexpr uint32_t FRAME_POSITION = 0x1;
constexpr uint32_t FRAME_SIZE = 0x2;

// Brushes of chart records that carry no background of their own.
constexpr uint32_t NO_BACK_COLOR = 0xFFFFFFFF;
constexpr int32_t TRANSPARENT_BACK = 1;

float f(int32_t value) { return static_cast<float>(value); }
float span(int32_t from, int32_t to) { return static_cast<float>(static_cast<int64_t>(to) - from); }

// What a chart routine works through: the engine, its context stack and
// the formatting state in force.
struct Chart : DrawingScope {
  explicit Chart(VChunker &chunker) { entered = EnterDrawing(chunker, *this); }
  explicit operator bool() const { return entered; }

  // The element open in the current context (created with its parents when
  // none is open); null where no context declares it.
  template <class Element>
  Element *open() const {
    return static_cast<Element *>(stack->openNode(Element::NODE_INFO));
  }

  NodeReference *pen(const SOLOGPENtag &record) const {
    PenFactory *pens = engine->getPenFactory();
    return pens != nullptr ? pens->createPen(record) : nullptr;
  }
  NodeReference *brush(const SOLOGBRUSHtag &record, uint32_t backColor = NO_BACK_COLOR,
                       int32_t backMode = TRANSPARENT_BACK) const {
    BrushFactory *brushes = engine->getBrushFactory();
    return brushes != nullptr ? brushes->createBrush(record, backColor, backMode) : nullptr;
  }
  NodeReference *border(const SORECTBORDERtag &record) const {
    BorderFactory *borders = engine->getBorderFactory();
    return borders != nullptr ? borders->createBorder(record) : nullptr;
  }

  bool entered = false;
};

// A part taken off its context that the chart does not keep (a second
// legend or graph style, a part outside a chart section) is never attached
// anywhere: it goes now, or nothing would ever free it.  What is open
// inside it (a label's text) goes with it.
void dropUnkept(ChunkerContextStack &stack, XNode *part) {
  if (part == nullptr || part->isNodeAttached()) return;
  const ChunkerStateTracker *keeper = stack.getChartStateTracker();
  if (keeper == nullptr || !keeper->isChartPart(*part)) stack.discardNode(*part);
}

// Takes the part off its context, keeping it for the graph, and finishes
// the context.
void endPart(ChunkerContextStack &stack, const XNodeInfo &element, uint32_t contextType) {
  dropUnkept(stack, stack.suspendNode(element, contextType));
  stack.finishContext(contextType);
}

// Sets a pen, brush or border reference attribute when there is one and
// removes it otherwise.
template <class Node>
void setOrRemove(Node &node, void (Node::*set)(NodeReference &), void (Node::*remove)(), NodeReference *value) {
  if (value != nullptr) {
    (node.*set)(*value);
  } else {
    (node.*remove)();
  }
}

// The frame of the graph or the legend, under that part's frame flags.
template <class Framed>
void applyFrame(const Chart &chart, Framed &part, const SOFRAMEBORDERtag &frame, uint32_t flags) {
  if (flags & FRAME_POSITION) {
    part.setX(f(frame.left));
    part.setY(f(frame.top));
  }
  if (flags & FRAME_SIZE) {
    part.setW(span(frame.left, frame.right));
    part.setH(span(frame.top, frame.bottom));
  }
  if (NodeReference *border = chart.border(frame.border)) part.setBorder(*border);
  if (NodeReference *brush = chart.brush(frame.brush, frame.brushBkColor, static_cast<int32_t>(frame.brushBkMode)))
    part.setBackBrush(*brush);
}

// Frame flags stored for the part; the attributes a cleared flag no longer
// gives are taken away.
template <class Framed>
void applyFrameFlags(Framed &part, uint32_t flags) {
  if ((flags & FRAME_POSITION) == 0) {
    part.removeX();
    part.removeY();
  }
  if ((flags & FRAME_SIZE) == 0) {
    part.removeW();
    part.removeH();
  }
}

// A number record as the value an axis takes: read by its type into a
// double, kept as a single-precision number.
SpreadsheetCellOrValue numberValue(const SONUMBERtag &number) {
  double value = 0.0;
  FMTDataValFromUnion(&number.value, 0, number.type, &value);
  return SpreadsheetCellOrValue(VariantValue(static_cast<float>(value)));
}

Angle tenthsOfDegrees(int64_t tenths) {
  return Angle(static_cast<float>(tenths) / 10.0f, EAngularUnits::DEGREES);
}

// The source's graph and series type numbers; null where a number names no
// type (those change nothing).
const EGraphType *graphType(uint32_t type) {
  static const EGraphType *const TYPES[] = {
      nullptr,           &EGraphType::BAR, &EGraphType::COLUMN,   &EGraphType::COLUMN, &EGraphType::LINE,
      &EGraphType::AREA, &EGraphType::XY,  &EGraphType::PIE,      &EGraphType::PIE,    &EGraphType::DOUGHNUT,
      &EGraphType::HILO, &EGraphType::MIXED, &EGraphType::RADAR, &EGraphType::SURFACE};
  return type < sizeof TYPES / sizeof TYPES[0] ? TYPES[type] : nullptr;
}

const ESeriesType *seriesType(uint32_t type) {
  static const ESeriesType *const TYPES[] = {
      nullptr,         &ESeriesType::BAR,      &ESeriesType::COLUMN,   &ESeriesType::COLUMN,
      &ESeriesType::LINE, &ESeriesType::AREA,  &ESeriesType::XY,       &ESeriesType::PIE,
      &ESeriesType::PIE,  &ESeriesType::DOUGHNUT, nullptr,             nullptr,
      &ESeriesType::RADAR, &ESeriesType::SURFACE};
  static const ESeriesType *const HILO[] = {&ESeriesType::HILO_HIGH, &ESeriesType::HILO_LOW,
                                            &ESeriesType::HILO_CLOSE, &ESeriesType::HILO_OPEN,
                                            &ESeriesType::HILO_VOLUME};
  if (type < sizeof TYPES / sizeof TYPES[0]) return TYPES[type];
  if (type >= 260 && type < 260 + sizeof HILO / sizeof HILO[0]) return HILO[type - 260];
  return nullptr;
}

const EAxisType *axisType(uint32_t type) {
  static const EAxisType *const TYPES[] = {&EAxisType::CATEGORY_PRIMARY, &EAxisType::CATEGORY_SECONDARY,
                                           &EAxisType::VALUE_PRIMARY,    &EAxisType::VALUE_SECONDARY,
                                           &EAxisType::SERIES_PRIMARY,   &EAxisType::SERIES_SECONDARY};
  return type < sizeof TYPES / sizeof TYPES[0] ? TYPES[type] : nullptr;
}

const EAxisTickType &tickType(uint32_t type) {
  switch (type) {
    case 1: return EAxisTickType::INSIDE;
    case 2: return EAxisTickType::OUTSIDE;
    case 3: return EAxisTickType::ACROSS;
    default: return EAxisTickType::NONE;
  }
}

// Edges as the source numbers them; a legend may also have none.
const ERectangleEdge &edge(uint32_t position, bool noneAllowed) {
  switch (position) {
    case 1: return noneAllowed ? ERectangleEdge::NONE : ERectangleEdge::DEFAULT;
    case 2: return ERectangleEdge::LEFT;
    case 4: return ERectangleEdge::RIGHT;
    case 8: return ERectangleEdge::TOP;
    case 16: return ERectangleEdge::BOTTOM;
    default: return ERectangleEdge::DEFAULT;
  }
}

// Title kinds: main titles and subtitles.
int32_t titleLevel(uint32_t kind) {
  switch (kind) {
    case 0: case 2: case 4: case 6: case 11: return 1;
    case 1: case 3: case 5: case 7: return 2;
    default: return 0;
  }
}

// Starts the part's context and opens the part in it.
template <class Part>
Part *beginPart(const Chart &chart, uint32_t contextType) {
  chart.stack->startContext(contextType, 0);
  return chart.open<Part>();
}

// The scale box belongs to its axis and is written with it.
void endAxisScale(ChunkerContextStack &stack) {
  if (!stack.isContextStarted(CONTEXT_CHART_AXIS_SCALE)) return;
  stack.releaseNode(ChAxisScaleStyle::NODE_INFO);
  stack.finishContext(CONTEXT_CHART_AXIS_SCALE);
}

// The graph styles go to the graph: each is made new under an open graph
// and kept by the chart until the graph is written.
template <class Style, class Fill>
void graphStyle(VChunker &chunker, Fill fill) {
  Chart chart(chunker);
  if (!chart || chart.open<ChGraph>() == nullptr) return;
  Style *style = static_cast<Style *>(chart.stack->createNode(Style::NODE_INFO));
  if (style == nullptr) return;
  fill(chart, *style);
  dropUnkept(*chart.stack, chart.stack->suspendNode(Style::NODE_INFO));
}

// Opens the element in the current context and lets the caller set it.
template <class Element, class Set>
void onOpen(VChunker &chunker, Set set) {
  Chart chart(chunker);
  if (!chart) return;
  if (Element *element = chart.open<Element>()) set(chart, *element);
}

}  // namespace

// Plot area.

void XlFrameAttributes(VChunker &chunker, const SOFRAMEBORDERtag &frame) {
  onOpen<ChGraph>(chunker, [&](const Chart &chart, ChGraph &graph) {
    applyFrame(chart, graph, frame, chart.state->getGraphFrameFlags());
  });
}

void XlFrameFlags(VChunker &chunker, uint32_t flags) {
  onOpen<ChGraph>(chunker, [&](const Chart &chart, ChGraph &graph) {
    chart.state->setGraphFrameFlags(flags);
    applyFrameFlags(graph, flags);
  });
}

void XlGraphType(VChunker &chunker, uint32_t type) {
  onOpen<ChGraph>(chunker, [&](const Chart &, ChGraph &graph) {
    if (const EGraphType *value = graphType(type)) graph.setType(*value);
  });
}

void XlGraphClass(VChunker &chunker, uint32_t) {
  onOpen<ChGraph>(chunker, [](const Chart &, ChGraph &) {});
}

// Graph styles.

void XlPieInfo(VChunker &chunker, const SOPIEINFOtag &info) {
  graphStyle<ChPieGraphStyle>(chunker, [&](const Chart &, ChPieGraphStyle &style) {
    style.setRotation(tenthsOfDegrees(info.rotation));
    style.setRadius(static_cast<float>(info.radius));
    style.setClockwise(1);
  });
}

void XlHiLoInfo(VChunker &chunker, const SOHILOINFOtag &info) {
  constexpr uint32_t CLOSE_OPEN_LINE = 0x1, VOLUME_BAR = 0x2, VOLUME_LINE = 0x4, VOLUME_MARKER = 0x8;
  graphStyle<ChHiloGraphStyle>(chunker, [&](const Chart &chart, ChHiloGraphStyle &style) {
    style.setCloseOpenLine((info.flags & CLOSE_OPEN_LINE) != 0 ? 1 : 0);
    if (info.flags & VOLUME_MARKER) {
      style.setVolumeDisplayType(EVolumeDisplayType::MARKER);
    } else if (info.flags & VOLUME_LINE) {
      style.setVolumeDisplayType(EVolumeDisplayType::LINE);
    } else if (info.flags & VOLUME_BAR) {
      style.setVolumeDisplayType(EVolumeDisplayType::BAR);
    }
    if (NodeReference *pen = chart.pen(info.pen)) style.setPen(*pen);
  });
}

void Xl3DInfo(VChunker &chunker, const SO3DINFOtag &info) {
  constexpr uint32_t BACK = 0x1, LEFT = 0x2, BOTTOM = 0x4, RIGHT = 0x8, TOP = 0x10, FRONT = 0x20;
  graphStyle<ChThreeDGraphStyle>(chunker, [&](const Chart &chart, ChThreeDGraphStyle &style) {
    style.setPerspective(Percent(static_cast<float>(info.perspective)));
    style.setElevation(tenthsOfDegrees(info.elevation));
    style.setRotation(tenthsOfDegrees(info.rotation));
    style.setDistance(PhysicalLength(static_cast<float>(info.distance), ELinearUnits::LOGICAL_UNITS));
    style.setZMargin(Percent(static_cast<float>(info.depthMargin)));
    // A wall is shown when its bit is set.
    if ((info.walls & BACK) == 0) style.setHideBackWall(1);
    if ((info.walls & LEFT) == 0) style.setHideLeftWall(1);
    if ((info.walls & BOTTOM) == 0) style.setHideBottomWall(1);
    if ((info.walls & RIGHT) == 0) style.setHideRightWall(1);
    if ((info.walls & TOP) == 0) style.setHideTopWall(1);
    if ((info.walls & FRONT) == 0) style.setHideFrontWall(1);
    if (NodeReference *pen = chart.pen(info.xyPen)) style.setXyPen(*pen);
    if (NodeReference *pen = chart.pen(info.xzPen)) style.setXzPen(*pen);
    if (NodeReference *pen = chart.pen(info.yzPen)) style.setYzPen(*pen);
    if (NodeReference *brush = chart.brush(info.xyBrush)) style.setXyBrush(*brush);
    if (NodeReference *brush = chart.brush(info.xzBrush)) style.setXzBrush(*brush);
    if (NodeReference *brush = chart.brush(info.yzBrush)) style.setYzBrush(*brush);
  });
}

void XlBarInfo(VChunker &chunker, const SOBARINFOtag &info) {
  graphStyle<ChBarGraphStyle>(chunker, [&](const Chart &chart, ChBarGraphStyle &style) {
    style.setMargin(Percent(static_cast<float>(info.gap)));
    style.setOverlap(Percent(static_cast<float>(info.overlap)));
    if (NodeReference *pen = chart.pen(info.pen)) style.setCompareLinePen(*pen);
  });
}

// Titles.

void XlBeginTitle(VChunker &chunker, const SOTITLEtag &title) {
  Chart chart(chunker);
  if (!chart) return;
  ChTitle *node = beginPart<ChTitle>(chart, CONTEXT_CHART_TITLE);
  int32_t level = titleLevel(title.kind);
  if (node != nullptr && level != 0) node->setLevel(level);
}

void XlEndTitle(VChunker &chunker) {
  if (Chart chart{chunker}) endPart(*chart.stack, ChTitle::NODE_INFO, CONTEXT_CHART_TITLE);
}

// Labels: the text of a label is drawn as vector text, which its end
// completes.

void XlEndLabel(VChunker &chunker) {
  Chart chart(chunker);
  if (chart && chart.stack->isNodeOpen(DrDrawText::NODE_INFO)) chart.stack->releaseNode(DrDrawText::NODE_INFO);
}

// Legend.

void XlBeginLegend(VChunker &chunker) {
  Chart chart(chunker);
  if (!chart) return;
  if (beginPart<ChLegend>(chart, CONTEXT_CHART_LEGEND) != nullptr &&
      chart.stack->isContextStarted(CONTEXT_CHART_SECTION))
    chart.open<ChGraph>();
}

void XlEndLegend(VChunker &chunker) {
  if (Chart chart{chunker}) endPart(*chart.stack, ChLegend::NODE_INFO, CONTEXT_CHART_LEGEND);
}

void XlLegendFrame(VChunker &chunker, const SOFRAMEBORDERtag &frame) {
  onOpen<ChLegend>(chunker, [&](const Chart &chart, ChLegend &legend) {
    applyFrame(chart, legend, frame, chart.state->getLegendFrameFlags());
  });
}

void XlLegendFrameFlags(VChunker &chunker, uint32_t flags) {
  onOpen<ChLegend>(chunker, [&](const Chart &chart, ChLegend &legend) {
    chart.state->setLegendFrameFlags(flags);
    applyFrameFlags(legend, flags);
  });
}

void XlLegendFlags(VChunker &chunker, uint32_t flags) {
  onOpen<ChLegend>(chunker, [&](const Chart &, ChLegend &legend) {
    static const ELegendDirection *const DIRECTIONS[] = {&ELegendDirection::DEFAULT, &ELegendDirection::DOWN,
                                                         &ELegendDirection::RIGHT};
    if (flags < sizeof DIRECTIONS / sizeof DIRECTIONS[0]) legend.setLegendDirection(*DIRECTIONS[flags]);
  });
}

void XlLegendPosition(VChunker &chunker, uint32_t position) {
  onOpen<ChLegend>(chunker, [&](const Chart &, ChLegend &legend) { legend.setPosition(edge(position, true)); });
}

// Axes.

void XlBeginAxis(VChunker &chunker, uint32_t type) {
  Chart chart(chunker);
  if (!chart) return;
  ChAxis *axis = beginPart<ChAxis>(chart, CONTEXT_CHART_AXIS);
  if (axis == nullptr) return;
  if (const EAxisType *value = axisType(type)) axis->setAxisType(*value);
}

void XlEndAxis(VChunker &chunker) {
  if (Chart chart{chunker}) endPart(*chart.stack, ChAxis::NODE_INFO, CONTEXT_CHART_AXIS);
}

void XlAxisFlags(VChunker &chunker, uint32_t) {
  // The source's scale flags name no scale the chart draws differently.
  onOpen<ChAxis>(chunker, [](const Chart &, ChAxis &axis) { axis.setScaleType(EScaleType::NORMAL); });
}

void XlAxisMin(VChunker &chunker, const SONUMBERtag &number) {
  onOpen<ChAxis>(chunker, [&](const Chart &, ChAxis &axis) { axis.setMinimum(numberValue(number)); });
}

void XlAxisMax(VChunker &chunker, const SONUMBERtag &number) {
  onOpen<ChAxis>(chunker, [&](const Chart &, ChAxis &axis) { axis.setMaximum(numberValue(number)); });
}

void XlAxisMajorInterval(VChunker &chunker, const SONUMBERtag &number) {
  onOpen<ChAxis>(chunker, [&](const Chart &, ChAxis &axis) { axis.setMajorInterval(numberValue(number)); });
}

void XlAxisMinorInterval(VChunker &chunker, const SONUMBERtag &number) {
  onOpen<ChAxis>(chunker, [&](const Chart &, ChAxis &axis) { axis.setMinorInterval(numberValue(number)); });
}

void XlAxisMajorIntervalsPerTick(VChunker &chunker, uint32_t count) {
  onOpen<ChAxis>(chunker,
                 [&](const Chart &, ChAxis &axis) { axis.setMajorIntervalsPerTick(static_cast<int32_t>(count)); });
}

void XlAxisMinorIntervalsPerTick(VChunker &chunker, uint32_t count) {
  onOpen<ChAxis>(chunker,
                 [&](const Chart &, ChAxis &axis) { axis.setMinorIntervalsPerTick(static_cast<int32_t>(count)); });
}

void XlAxisMajorTicksPerLabel(VChunker &chunker, uint32_t count) {
  onOpen<ChAxis>(chunker,
                 [&](const Chart &, ChAxis &axis) { axis.setMajorTicksPerLabel(static_cast<int32_t>(count)); });
}

void XlAxisMinorTicksPerLabel(VChunker &chunker, uint32_t count) {
  onOpen<ChAxis>(chunker,
                 [&](const Chart &, ChAxis &axis) { axis.setMinorTicksPerLabel(static_cast<int32_t>(count)); });
}

void XlAxisPen(VChunker &chunker, const SOLOGPENtag &pen) {
  onOpen<ChAxis>(chunker, [&](const Chart &chart, ChAxis &axis) {
    setOrRemove(axis, &ChAxis::setPen, &ChAxis::removePen, chart.pen(pen));
  });
}

void XlAxisMajorTickPen(VChunker &chunker, const SOLOGPENtag &pen) {
  onOpen<ChAxis>(chunker, [&](const Chart &chart, ChAxis &axis) {
    setOrRemove(axis, &ChAxis::setMajorTickPen, &ChAxis::removeMajorTickPen, chart.pen(pen));
  });
}

void XlAxisMinorTickPen(VChunker &chunker, const SOLOGPENtag &pen) {
  onOpen<ChAxis>(chunker, [&](const Chart &chart, ChAxis &axis) {
    setOrRemove(axis, &ChAxis::setMinorTickPen, &ChAxis::removeMinorTickPen, chart.pen(pen));
  });
}

void XlAxisPosition(VChunker &chunker, uint32_t position) {
  onOpen<ChAxis>(chunker, [&](const Chart &, ChAxis &axis) { axis.setPosition(edge(position, false)); });
}

void XlAxisMajorTickType(VChunker &chunker, uint32_t type) {
  onOpen<ChAxis>(chunker, [&](const Chart &, ChAxis &axis) { axis.setMajorTickType(tickType(type)); });
}

void XlAxisMinorTickType(VChunker &chunker, uint32_t type) {
  onOpen<ChAxis>(chunker, [&](const Chart &, ChAxis &axis) { axis.setMinorTickType(tickType(type)); });
}

void XlGrid(VChunker &chunker, const SOGRIDtag &grid) {
  constexpr uint32_t MAJOR = 0x1, MINOR = 0x2;
  onOpen<ChAxis>(chunker, [&](const Chart &chart, ChAxis &axis) {
    if ((grid.flags & (MAJOR | MINOR)) == 0) return;
    NodeReference *pen = chart.pen(grid.pen);
    if (grid.flags & MAJOR) setOrRemove(axis, &ChAxis::setMajorGridlinePen, &ChAxis::removeMajorGridlinePen, pen);
    if (grid.flags & MINOR) setOrRemove(axis, &ChAxis::setMinorGridlinePen, &ChAxis::removeMinorGridlinePen, pen);
  });
}

void XlBeginAxisScale(VChunker &chunker, const SOSCALEINFOtag &scale) {
  Chart chart(chunker);
  if (!chart) return;
  ChAxisScaleStyle *style = beginPart<ChAxisScaleStyle>(chart, CONTEXT_CHART_AXIS_SCALE);
  if (style == nullptr) return;
  style->setTextVisible(scale.textVisible == 1 ? 1 : 0);
  setOrRemove(*style, &ChAxisScaleStyle::setBorder, &ChAxisScaleStyle::removeBorder, chart.border(scale.border));
  setOrRemove(*style, &ChAxisScaleStyle::setBrush, &ChAxisScaleStyle::removeBrush, chart.brush(scale.brush));
}

void XlEndAxisScale(VChunker &chunker) {
  if (Chart chart{chunker}) endAxisScale(*chart.stack);
}

// Categories and series.

void XlBeginCategory(VChunker &chunker) {
  if (Chart chart{chunker}) beginPart<ChCategory>(chart, CONTEXT_CHART_CATEGORY);
}

void XlEndCategory(VChunker &chunker) {
  if (Chart chart{chunker}) endPart(*chart.stack, ChCategory::NODE_INFO, CONTEXT_CHART_CATEGORY);
}

void XlBeginSeries(VChunker &chunker, uint32_t) {
  if (Chart chart{chunker}) beginPart<ChSeries>(chart, CONTEXT_CHART_SERIES);
}

void XlEndSeries(VChunker &chunker) {
  if (Chart chart{chunker}) endPart(*chart.stack, ChSeries::NODE_INFO, CONTEXT_CHART_SERIES);
}

void XlSeriesType(VChunker &chunker, uint32_t type) {
  onOpen<ChSeries>(chunker, [&](const Chart &, ChSeries &series) {
    if (const ESeriesType *value = seriesType(type)) series.setSeriesType(*value);
  });
}

void XlSeriesClass(VChunker &chunker, uint32_t flags) {
  constexpr uint32_t THREE_D = 0x1, STACKED = 0x2, PERCENT = 0x4, ROTATED = 0x8;
  onOpen<ChSeries>(chunker, [&](const Chart &, ChSeries &series) {
    if (flags & THREE_D) series.setThreeD(1);
    if (flags & STACKED) series.setStacked(1);
    if (flags & PERCENT) series.setPercent(1);
    if (flags & ROTATED) series.setRotated(1);
  });
}

void XlSeriesMarkerType(VChunker &chunker, const SOMARKERtag &marker) {
  onOpen<ChSeries>(chunker, [&](const Chart &chart, ChSeries &series) {
    MarkerFactory *markers = chart.engine->getMarkerFactory();
    if (NodeReference *made = markers != nullptr ? markers->createPredefinedMarker(marker.marker) : nullptr)
      series.setMarker(*made);
    if (NodeReference *brush = chart.brush(marker.brush)) series.setMarkerBrush(*brush);
    if (NodeReference *pen = chart.pen(marker.pen)) series.setMarkerPen(*pen);
  });
}

void XlSeriesFlags(VChunker &chunker, uint32_t flags) {
  onOpen<ChSeries>(chunker, [&](const Chart &, ChSeries &series) {
    switch (flags) {
      case 0: series.setSeriesLabelType(ESeriesLabelType::NONE); break;
      case 1: series.setSeriesLabelType(ESeriesLabelType::VALUE); break;
      case 2: series.setSeriesLabelType(ESeriesLabelType::PERCENT); break;
      case 4: series.setSeriesLabelType(ESeriesLabelType::CAT_NAME); break;
      case 8: series.setSeriesLabelType(ESeriesLabelType::EXPLICIT); break;
      default: break;
    }
  });
}

void XlSeriesPen(VChunker &chunker, const SOLOGPENtag &pen) {
  onOpen<ChSeries>(chunker, [&](const Chart &chart, ChSeries &series) {
    if (NodeReference *made = chart.pen(pen)) series.setPen(*made);
  });
}

void XlSeriesBrush(VChunker &chunker, const SOLOGBRUSHtag &brush) {
  onOpen<ChSeries>(chunker, [&](const Chart &chart, ChSeries &series) {
    if (NodeReference *made = chart.brush(brush)) series.setXyBrush(*made);
  });
}

void XlSeriesBrush2(VChunker &chunker, const SOLOGBRUSHtag &brush) {
  onOpen<ChSeries>(chunker, [&](const Chart &chart, ChSeries &series) {
    if (NodeReference *made = chart.brush(brush)) series.setYzBrush(*made);
  });
}

void XlSeriesBrush3(VChunker &chunker, const SOLOGBRUSHtag &brush) {
  onOpen<ChSeries>(chunker, [&](const Chart &chart, ChSeries &series) {
    if (NodeReference *made = chart.brush(brush)) series.setXzBrush(*made);
  });
}

// The section's end.

void FinishOpenChartParts(ChunkerContextStack &stack) {
  // The chart section's state, which keeps the parts: the current context's
  // may be one above them that finishing a part ends.
  ChunkerStateTracker *state = stack.getChartStateTracker();
  if (state == nullptr) return;
  for (;;) {
    // The topmost part still open above the chart section.
    Context *part = nullptr;
    for (Context *c = stack.getCurrentContext(); c != nullptr && part == nullptr; c = c->parent()) {
      uint32_t type = c->getType();
      if (type == CONTEXT_CHART_SECTION) break;
      if (type >= CONTEXT_CHART_TITLE && type <= CONTEXT_CHART_SERIES) part = c;
    }
    if (part == nullptr) break;
    uint32_t type = part->getType();
    // By context type from the title's on; the scale box is written, not kept.
    static const XNodeInfo *const PARTS[] = {&ChTitle::NODE_INFO,  &ChAxis::NODE_INFO,     nullptr,
                                             &ChLegend::NODE_INFO, &ChCategory::NODE_INFO, &ChSeries::NODE_INFO};
    if (type == CONTEXT_CHART_AXIS_SCALE) {
      endAxisScale(stack);
    } else {
      endPart(stack, *PARTS[type - CONTEXT_CHART_TITLE], type);
    }
  }
  // Parts of a chart that no graph routine reached still have a graph to
  // be written in.
  if (state->hasChartParts()) stack.openNode(ChGraph::NODE_INFO);
}
