// Chart scripts taken the whole road: replayed into the engine, written by
// the writer, validated against the vocabulary, read back, and checked for
// the elements and values the chart routines give.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/support/RoadCheck.h"

namespace {

// The written document, read with libxml2: elements by name, attributes by
// name, references followed to the element carrying the id.
class Written {
 public:
  explicit Written(const std::string &xml) {
    doc_ = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "main.xml", nullptr, XML_PARSE_NONET);
    if (doc_ != nullptr) index(xmlDocGetRootElement(doc_));
  }
  ~Written() { xmlFreeDoc(doc_); }
  Written(const Written &) = delete;
  Written &operator=(const Written &) = delete;

  bool ok() const { return doc_ != nullptr; }
  std::vector<xmlNode *> all(const std::string &name) const {
    auto it = byName_.find(name);
    return it != byName_.end() ? it->second : std::vector<xmlNode *>();
  }
  xmlNode *first(const std::string &name) const {
    std::vector<xmlNode *> found = all(name);
    return found.empty() ? nullptr : found.front();
  }
  static bool has(xmlNode *node, const char *name) { return node != nullptr && xmlHasProp(node, BAD_CAST name); }
  static std::string attr(xmlNode *node, const char *name) {
    if (node == nullptr) return "(no element)";
    xmlChar *value = xmlGetProp(node, BAD_CAST name);
    if (value == nullptr) return "(unset)";
    std::string text(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
  }
  // A number attribute's value, whatever form the writer gives it.
  static double number(xmlNode *node, const char *name) {
    std::string text = attr(node, name);
    char *end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == 0 ? value : -1.0;
  }
  // The element an IDREF attribute names.
  xmlNode *target(xmlNode *node, const char *name) const {
    auto it = byId_.find(attr(node, name));
    return it != byId_.end() ? it->second : nullptr;
  }
  static std::string name(xmlNode *node) { return node != nullptr ? reinterpret_cast<const char *>(node->name) : ""; }
  static std::vector<xmlNode *> children(xmlNode *node) {
    std::vector<xmlNode *> out;
    for (xmlNode *c = node != nullptr ? node->children : nullptr; c != nullptr; c = c->next)
      if (c->type == XML_ELEMENT_NODE) out.push_back(c);
    return out;
  }
  // The character data below the node, without the line ends the writer
  // puts between elements.
  static std::string text(xmlNode *node) {
    xmlChar *content = xmlNodeGetContent(node);
    std::string out = content != nullptr ? reinterpret_cast<const char *>(content) : "";
    xmlFree(content);
    out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
    return out;
  }

 private:
  void index(xmlNode *node) {
    for (; node != nullptr; node = node->next) {
      if (node->type != XML_ELEMENT_NODE) continue;
      byName_[name(node)].push_back(node);
      if (has(node, "id")) byId_[attr(node, "id")] = node;
      index(node->children);
    }
  }
  xmlDoc *doc_ = nullptr;
  std::map<std::string, std::vector<xmlNode *>> byName_;
  std::map<std::string, xmlNode *> byId_;
};

// The oracle: valid, read back to the same bytes, nothing left untranslated.
void expectSound(const roadcheck::Road &road) {
  ASSERT_TRUE(road.ok()) << road.stage << ": " << road.error;
  EXPECT_TRUE(roadcheck::fileIsSound(road.dir, road.mainName, road.options));
  ASSERT_TRUE(road.notBuilt.available);
  EXPECT_EQ(0u, road.notBuilt.routines);
  EXPECT_EQ(0u, road.notBuilt.droppedText);
}

std::vector<std::string> names(const std::vector<xmlNode *> &nodes) {
  std::vector<std::string> out;
  for (xmlNode *n : nodes) out.push_back(Written::name(n));
  return out;
}

const char *const CHART_START =
    "SOPutSectionInfo 8 0 0\n"
    "SOPutVectorHeader VECTORHEADER{left=0 top=0 right=4000 bottom=3000 hUnitsPerInch=1000 vUnitsPerInch=1000 "
    "bkColor=0xFFFFFF}\n";

TEST(ChartsRoad, ABarChartWithTwoSeries) {
  std::string script = std::string(CHART_START) +
                       "SOVectorAttr 0x413 4 words:[3]\n"
                       "SOVectorObject 0x412 116 FRAMEBORDER{left=400 top=300 right=3600 bottom=2700 "
                       "brush={style=0 color=0xF0F0F0} brushBkColor=0xFFFFFFFF brushBkMode=1}\n"
                       "SOVectorAttr 0x414 4 words:[1]\n"
                       "SOVectorAttr 0x493 28 BARINFO{gap=40 overlap=20 pen={style=0 width=1 color=0x808080}}\n"
                       "SOVectorObject 0x460 4 TITLE{kind=0}\n"
                       "SOVectorAttr 0x100 84 LOGFONT{height=-24 weight=700 pitchAndFamily=0x20 faceName=\"Arial\"}\n"
                       "SOPutStringA \"Output\" 6\n"
                       "SOVectorObject 0x461 0 null\n"
                       "SOVectorObject 0x420 0 null\n"
                       "SOVectorAttr 0x426 4 words:[16]\n"
                       "SOVectorObject 0x421 0 null\n"
                       "SOVectorObject 0x470 4 words:[0]\n"
                       "SOVectorAttr 0x472 4 words:[1]\n"
                       "SOVectorAttr 0x47B 12 LOGBRUSH{style=0 color=0x0000FF}\n"
                       "SOVectorObject 0x471 0 null\n"
                       "SOVectorObject 0x470 4 words:[1]\n"
                       "SOVectorAttr 0x472 4 words:[1]\n"
                       "SOVectorAttr 0x473 4 words:[2]\n"
                       "SOVectorAttr 0x47B 12 LOGBRUSH{style=0 color=0xFF0000}\n"
                       "SOVectorObject 0x471 0 null\n"
                       "SOPutBreak 2 0\n";
  roadcheck::Road road = roadcheck::runScript(script);
  ASSERT_NO_FATAL_FAILURE(expectSound(road));
  Written out(road.main());
  ASSERT_TRUE(out.ok());
  xmlNode *graph = out.first("ch.graph");
  ASSERT_NE(nullptr, graph);
  EXPECT_EQ("dr.canvas", Written::name(graph->parent));
  EXPECT_EQ("bar", Written::attr(graph, "type"));
  EXPECT_DOUBLE_EQ(400.0, Written::number(graph, "x"));
  EXPECT_DOUBLE_EQ(300.0, Written::number(graph, "y"));
  EXPECT_DOUBLE_EQ(3200.0, Written::number(graph, "w"));
  EXPECT_DOUBLE_EQ(2400.0, Written::number(graph, "h"));
  EXPECT_EQ("rgb(240,240,240)", Written::attr(out.target(graph, "back_brush"), "fore_color"));
  // The parts in the graph's order.
  EXPECT_EQ((std::vector<std::string>{"ch.bar_graph_style", "ch.title", "ch.legend", "ch.series", "ch.series"}),
            names(Written::children(graph)));
  xmlNode *bar = out.first("ch.bar_graph_style");
  EXPECT_EQ("40%", Written::attr(bar, "margin"));
  EXPECT_EQ("20%", Written::attr(bar, "overlap"));
  EXPECT_EQ("pen", Written::name(out.target(bar, "compare_line_pen")));
  EXPECT_EQ("Output", Written::text(out.first("ch.title")));
  EXPECT_EQ("1", Written::attr(out.first("ch.title"), "level"));
  // The title's text in the font selected for it.
  xmlNode *font = out.target(out.target(out.first("tx.r"), "style"), "font");
  EXPECT_EQ("Arial", Written::attr(font, "name"));
  EXPECT_EQ("bold", Written::attr(font, "font_weight"));
  EXPECT_EQ("bottom", Written::attr(out.first("ch.legend"), "position"));
  std::vector<xmlNode *> series = out.all("ch.series");
  ASSERT_EQ(2u, series.size());
  EXPECT_EQ("bar", Written::attr(series[0], "series_type"));
  EXPECT_EQ("rgb(255,0,0)", Written::attr(out.target(series[0], "xy_brush"), "fore_color"));
  EXPECT_FALSE(Written::has(series[0], "stacked"));
  EXPECT_EQ("true", Written::attr(series[1], "stacked"));
  EXPECT_EQ("rgb(0,0,255)", Written::attr(out.target(series[1], "xy_brush"), "fore_color"));
}

TEST(ChartsRoad, APieChart) {
  std::string script = std::string(CHART_START) +
                       "SOVectorAttr 0x414 4 words:[8]\n"
                       "SOVectorAttr 0x490 16 PIEINFO{radius=1200 rotation=900}\n"
                       "SOVectorObject 0x460 4 TITLE{kind=9}\n"
                       "SOPutStringA \"Share\" 5\n"
                       "SOVectorObject 0x461 0 null\n"
                       "SOVectorObject 0x470 4 words:[0]\n"
                       "SOVectorAttr 0x472 4 words:[7]\n"
                       "SOVectorAttr 0x477 4 words:[2]\n"
                       "SOVectorObject 0x47C 0 null\n"
                       "SOVectorObject 0x47D 0 null\n"
                       "SOVectorObject 0x471 0 null\n"
                       "SOVectorObject 0x481 0 null\n"
                       "SOVectorObject 0x485 0 null\n"
                       "SOVectorObject 0x486 0 null\n"
                       "SOVectorObject 0x482 0 null\n"
                       "SOPutBreak 2 0\n";
  roadcheck::Road road = roadcheck::runScript(script);
  ASSERT_NO_FATAL_FAILURE(expectSound(road));
  Written out(road.main());
  xmlNode *graph = out.first("ch.graph");
  EXPECT_EQ("pie", Written::attr(graph, "type"));
  EXPECT_EQ((std::vector<std::string>{"ch.pie_graph_style", "ch.title", "ch.series", "ch.category"}),
            names(Written::children(graph)));
  xmlNode *pie = out.first("ch.pie_graph_style");
  EXPECT_EQ("90deg", Written::attr(pie, "rotation"));
  EXPECT_DOUBLE_EQ(1200.0, Written::number(pie, "radius"));
  EXPECT_EQ("true", Written::attr(pie, "clockwise"));
  EXPECT_FALSE(Written::has(out.first("ch.title"), "level"));
  EXPECT_EQ("pie", Written::attr(out.first("ch.series"), "series_type"));
  EXPECT_EQ("percent", Written::attr(out.first("ch.series"), "series_label_type"));
}

TEST(ChartsRoad, ALineChartWithMarkersAndAScaledAxis) {
  std::string script = std::string(CHART_START) +
                       "SOVectorAttr 0x414 4 words:[4]\n"
                       "SOVectorObject 0x430 4 words:[2]\n"
                       "SOVectorAttr 0x432 4 words:[0]\n"
                       "SOVectorAttr 0x433 16 NUMBER{value.real=2.5 type=4}\n"
                       "SOVectorAttr 0x434 16 NUMBER{value.integer=100 type=0}\n"
                       "SOVectorAttr 0x437 16 NUMBER{value.integer=20 type=0}\n"
                       "SOVectorAttr 0x438 16 NUMBER{value.single=5 type=2}\n"
                       "SOVectorAttr 0x435 4 words:[1]\n"
                       "SOVectorAttr 0x436 4 words:[4]\n"
                       "SOVectorAttr 0x439 4 words:[1]\n"
                       "SOVectorAttr 0x43A 4 words:[2]\n"
                       "SOVectorAttr 0x43E 4 words:[2]\n"
                       "SOVectorAttr 0x43F 4 words:[1]\n"
                       "SOVectorAttr 0x43D 4 words:[2]\n"
                       "SOVectorAttr 0x43B 16 LOGPEN{style=0 width=2 color=0}\n"
                       "SOVectorAttr 0x450 24 GRID{flags=3 pen={style=2 width=1 color=0xC0C0C0}}\n"
                       "SOVectorObject 0x44E 128 SCALEINFO{textVisible=1}\n"
                       "SOVectorObject 0x44F 0 null\n"
                       "SOVectorObject 0x431 0 null\n"
                       "SOVectorObject 0x470 4 words:[0]\n"
                       "SOVectorAttr 0x472 4 words:[4]\n"
                       "SOVectorAttr 0x47A 16 LOGPEN{style=0 width=3 color=0x00AA00}\n"
                       "SOVectorAttr 0x475 36 MARKER{marker=3 pen={style=0 width=1 color=0x00AA00} "
                       "brush={style=0 color=0xFFFFFF}}\n"
                       "SOVectorObject 0x471 0 null\n"
                       "SOPutBreak 2 0\n";
  roadcheck::Road road = roadcheck::runScript(script);
  ASSERT_NO_FATAL_FAILURE(expectSound(road));
  Written out(road.main());
  EXPECT_EQ("line", Written::attr(out.first("ch.graph"), "type"));
  xmlNode *axis = out.first("ch.axis");
  EXPECT_EQ("value-primary", Written::attr(axis, "axis_type"));
  EXPECT_EQ("normal", Written::attr(axis, "scale_type"));
  EXPECT_EQ("#2.500000", Written::attr(axis, "minimum"));
  EXPECT_EQ("#100.000000", Written::attr(axis, "maximum"));
  EXPECT_EQ("#20.000000", Written::attr(axis, "major_interval"));
  EXPECT_EQ("#5.000000", Written::attr(axis, "minor_interval"));
  EXPECT_EQ("1", Written::attr(axis, "major_intervals_per_tick"));
  EXPECT_EQ("4", Written::attr(axis, "minor_intervals_per_tick"));
  EXPECT_EQ("1", Written::attr(axis, "major_ticks_per_label"));
  EXPECT_EQ("2", Written::attr(axis, "minor_ticks_per_label"));
  EXPECT_EQ("outside", Written::attr(axis, "major_tick_type"));
  EXPECT_EQ("inside", Written::attr(axis, "minor_tick_type"));
  EXPECT_EQ("left", Written::attr(axis, "position"));
  EXPECT_EQ("pen", Written::name(out.target(axis, "pen")));
  // One grid pen for both kinds of grid line.
  EXPECT_EQ(Written::attr(axis, "major_gridline_pen"), Written::attr(axis, "minor_gridline_pen"));
  EXPECT_EQ("pen", Written::name(out.target(axis, "major_gridline_pen")));
  // The scale box is written inside its axis.
  std::vector<xmlNode *> inAxis = Written::children(axis);
  ASSERT_EQ(1u, inAxis.size());
  EXPECT_EQ("ch.axis_scale_style", Written::name(inAxis[0]));
  EXPECT_EQ("true", Written::attr(inAxis[0], "text_visible"));
  xmlNode *series = out.first("ch.series");
  EXPECT_EQ("line", Written::attr(series, "series_type"));
  EXPECT_EQ("diamond", Written::attr(out.target(series, "marker"), "predefined"));
  EXPECT_EQ("rgb(255,255,255)", Written::attr(out.target(series, "marker_brush"), "fore_color"));
  EXPECT_EQ("pen", Written::name(out.target(series, "marker_pen")));
  EXPECT_EQ("pen", Written::name(out.target(series, "pen")));
}

TEST(ChartsRoad, AChartWithAThreeDimensionalGraphStyle) {
  std::string script =
      std::string(CHART_START) +
      "SOVectorAttr 0x414 4 words:[2]\n"
      "SOVectorAttr 0x493 28 BARINFO{gap=30}\n"
      "SOVectorAttr 0x492 112 3DINFO{perspective=30 elevation=150 rotation=200 distance=500 depthMargin=10 "
      "walls=0x7 xyPen={style=0 width=1 color=0} xyBrush={style=0 color=0xEEEEEE} yzBrush={style=0 color=0xDDDDDD}}\n"
      "SOVectorObject 0x470 4 words:[0]\n"
      "SOVectorAttr 0x472 4 words:[3]\n"
      "SOVectorAttr 0x473 4 words:[0x1]\n"
      "SOVectorAttr 0x47B 12 LOGBRUSH{style=0 color=0x00FF00}\n"
      "SOVectorAttr 0x487 12 LOGBRUSH{style=0 color=0x00CC00}\n"
      "SOVectorAttr 0x488 12 LOGBRUSH{style=0 color=0x009900}\n"
      "SOVectorObject 0x471 0 null\n"
      "SOPutBreak 2 0\n";
  roadcheck::Road road = roadcheck::runScript(script);
  ASSERT_NO_FATAL_FAILURE(expectSound(road));
  Written out(road.main());
  xmlNode *graph = out.first("ch.graph");
  EXPECT_EQ("column", Written::attr(graph, "type"));
  EXPECT_EQ((std::vector<std::string>{"ch.bar_graph_style", "ch.three_d_graph_style", "ch.series"}),
            names(Written::children(graph)));
  xmlNode *style = out.first("ch.three_d_graph_style");
  EXPECT_EQ("30%", Written::attr(style, "perspective"));
  EXPECT_EQ("15deg", Written::attr(style, "elevation"));
  EXPECT_EQ("20deg", Written::attr(style, "rotation"));
  EXPECT_EQ("500lu", Written::attr(style, "distance"));
  EXPECT_EQ("10%", Written::attr(style, "z_margin"));
  // Back, left and bottom walls shown; the others hidden.
  for (const char *shown : {"hide_back_wall", "hide_left_wall", "hide_bottom_wall"})
    EXPECT_FALSE(Written::has(style, shown)) << shown;
  for (const char *hidden : {"hide_right_wall", "hide_top_wall", "hide_front_wall"})
    EXPECT_EQ("true", Written::attr(style, hidden)) << hidden;
  EXPECT_EQ("rgb(238,238,238)", Written::attr(out.target(style, "xy_brush"), "fore_color"));
  EXPECT_EQ("rgb(221,221,221)", Written::attr(out.target(style, "yz_brush"), "fore_color"));
  for (const char *pen : {"xy_pen", "xz_pen", "yz_pen"}) EXPECT_EQ("pen", Written::name(out.target(style, pen)));
  xmlNode *series = out.first("ch.series");
  EXPECT_EQ("column", Written::attr(series, "series_type"));
  EXPECT_EQ("true", Written::attr(series, "three_d"));
  EXPECT_EQ("rgb(0,255,0)", Written::attr(out.target(series, "xy_brush"), "fore_color"));
  EXPECT_EQ("rgb(0,204,0)", Written::attr(out.target(series, "yz_brush"), "fore_color"));
  EXPECT_EQ("rgb(0,153,0)", Written::attr(out.target(series, "xz_brush"), "fore_color"));
}

// A chart part is kept for the graph from its creation, while it is still
// open in its part context.  A context that ends with its part open (the
// conversion closed mid-document, or a context below it finished first) must
// not free what is kept: the part either reaches the graph or is freed once.
// Under the sanitizer build a freed part touched again, or a part never
// freed, fails the test.
TEST(ChartsRoad, APartOpenWhenItsContextEndsIsFreedOnceOrWritten) {
  const char *const TITLE =
      "SOVectorObject 0x460 4 TITLE{kind=1}\n"
      "SOVectorAttr 0x100 84 LOGFONT{height=-16 weight=400 pitchAndFamily=0x20 faceName=\"Arial\"}\n"
      "SOPutStringA \"2026\" 4\n";
  const char *const GROUP = "SOVectorObject 0x30E 24 GROUPINFO{left=0 top=0 right=100 bottom=100}\n";
  struct Case {
    const char *name;
    std::string body;
    // Empty: the script stops before the document ends.
    std::vector<std::string> graph;
  };
  const Case cases[] = {
      {"a title cut short in its text", std::string("SOVectorObject 0x820 0 null\n") + TITLE, {}},
      {"an axis cut short", "SOVectorObject 0x430 4 words:[2]\n", {}},
      {"a legend cut short", "SOVectorObject 0x420 0 null\n", {}},
      {"a series cut short after a graph style",
       "SOVectorAttr 0x493 28 BARINFO{gap=40 overlap=20}\nSOVectorObject 0x470 4 words:[0]\n", {}},
      {"category names cut short in their text",
       "SOVectorObject 0x481 0 null\nSOVectorObject 0x485 0 null\nSOPutStringA \"Q1\" 2\n", {}},
      {"a title in a group cut short", std::string(GROUP) + TITLE, {}},
      {"a series open when the title under it ends",
       std::string(TITLE) + "SOVectorObject 0x470 4 words:[0]\nSOVectorObject 0x461 0 null\nSOPutBreak 2 0\n",
       {"ch.title", "ch.series"}},
      {"an axis open when the legend under it ends",
       "SOVectorObject 0x420 0 null\nSOVectorObject 0x430 4 words:[2]\nSOVectorObject 0x421 0 null\n"
       "SOPutBreak 2 0\n",
       {"ch.legend", "ch.axis"}},
      {"a title open when its group ends", std::string(GROUP) + TITLE + "SOVectorObject 0x30F 0 null\nSOPutBreak 2 0\n",
       {"ch.title"}},
      {"the document ended right after the title text", std::string(TITLE) + "SOPutBreak 2 0\n", {"ch.title"}},
      // The second legend is not kept: it goes at its end, with the label
      // open in it, whose tracker the axis context above hides.
      {"a second legend with a label ended under an open axis",
       "SOVectorObject 0x420 0 null\nSOVectorObject 0x420 0 null\nSOPutStringA \"Q1\" 2\n"
       "SOVectorAttr 0x430 4 words:[2]\nSOVectorObject 0x421 0 null\nSOPutBreak 2 0\n",
       {"ch.legend", "ch.axis"}},
      // The tag's context has a state of its own, which goes when the
      // category under it is finished at the document's end.
      {"a category open under a tag that drops its content",
       "SOVectorObject 0x481 0 null\nSOBeginTag 0x20000000 0 null\nSOPutBreak 2 0\n", {"ch.category"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    roadcheck::Road road = roadcheck::runScript(std::string(CHART_START) + c.body);
    if (c.graph.empty()) {
      EXPECT_EQ("engine read", road.stage) << road.error;
      EXPECT_EQ("engine read: the engine did not complete the document", road.error);
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(expectSound(road));
    Written out(road.main());
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(c.graph, names(Written::children(out.first("ch.graph"))));
    if (c.graph.front() == "ch.title") {
      EXPECT_EQ("2026", Written::text(out.first("ch.title")));
    }
  }
}

}  // namespace
