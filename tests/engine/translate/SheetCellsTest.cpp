// The cell routines on a live engine: spans of empty runs in both layouts,
// the style and number-format ids a cell names, the old cell forms with
// their built-in formats, the layout switch and where numbers go.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/resources/numfmt/FormatSpecMap.h"
#include "engine/state/registry/StyleRegistry.h"
#include "xtree/XTree.h"
#include "engine/state/sheet/SpreadsheetStateTracker.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "tests/engine/state/sheet/LiveSheet.h"
#include "types/Enumerations.h"
#include "util/DateFactory.h"
#include "util/WString.h"

namespace {

using namespace sheettest;


class SheetCells : public sheettest::LiveSheet {
 protected:
  SpreadsheetStateTracker &sheet() {
    return *dynamic_cast<SpreadsheetStateTracker *>(stack().getChunkerStateTracker()->getSpreadsheetStateTracker());
  }
  // The cell styles written, in order.
  static std::vector<const Element *> cellStyles(const Element &tree) { return tree.all(SsCellStyle::NODE_INFO); }
  // A number record of a signed word.
  static std::vector<uint8_t> integer(int32_t value) {
    std::vector<uint8_t> record(16, 0);
    std::memcpy(record.data(), &value, sizeof value);
    return record;
  }
  // The string of a "string" attribute.
  static std::string stringOf(const Element &element, uint32_t attrId) {
    const std::string *value = element.attr(attrId);
    if (value == nullptr || value->compare(0, 7, "string ") != 0) return "<none>";
    return value->substr(8, value->size() - 9);
  }
  static std::string codes(const Element &spec) {
    std::string s;
    for (const Element *code : spec.all(SsNumberFormatCode::NODE_INFO)) s += stringOf(*code, ATTR_NUMBER_FORMAT) + ";";
    for (const Element *code : spec.all(SsDateFormatCode::NODE_INFO)) s += stringOf(*code, ATTR_DATE_FORMAT) + ";";
    return s;
  }
  static SODATACELLtag oldDataCell(uint32_t kind, uint32_t detail) {
    SODATACELLtag cell{};
    cell.formatKind = kind;
    cell.formatDetail = detail;
    return cell;
  }
};

TEST_F(SheetCells, EmptyRunsSpanAlongTheLineOfEitherLayout) {
  columns({1440, 1440, 1440, 1440, 1440});
  emptyCell(1);
  XlCellWrap(engine, 1);  // keeps the two runs apart
  emptyCell(4);
  EXPECT_EQ(4, sheet().getCurrentColumn());
  auto tree = finish();
  auto cells = tree->all(SsCell::NODE_INFO);
  ASSERT_EQ(2u, cells.size()) << dump;
  EXPECT_FALSE(cells[0]->has(ATTR_COL_COUNT));
  EXPECT_EQ(4, cells[1]->number(ATTR_COL_COUNT));
  EXPECT_FALSE(cells[1]->has(ATTR_ROW_COUNT));
}

TEST_F(SheetCells, ColumnMajorRunsSpanRows) {
  XlCellLayout(engine, 1, 6);
  emptyCell(1);
  XlCellWrap(engine, 1);
  emptyCell(5);
  EXPECT_EQ(5, sheet().getCurrentRow());
  auto tree = finish();
  auto cells = tree->all(SsCell::NODE_INFO);
  ASSERT_EQ(2u, cells.size()) << dump;
  EXPECT_FALSE(cells[0]->has(ATTR_ROW_COUNT));
  EXPECT_EQ(5, cells[1]->number(ATTR_ROW_COUNT));
  EXPECT_FALSE(cells[1]->has(ATTR_COL_COUNT));
}

TEST_F(SheetCells, AnUnknownLayoutIsIgnored) {
  XlCellLayout(engine, 2, 6);
  columns({1440});
  textCell("still read");
  auto tree = finish();
  EXPECT_EQ(1u, tree->all(SsWorksheet::NODE_INFO).size()) << dump;
  EXPECT_EQ("still read", tree->all(SsCell::NODE_INFO).at(0)->allText());
}

TEST_F(SheetCells, FormatIdsCountOnlyWithTheirFlag) {
  FormatSpecMap &formats = *engine.getFormatSpecMap();
  formats.beginGlobalFormatSpec(7);
  formats.appendNumberFormatCode(WString("0.00"));
  formats.endGlobalFormatSpec();
  columns({1440, 1440});
  XlDataCell(engine, 0, 5, 7);  // neither id counts
  auto value = integer(1);
  XlNumber(engine, value.data(), 0, 0);
  XlDataCell(engine, 0x2, 5, 7);
  XlNumber(engine, value.data(), 0, 0);
  auto tree = finish();
  auto cells = tree->all(SsCell::NODE_INFO);
  ASSERT_EQ(2u, cells.size()) << dump;
  const Element *plain = tree->byId(cells[0]->idref(sheettest::ATTR_CELL_STYLE));
  const Element *formatted = tree->byId(cells[1]->idref(sheettest::ATTR_CELL_STYLE));
  ASSERT_TRUE(plain != nullptr && formatted != nullptr) << dump;
  // The first cell keeps the default style; the second names format 7.
  EXPECT_FALSE(plain->has(ATTR_BASEDON)) << dump;
  const Element *format = tree->byId(formatted->idref(ATTR_FORMAT_SPEC));
  ASSERT_NE(nullptr, format) << dump;
  EXPECT_EQ("0.00;", codes(*format));
}

TEST_F(SheetCells, AStyleIdNamingACellStyleStartsTheCellFromIt) {
  StyleRegistry &registry = *engine.getStyleRegistry();
  auto *wrapped = static_cast<SsCellStyle *>(stack().createXNode(SsCellStyle::NODE_INFO, XTree::ALLOCATE_NODE_ID));
  wrapped->setWrapText(1);
  SsCellStyle *saved = registry.saveCellStyle(*wrapped, true);
  delete wrapped;
  ASSERT_NE(nullptr, saved);
  registry.registerStyle(saved->getNodeReference(), 77, 1, 0xFFFFFFFFu, SOSTYLEINFOtag{});
  columns({1440, 1440, 1440});
  XlTextCell(engine, 0x1, 77, 0);  // the named style
  text("a");
  XlTextCell(engine, 0x0, 77, 0);  // the id without its flag: the default
  text("b");
  XlTextCell(engine, 0x1, 78, 0);  // an id without a style: the default
  text("c");
  auto tree = finish();
  auto cells = tree->all(SsCell::NODE_INFO);
  ASSERT_EQ(3u, cells.size()) << dump;
  const Element *named = tree->byId(cells[0]->idref(ATTR_CELL_STYLE));
  ASSERT_NE(nullptr, named) << dump;
  EXPECT_EQ(1, named->number(ATTR_WRAP_TEXT)) << dump;
  EXPECT_EQ(*cells[1]->attr(ATTR_CELL_STYLE), *cells[2]->attr(ATTR_CELL_STYLE));
  EXPECT_NE(*cells[0]->attr(ATTR_CELL_STYLE), *cells[1]->attr(ATTR_CELL_STYLE));
}

TEST_F(SheetCells, NumbersGoToTheOpenCell) {
  columns({1440});
  XlDataCell(engine, 0, 0, 0);
  auto value = integer(-12);
  XlNumber(engine, value.data(), 0, 0);
  auto tree = finish();
  auto cells = tree->all(SsCell::NODE_INFO);
  ASSERT_EQ(1u, cells.size()) << dump;
  double written = 0;
  int64_t bits = cells[0]->number(ATTR_FLOAT_VALUE);
  std::memcpy(&written, &bits, sizeof written);
  EXPECT_DOUBLE_EQ(-12.0, written) << dump;
}

TEST_F(SheetCells, OldTextCellsAlignOnlyByKnownCodes) {
  columns({1440, 1440});
  SOTEXTCELLtag unknown{};
  unknown.alignment = 4;
  XlTextCell35(engine, unknown);
  text("u");
  SOTEXTCELLtag fill{};
  fill.alignment = 11;
  XlTextCell35(engine, fill);
  text("f");
  auto tree = finish();
  auto cells = tree->all(SsCell::NODE_INFO);
  ASSERT_EQ(2u, cells.size()) << dump;
  const Element *unchanged = tree->byId(cells[0]->idref(sheettest::ATTR_CELL_STYLE));
  const Element *filled = tree->byId(cells[1]->idref(sheettest::ATTR_CELL_STYLE));
  ASSERT_TRUE(filled != nullptr && unchanged != nullptr) << dump;
  EXPECT_EQ(static_cast<int64_t>(EHorizontalAlignment::FILL.getValue()), filled->number(ATTR_HORIZONTAL_ALIGNMENT));
  // Code 4 edits nothing: the cell has the default style.
  EXPECT_FALSE(unchanged->has(ATTR_BASEDON)) << dump;
}

TEST_F(SheetCells, OldCellsCarryTheirCharacterAttributes) {
  columns({1440, 1440});
  SOTEXTCELLtag bold{};
  bold.attributes = 0x1 | 0x8;  // bold, struck through
  XlTextCell35(engine, bold);
  text("b");
  SOTEXTCELLtag plain{};
  plain.attributes = 0x2;  // italic, and no longer bold or struck
  XlTextCell35(engine, plain);
  text("i");
  auto tree = finish();
  auto cells = tree->all(SsCell::NODE_INFO);
  ASSERT_EQ(2u, cells.size()) << dump;
  // The attributes are the character style of the cell's text.
  std::vector<const Element *> charStyles;
  for (const Element *cell : cells) {
    auto runs = cell->childrenOf(TxR::NODE_INFO);
    ASSERT_EQ(1u, runs.size()) << dump;
    charStyles.push_back(tree->byId(runs[0]->idref(0x4B01006B)));
    ASSERT_NE(nullptr, charStyles.back()) << dump;
  }
  EXPECT_EQ(static_cast<int64_t>(ETextStrikethrough::SINGLE.getValue()), charStyles[0]->number(0x4E01004F));
  EXPECT_EQ(static_cast<int64_t>(ETextStrikethrough::NONE.getValue()), charStyles[1]->number(0x4E01004F));
  const Element *boldFont = tree->byId(charStyles[0]->idref(0x4B01003A));
  const Element *italicFont = tree->byId(charStyles[1]->idref(0x4B01003A));
  ASSERT_TRUE(boldFont != nullptr && italicFont != nullptr) << dump;
  EXPECT_EQ(static_cast<int64_t>(EFontWeight::BOLD.getValue()), boldFont->number(0x4E010014));
  EXPECT_EQ(static_cast<int64_t>(EFontWeight::NORMAL.getValue()), italicFont->number(0x4E010014));
  EXPECT_EQ(static_cast<int64_t>(EFontStyle::ITALIC.getValue()), italicFont->number(0x4E010011));
}

TEST_F(SheetCells, OldDataCellsTakeTheirBuiltInFormats) {
  columns({1440, 1440, 1440, 1440});
  struct Case {
    uint32_t kind, detail;
  } cases[] = {
      {1, 0x0D}, {1, 0x20},
      // One word is both the order and the flags of the old form: month 1,
      // day 2, year 3, "mm", "dd", "yyyy", and the year's position bits
      // also pick "-".
      {6, 0x20C688},
      {0, 0},
  };
  for (const Case &c : cases) {
    SODATACELLtag cell = oldDataCell(c.kind, c.detail);
    XlDataCell35(engine, cell);
  }
  auto tree = finish();
  auto specs = tree->all(SsFormatSpec::NODE_INFO);
  std::string all;
  for (const Element *spec : specs) all += "[" + codes(*spec) + "]";
  EXPECT_NE(std::string::npos, all.find("[$#,###,###,###,##0.00;($#,###,###,###,##0.00);]")) << all;
  EXPECT_NE(std::string::npos, all.find("[mm-dd-yyyy;]")) << all;
  EXPECT_NE(std::string::npos, all.find("[[General];]")) << all;
  bool scaled = false;
  for (const Element *spec : specs) {
    for (const Element *def : spec->all(SsDefaultFormat::NODE_INFO)) {
      float scale = 0;
      int64_t bits = def->number(ATTR_SCALE_FACTOR);
      std::memcpy(&scale, &bits, sizeof scale);
      if (scale == 5000.0f && codes(*spec) == "$############0.00;") scaled = true;
    }
  }
  EXPECT_TRUE(scaled) << dump;
}

TEST_F(SheetCells, SeparateOrderAndFlagWordsAndAnEmptyFormatReachTheDocument) {
  columns({1440});
  FormatSpecMap &formats = *engine.getFormatSpecMap();
  // Month 1, day 2, year 3; "mm", "dd", "yyyy" and "/".
  ASSERT_NE(nullptr, formats.createFormatSpec(6, 0x688, 0x20C100));
  formats.beginGlobalFormatSpec(9);
  formats.endGlobalFormatSpec();
  XlDataCell(engine, 0x2, 0, 9);
  auto tree = finish();
  std::string all;
  for (const Element *spec : tree->all(SsFormatSpec::NODE_INFO)) all += "[" + codes(*spec) + "]";
  EXPECT_NE(std::string::npos, all.find("[mm/dd/yyyy;]")) << all;
  EXPECT_NE(std::string::npos, all.find("[[General];]")) << all;
  const Element *style = tree->byId(tree->all(SsCell::NODE_INFO).at(0)->idref(ATTR_CELL_STYLE));
  ASSERT_NE(nullptr, style) << dump;
  EXPECT_EQ("[General];", codes(*tree->byId(style->idref(ATTR_FORMAT_SPEC))));
}

TEST_F(SheetCells, TheRedNegativeFormShowsRed) {
  columns({1440});
  XlDataCell35(engine, oldDataCell(1, 0x0A));
  auto tree = finish();
  auto conditions = tree->all(SsCompareFormatCondition::NODE_INFO);
  ASSERT_EQ(1u, conditions.size()) << dump;
  auto runs = conditions[0]->all(SsFormatRun::NODE_INFO);
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(TxCharStyle::NODE_INFO.elementId, runs[0]->target(ATTR_RUN_STYLE)) << dump;
  // The default run keeps the style in force (none here).
  for (const Element *def : tree->all(SsDefaultFormat::NODE_INFO)) {
    for (const Element *run : def->all(SsFormatRun::NODE_INFO)) EXPECT_FALSE(run->has(ATTR_RUN_STYLE)) << dump;
  }
}

TEST_F(SheetCells, TheDateBaseGoesToTheWorkbookUntilItIsWritten) {
  XlDateBase(engine, 2415019, 1);
  EXPECT_EQ(2415019, engine.getDateFactory()->getDateBase());
  columns({1440});
  textCell("a");
  textCell("b");
  XlDateBase(engine, 2416481, 0);  // once a cell is finished: the factory only
  EXPECT_EQ(2416481, engine.getDateFactory()->getDateBase());
  auto tree = finish();
  auto books = tree->all(SsWorkbook::NODE_INFO);
  ASSERT_EQ(1u, books.size()) << dump;
  EXPECT_EQ(2415019, books[0]->number(ATTR_DATE_BASE));
  EXPECT_EQ(1, books[0]->number(ATTR_LEAP_YEAR));
}

TEST_F(SheetCells, CriteriaAndTheirValuesReachAnOpenFormat) {
  FormatSpecMap &formats = *engine.getFormatSpecMap();
  formats.beginGlobalFormatSpec(4);
  formats.appendNumberFormatCode(WString("0.0"));
  formats.endGlobalFormatSpec();
  formats.beginGlobalFormatSpec(3);
  formats.appendNumberFormatCode(WString("0"));
  XlCriterionId(engine, 2, 0, 4);  // greater than, the global format 4
  auto value = integer(100);
  XlNumber(engine, value.data(), 0, 0);
  formats.endGlobalFormatSpec();
  // Outside a format a criterion changes nothing.
  XlCriterionId(engine, 1, 0, 4);
  columns({1440});
  XlDataCell(engine, 0x2, 0, 3);
  auto tree = finish();
  auto conditions = tree->all(SsCompareFormatCondition::NODE_INFO);
  ASSERT_EQ(1u, conditions.size()) << dump;
  EXPECT_EQ(static_cast<int64_t>(ERelationalOperator::GREATER.getValue()), conditions[0]->number(0x4E010032));
  EXPECT_EQ("0.0;", codes(*conditions[0]));
  // The number went to the condition, not to the cell.
  EXPECT_FALSE(tree->all(SsCell::NODE_INFO).at(0)->has(ATTR_FLOAT_VALUE));
}

}  // namespace
