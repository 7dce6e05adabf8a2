// Whole spreadsheet and presentation documents in the XO tree: a workbook
// with a sheet of each layout and a chart with two series, and a
// presentation with one slide.
#include <gtest/gtest.h>

#include "ElementBuilding.h"
#include "VocabularyFixture.h"

namespace {

class SheetChartStream : public VocabularyFixture {
 protected:
  PhysicalLength pt(float v) { return PhysicalLength(v, ELinearUnits::POINTS); }

  // A story of one paragraph holding text, as titles and labels carry it.
  void story(XNode &parent, const char16_t *text) {
    TxS &s = appendNew<TxS>(parent);
    appendText(appendNew<TxP>(s), text);
  }

  // A format spec holding one default format with one run and one number code.
  SsFormatSpec &spec(XNode &table, const char *code) {
    SsFormatSpec &s = appendNew<SsFormatSpec>(table);
    SsFormatRun &run = appendNew<SsFormatRun>(appendNew<SsDefaultFormat>(s));
    appendNew<SsNumberFormatCode>(run).setFormat(wstr(code));
    return s;
  }

  std::string stream(XNode &document) {
    EXPECT_EQ(0u, writeSubtree(xo_, document));
    EXPECT_EQ(0u, XOEndDocument(xo_));
    return dumpTree(xo_);
  }
};

TEST_F(SheetChartStream, WorkbookWithBothLayoutsAndAChart) {
  Quorlandoc &doc = make<Quorlandoc>();
  StyleTables &tables = appendNew<StyleTables>(doc);
  SsFormatSpecTable &specs = appendNew<SsFormatSpecTable>(tables);
  SsFormatSpec &standard = spec(specs, "@");
  standard.setName(wstr("Default"));
  spec(specs, "[General]");  // what an empty source format becomes
  SsCellStyle &style = appendNew<SsCellStyle>(appendNew<SsCellStyleTable>(tables));
  style.setFormatSpec(standard);
  style.setHorizontalAlignment(EHorizontalAlignment::GENERAL);
  style.setLocked(0);

  SsWorkbook &book = appendNew<SsWorkbook>(appendNew<Content>(doc));
  book.setDateBase(1);
  book.setLeapYear1900(1);

  // Row-major: cells row by row, naming their column.
  SsWorksheet &rows = appendNew<SsWorksheet>(book);
  rows.setName(wstr("Rows"));
  SsDataRows &dataRows = appendNew<SsDataRows>(rows);
  SsCols &cols = appendNew<SsCols>(rows);
  SsCol &colA = appendNew<SsCol>(cols);
  colA.setIndex(1);
  colA.setName(wstr("A"));
  colA.setWidth(pt(48));
  SsDataRow &row1 = appendNew<SsDataRow>(dataRows);
  row1.setIndex(1);
  SsCell &number = appendNew<SsCell>(row1);
  number.setCol(colA);
  number.setFloatValue(2.5);
  number.setStyle(style);
  SsCell &empties = appendNew<SsCell>(row1);
  empties.setColCount(3);
  empties.setStyle(style);
  SsView &view = appendNew<SsView>(appendNew<SsViewTable>(rows));
  rows.setDefaultView(view);
  SsViewProps &props = appendNew<SsViewProps>(view);
  props.setHideGridlines(1);
  props.setActiveCell(SpreadsheetCellReference(0, 0));
  appendNew<SsFrameTable>(rows);

  // Column-major: cells column by column, naming their row.
  SsColMajorWorksheet &colsFirst = appendNew<SsColMajorWorksheet>(book);
  SsDataCols &dataCols = appendNew<SsDataCols>(colsFirst);
  SsRow &rowHeader = appendNew<SsRow>(appendNew<SsRows>(colsFirst));
  rowHeader.setIndex(1);
  rowHeader.setHeight(pt(14));
  SsDataCol &col1 = appendNew<SsDataCol>(dataCols);
  col1.setIndex(1);
  col1.setName(wstr(""));
  SsCell &text = appendNew<SsCell>(col1);
  text.setRow(rowHeader);
  appendText(appendNew<TxR>(text), u"x");
  SsCell &down = appendNew<SsCell>(col1);
  down.setRowCount(2);
  appendNew<SsViewTable>(colsFirst);
  SsFrame &frame = appendNew<SsFrame>(appendNew<SsFrameTable>(colsFirst));
  frame.setTopLeftCell(SpreadsheetCellReference(1, 1));
  story(frame, u"note");

  // A chart: graph parts in the graph's child order, two series on one axis.
  ChChart &chart = appendNew<ChChart>(book);
  ChGraph &graph = appendNew<ChGraph>(appendNew<DrCanvas>(chart));
  graph.setType(EGraphType::BAR);
  graph.setX(0);
  graph.setW(400);
  ChBarGraphStyle &bars = appendNew<ChBarGraphStyle>(graph);
  bars.setOverlap(Percent(50));
  story(appendNew<ChTitle>(graph), u"Sales");
  ChLegend &legend = appendNew<ChLegend>(graph);
  legend.setPosition(ERectangleEdge::RIGHT);
  ChAxis &axis = appendNew<ChAxis>(graph);
  axis.setAxisType(EAxisType::VALUE_PRIMARY);
  axis.setScaleType(EScaleType::LOG);
  axis.setMaximum(SpreadsheetCellOrValue(VariantValue(100.0f)));
  for (const char16_t *name : {u"North", u"South"}) {
    ChSeries &series = appendNew<ChSeries>(graph);
    series.setSeriesType(ESeriesType::BAR);
    series.setAxis(axis);
    story(appendNew<ChLabel>(series), name);
  }
  story(appendNew<ChLabel>(appendNew<ChCategory>(graph)), u"Q1");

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
  EXPECT_EQ(expected, stream(doc));
}

TEST_F(SheetChartStream, PresentationWithASlide) {
  Quorlandoc &doc = make<Quorlandoc>();
  Brush &brush = appendNew<Brush>(appendNew<BrushTable>(appendNew<StyleTables>(doc)));
  PrPresentation &presentation = appendNew<PrPresentation>(appendNew<Content>(doc));
  PrSlide &slide = appendNew<PrSlide>(presentation);
  slide.setName(wstr("Intro"));
  slide.setBackBrush(brush);
  slide.setExtents(LogicalRectangle(0, 0, 960, 720));
  slide.setPhysicalWidth(PhysicalLength(14400.0f, ELinearUnits::TWIPS));
  slide.setPhysicalHeight(PhysicalLength(10800.0f, ELinearUnits::TWIPS));
  slide.setYIsUp(0);
  DrRect &rect = appendNew<DrRect>(appendNew<DrCanvas>(slide));
  rect.setX1(10);
  rect.setY1(20);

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
  EXPECT_EQ(expected, stream(doc));
}

}  // namespace
