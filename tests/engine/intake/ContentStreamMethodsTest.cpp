// What each content-stream method hands to the change-item table: the
// slots, their arguments and the changes counted, over the tracing table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/intake/ChangeItemTrace.h"

namespace {

std::vector<std::string> &lines() {
  static std::vector<std::string> l;
  return l;
}
void sink(const std::string &line) { lines().push_back(line); }

class TracedChunker : public VChunker {
 public:
  TracedChunker() : VChunker(changeItemTraceTable(&sink)) { lines().clear(); }
  uint32_t changes() const { return getCurrentChangeItemId() & 0xFFFF; }
};

std::string at(const void *p) {
  char b[32];
  std::snprintf(b, sizeof b, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return b;
}

FILTERtag filterWithCharset(uint32_t charset) {
  FILTERtag f{};
  f.charset = charset;
  return f;
}

struct Case {
  const char *name;
  std::function<std::vector<std::string>(TracedChunker &, FILTERtag *)> run;  // answers the lines expected
  uint32_t changes;
};

// Records the cases point to; their addresses appear in the expected lines.
uint32_t g_record[300];

void *rec() { return g_record; }

const Case kCases[] = {
    {"special character counts as text",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutSpecialChar(0x10009, f);
       EXPECT_EQ(1u, c.getCurrentTextItemId());
       return std::vector<std::string>{"XlSpecialChar 9"};
     },
     1},
    {"character height in tenths of a point",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutCharHeight(0x10018, f);
       return std::vector<std::string>{"XlCharHeight 240"};
     },
     1},
    {"paragraph spacing is three changes",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutParaSpacing(0x20001, 240, 120, 60, f);
       return std::vector<std::string>{"XlLineSpacing 1 240", "XlParaSpaceBefore 1 120", "XlParaSpaceAfter 1 60"};
     },
     3},
    {"cell and range references are two empty slots each",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutCellRef(rec(), 1, 2, 3, f);
       c.SOPutRangeRef(rec(), f);
       return std::vector<std::string>{};
     },
     4},
    {"merged cells and glyph widths only count",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOStartMergedCell(f);
       c.SOPutMergedCellInfo(rec(), f);
       c.SOEndMergedCell(f);
       c.SOPutGlyphWidthTable(rec(), f);
       return std::vector<std::string>{};
     },
     4},
    {"records pass by address",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutTabStop(rec(), f);
       c.SOPutVectorHeader(rec(), f);
       c.SOPutEmbeddedObject(rec(), f);
       c.SOGoToPosition(rec(), f);
       c.SOPutTableRowInfo(rec(), f);
       c.SOPutTableCellInfoEx(rec(), f);
       c.SOPutTableBorder(rec(), f);
       c.SOPutCellBorder(rec(), f);
       c.SOPutPaneDefinition(rec(), f);
       c.SOPutSSPageBreak(rec(), f);
       c.SOPutWPColumnAttr(rec(), f);
       std::string a = at(rec());
       return std::vector<std::string>{"XlTabStop " + a,      "XlVectorHeader " + a, "XlEmbeddedObject " + a,
                                       "XlGotoPosition " + a, "XlRowFormat " + a,    "XlCellFormat " + a,
                                       "XlTableBorder " + a,  "XlCellBorder " + a,   "XlPaneDef " + a,
                                       "XlSSPageBreak " + a,  "XlWPColumnAttr " + a};
     },
     11},
    {"a record taken by reference is not passed when missing, the change still counts",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutEmbeddedObject(nullptr, f);
       c.SOPutCellBorder(nullptr, f);
       return std::vector<std::string>{};
     },
     2},
    {"arguments reordered",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutPageBorder(7, rec(), f);
       c.SOPutPageGutter(rec(), 8, f);
       c.SOPutPageSubdocFormat(1, 2, rec(), f);
       c.SOPutPageNoteFormat(3, rec(), 4, f);
       c.SOPutSSPageMargin(rec(), 5, 6, f);
       c.SOPutPrintArea(rec(), 5, 6, f);
       c.SOPutPageScalePercent(90, rec(), f);
       std::string a = at(rec());
       return std::vector<std::string>{"XlPageBorder " + a + " 7",   "XlPageGutter " + a + " 8",
                                       "XlSubdocFormat " + a + " 1 2", "XlNoteFormat " + a + " 3 4",
                                       "XlSSPageMargin " + a + " 5",  "XlPrintArea " + a + " 5 6",
                                       "XlPageScale 90 " + a};
     },
     7},
    {"words of a range record",
     [](TracedChunker &c, FILTERtag *f) {
       uint32_t range[4] = {10, 20, 30, 40};
       c.SOPutSectionPrintRange(range, f);
       c.SOPutSheetHeadings(5, range, f);
       uint32_t layout[3] = {0, 12, 1};
       c.SOCellLayoutInfo(layout, f);
       return std::vector<std::string>{"XlPrintRangeStart 10 20", "XlPrintRangeEnd 30 40", "XlRowHeadings 5 10 30",
                                       "XlColumnHeadings 5 20 40", "XlCellLayout 1 12"};
     },
     5},
    {"paragraph border and shading only when switched on",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutParaBorder(1, rec(), f);
       c.SOPutParaBorder(0, rec(), f);
       c.SOPutParaShading(3, rec(), f);
       c.SOPutParaShading(2, rec(), f);
       std::string a = at(rec());
       return std::vector<std::string>{"XlParaBorder 1 " + a, "XlParaBorder 0 null", "XlParaShading 3 " + a,
                                       "XlParaShading 2 null"};
     },
     4},
    {"cell alignment splits into its two halves",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutCellAlignment(0x00030002, f);
       return std::vector<std::string>{"XlHCellAlign 2", "XlVCellAlign 196608"};
     },
     2},
    {"cells count before their slot",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOBeginTextCell(1, 2, 3, f);
       c.SOBeginDataCell(4, 5, 6, f);
       EXPECT_EQ(2u, c.getCellCount());
       return std::vector<std::string>{"XlTextCell 1 2 3", "XlDataCell 4 5 6"};
     },
     2},
    {"plain forwards",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutCharFontById(12, f);
       c.SOBeginTable(f);
       c.SOEndTable(f);
       c.SOPutCellFgColor(1, f);
       c.SOPutCellBkColor(2, f);
       c.SOPutCellBkPattern(3, 4, f);
       c.SOCreateCounter(1, 2, nullptr, f);
       c.SOPutSubdoc(1, 2, 3, f);
       c.SOPutNote(4, 5, f);
       c.SOPutFrame(1, 2, nullptr, f);
       c.SOPutFrameEx(3, 4, nullptr, f);
       c.SOBeginWPColumn(f);
       c.SOEndWPColumn(f);
       c.SOBeginWPColumnInfo(nullptr, f);
       c.SOPutWPColumnEntryInfo(nullptr, f);
       c.SOEndWPColumnInfo(f);
       c.SOPutTextColor(1, 2, f);
       c.SOPutTextBkColor(3, 4, f);
       c.SOPutCharSet(1252, f);
       c.SOPutLocalString(7, f);
       c.SOPutFieldInfoEx(1, 2, 3, f);
       c.SOPutSectionNameById(8, 1, f);
       c.SOPutDefaultCharSet(1, 2, 3, f);
       return std::vector<std::string>{
           "XlCharFontById 12",   "XlBeginTable",          "XlEndTable",          "XlCellFgColor 1",
           "XlCellBkColor 2",     "XlCellBkPattern 3 4",   "XlCreateCounter 1 2 null", "XlSubdoc 1 2 3",
           "XlNote 4 5",          "XlFrame 1 2 null",      "XlFrameEx 3 4 null",  "XlStartWPColumn",
           "XlEndWPColumn",       "XlBeginWPColumnInfo null", "XlWPColumnEntryInfo null", "XlEndWPColumnInfo",
           "XlTextColor 1 2",     "XlTextBkColor 3 4",     "XlCharset 1252",      "XlLocalString 7",
           "XlFieldInfo 1 2 3",   "XlSectionName 8 1",     "XlDefaultCharSet 1 2 3"};
     },
     23},
    {"tab-stop modification: add, remove, and other modes do nothing",
     [](TracedChunker &c, FILTERtag *f) {
       uint32_t mod[5] = {4, 100, 0x2C, 0x2E, 1440};
       c.SOPutTabstopModification(mod, 0, f);
       c.SOPutTabstopModification(mod, 7, f);
       return std::vector<std::string>{"XlTabStopRemove 1440 100"};
     },
     1},
    {"bitmap names its change",
     [](TracedChunker &c, FILTERtag *f) {
       uint32_t id = 0;
       c.incrementChangeItemId();
       c.SOPutBitmap(1, 2, 3, nullptr, &id, f);
       EXPECT_EQ(1u, id);
       return std::vector<std::string>{"XlBitmap 1 3 null 2"};
     },
     2},
    {"section info sets the filter's character set unless kept",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutSectionInfo(1, 0, 2, f);
       c.SOPutSectionInfo(1, 4, 2, f);
       return std::vector<std::string>{"XlSection 1 0 2", "XlCharset 932", "XlSection 1 4 2"};
     },
     3},
    {"section name is a property text, then the name",
     [](TracedChunker &c, FILTERtag *f) {
       c.incrementChangeItemId();
       c.SOPutSectionName("Sheet1", f);
       EXPECT_NE(nullptr, c.getPropertyStringByChangeItem(1));
       return std::vector<std::string>{"XlPropertyText 0 932 6", "XlSectionName 1 1"};
     },
     3},
    {"property string and locator fill their id words",
     [](TracedChunker &c, FILTERtag *f) {
       uint16_t text[] = {'a', 'b'};
       uint32_t id = 99, locator = 99;
       c.SOPutPropertyString(text, 1252, 2, &id, f);
       c.SOBeginLocator(&locator, f);
       EXPECT_EQ(0u, id);
       EXPECT_EQ(1u, locator);
       return std::vector<std::string>{"XlPropertyText 0 1252 2", "XlBeginLocator"};
     },
     2},
    {"text cell then its text and the line end",
     [](TracedChunker &c, FILTERtag *f) {
       c.SOPutTextCell(rec(), 2, "hi", 0, f);
       c.SOPutMoreText(1, "x", 1, f);
       c.SOPutBreak(4, 0, f);
       EXPECT_EQ(1u, c.getCellCount());
       return std::vector<std::string>{"XlTextCell35 " + at(rec()), "XlText 2", "XlSpecialChar 13", "XlText 1"};
     },
     4},
    {"an empty data cell is an empty-cell run",
     [](TracedChunker &c, FILTERtag *f) {
       uint32_t cell[10] = {0, 9};
       c.SOPutDataCell(cell, f);
       c.flushBuffers();
       return std::vector<std::string>{"XlEmptyCells 1 0 0 0"};
     },
     1},
    {"a data cell delivers its number",
     [](TracedChunker &c, FILTERtag *f) {
       uint32_t cell[10] = {0, 0x20004, 0, 0x1F3};
       c.SOPutDataCell(cell, f);
       EXPECT_EQ(1u, c.getCellCount());
       return std::vector<std::string>{"XlDataCell35 " + at(cell), "XlNumber " + std::string("*") + " 4 240"};
     },
     2},
};

TEST(ContentStreamMethods, EachFamilyReachesItsSlotsWithItsArguments) {
  for (const Case &k : kCases) {
    SCOPED_TRACE(k.name);
    TracedChunker c;
    FILTERtag f = filterWithCharset(932);
    std::vector<std::string> expected = k.run(c, &f);
    // Text and number buffers are the chunker's own: their addresses are
    // not compared.
    std::vector<std::string> got = lines();
    for (std::string &l : got) {
      if (l.rfind("XlNumber ", 0) == 0) l = "XlNumber * " + l.substr(l.find(' ', 9) + 1);
      if (l.rfind("XlText ", 0) == 0) l = "XlText " + l.substr(l.find(' ', 7) + 1);
    }
    EXPECT_EQ(expected, got);
    EXPECT_EQ(k.changes, c.changes());
  }
}

}  // namespace

namespace {

// The slot state of the routine a change id reaches, found through the
// tracing table; 0 when the id reaches no routine.
char stateOfChange(uint32_t id) {
  TracedChunker traced;
  traced.SOPutChange(id, 0, 0, 0, nullptr);
  if (lines().empty()) return 0;
  std::string name = lines()[0].substr(0, lines()[0].find(' '));
  for (uint32_t s = 0; s < CHANGE_ITEM_SLOT_COUNT; ++s)
    if (CHANGE_ITEM_NAMES[s] != nullptr && name == CHANGE_ITEM_NAMES[s]) return CHANGE_ITEM_STATES[s];
  return 0;
}

TEST(NotBuiltCounts, ACallReachingAnUnbuiltRoutineCountsOneThatDoesNothingByItsTranslationDoesNot) {
  uint32_t unbuilt = 0, quiet = 0;
  for (uint32_t id = 8; id <= 194; ++id) {
    char state = stateOfChange(id);
    if (state != 's' && state != 'n') continue;
    SCOPED_TRACE(id);
    VChunker c(g_quorChunkerChangeItemMap);
    c.SOPutChange(id, 0, 0, 0, nullptr);
    EXPECT_EQ(state == 's' ? 1u : 0u, c.getUnbuiltCallCount());
    ++(state == 's' ? unbuilt : quiet);
  }
  // Paper source, compatibility options, local strings: by their translation
  // they do nothing, and do not count.
  EXPECT_GE(quiet, 3u);
  EXPECT_EQ('n', stateOfChange(42));
  VChunker c(g_quorChunkerChangeItemMap);
  c.noteDroppedText(5);
  c.noteDroppedText(2);
  EXPECT_EQ(7u, c.getDroppedTextCount());
}

}  // namespace
