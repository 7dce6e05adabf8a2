// Character, paragraph, cell and row styles and the counter elements: their
// records, what they write and in which order, and the equality and hash by
// which equal ones are shared.
#include <gtest/gtest.h>

#include <algorithm>

#include "StyleWpSupport.h"
#include "XoFailureInjector.h"
#include "vocabulary/text/NeverMerged.h"

namespace {

using namespace stylewp;

class StyleElements : public StyleWpFixture {};

TEST(StyleRecords, IndexFlagsAndChildren) {
  expectRecords({
      {TxCharStyle::NODE_INFO, "tx.char_style", 128, 14, {}},
      {TxCharStyleTable::NODE_INFO, "tx.char_style_table", 129, 4, {"tx.char_style"}},
      {TxParaStyle::NODE_INFO, "tx.para_style", 153, 14, {}},
      {TxParaStyleTable::NODE_INFO, "tx.para_style_table", 154, 4, {"tx.para_style"}},
      {TxCellStyle::NODE_INFO, "tx.cell_style", 126, 14, {}},
      {TxCellStyleTable::NODE_INFO, "tx.cell_style_table", 127, 4, {"tx.cell_style"}},
      {TxRowStyle::NODE_INFO, "tx.row_style", 157, 14, {}},
      {TxRowStyleTable::NODE_INFO, "tx.row_style_table", 158, 4, {"tx.row_style"}},
      {TxCounter::NODE_INFO, "tx.counter", 130, 14, {}},
      {TxCounterFormat::NODE_INFO, "tx.counter_format", 131, 12, {"tx.field_source"}},
      {TxCounterFormatTable::NODE_INFO, "tx.counter_format_table", 132, 4, {"tx.counter_format"}},
      {TxCounterLevel::NODE_INFO, "tx.counter_level", 133, 6, {}},
      {TxCounterMod::NODE_INFO, "tx.counter_mod", 134, 6, {}},
      {TxCounterStyle::NODE_INFO, "tx.counter_style", 135, 12, {"tx.counter_level"}},
      {TxCounterStyleTable::NODE_INFO, "tx.counter_style_table", 136, 4, {"tx.counter_style"}},
      {TxCounterTable::NODE_INFO, "tx.counter_table", 137, 4, {"tx.counter"}},
  });
  EXPECT_EQ(std::vector<std::string>{"tx.counter_style"}, tagsOf(TxCounterLevel::NODE_PARENTS));
  std::vector<std::string> modParents = tagsOf(TxCounterMod::NODE_PARENTS);
  std::sort(modParents.begin(), modParents.end());
  EXPECT_EQ((std::vector<std::string>{"tx.p", "tx.r"}), modParents);
}

TEST_F(StyleElements, EveryAttributeSetWritesInNameOrderAfterTheBase) {
  WriteCase cases[] = {
      {"tx.char_style",
       [&]() -> XNode & {
         TxCharStyle &s = make<TxCharStyle>();
         s.setUnderline(ref());
         s.setTextStrikethrough(ETextStrikethrough::DOUBLE);
         s.setTextProtected(1);
         s.setTextPosition(ETextPosition::SUPERSCRIPT);
         s.setTextHidden(0);
         s.setTextEffect(ETextEffect::EMBOSS);
         s.setTextBrush(ref());
         s.setPredefined(EPredefinedStyle::HEADING_1);
         s.setKerning(points(0.5f));
         s.setFontGroup(ref());
         s.setFont(ref());
         s.setBaselineShift(points(-2));
         s.setBasedon(ref());
         s.setBackBrush(ref());
         s.setAutoKerning(1);
         s.setAutoKernAbove(points(12));
         s.setName(wstr("Emphasis"));
         return s;
       },
       {{ID, -1}, {0x32010013, 16}, {0x4D010002, LENGTH}, {0x2A010002, 2}, {0x4B010009, -1}, {0x4B01000E, -1}, {0x4D010006, LENGTH}, {0x4B01003A, -1}, {0x4B01003C, -1}, {0x4D010037, LENGTH}, {0x4E01003D, 4}, {0x4B010070, -1}, {0x4E01004D, 4}, {0x2A010044, 2}, {0x4E01004E, 4}, {0x2A010045, 2}, {0x4E01004F, 4}, {0x4B010074, -1}}},
      {"tx.para_style",
       [&]() -> XNode & {
         TxParaStyle &s = make<TxParaStyle>();
         s.setTabGroupModifier(ref());
         s.setTabGroup(ref());
         s.setSpaceBelowSeparator(points(1));
         s.setSpaceBelowRestriction(EValueRestriction::AT_LEAST);
         s.setSpaceBelow(RelativeLength(points(6)));
         s.setSpaceAboveSeparator(points(1));
         s.setSpaceAboveRestriction(EValueRestriction::EXACTLY);
         s.setSpaceAbove(RelativeLength(Percent(0.5f)));
         s.setSeparatorBorderPen(ref());
         s.setRightIndent(fromLeftMargin(10));
         s.setPredefined(EPredefinedStyle::DEFAULT);
         s.setPageBreakBefore(1);
         s.setOutlineLevel(2);
         s.setMinWidowLines(2);
         s.setMinOrphanLines(2);
         s.setLineSpacingType(ELineSpacingType::BASELINE_ABOVE);
         s.setLineSpacingRestriction(EValueRestriction::AT_MOST);
         s.setLineSpacing(RelativeLength(1.5f));
         s.setLeftIndent(fromLeftMargin(20));
         s.setLastLineAlignment(EHorizontalAlignment::LEFT);
         s.setKeepWithPrevPara(0);
         s.setKeepWithNextPara(1);
         s.setKeepWithNextLines(3);
         s.setKeepLinesTogether(1);
         s.setHorizontalAlignment(EHorizontalAlignment::WORD_JUSTIFY);
         s.setFollowingParaStyle(ref());
         s.setFirstLineIndent(fromLeftMargin(-5));
         s.setCounterStyle(ref());
         s.setCounterLevel(1);
         s.setCounterFormat(ref());
         s.setCharStyle(ref());
         s.setBorder(ref());
         s.setBasedon(ref());
         s.setBackBrush(ref());
         s.setAppDefaults(1);
         s.setName(wstr("Body"));
         return s;
       },
       {{ID, -1}, {0x32010013, 8}, {0x2A010000, 2}, {0x4B01000A, -1}, {0x4B01000F, -1}, {0x4B01001B, -1}, {0x4B010028, -1}, {0x4B010030, -1}, {0x40010001, 4}, {0x4B010031, -1}, {0x4D010021, OFFSET}, {0x4B010039, -1}, {0x4E01001F, 4}, {0x2A01001F, 2}, {0x4001000C, 4}, {0x2A010020, 2}, {0x2A010021, 2}, {0x4E010024, 4}, {0x4D01003C, OFFSET}, {0x4D010042, RELATIVE}, {0x4E010028, 4}, {0x4E010029, 4}, {0x40010013, 4}, {0x40010014, 4}, {0x40010019, 4}, {0x2A01002E, 2}, {0x4E01003E, 4}, {0x4D01006A, OFFSET}, {0x4B010060, -1}, {0x4D01007E, RELATIVE}, {0x4E010047, 4}, {0x4D01007F, LENGTH}, {0x4D010081, RELATIVE}, {0x4E010048, 4}, {0x4D010082, LENGTH}, {0x4B01006D, -1}, {0x4B01006F, -1}}},
      {"tx.cell_style",
       [&]() -> XNode & {
         TxCellStyle &s = make<TxCellStyle>();
         s.setWidthRestriction(EValueRestriction::EXACTLY);
         s.setWidth(RelativeLength(points(72)));
         s.setVerticalAlignment(EVerticalAlignment::MIDDLE);
         s.setNoWrap(1);
         s.setMergeUp(0);
         s.setMergeRight(1);
         s.setMergeLeft(0);
         s.setMergeDown(1);
         s.setHorizontalAlignment(EHorizontalAlignment::CENTER);
         s.setHeightRestriction(EValueRestriction::AT_LEAST);
         s.setHeight(RelativeLength(points(14)));
         s.setBorder(ref());
         s.setBackBrush(ref());
         return s;
       },
       {{ID, -1}, {0x4B010008, -1}, {0x4B01001A, -1}, {0x4D01002B, RELATIVE}, {0x4E010018, 4}, {0x4E01001E, 4}, {0x2A010027, 2}, {0x2A010028, 2}, {0x2A010029, 2}, {0x2A01002A, 2}, {0x2A01002B, 2}, {0x4E01005E, 4}, {0x4D010093, RELATIVE}, {0x4E010063, 4}}},
      {"tx.row_style",
       [&]() -> XNode & {
         TxRowStyle &s = make<TxRowStyle>();
         s.setWidthRestriction(EValueRestriction::AT_MOST);
         s.setWidth(RelativeLength(Percent(1.0f)));
         s.setHorizontalOffset(fromLeftMargin(3));
         s.setHorizontalAlignment(EHorizontalAlignment::RIGHT);
         s.setHeightRestriction(EValueRestriction::EXACTLY);
         s.setHeight(RelativeLength(points(20)));
         s.setHeaderRow(1);
         return s;
       },
       {{ID, -1}, {0x2A010012, 2}, {0x4D01002C, RELATIVE}, {0x4E010019, 4}, {0x4E010020, 4}, {0x4D010033, OFFSET}, {0x4D010094, RELATIVE}, {0x4E010064, 4}}},
      {"tx.counter",
       [&]() -> XNode & {
         TxCounter &c = make<TxCounter>();
         c.setType(ECounterType::FOOTNOTE);
         c.setStart(0);
         c.setIncrement(2);
         return c;
       },
       {{ID, -1}, {0x40010008, 4}, {0x4001001C, 4}, {0x4E010055, 4}}},
      {"tx.counter_format",
       [&]() -> XNode & {
         TxCounterFormat &f = make<TxCounterFormat>();
         f.setRightIndent(fromLeftMargin(1));
         f.setOrdered(1);
         f.setMinWidth(points(9));
         f.setMinGap(points(3));
         f.setLeftIndent(fromLeftMargin(18));
         f.setFrequency(2);
         f.setFirstLineIndent(fromLeftMargin(-18));
         return f;
       },
       {{ID, -1}, {0x4D010020, OFFSET}, {0x40010006, 4}, {0x4D01003B, OFFSET}, {0x4D01004A, LENGTH}, {0x4D01004C, LENGTH}, {0x2A01002D, 2}, {0x4D010069, OFFSET}}},
      {"tx.counter_level: no id, counter before format",
       [&]() -> XNode & {
         TxCounterLevel &l = make<TxCounterLevel>();
         l.setFormat(ref());
         l.setCounter(ref());
         return l;
       },
       {{0x4B01002D, -1}, {0x4B01003E, -1}}},
      {"tx.counter_mod: no id unless referred to",
       [&]() -> XNode & {
         TxCounterMod &m = make<TxCounterMod>();
         m.setValue(5);
         m.setIncrement(1);
         m.setCounter(ref());
         return m;
       },
       {{0x4B01002E, -1}, {0x40010009, 4}, {0x4001001F, 4}}},
      {"tx.counter_style: its name is its own attribute",
       [&]() -> XNode & {
         TxCounterStyle &s = make<TxCounterStyle>();
         s.setType(ECounterType::PARAGRAPH);
         s.setName(wstr("List 1"));
         return s;
       },
       {{ID, -1}, {0x3201001C, 12}, {0x4E010056, 4}}},
  };
  checkWrites(cases);
}

TEST_F(StyleElements, NothingOrLittleSet) {
  WriteCase cases[] = {
      {"tx.char_style with nothing set", [&]() -> XNode & { return make<TxCharStyle>(); }, {{ID, -1}}},
      {"tx.char_style with only a name",
       [&]() -> XNode & {
         TxCharStyle &s = make<TxCharStyle>();
         s.setName(wstr("Strong"));
         return s;
       },
       {{ID, -1}, {0x32010013, 12}}},
      {"tx.para_style with only basedon, on a style not written yet",
       [&]() -> XNode & {
         TxParaStyle &s = make<TxParaStyle>();
         s.setBasedon(make<TxParaStyle>());
         return s;
       },
       {{ID, -1}, {0x4B01000F, -1}}},
      {"tx.cell_style without formatting", [&]() -> XNode & { return make<TxCellStyle>(); }, {{ID, -1}}},
      {"tx.counter with start and increment left at 1",
       [&]() -> XNode & {
         TxCounter &c = make<TxCounter>();
         c.setType(ECounterType::PAGE);
         return c;
       },
       {{ID, -1}, {0x4E010055, 4}}},
      {"tx.counter_mod without increment",
       [&]() -> XNode & {
         TxCounterMod &m = make<TxCounterMod>();
         m.setCounter(make<TxCounter>());
         m.setValue(1);
         return m;
       },
       {{0x4B01002E, -1}, {0x4001001F, 4}}},
      {"tables", [&]() -> XNode & { return make<TxCounterStyleTable>(); }, {}},
  };
  checkWrites(cases);
}

TEST_F(StyleElements, ValuesArePackedByKind) {
  TxParaStyle &s = make<TxParaStyle>();
  TxParaStyle &base = make<TxParaStyle>();
  s.setBasedon(base);
  s.setKeepWithNextLines(0);
  s.setLeftIndent(fromLeftMargin(20));
  s.setSpaceBelowSeparator(points(1.5f));
  s.setName(wstr(""));
  ASSERT_EQ(0u, write(s));
  std::vector<WrittenAttribute> w = written();
  ASSERT_EQ(6u, w.size());
  EXPECT_EQ(s.getId(), w[0].number);
  EXPECT_TRUE(w[1].bytes.empty()) << "an empty name is written, with no units";
  EXPECT_EQ(uint32_t(XO_ATTR_IDREF), w[2].kind);
  EXPECT_EQ(base.getId(), w[2].number);
  EXPECT_EQ(4u, w[3].bytes.size());
  EXPECT_EQ(0, w[3].as<int32_t>()) << "a set zero is written";
  EXPECT_EQ(12u, w[4].bytes.size());
  EXPECT_EQ(8u, w[5].bytes.size());
  EXPECT_EQ(1.5f, w[5].as<float>());
}

TEST_F(StyleElements, FailingCallEndsThePassAndIsReturned) {
  TxCharStyle &c = make<TxCharStyle>();
  c.setBackBrush(ref());
  c.setBasedon(ref());
  c.setBaselineShift(points(1));
  c.setUnderline(ref());
  failAttributeCall(3, 41);  // id, back_brush, then basedon
  EXPECT_EQ(41u, write(c));
  EXPECT_EQ((std::vector<uint32_t>{ID, 0x4B010009}), writtenIds());

  TxParaStyle &p = make<TxParaStyle>();
  p.setTabGroup(ref());
  p.setTabGroupModifier(ref());
  failAttributeCall(2, 7);
  EXPECT_EQ(7u, write(p));
  EXPECT_EQ(std::vector<uint32_t>{ID}, writtenIds());
}

template <typename T>
T &as(XNode &n) {
  return static_cast<T &>(n);
}

TEST_F(StyleElements, EqualityAndHashOfStyles) {
  NodeReference &font1 = ref(501);
  NodeReference &font2 = ref(502);
  PairCase cases[] = {
      {"unnamed char styles with the same attributes", TxCharStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         for (XNode *n : {&a, &b}) {
           TxCharStyle &s = as<TxCharStyle>(*n);
           s.setFont(font1);
           s.setKerning(points(1));
           s.setTextPosition(ETextPosition::SUBSCRIPT);
           s.setTextHidden(0);
         }
       },
       true},
      {"char styles that differ only in name", TxCharStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<TxCharStyle>(a).setName(wstr("A"));
         as<TxCharStyle>(b).setName(wstr("B"));
         as<TxCharStyle>(a).setAutoKerning(1);
         as<TxCharStyle>(b).setAutoKerning(1);
       },
       false},
      {"an empty name is not an unset one", TxCharStyle::NODE_INFO,
       [&](XNode &a, XNode &) { as<TxCharStyle>(a).setName(wstr("")); }, false},
      {"kerning of 0 pt set against unset", TxCharStyle::NODE_INFO,
       [&](XNode &a, XNode &) { as<TxCharStyle>(a).setKerning(points(0)); }, false},
      {"fonts of equal content but different nodes", TxCharStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<TxCharStyle>(a).setFont(font1);
         as<TxCharStyle>(b).setFont(font2);
       },
       false},
      {"para styles that differ only in counter_level", TxParaStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<TxParaStyle>(a).setCounterLevel(1);
         as<TxParaStyle>(b).setCounterLevel(2);
       },
       false},
      {"para styles with the same counter_level and based-on style", TxParaStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         TxParaStyle &base = make<TxParaStyle>();
         for (XNode *n : {&a, &b}) {
           TxParaStyle &s = as<TxParaStyle>(*n);
           s.setCounterLevel(2);
           s.setBasedon(base);
           s.setLineSpacing(RelativeLength(Percent(1.5f)));
         }
       },
       true},
      {"keep_with_next_lines of 0 set against unset", TxParaStyle::NODE_INFO,
       [&](XNode &a, XNode &) { as<TxParaStyle>(a).setKeepWithNextLines(0); }, false},
      {"line spacing as a length against the same number as a multiple", TxParaStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<TxParaStyle>(a).setLineSpacing(RelativeLength(points(2)));
         as<TxParaStyle>(b).setLineSpacing(RelativeLength(2.0f));
       },
       false},
      {"cell styles with nothing set", TxCellStyle::NODE_INFO, [](XNode &, XNode &) {}, true},
      {"cell styles that differ only in merge_up", TxCellStyle::NODE_INFO,
       [&](XNode &a, XNode &) { as<TxCellStyle>(a).setMergeUp(1); }, false},
      {"cell styles both merged up", TxCellStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<TxCellStyle>(a).setMergeUp(1);
         as<TxCellStyle>(b).setMergeUp(1);
       },
       true},
      {"cell styles whose borders are distinct nodes", TxCellStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<TxCellStyle>(a).setBorder(make<Border>());
         as<TxCellStyle>(b).setBorder(make<Border>());
       },
       false},
      {"row styles with the same offset", TxRowStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         for (XNode *n : {&a, &b}) {
           as<TxRowStyle>(*n).setHorizontalOffset(fromLeftMargin(4));
           as<TxRowStyle>(*n).setHeaderRow(1);
         }
       },
       true},
      {"row offsets from different origins", TxRowStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<TxRowStyle>(a).setHorizontalOffset(fromLeftMargin(4));
         as<TxRowStyle>(b).setHorizontalOffset(HorizontalOffset(EHorizontalOrigin::PAGE_LEFT, points(4)));
       },
       false},
      {"counter styles: an empty name against an unset one", TxCounterStyle::NODE_INFO,
       [&](XNode &a, XNode &) { as<TxCounterStyle>(a).setName(wstr("")); }, false},
  };
  checkPairs(cases);

  // A cell style and a row style never match, whatever they hold.
  TxCellStyle &cell = make<TxCellStyle>();
  TxRowStyle &row = make<TxRowStyle>();
  cell.setHeight(RelativeLength(points(12)));
  row.setHeight(RelativeLength(points(12)));
  EXPECT_FALSE(cell.equals(row));
  EXPECT_FALSE(row.equals(cell));
}

TEST_F(StyleElements, CounterFormatsAreEqualOnlyWithEqualNumberText) {
  // The number text is a tx.field_source holding a field run.
  auto format = [&](const char16_t *text) -> TxCounterFormat & {
    TxCounterFormat &f = make<TxCounterFormat>();
    f.setLeftIndent(fromLeftMargin(18));
    f.setOrdered(1);
    appendText(appendNew<TxFieldRun>(appendNew<TxFieldSource>(f)), text);
    return f;
  };
  TxCounterFormat &a = format(u"1.");
  TxCounterFormat &b = format(u"1.");
  TxCounterFormat &c = format(u"1)");
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hashCode(), b.hashCode());
  EXPECT_FALSE(a.equals(c));

  // A clone, as the list numbering makes to look a format up, matches its
  // original with all of its number text.
  XNode *copy = a.clone();
  nodes_.emplace_back(copy);
  EXPECT_TRUE(copy->equals(a));
  EXPECT_EQ(copy->hashCode(), a.hashCode());
  EXPECT_NE(copy->getId(), a.getId());

  TxCounterFormat &bare = make<TxCounterFormat>();
  bare.copyAttributes(a);
  EXPECT_FALSE(bare.equals(a)) << "the same attributes without the number text";
}

TEST_F(StyleElements, NeverMergedResources) {
  struct Case {
    const char *what;
    std::function<XNode &()> build;
    bool neverMerged;
  };
  std::vector<Case> cases = {
      {"unnamed char style", [&]() -> XNode & { return make<TxCharStyle>(); }, false},
      {"named char style",
       [&]() -> XNode & {
         TxCharStyle &s = make<TxCharStyle>();
         s.setName(wstr("Strong"));
         return s;
       },
       true},
      {"para style named with the empty string",
       [&]() -> XNode & {
         TxParaStyle &s = make<TxParaStyle>();
         s.setName(wstr(""));
         return s;
       },
       true},
      {"para style whose name was removed",
       [&]() -> XNode & {
         TxParaStyle &s = make<TxParaStyle>();
         s.setName(wstr("Body"));
         s.removeName();
         return s;
       },
       false},
      {"named drawing style",
       [&]() -> XNode & {
         DrDrawStyle &s = make<DrDrawStyle>();
         s.setName(wstr("Shape"));
         return s;
       },
       true},
      {"cell style", [&]() -> XNode & { return make<TxCellStyle>(); }, false},
      {"row style", [&]() -> XNode & { return make<TxRowStyle>(); }, false},
      {"counter format", [&]() -> XNode & { return make<TxCounterFormat>(); }, false},
      {"counter", [&]() -> XNode & { return make<TxCounter>(); }, true},
      {"counter style, even unnamed", [&]() -> XNode & { return make<TxCounterStyle>(); }, true},
      {"counter level", [&]() -> XNode & { return make<TxCounterLevel>(); }, true},
      {"counter change", [&]() -> XNode & { return make<TxCounterMod>(); }, true},
      {"column style", [&]() -> XNode & { return make<WpColumnStyle>(); }, false},
      {"pattern brush", [&]() -> XNode & { return make<PatternBrush>(); }, true},
      {"brush", [&]() -> XNode & { return make<Brush>(); }, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.neverMerged, isNeverMerged(c.build())) << c.what;
  }

  // Equality alone would merge these: two named styles of equal attributes
  // and name, two counters of the same type.
  TxCharStyle &s1 = make<TxCharStyle>();
  TxCharStyle &s2 = make<TxCharStyle>();
  s1.setName(wstr("Strong"));
  s2.setName(wstr("Strong"));
  EXPECT_TRUE(s1.equals(s2));
  EXPECT_TRUE(isNeverMerged(s1) && isNeverMerged(s2));
  TxCounter &c1 = make<TxCounter>();
  TxCounter &c2 = make<TxCounter>();
  c1.setType(ECounterType::FOOTNOTE);
  c2.setType(ECounterType::FOOTNOTE);
  EXPECT_TRUE(c1.equals(c2));
  EXPECT_TRUE(isNeverMerged(c1));
}

}  // namespace
