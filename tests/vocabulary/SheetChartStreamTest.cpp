// Whole spreadsheet and presentation documents streamed into the XO tree
// the way the engine produces them: a workbook with a sheet of each layout
// and a chart with two series, and a presentation with one slide.  Each node
// is released as soon as its subtree is complete, and the writer frees it
// once written.
#include <gtest/gtest.h>

#include "ElementBuilding.h"

namespace {

class SheetChartStream : public StreamFixture {
 protected:
  PhysicalLength pt(float v) { return PhysicalLength(v, ELinearUnits::POINTS); }

  template <typename T>
  T &open(XNode &parent) {
    return appendNew<T>(parent);
  }
  // A child without attributes of its own whose attribute phase ends at once.
  template <typename T>
  T &openDone(XNode &parent) {
    T &n = appendNew<T>(parent);
    n.attributesDone();
    return n;
  }

  // A story of one paragraph holding text, as titles, labels and frames
  // carry it.
  void story(XNode &parent, const char16_t *units) {
    TxS &s = openDone<TxS>(parent);
    TxP &p = openDone<TxP>(s);
    text(p, units);
    p.producerRelease();
    s.producerRelease();
  }

  // A format spec holding one default format with one run and one code.
  SsFormatSpec &spec(XNode &table, const char *name, const char *code) {
    SsFormatSpec &s = open<SsFormatSpec>(table);
    if (name != nullptr) s.setName(wstr(name));
    SsDefaultFormat &d = openDone<SsDefaultFormat>(s);
    SsFormatRun &run = openDone<SsFormatRun>(d);
    SsNumberFormatCode &c = open<SsNumberFormatCode>(run);
    c.setFormat(wstr(code));
    c.producerRelease();
    run.producerRelease();
    d.producerRelease();
    return s;
  }

  std::string finish() {
    closeDocument();
    EXPECT_EQ(nullptr, tree_->getRootNode().getChildNode(0)) << "the document freed itself once written";
    return dumpTree(xo_);
  }
};

TEST_F(SheetChartStream, WorkbookWithBothLayoutsAndAChart) {
  Quorlandoc &doc = openDone<Quorlandoc>(tree_->getRootNode());
  StyleTables &tables = openDone<StyleTables>(doc);
  SsFormatSpecTable &specs = openDone<SsFormatSpecTable>(tables);
  SsFormatSpec &standard = spec(specs, "Default", "@");
  NodeReference &standardRef = *standard.getNodeReference();
  standard.producerRelease();
  spec(specs, nullptr, "[General]").producerRelease();  // what an empty source format becomes
  specs.producerRelease();
  SsCellStyleTable &styles = openDone<SsCellStyleTable>(tables);
  SsCellStyle &style = open<SsCellStyle>(styles);
  style.setFormatSpec(standardRef);
  style.setHorizontalAlignment(EHorizontalAlignment::GENERAL);
  style.setLocked(0);
  NodeReference &styleRef = *style.getNodeReference();
  style.producerRelease();
  styles.producerRelease();
  tables.producerRelease();

  SsWorkbook &book = open<SsWorkbook>(openDone<Content>(doc));
  book.setDateBase(1);
  book.setLeapYear1900(1);
  book.attributesDone();

  // Row-major: cells row by row, naming their column.  The sheet's
  // attribute phase stays open until its first view is made.
  SsWorksheet &rows = open<SsWorksheet>(book);
  rows.setName(wstr("Rows"));
  SsDataRows &dataRows = openDone<SsDataRows>(rows);
  SsCols &cols = openDone<SsCols>(rows);
  SsCol &colA = open<SsCol>(cols);
  colA.setIndex(1);
  colA.setName(wstr("A"));
  colA.setWidth(pt(48));
  NodeReference &colARef = *colA.getNodeReference();
  colA.producerRelease();
  SsDataRow &row1 = open<SsDataRow>(dataRows);
  row1.setIndex(1);
  row1.attributesDone();
  SsCell &number = open<SsCell>(row1);
  number.setCol(colARef);
  number.setFloatValue(2.5);
  number.setStyle(styleRef);
  number.producerRelease();
  SsCell &empties = open<SsCell>(row1);
  empties.setColCount(3);
  empties.setStyle(styleRef);
  empties.producerRelease();
  row1.producerRelease();
  dataRows.producerRelease();
  cols.producerRelease();
  SsViewTable &views = openDone<SsViewTable>(rows);
  SsView &view = open<SsView>(views);
  rows.setDefaultView(view);
  rows.attributesDone();
  SsViewProps &props = open<SsViewProps>(view);
  props.setHideGridlines(1);
  props.setActiveCell(SpreadsheetCellReference(0, 0));
  props.producerRelease();
  view.producerRelease();
  views.producerRelease();
  openDone<SsFrameTable>(rows).producerRelease();
  rows.producerRelease();
  EXPECT_EQ(nullptr, book.getChildNode(0)) << "the finished sheet is freed while the workbook is open";

  // Column-major: cells column by column, naming their row.
  SsColMajorWorksheet &colsFirst = openDone<SsColMajorWorksheet>(book);
  SsDataCols &dataCols = openDone<SsDataCols>(colsFirst);
  SsRows &rowHeaders = openDone<SsRows>(colsFirst);
  SsRow &rowHeader = open<SsRow>(rowHeaders);
  rowHeader.setIndex(1);
  rowHeader.setHeight(pt(14));
  NodeReference &rowRef = *rowHeader.getNodeReference();
  rowHeader.producerRelease();
  SsDataCol &col1 = open<SsDataCol>(dataCols);
  col1.setIndex(1);
  col1.setName(wstr(""));
  col1.attributesDone();
  SsCell &textCell = open<SsCell>(col1);
  textCell.setRow(rowRef);
  TxR &run = openDone<TxR>(textCell);
  text(run, u"x");
  run.producerRelease();
  textCell.producerRelease();
  SsCell &down = open<SsCell>(col1);
  down.setRowCount(2);
  down.producerRelease();
  col1.producerRelease();
  dataCols.producerRelease();
  rowHeaders.producerRelease();
  openDone<SsViewTable>(colsFirst).producerRelease();
  SsFrameTable &frames = openDone<SsFrameTable>(colsFirst);
  SsFrame &frame = open<SsFrame>(frames);
  frame.setTopLeftCell(SpreadsheetCellReference(1, 1));
  frame.attributesDone();
  story(frame, u"note");
  frame.producerRelease();
  frames.producerRelease();
  colsFirst.producerRelease();

  // A chart: graph parts in the graph's child order, two series on one axis.
  ChChart &chart = openDone<ChChart>(book);
  DrCanvas &canvas = openDone<DrCanvas>(chart);
  ChGraph &graph = open<ChGraph>(canvas);
  graph.setType(EGraphType::BAR);
  graph.setX(0);
  graph.setW(400);
  graph.attributesDone();
  ChBarGraphStyle &bars = open<ChBarGraphStyle>(graph);
  bars.setOverlap(Percent(50));
  bars.producerRelease();
  ChTitle &title = openDone<ChTitle>(graph);
  story(title, u"Sales");
  title.producerRelease();
  ChLegend &legend = open<ChLegend>(graph);
  legend.setPosition(ERectangleEdge::RIGHT);
  legend.producerRelease();
  ChAxis &axis = open<ChAxis>(graph);
  axis.setAxisType(EAxisType::VALUE_PRIMARY);
  axis.setScaleType(EScaleType::LOG);
  axis.setMaximum(SpreadsheetCellOrValue(VariantValue(100.0f)));
  NodeReference &axisRef = *axis.getNodeReference();
  axis.producerRelease();
  for (const char16_t *name : {u"North", u"South"}) {
    ChSeries &series = open<ChSeries>(graph);
    series.setSeriesType(ESeriesType::BAR);
    series.setAxis(axisRef);
    series.attributesDone();
    ChLabel &label = openDone<ChLabel>(series);
    story(label, name);
    label.producerRelease();
    series.producerRelease();
  }
  ChCategory &category = openDone<ChCategory>(graph);
  ChLabel &label = openDone<ChLabel>(category);
  story(label, u"Q1");
  label.producerRelease();
  category.producerRelease();
  graph.producerRelease();
  canvas.producerRelease();
  chart.producerRelease();
  XNode &content = *book.getParentNode();
  book.producerRelease();
  content.producerRelease();
  doc.producerRelease();

  // Ids follow creation: doc 1, tables 2, spec table 3, the "Default" spec
  // 4, the general spec 8, the cell style 13.
  const char *expected = R"(document
  element 0x0101003A
    element 0x01010078
      element 0x0101006A
        element 0x01010069
          attr 0x4A010000 id 4
          attr 0x32010019 string "Default"
          element 0x01010066
            element 0x01010068
              element 0x0101006D
                attr 0x32010007 string "@"
        element 0x01010069
          attr 0x4A010000 id 8
          element 0x01010066
            element 0x01010068
              element 0x0101006D
                attr 0x32010007 string "[General]"
      element 0x0101005C
        element 0x0101005B
          attr 0x4A010000 id 13
          attr 0x4B010041 idref 4 -> 0x01010069
          attr 0x4E01001D bytes 04 00 00 00
          attr 0x2A010025 bytes 00 00
    element 0x01010015
      element 0x01010076
        attr 0x4A010000 id 15
        attr 0x40010002 bytes 01 00 00 00
        attr 0x2A010022 bytes 01 00
        element 0x01010077
          attr 0x4A010000 id 16
          attr 0x32010012 string "Rows"
          attr 0x4B010033 idref 24 -> 0x01010073
          element 0x01010064
            element 0x01010063
              attr 0x4A010000 id 20
              attr 0x4001000B bytes 01 00 00 00
              element 0x0101005A
                attr 0x4B01002A idref 19 -> 0x0101005D
                attr 0x2E010000 bytes 00 00 00 00 00 00 04 40
                attr 0x4B010066 idref 13 -> 0x0101005B
              element 0x0101005A
                attr 0x43010000 bytes 03 00 00 00 00 00 00 00
                attr 0x4B010066 idref 13 -> 0x0101005B
          element 0x0101005F
            element 0x0101005D
              attr 0x4A010000 id 19
              attr 0x4001000A bytes 01 00 00 00
              attr 0x32010018 string "A"
              attr 0x4D010091 bytes 00 00 40 42 0e 00 00 00
          element 0x01010075
            element 0x01010073
              attr 0x4A010000 id 24
              element 0x01010074
                attr 0x2A010019 bytes 01 00
                attr 0x4D010000 bytes 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
          element 0x0101006C
        element 0x0101005E
          attr 0x4A010000 id 27
          element 0x01010062
            element 0x01010061
              attr 0x4A010000 id 31
              attr 0x4001000A bytes 01 00 00 00
              attr 0x32010018 string ""
              element 0x0101005A
                attr 0x4B01005F idref 30 -> 0x0101006F
                element 0x0101009B
                  text "x"
              element 0x0101005A
                attr 0x43010002 bytes 02 00 00 00 00 00 00 00
          element 0x01010070
            element 0x0101006F
              attr 0x4A010000 id 30
              attr 0x4D010029 bytes 00 00 60 41 0e 00 00 00
              attr 0x4001000B bytes 01 00 00 00
          element 0x01010075
          element 0x0101006C
            element 0x0101006B
              attr 0x4D010087 bytes 01 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00
              element 0x0101009F
                attr 0x4A010000 id 39
                element 0x01010098
                  text "note"
        element 0x0101000B
          attr 0x4A010000 id 42
          element 0x0101001D
            attr 0x4A010000 id 43
            element 0x0101000C
              attr 0x4E010052 bytes 01 00 00 00
              attr 0x2D010020 bytes 00 00 c8 43
              attr 0x2D010029 bytes 00 00 00 00
              element 0x01010009
                attr 0x4D010054 bytes 00 00 48 42
              element 0x01010014
                element 0x0101009F
                  attr 0x4A010000 id 47
                  element 0x01010098
                    text "Sales"
              element 0x01010010
                attr 0x4E010039 bytes 04 00 00 00
              element 0x01010007
                attr 0x4A010000 id 51
                attr 0x4E010002 bytes 04 00 00 00
                attr 0x4D010049 bytes 01 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 c8 42 00 00 00 00
                attr 0x4E010042 bytes 00 00 00 00
              element 0x01010012
                attr 0x4B010000 idref 51 -> 0x01010007
                attr 0x4E010046 bytes 01 00 00 00
                element 0x0101000F
                  element 0x0101009F
                    attr 0x4A010000 id 54
                    element 0x01010098
                      text "North"
              element 0x01010012
                attr 0x4B010000 idref 51 -> 0x01010007
                attr 0x4E010046 bytes 01 00 00 00
                element 0x0101000F
                  element 0x0101009F
                    attr 0x4A010000 id 59
                    element 0x01010098
                      text "South"
              element 0x0101000A
                element 0x0101000F
                  element 0x0101009F
                    attr 0x4A010000 id 64
                    element 0x01010098
                      text "Q1"
)";
  EXPECT_EQ(expected, finish());
}

TEST_F(SheetChartStream, PresentationWithASlide) {
  Quorlandoc &doc = openDone<Quorlandoc>(tree_->getRootNode());
  StyleTables &tables = openDone<StyleTables>(doc);
  BrushTable &brushes = openDone<BrushTable>(tables);
  Brush &brush = openDone<Brush>(brushes);
  NodeReference &brushRef = *brush.getNodeReference();
  brush.producerRelease();
  brushes.producerRelease();
  tables.producerRelease();
  Content &content = openDone<Content>(doc);
  PrPresentation &presentation = openDone<PrPresentation>(content);
  // The slide's attribute phase stays open until the vector header.
  PrSlide &slide = open<PrSlide>(presentation);
  slide.setName(wstr("Intro"));
  slide.setBackBrush(brushRef);
  slide.setExtents(LogicalRectangle(0, 0, 960, 720));
  slide.setPhysicalWidth(PhysicalLength(14400.0f, ELinearUnits::TWIPS));
  slide.setPhysicalHeight(PhysicalLength(10800.0f, ELinearUnits::TWIPS));
  slide.setYIsUp(0);
  slide.attributesDone();
  DrCanvas &canvas = openDone<DrCanvas>(slide);
  DrRect &rect = open<DrRect>(canvas);
  rect.setX1(10);
  rect.setY1(20);
  rect.producerRelease();
  canvas.producerRelease();
  slide.producerRelease();
  presentation.producerRelease();
  content.producerRelease();
  doc.producerRelease();

  const char *expected = R"(document
  element 0x0101003A
    element 0x01010078
      element 0x01010006
        element 0x01010005
          attr 0x4A010000 id 4
    element 0x01010015
      element 0x01010053
        attr 0x4A010000 id 6
        element 0x01010054
          attr 0x4A010000 id 7
          attr 0x32010012 string "Intro"
          attr 0x4B010006 idref 4 -> 0x01010005
          attr 0x4D01001D bytes 00 00 00 00 00 00 00 00 00 00 70 44 00 00 34 44
          attr 0x4D01005B bytes 00 c0 28 46 10 00 00 00
          attr 0x4D01005E bytes 00 00 61 46 10 00 00 00
          attr 0x2A010054 bytes 00 00
          element 0x0101001D
            attr 0x4A010000 id 8
            element 0x01010036
              attr 0x2D01003A bytes 00 00 20 41
              attr 0x2D010050 bytes 00 00 a0 41
)";
  EXPECT_EQ(expected, finish());
}

}  // namespace
