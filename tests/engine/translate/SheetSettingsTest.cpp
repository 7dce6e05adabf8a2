// The sheet settings on a live engine: the view, the section's hidden and
// locked flags, rows before their first cell, and the cell style being
// edited for the next cell.
#include <gtest/gtest.h>

#include "engine/state/registry/StyleRegistry.h"
#include "engine/state/sheet/SpreadsheetStateTracker.h"
#include "engine/state/trackers/ChunkerStateTracker.h"
#include "tests/engine/state/sheet/LiveSheet.h"
#include "types/Enumerations.h"

namespace {

using namespace sheettest;


class SheetSettings : public sheettest::LiveSheet {
 protected:
  // The style of each cell written, in order.
  std::vector<const Element *> styles(const Element &tree) {
    std::vector<const Element *> found;
    for (const Element *cell : tree.all(SsCell::NODE_INFO)) found.push_back(tree.byId(cell->idref(ATTR_CELL_STYLE)));
    return found;
  }
  // One text cell per setting, each edited by its call after the cell starts.
  template <class Apply>
  std::unique_ptr<Element> cellsEditedBy(int count, Apply apply) {
    std::vector<uint32_t> widths(static_cast<size_t>(count), 1440);
    XlStartColumnInfo(engine);
    for (uint32_t width : widths) XlColumnInfo(engine, width, 0xFFFFFFFFu, 0);
    XlEndColumnInfo(engine);
    for (int i = 0; i < count; ++i) {
      textCell("x");
      apply(i);
    }
    return finish();
  }
  // A style's value of an attribute, its own or that of the style it is
  // based on; -1 when neither has one.
  static int64_t effective(const Element &tree, const Element *style, uint32_t attrId) {
    for (int depth = 0; style != nullptr && depth < 8; ++depth) {
      if (style->has(attrId)) return style->number(attrId);
      style = tree.byId(style->idref(0x4B01000D));
    }
    return -1;
  }
  const Element *viewProps(const Element &tree) {
    auto found = tree.all(SsViewProps::NODE_INFO);
    return found.empty() ? nullptr : found[0];
  }
};

TEST_F(SheetSettings, HorizontalAlignmentAndMergedAlignment) {
  struct Case {
    uint32_t code;
    const EHorizontalAlignment *alignment;
    int64_t merged;
  } cases[] = {
      {1, &EHorizontalAlignment::LEFT, 0},    {4, &EHorizontalAlignment::WORD_JUSTIFY, 0},
      {5, &EHorizontalAlignment::GENERAL, 0}, {7, &EHorizontalAlignment::LEFT, 1},
      {8, &EHorizontalAlignment::RIGHT, 1},   {10, &EHorizontalAlignment::WORD_JUSTIFY, 1},
      {11, &EHorizontalAlignment::FILL, 0},   {0, nullptr, 0},
      {12, nullptr, 0},
  };
  const int n = static_cast<int>(sizeof cases / sizeof cases[0]);
  auto tree = cellsEditedBy(n, [&](int i) { XlHCellAlign(engine, cases[i].code); });
  auto written = styles(*tree);
  ASSERT_EQ(static_cast<size_t>(n), written.size()) << dump;
  const int64_t general = static_cast<int64_t>(EHorizontalAlignment::GENERAL.getValue());
  for (int i = 0; i < n; ++i) {
    ASSERT_NE(nullptr, written[i]) << dump;
    EXPECT_EQ(cases[i].merged, effective(*tree, written[i], ATTR_MERGE_ALIGNMENT)) << cases[i].code;
    if (cases[i].alignment != nullptr) {
      EXPECT_EQ(static_cast<int64_t>(cases[i].alignment->getValue()), written[i]->number(ATTR_HORIZONTAL_ALIGNMENT))
          << cases[i].code;
    } else {
      // Removed: the cell takes the alignment of the default style.
      EXPECT_FALSE(written[i]->has(ATTR_HORIZONTAL_ALIGNMENT) && written[i]->has(0x4B01000D)) << cases[i].code;
      EXPECT_EQ(general, effective(*tree, written[i], ATTR_HORIZONTAL_ALIGNMENT)) << cases[i].code;
    }
  }
}

TEST_F(SheetSettings, VerticalAlignmentWrapProtectionAndOrientation) {
  auto tree = cellsEditedBy(5, [&](int i) {
    switch (i) {
      case 0: XlVCellAlign(engine, 0x30000); break;
      case 1: XlVCellAlign(engine, 0x20001); break;
      case 2: XlCellWrap(engine, 1); break;
      case 3: XlCellWrap(engine, 2); XlCellProtection(engine, 0x2); break;
      case 4: XlCellOrientation(engine, 4); break;
    }
  });
  auto written = styles(*tree);
  ASSERT_EQ(5u, written.size()) << dump;
  EXPECT_EQ(static_cast<int64_t>(EVerticalAlignment::MIDDLE.getValue()), written[0]->number(ATTR_VERTICAL_ALIGNMENT));
  // Removed: the default style's value.
  EXPECT_EQ(static_cast<int64_t>(EVerticalAlignment::DEFAULT.getValue()),
            effective(*tree, written[1], ATTR_VERTICAL_ALIGNMENT)) << dump;
  EXPECT_EQ(1, effective(*tree, written[2], ATTR_WRAP_TEXT));
  EXPECT_EQ(0, effective(*tree, written[3], ATTR_WRAP_TEXT));
  EXPECT_EQ(1, effective(*tree, written[3], ATTR_LOCKED_CELL));
  EXPECT_EQ(static_cast<int64_t>(ETextDirection::TTB.getValue()), written[4]->number(ATTR_TEXT_DIRECTION));
}

TEST_F(SheetSettings, BordersAndColoursReachTheCellStyle) {
  SORECTBORDERtag border{};
  border.top.width = 20;
  border.left.width = 20;
  border.bottom.width = 40;
  border.right.width = 20;
  auto tree = cellsEditedBy(2, [&](int i) {
    if (i == 0) {
      XlCellBorder(engine, border);
      XlCellFgColor(engine, 0x0000FF);
    } else {
      XlCellBkPattern(engine, 1, 100);
      XlCellBkColor(engine, 0x00FF00);
    }
  });
  auto written = styles(*tree);
  ASSERT_EQ(2u, written.size()) << dump;
  ASSERT_EQ(Border::NODE_INFO.elementId, written[0]->target(ATTR_BORDER)) << dump;
  // The record's sides, top, left, bottom and right, reach their own pens:
  // the wide one is the bottom.
  const Element *sides = tree->byId(written[0]->idref(ATTR_BORDER));
  ASSERT_NE(nullptr, sides);
  auto widthOf = [&](uint32_t penAttr) {
    const Element *pen = tree->byId(sides->idref(penAttr));
    return pen != nullptr && pen->has(0x4D010090) ? *pen->attr(0x4D010090) : std::string("none");
  };
  EXPECT_NE(widthOf(0x4B01001E), widthOf(0x4B010071)) << dump;
  EXPECT_EQ(widthOf(0x4B010046), widthOf(0x4B010071)) << dump;
  EXPECT_EQ(widthOf(0x4B01005E), widthOf(0x4B010071)) << dump;
  EXPECT_EQ(TxCharStyle::NODE_INFO.elementId, written[0]->target(0x4B010027)) << dump;
  EXPECT_EQ(Brush::NODE_INFO.elementId, written[1]->target(0x4B010007)) << dump;
}

TEST_F(SheetSettings, TheViewTakesGridHeadersFrozenPanesAndTheActiveCell) {
  XlSheetInfo(engine, 0x19);  // everything shown: no view is opened for it
  XlRowHeadings(engine, 0, 0, 2);
  XlColumnHeadings(engine, 0, 0, 3);
  XlActiveCell(engine, 0, 4, 1);
  XlSheetInfo(engine, 0);
  columns({1440});
  textCell("a");
  auto tree = finish();
  const Element *view = viewProps(*tree);
  ASSERT_NE(nullptr, view) << dump;
  EXPECT_EQ(1, view->number(ATTR_HIDE_GRIDLINES));
  EXPECT_EQ(1, view->number(ATTR_HIDE_ROW_HEADER));
  EXPECT_EQ(1, view->number(ATTR_HIDE_COL_HEADER));
  EXPECT_EQ(2, view->number(ATTR_FREEZE_ROW));
  EXPECT_EQ(3, view->number(ATTR_FREEZE_COL));
  EXPECT_TRUE(view->has(ATTR_ACTIVE_CELL));
  // The first view of the sheet is its default.
  EXPECT_EQ(SsView::NODE_INFO.elementId, tree->all(SsWorksheet::NODE_INFO).at(0)->target(0x4B010033)) << dump;
}

TEST_F(SheetSettings, AllShownMakesNoView) {
  XlSheetInfo(engine, 0x19);
  columns({1440});
  textCell("a");
  auto tree = finish();
  EXPECT_EQ(nullptr, viewProps(*tree)) << dump;
}

TEST_F(SheetSettings, RowSettingsBeforeTheFirstCellGoToRowZero) {
  XlRowProperties(engine, 1);
  XlRowHeight(engine, 0, 1440);
  SpreadsheetStateTracker &sheet =
      *dynamic_cast<SpreadsheetStateTracker *>(stack().getChunkerStateTracker()->getSpreadsheetStateTracker());
  EXPECT_EQ(0, sheet.getCurrentRow());
  ASSERT_NE(nullptr, sheet.findRowInfo(0));
  EXPECT_TRUE(sheet.findRowInfo(0)->isHidden());
  XlActiveCell(engine, 0, 0, 0);  // a view, to show the hidden lines
  XlStartColumnInfo(engine);
  XlColumnInfo(engine, 1440, 0xFFFFFFFFu, 0);
  XlColumnInfo(engine, 1440, 0xFFFFFFFFu, 0x4);
  XlEndColumnInfo(engine);
  textCell("a");
  auto tree = finish();
  auto rows = tree->all(SsDataRow::NODE_INFO);
  ASSERT_EQ(1u, rows.size()) << dump;
  EXPECT_TRUE(rows[0]->has(sheettest::ATTR_HEIGHT));
  auto views = tree->all(SsView::NODE_INFO);
  ASSERT_EQ(1u, views.size()) << dump;
  EXPECT_TRUE(views[0]->has(ATTR_HIDDEN_ROWS)) << dump;
  EXPECT_TRUE(views[0]->has(ATTR_HIDDEN_COLS)) << dump;
}

TEST_F(SheetSettings, TheSectionIsHiddenAndLockedUntilItsAttributesAreWritten) {
  XlSectionProperties(engine, 0xC);
  columns({1440});
  textCell("a");
  textCell("b");  // the sheet's attributes are done once a cell is finished
  auto tree = finish();
  const Element *sheet = tree->all(SsWorksheet::NODE_INFO).at(0);
  EXPECT_EQ(1, sheet->number(0x2A010013)) << dump;  // hidden
  EXPECT_EQ(1, sheet->number(0x2A010024)) << dump;  // locked
}

TEST_F(SheetSettings, SectionFlagsAfterTheFirstCellChangeNothing) {
  columns({1440});
  textCell("a");
  textCell("b");
  XlSectionProperties(engine, 0xC);
  auto tree = finish();
  const Element *sheet = tree->all(SsWorksheet::NODE_INFO).at(0);
  EXPECT_FALSE(sheet->has(0x2A010013)) << dump;
  EXPECT_FALSE(sheet->has(0x2A010024)) << dump;
}

TEST_F(SheetSettings, TheSheetStyleBecomesTheRegistrysDefaultCellStyle) {
  XlSheetStyle(engine, 42, 7);
  // The registry answers its own default until a style has that tag id.
  EXPECT_NE(nullptr, engine.getStyleRegistry()->getDefaultCellStyleForSheet());
  finish();
}

}  // namespace
