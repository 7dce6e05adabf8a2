// Spreadsheet elements: workbooks, worksheets of both layouts, rows,
// columns, cells, cell styles, views, frames and number formats.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "SheetChartCases.h"
#include "xtree/XTextNode.h"

namespace {

class SheetElements : public SheetChartCases {};

template <typename T>
T &as(XNode &n) {
  return static_cast<T &>(n);
}

const PhysicalLength pt(float v) { return PhysicalLength(v, ELinearUnits::POINTS); }

TEST_F(SheetElements, StructureElementsWriteBasesFirstAndOnlyWhatIsSet) {
  using namespace packed;
  WriteCase cases[] = {
      {"workbook with nothing set is a reference target",
       [&]() -> XNode & { return make<SsWorkbook>(); },
       {ID_WRITTEN}},
      {"workbook: object attributes, then its own",
       [&]() -> XNode & {
         SsWorkbook &w = make<SsWorkbook>();
         w.setLeapYear1900(1);
         w.setDateBase(1904);
         w.setName(wstr("book"));
         w.setLocked(0);
         w.setHidden(0);
         return w;
       },
       {ID_WRITTEN,
        {0x2A010013, BOOL},
        {0x2A010024, BOOL},
        {0x32010012, text(4)},
        {0x40010002, INT},
        {0x2A010022, BOOL}}},
      {"row-major sheet",
       [&]() -> XNode & {
         SsWorksheet &s = make<SsWorksheet>();
         s.setDefaultView(ref(77));
         s.setName(wstr("Sheet1"));
         return s;
       },
       {ID_WRITTEN, {0x32010012, text(6)}, {0x4B010033, REF}}},
      {"column-major sheet shares the worksheet base",
       [&]() -> XNode & {
         SsColMajorWorksheet &s = make<SsColMajorWorksheet>();
         s.setDefaultView(ref(77));
         s.setHidden(1);
         return s;
       },
       {ID_WRITTEN, {0x2A010013, BOOL}, {0x4B010033, REF}}},
      {"data row",
       [&]() -> XNode & {
         SsDataRow &r = make<SsDataRow>();
         r.setIndex(3);
         r.setHeightRestriction(EValueRestriction::AT_LEAST);
         r.setHeight(pt(14));
         return r;
       },
       {ID_WRITTEN, {0x4D010029, WIDE}, {0x4E010017, ENUM}, {0x4001000B, INT}}},
      {"header row writes the same row ids",
       [&]() -> XNode & {
         SsRow &r = make<SsRow>();
         r.setIndex(1);
         r.setHeight(pt(20));
         return r;
       },
       {ID_WRITTEN, {0x4D010029, WIDE}, {0x4001000B, INT}}},
      {"header column",
       [&]() -> XNode & {
         SsCol &c = make<SsCol>();
         c.setWidthRestriction(EValueRestriction::EXACTLY);
         c.setWidth(pt(48));
         c.setName(wstr("B"));
         c.setIndex(2);
         return c;
       },
       {ID_WRITTEN, {0x4001000A, INT}, {0x32010018, text(1)}, {0x4D010091, WIDE}, {0x4E010062, ENUM}}},
      {"data column writes the same column ids, an empty name with length 0",
       [&]() -> XNode & {
         SsDataCol &c = make<SsDataCol>();
         c.setIndex(1);
         c.setName(wstr(""));
         return c;
       },
       {ID_WRITTEN, {0x4001000A, INT}, {0x32010018, 0}}},
      {"a fresh header row still writes its id", [&]() -> XNode & { return make<SsRow>(); }, {ID_WRITTEN}},
      {"cell with every attribute",
       [&]() -> XNode & {
         SsCell &c = make<SsCell>();
         c.setStyle(ref(50));
         c.setRowSpan(2);
         c.setRowCount(3);
         c.setRow(ref(51));
         c.setFloatValue(-1.5);
         c.setColSpan(4);
         c.setColCount(5);
         c.setCol(ref(52));
         return c;
       },
       {{0x4B01002A, REF},
        {0x43010000, WIDE},
        {0x43010001, WIDE},
        {0x2E010000, WIDE},
        {0x4B01005F, REF},
        {0x43010002, WIDE},
        {0x43010003, WIDE},
        {0x4B010066, REF}}},
      {"cell of a column-major sheet names its row",
       [&]() -> XNode & {
         SsCell &c = make<SsCell>();
         c.setRow(ref(51));
         c.setRowCount(7);
         return c;
       },
       {{0x4B01005F, REF}, {0x43010002, WIDE}}},
      {"a cell writes its id once something took its reference",
       [&]() -> XNode & {
         SsCell &c = make<SsCell>();
         c.getNodeReference();
         c.setFloatValue(0);
         return c;
       },
       {ID_WRITTEN, {0x2E010000, WIDE}}},
      {"range writes nothing", [&]() -> XNode & { return make<SsRange>(); }, {}},
      {"range writes its id when referenced",
       [&]() -> XNode & {
         SsRange &r = make<SsRange>();
         r.getNodeReference();
         return r;
       },
       {ID_WRITTEN}},
  };
  checkWrites(cases);
}

TEST_F(SheetElements, PackedFormsOfCellsRowsAndColumns) {
  SsCell &cell = make<SsCell>();
  cell.setColCount(4294967297ull);
  cell.setFloatValue(1e300);
  ASSERT_EQ(0u, write(cell));
  EXPECT_EQ(8u, attribute(0x43010000).bytes.size());
  EXPECT_EQ(4294967297ull, attribute(0x43010000).as<uint64_t>());
  EXPECT_EQ(1e300, attribute(0x2E010000).as<double>());

  SsCol &col = make<SsCol>();
  col.setName(wstr(""));
  ASSERT_EQ(0u, write(col));
  EXPECT_TRUE(attribute(0x32010018).bytes.empty());

  SsWorkbook &book = make<SsWorkbook>();
  book.setLeapYear1900(0);
  ASSERT_EQ(0u, write(book));
  EXPECT_EQ((std::vector<uint8_t>{0, 0}), attribute(0x2A010022).bytes);

  SsDataRow &row = make<SsDataRow>();
  row.setHeight(PhysicalLength(280.0f, ELinearUnits::TWIPS));
  ASSERT_EQ(0u, write(row));
  PackedPhysicalLength h = attribute(0x4D010029).as<PackedPhysicalLength>();
  EXPECT_EQ(280.0f, h.value);
  EXPECT_EQ(ELinearUnits::TWIPS.getValue(), h.unit);
}

TEST_F(SheetElements, HeaderElementsAreCompleteAtCreationDataElementsStayOpen) {
  struct Case {
    const XNodeInfo &info;
    bool empty;
  } cases[] = {{SsCol::NODE_INFO, true},        {SsRow::NODE_INFO, true},
               {SsRange::NODE_INFO, true},      {SsDataCol::NODE_INFO, false},
               {SsDataRow::NODE_INFO, false},   {SsCell::NODE_INFO, false},
               {SsWorksheet::NODE_INFO, false}, {SsColMajorWorksheet::NODE_INFO, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.info.index);
    XNode &n = fresh(c.info);
    EXPECT_EQ(c.empty, n.areAllChildrenAttached());
  }
}

TEST_F(SheetElements, CellEqualityAndHash) {
  PairCase cases[] = {
      {"col_count 1 and 4294967297 share their low word", SsCell::NODE_INFO,
       fillEach([](XNode &n) { as<SsCell>(n).setColCount(1); },
                [](XNode &n) { as<SsCell>(n).setColCount(4294967297ull); }),
       false, true},
      {"float_value 2.5 and 2.75 truncate alike", SsCell::NODE_INFO,
       fillEach([](XNode &n) { as<SsCell>(n).setFloatValue(2.5); },
                [](XNode &n) { as<SsCell>(n).setFloatValue(2.75); }),
       false, true},
      {"float_value unset and 0.0", SsCell::NODE_INFO,
       fillEach([](XNode &) {}, [](XNode &n) { as<SsCell>(n).setFloatValue(0.0); }), false, true},
      {"same column and style", SsCell::NODE_INFO,
       fillEach(
           [&](XNode &n) {
             as<SsCell>(n).setCol(ref(5));
             as<SsCell>(n).setStyle(ref(6));
           },
           [&](XNode &n) {
             as<SsCell>(n).setCol(ref(5));
             as<SsCell>(n).setStyle(ref(6));
           }),
       true, true},
      {"col and row refer to the same node", SsCell::NODE_INFO,
       fillEach([&](XNode &n) { as<SsCell>(n).setCol(ref(5)); }, [&](XNode &n) { as<SsCell>(n).setRow(ref(5)); }),
       false, true},
      {"worksheet names are object attributes", SsWorksheet::NODE_INFO,
       fillEach([](XNode &n) { as<SsWorksheet>(n).setName(wstr("a")); },
                [](XNode &n) { as<SsWorksheet>(n).setName(wstr("b")); }),
       false, false},
      {"row heights in other units", SsRow::NODE_INFO,
       fillEach([](XNode &n) { as<SsRow>(n).setHeight(pt(1)); },
                [](XNode &n) { as<SsRow>(n).setHeight(PhysicalLength(1.0f, ELinearUnits::TWIPS)); }),
       false, false},
  };
  checkPairs(cases);
}

// Clones (how the registries keep styles and formats) own copies of every
// value: the original is gone when the clone is written.
TEST_F(SheetElements, ClonesOwnTheirValues) {
  struct Case {
    const char *what;
    const XNodeInfo &info;
    std::function<void(XNode &)> fill;
  } cases[] = {
      {"axis bounds", ChAxis::NODE_INFO,
       [](XNode &n) {
         as<ChAxis>(n).setMaximum(SpreadsheetCellOrValue(SpreadsheetCellReference(2, true, 3, true)));
         as<ChAxis>(n).setMinimum(SpreadsheetCellOrValue(VariantValue(int32_t(-4))));
       }},
      {"comparison operands", SsCompareFormatCondition::NODE_INFO,
       [](XNode &n) {
         as<SsCompareFormatCondition>(n).setOperandA(SpreadsheetCellOrValue(VariantValue(true)));
         as<SsCompareFormatCondition>(n).setOperandB(SpreadsheetCellOrValue(SpreadsheetCellReference(1, 1)));
       }},
      {"hidden rows and columns", SsView::NODE_INFO,
       [](XNode &n) {
         const int32_t v[] = {3, 4, 9};
         as<SsView>(n).setHiddenCols(IntegerList(v, 3));
         as<SsView>(n).setHiddenRows(IntegerList(v, 1));
         as<SsView>(n).setName(wstr("view"));
       }},
      {"anchor cells", SsFrame::NODE_INFO,
       [](XNode &n) {
         as<SsFrame>(n).setTopLeftCell(SpreadsheetCellReference(0, 1));
         as<SsFrame>(n).setBottomRightCell(SpreadsheetCellReference(5, 6));
       }},
      {"column heading", SsCol::NODE_INFO, [](XNode &n) { as<SsCol>(n).setName(wstr("Total")); }},
  };
  auto valueBytes = [this]() {
    std::vector<WrittenAttribute> w = written();
    std::vector<std::vector<uint8_t>> out;
    for (const WrittenAttribute &a : w) {
      if (a.kind == XO_ATTR_VALUE) out.push_back(a.bytes);
    }
    return out;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    XNode *original = tree_->createNode(c.info, tree_->allocateNodeId());
    c.fill(*original);
    ASSERT_EQ(0u, write(*original));
    std::vector<std::vector<uint8_t>> before = valueBytes();
    ASSERT_FALSE(before.empty());
    XNode &copy = *original->clone();
    nodes_.emplace_back(&copy);
    delete original;
    ASSERT_EQ(0u, write(copy));
    EXPECT_EQ(before, valueBytes());
  }
}

// -- cell styles ---------------------------------------------------------------

TEST_F(SheetElements, DefaultCellStyleWriteOrder) {
  SsCellStyle &style = make<SsCellStyle>();
  // Set in reverse of the written order.
  style.setWrapText(0);
  style.setVerticalAlignment(EVerticalAlignment::DEFAULT);
  style.setTextDirection(ETextDirection::LTR);
  style.setMergeAlignment(0);
  style.setLocked(0);
  style.setHorizontalIndent(pt(0));
  style.setHorizontalAlignment(EHorizontalAlignment::GENERAL);
  style.setFormatSpec(ref(14));
  style.setCharStyle(ref(13));
  style.setBorder(ref(12));
  style.setBaselineAngle(Angle());
  style.setBackBrush(ref(11));
  ASSERT_EQ(0u, write(style));
  using namespace packed;
  EXPECT_EQ((std::vector<Written>{ID_WRITTEN,
                                  {0x4B010007, REF},
                                  {0x4D010005, WIDE},
                                  {0x4B010019, REF},
                                  {0x4B010027, REF},
                                  {0x4B010041, REF},
                                  {0x4E01001D, ENUM},
                                  {0x4D010032, WIDE},
                                  {0x2A010025, BOOL},
                                  {0x2A010026, BOOL},
                                  {0x4E01004C, ENUM},
                                  {0x4E01005D, ENUM},
                                  {0x2A01004E, BOOL}}),
            writtenSized());
  EXPECT_EQ(style.getId(), attribute(ID_WRITTEN.id).number);
  EXPECT_EQ(11u, attribute(0x4B010007).number);
  EXPECT_EQ((std::vector<uint8_t>{0, 0}), attribute(0x2A010025).bytes);

  // A named style writes its name between id and its own attributes.
  SsCellStyle &named = make<SsCellStyle>();
  named.copyAttributes(style);
  named.setName(wstr("Normal"));
  named.setBasedon(ref(15));
  ASSERT_EQ(0u, write(named));
  std::vector<uint32_t> ids = writtenIds();
  ASSERT_GE(ids.size(), 4u);
  EXPECT_EQ((std::vector<uint32_t>{ID_WRITTEN.id, 0x32010013, 0x4B010007, 0x4B01000D}),
            std::vector<uint32_t>(ids.begin(), ids.begin() + 4));
}

TEST_F(SheetElements, CellStyleSharing) {
  auto common = [&](XNode &n) {
    SsCellStyle &s = as<SsCellStyle>(n);
    s.setBasedon(ref(40));
    s.setHorizontalAlignment(EHorizontalAlignment::CENTER);
    s.setWrapText(1);
  };
  auto plus = [&](std::function<void(SsCellStyle &)> more) {
    return [&common, more](XNode &n) {
      common(n);
      more(as<SsCellStyle>(n));
    };
  };
  PairCase cases[] = {
      {"same attributes and base", SsCellStyle::NODE_INFO, fillEach(common, common), true},
      {"shrink_to_fit set, even to false", SsCellStyle::NODE_INFO,
       fillEach(common, plus([](SsCellStyle &s) { s.setShrinkToFit(0); })), false, true},
      {"based on another style", SsCellStyle::NODE_INFO,
       fillEach(common, plus([&](SsCellStyle &s) { s.setBasedon(ref(41)); })), false},
      {"named and unnamed", SsCellStyle::NODE_INFO,
       fillEach(common, plus([](SsCellStyle &s) { s.setName(wstr("Heading")); })), false},
      {"angles in other units", SsCellStyle::NODE_INFO,
       fillEach([](XNode &n) { as<SsCellStyle>(n).setBaselineAngle(Angle(90.0f, EAngularUnits::DEGREES)); },
                [](XNode &n) { as<SsCellStyle>(n).setBaselineAngle(Angle(90.0f, EAngularUnits::RADIANS)); }),
       false},
  };
  checkPairs(cases);

  // The registry keeps a clone of the edited style: it carries everything.
  SsCellStyle &edited = make<SsCellStyle>();
  common(edited);
  edited.setLocked(0);
  XNode *saved = edited.clone();
  nodes_.emplace_back(saved);
  EXPECT_NE(edited.getId(), saved->getId());
  EXPECT_TRUE(saved->equals(edited));
  EXPECT_EQ(saved->hashCode(), edited.hashCode());
}

// -- views and frames ----------------------------------------------------------

TEST_F(SheetElements, ViewsAndFramesWriteBasesFirst) {
  using namespace packed;
  WriteCase cases[] = {
      {"view props: hide settings, then own",
       [&]() -> XNode & {
         SsViewProps &v = make<SsViewProps>();
         v.setFreezeLeftOfCol(2);
         v.setFreezeAboveRow(0);
         v.setActiveCell(SpreadsheetCellReference(3, 1));
         v.setHideRowHeader(1);
         v.setHideGridlines(1);
         v.setHideColHeader(0);
         return v;
       },
       {{0x2A010017, BOOL},
        {0x2A010019, BOOL},
        {0x2A01001C, BOOL},
        {0x4D010000, CELL_REF},
        {0x40010004, INT},
        {0x40010005, INT}}},
      {"view is a reference target", [&]() -> XNode & { return make<SsView>(); }, {ID_WRITTEN}},
      {"view with empty hidden lists and a name",
       [&]() -> XNode & {
         SsView &v = make<SsView>();
         v.setName(wstr("v"));
         v.setHiddenRows(IntegerList());
         v.setHiddenCols(IntegerList());
         return v;
       },
       {ID_WRITTEN, {0x4D01002F, 8}, {0x4D010030, 8}, {0x3201001A, text(1)}}},
      {"frame nobody refers to", [&]() -> XNode & { return make<SsFrame>(); }, {}},
      {"frame with every attribute",
       [&]() -> XNode & {
         SsFrame &f = make<SsFrame>();
         f.getNodeReference();
         f.setWidth(pt(100));
         f.setTopOffset(pt(1));
         f.setTopLeftCell(SpreadsheetCellReference(0, 0));
         f.setRightOffset(pt(2));
         f.setLeftOffset(pt(3));
         f.setHeight(pt(50));
         f.setBottomRightCell(SpreadsheetCellReference(9, 4));
         f.setBottomOffset(pt(4));
         f.setZOrder(1);
         f.setVerticalAlignment(EVerticalAlignment::TOP);
         f.setRotation(Angle(45.0f, EAngularUnits::DEGREES));
         f.setHorizontalAlignment(EHorizontalAlignment::LEFT);
         f.setCornerRadius(pt(5));
         f.setBorder(ref(61));
         f.setBackBrush(ref(60));
         return f;
       },
       {ID_WRITTEN,
        {0x4B010001, REF},
        {0x4B010013, REF},
        {0x4D010012, WIDE},
        {0x4E01001B, ENUM},
        {0x4D01006F, WIDE},
        {0x4E01005A, ENUM},
        {0x40010023, INT},
        {0x4D010009, WIDE},
        {0x4D01000C, CELL_REF},
        {0x4D01002A, WIDE},
        {0x4D01003E, WIDE},
        {0x4D01006C, WIDE},
        {0x4D010087, CELL_REF},
        {0x4D010088, WIDE},
        {0x4D010092, WIDE}}},
  };
  checkWrites(cases);
}

TEST_F(SheetElements, ViewValuesAndTheirPackedForms) {
  SsViewProps &props = make<SsViewProps>();
  props.setFreezeAboveRow(0);
  props.setActiveCell(SpreadsheetCellReference(4, true, 2, false));
  ASSERT_EQ(0u, write(props));
  EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), attribute(0x40010004).bytes);
  WrittenAttribute cell = attribute(0x4D010000);
  ASSERT_EQ(sizeof(PackedCellReference), cell.bytes.size());
  PackedCellReference packed = cell.as<PackedCellReference>();
  EXPECT_EQ(4, packed.row);
  EXPECT_EQ(2, packed.column);
  EXPECT_EQ(1u, packed.rowAbsolute);
  EXPECT_EQ(0u, packed.columnAbsolute);
  EXPECT_EQ(0u, packed.sheetNameLength);

  SsView &view = make<SsView>();
  const int32_t hidden[] = {2, 5};
  view.setHiddenCols(IntegerList(hidden, 2));
  view.setHiddenRows(IntegerList());
  ASSERT_EQ(0u, write(view));
  std::vector<uint8_t> cols = attribute(0x4D01002F).bytes;
  ASSERT_GE(cols.size(), 12u);
  int32_t words[3];
  std::memcpy(words, cols.data(), sizeof words);
  EXPECT_EQ(2, words[0]);
  EXPECT_EQ(2, words[1]);
  EXPECT_EQ(5, words[2]);
  WrittenAttribute rows = attribute(0x4D010030);
  ASSERT_GE(rows.bytes.size(), 4u);
  EXPECT_EQ(0, rows.as<int32_t>());
}

TEST_F(SheetElements, ViewAndFrameEquality) {
  PairCase cases[] = {
      {"frames differing only in top_left_cell", SsFrame::NODE_INFO,
       fillEach([](XNode &n) { as<SsFrame>(n).setTopLeftCell(SpreadsheetCellReference(1, 1)); },
                [](XNode &n) { as<SsFrame>(n).setTopLeftCell(SpreadsheetCellReference(1, 2)); }),
       false, false},
      {"frames differing in an inherited frame attribute", SsFrame::NODE_INFO,
       fillEach([](XNode &n) { as<SsFrame>(n).setZOrder(1); }, [](XNode &n) { as<SsFrame>(n).setZOrder(2); }), false,
       false},
      {"hidden column lists of other content", SsView::NODE_INFO,
       fillEach(
           [](XNode &n) {
             const int32_t v[] = {1, 2};
             as<SsView>(n).setHiddenCols(IntegerList(v, 2));
           },
           [](XNode &n) {
             const int32_t v[] = {1, 3};
             as<SsView>(n).setHiddenCols(IntegerList(v, 2));
           }),
       false, true},
      {"hide settings set on one only", SsViewProps::NODE_INFO,
       fillEach([](XNode &) {}, [](XNode &n) { as<SsViewProps>(n).setHideGridlines(0); }), false, true},
      {"same active cell", SsViewProps::NODE_INFO,
       fillEach([](XNode &n) { as<SsViewProps>(n).setActiveCell(SpreadsheetCellReference(2, 3)); },
                [](XNode &n) { as<SsViewProps>(n).setActiveCell(SpreadsheetCellReference(2, 3)); }),
       true, true},
  };
  checkPairs(cases);
}

// -- number formats -------------------------------------------------------------

TEST_F(SheetElements, FormatElementsWriteTheFormatBaseFirst) {
  using namespace packed;
  WriteCase cases[] = {
      {"format spec is a reference target",
       [&]() -> XNode & {
         SsFormatSpec &s = make<SsFormatSpec>();
         s.setName(wstr("Default"));
         return s;
       },
       {ID_WRITTEN, {0x32010019, text(7)}}},
      {"default format",
       [&]() -> XNode & {
         SsDefaultFormat &f = make<SsDefaultFormat>();
         f.setScaleFactor(100);
         return f;
       },
       {{0x2D01001F, FLOAT}}},
      {"comparison without a second operand",
       [&]() -> XNode & {
         SsCompareFormatCondition &c = make<SsCompareFormatCondition>();
         c.setOperator(ERelationalOperator::GREATER_EQUAL);
         c.setOperandA(SpreadsheetCellOrValue(VariantValue(0.0f)));
         c.setScaleFactor(1);
         return c;
       },
       {{0x2D01001F, FLOAT}, {0x4D010052, CELL_OR_VALUE}, {0x4E010032, ENUM}}},
      {"comparison of a range",
       [&]() -> XNode & {
         SsCompareFormatCondition &c = make<SsCompareFormatCondition>();
         c.setOperator(ERelationalOperator::BETWEEN);
         c.setOperandB(SpreadsheetCellOrValue(VariantValue(int32_t(9))));
         c.setOperandA(SpreadsheetCellOrValue(VariantValue(int32_t(1))));
         return c;
       },
       {{0x4D010052, CELL_OR_VALUE}, {0x4D010053, CELL_OR_VALUE}, {0x4E010032, ENUM}}},
      {"value condition",
       [&]() -> XNode & {
         SsValueFormatCondition &c = make<SsValueFormatCondition>();
         c.setType(EFormatConditionType::EMPTY);
         c.setScaleFactor(1);
         return c;
       },
       {{0x2D01001F, FLOAT}, {0x4E010054, ENUM}}},
      {"format run: space sorts before style",
       [&]() -> XNode & {
         SsFormatRun &r = make<SsFormatRun>();
         r.setStyle(ref(30));
         r.setXmlSpace(wstr("preserve"));
         return r;
       },
       {{0x32010025, text(8)}, {0x4B010067, REF}}},
      {"fill code",
       [&]() -> XNode & {
         SsFillFormatCode &c = make<SsFillFormatCode>();
         c.setText(wstr("*"));
         c.setRepeatToFill(1);
         return c;
       },
       {{0x2A010035, BOOL}, {0x32010029, text(1)}}},
      {"date code",
       [&]() -> XNode & {
         SsDateFormatCode &c = make<SsDateFormatCode>();
         c.setFormat(wstr("yyyy"));
         return c;
       },
       {{0x32010006, text(4)}}},
      {"number code",
       [&]() -> XNode & {
         SsNumberFormatCode &c = make<SsNumberFormatCode>();
         c.setFormat(wstr("0.00"));
         return c;
       },
       {{0x32010007, text(4)}}},
      {"time code",
       [&]() -> XNode & {
         SsTimeFormatCode &c = make<SsTimeFormatCode>();
         c.setFormat(wstr("hh"));
         return c;
       },
       {{0x32010008, text(2)}}},
  };
  checkWrites(cases);

  SsCompareFormatCondition &c = make<SsCompareFormatCondition>();
  c.setOperandA(SpreadsheetCellOrValue(VariantValue(2.5f)));
  ASSERT_EQ(0u, write(c));
  WrittenAttribute a = attribute(0x4D010052);
  ASSERT_GE(a.bytes.size(), sizeof(PackedCellOrValue));
  PackedCellOrValue packed = a.as<PackedCellOrValue>();
  EXPECT_EQ(uint32_t(PACKED_CELL_VALUE), packed.kind);
}

// A format spec as the number-format map builds it: a default format and
// one comparison, each with one run holding a literal and a number code.
class FormatSpecs : public SheetElements {
 protected:
  template <typename T>
  T &child(XNode &parent) {
    XNode *n = tree_->createNode(T::NODE_INFO, tree_->allocateNodeId());
    parent.appendChild(*n);
    return static_cast<T &>(*n);
  }

  void run(XNode &format, const char *literal, const char *code) {
    SsFormatRun &r = child<SsFormatRun>(format);
    WString text(literal);
    r.appendChild(*tree_->createTextNode(text.value(), static_cast<uint32_t>(text.length())));
    child<SsNumberFormatCode>(r).setFormat(wstr(code));
  }

  SsFormatSpec &spec(float scale, const char *code) {
    SsFormatSpec &s = make<SsFormatSpec>();
    SsDefaultFormat &d = child<SsDefaultFormat>(s);
    d.setScaleFactor(scale);
    run(d, "$", code);
    SsCompareFormatCondition &c = child<SsCompareFormatCondition>(s);
    c.setScaleFactor(scale);
    c.setOperator(ERelationalOperator::LESS);
    c.setOperandA(SpreadsheetCellOrValue(VariantValue(0.0f)));
    run(c, "-", code);
    return s;
  }
};

TEST_F(FormatSpecs, EqualSpecsWhateverTheirIds) {
  SsFormatSpec &a = spec(1, "#,##0");
  SsFormatSpec &b = spec(1, "#,##0");
  ASSERT_NE(a.getId(), b.getId());
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hashCode(), b.hashCode());

  // A difference deep in a run, or in the scale factor, tells them apart.
  EXPECT_FALSE(a.equals(spec(1, "#,##0.0")));
  EXPECT_FALSE(a.equals(spec(100, "#,##0")));
  SsFormatSpec &named = spec(1, "#,##0");
  named.setName(wstr("Default"));
  EXPECT_FALSE(a.equals(named));
}

}  // namespace
