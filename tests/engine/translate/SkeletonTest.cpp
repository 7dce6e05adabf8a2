// Sections, breaks, special characters and text, fed straight into a live
// engine and read back from the XO tree it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/QuorChunker.h"
#include "engine/contexts/ChunkerContextStack.h"
#include "engine/contexts/ChunkerContextTypes.h"
#include "engine/intake/ChangeItems.h"
#include "engine/translate/Skeleton.h"
#include "types/Enumerations.h"
#include "vocabulary/QuorlandocElements.h"
#include "xtree/XNodeInfo.h"
#include "tests/engine/chunker/EngineSupport.h"
#include "tests/engine/translate/LiveEngine.h"

using engine_test::LiveEngine;

namespace {

TEST_F(LiveEngine, PlainTextBecomesParagraphsOfOneSection) {
  XlSection(engine, 0, 0, 0);
  text(u"Hello");
  XlBreak(engine, 1, 0);
  text(u"World");
  XlBreak(engine, 1, 0);
  std::string tree = finish();
  EXPECT_EQ(1u, count(tree, "\"Hello\"")) << tree;
  EXPECT_EQ(1u, count(tree, "\"World\"")) << tree;
  EXPECT_LT(tree.find("Hello"), tree.find("World")) << tree;
}
}  // namespace

namespace {

TEST_F(LiveEngine, TrailingNulUnitsAreDroppedAndNulOnlyTextDoesNothing) {
  XlSection(engine, 0, 0, 0);
  text(std::u16string(u"ab\0\0", 4));
  text(std::u16string(u"\0\0", 2));
  text(u"");
  XlText(engine, nullptr, 3);
  XlBreak(engine, 1, 0);
  std::string tree = finish();
  EXPECT_EQ(1u, count(tree, "text ")) << tree;
  EXPECT_EQ(1u, count(tree, "\"ab\"")) << tree;
}

TEST_F(LiveEngine, SectionsReuseOrFinishTheirDocumentContexts) {
  XlSection(engine, 1, 0, 0);
  Context *workbook = stack().getContext(CONTEXT_WORKBOOK_DOCUMENT);
  ASSERT_NE(nullptr, workbook);
  Context *first = stack().getContext(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION);
  EXPECT_NE(nullptr, first) << "the first sheet has a context of its own";
  XlSection(engine, 1, 0, 0);
  EXPECT_EQ(workbook, stack().getContext(CONTEXT_WORKBOOK_DOCUMENT));
  EXPECT_NE(nullptr, stack().getContext(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION));
  EXPECT_EQ(1, countContexts(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION)) << "the first sheet's context was finished";

  XlSection(engine, 0, 0, 0);
  EXPECT_EQ(nullptr, stack().getContext(CONTEXT_WORKBOOK_DOCUMENT));
  EXPECT_EQ(nullptr, stack().getContext(CONTEXT_ROW_MAJOR_WORKSHEET_SECTION));
  ASSERT_NE(nullptr, stack().getContext(CONTEXT_WP_DOCUMENT));
  text(u"first");
  XlSection(engine, 0, 0, 0);
  ASSERT_NE(nullptr, stack().getContext(CONTEXT_WP_DOCUMENT));
  text(u"second");
  std::string tree = finish();
  // Each word-processing section is a document of its own.
  size_t second = tree.find("\"second\"");
  ASSERT_NE(std::string::npos, second) << tree;
  EXPECT_EQ(2u, count(tree, element(WpDoc::NODE_INFO))) << tree;
  EXPECT_LT(tree.rfind(element(WpDoc::NODE_INFO)), second) << "the second text is in the second document";
  EXPECT_EQ(1u, count(tree, element(SsWorkbook::NODE_INFO))) << tree;
}

TEST_F(LiveEngine, SectionTypesStartTheirContexts) {
  struct Case {
    uint32_t type;
    uint32_t context;
  } cases[] = {{0, CONTEXT_WP_DOCUMENT},       {2, CONTEXT_DROPPED_SECTION},
               {3, CONTEXT_SUBDOCUMENT},       {4, CONTEXT_EASEL_DOCUMENT},
               {5, CONTEXT_ARCHIVE_DOCUMENT},  {6, CONTEXT_EASEL_DOCUMENT},
               {7, CONTEXT_PRESENTATION_DOCUMENT}, {8, CONTEXT_WORKBOOK_DOCUMENT},
               {99, CONTEXT_SUBDOCUMENT}};
  for (const Case &c : cases) {
    XlSection(engine, 0, 0, 0);  // a document of another kind in between
    XlSection(engine, c.type, 0, 0);
    EXPECT_NE(nullptr, stack().getContext(c.context)) << "section type " << c.type;
  }
  XlSection(engine, 6, 0, 0);
  XlSection(engine, 4, 0, 0);
  EXPECT_NE(nullptr, stack().getContext(CONTEXT_BITMAP_SECTION)) << "a bitmap after a drawing reuses the easel";
  finish();
}

TEST_F(LiveEngine, SpecialCharactersAndBreaksLandInTheParagraph) {
  XlBreak(engine, 1, 0);  // before any section: nothing takes a paragraph or a break
  XlSection(engine, 0, 0, 0);
  text(u"x");
  XlSpecialChar(engine, 1);
  XlSpecialChar(engine, 2);
  for (uint16_t code = 13; code <= 329; ++code) XlSpecialChar(engine, code);  // no format spec open
  XlSpecialChar(engine, 6);
  XlBreak(engine, 21, 0);
  XlBreak(engine, 1, 0);
  std::string tree = finish();
  // The tab and the hard space, and the column break; nothing else.
  EXPECT_EQ(2u, count(tree, element(TxSchar::NODE_INFO))) << tree;
  EXPECT_EQ(1u, count(tree, element(TxTextBreak::NODE_INFO))) << tree;
}

TEST(FontGroup, UnitsFallInTheirGroups) {
  const EFontGroupEntryType &LOW = EFontGroupEntryType::LOW_RANGE;
  const EFontGroupEntryType &FAR = EFontGroupEntryType::FAR_EAST;
  const EFontGroupEntryType &WEST = EFontGroupEntryType::NON_FAR_EAST;
  struct Case {
    uint16_t unit;
    const EFontGroupEntryType *western;   // far-east flag off
    const EFontGroupEntryType *farEast;   // far-east flag on
  } cases[] = {
      {0x0041, &LOW, &LOW},   {0x007F, &LOW, &LOW},   {0x00D7, &WEST, &FAR},  {0x00B5, &WEST, &WEST},
      {0x00E9, &WEST, &WEST}, {0x02B0, &WEST, &FAR},  {0x03D0, &WEST, &WEST}, {0x0410, &WEST, &FAR},
      {0x0600, &WEST, &WEST}, {0x1E00, &WEST, &FAR},  {0x1F00, &WEST, &WEST}, {0x2014, &WEST, &FAR},
      {0x4E2D, &FAR, &FAR},   {0xE000, &WEST, &FAR},  {0xF900, &FAR, &FAR},   {0xFB00, &WEST, &FAR},
      {0xFE30, &FAR, &FAR},   {0xFE70, &WEST, &FAR},  {0xFF21, &FAR, &FAR},   {0xFFF0, &WEST, &WEST},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.western, &FontGroupOf(c.unit, false)) << std::hex << c.unit;
    EXPECT_EQ(c.farEast, &FontGroupOf(c.unit, true)) << std::hex << c.unit;
  }
}

}  // namespace

namespace {

TEST_F(LiveEngine, ASectionNameIsTakenOnlyWhenFlaggedAndKnown) {
  const uint8_t sheet[] = "Sheet1";
  engine.addPropertyTextA(sheet, 6, 0);
  uint32_t item = engine.getCurrentChangeItemId();
  XlSectionName(engine, item, 0);
  EXPECT_EQ(0, stack().getSectionName().length());
  XlSectionName(engine, item + 1, 1);
  EXPECT_EQ(0, stack().getSectionName().length());
  XlSectionName(engine, item, 1);
  EXPECT_TRUE(stack().getSectionName().equals(WString("Sheet1")));
  finish();
}

}  // namespace

namespace {

// A tag kind whose begin reads no record starts its context with a null
// record, whatever record size its kind names; a kind that reads its
// record does nothing without one.
TEST_F(LiveEngine, TagKindsThatReadNoRecordBeginWithANullRecord) {
  XlSection(engine, 0, 0, 0);
  struct Case {
    uint32_t kind;
    uint32_t context;
    bool begins;
  } cases[] = {{0x00040008u, CONTEXT_COMPILED_FIELD_TAG, true},
               {0x201E000Cu, CONTEXT_DROPPED_TAG_2, true},
               {0x80020008u, CONTEXT_BOOKMARK_TAG, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    XlBeginTag(engine, c.kind, 7, nullptr);
    EXPECT_EQ(c.begins, stack().getContext(c.context, 7) != nullptr);
    XlEndTag(engine, c.kind, 7);
    EXPECT_EQ(nullptr, stack().getContext(c.context, 7));
  }
}

}  // namespace
