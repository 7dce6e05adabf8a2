// Character, paragraph, cell and row styles and the counter elements: their
// records, what they write and in which order, and the equality and hash by
// which equal ones are shared.
#include <gtest/gtest.h>

#include <algorithm>

#include "StyleWpSupport.h"
#include "XoFailureInjector.h"
#include "vocabulary/text/NeverMerged.h"

namespace {

constexpr uint32_t ID = 0x4A010000;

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
  expectWriteOrders({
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
         s.setKerning(pt(0.5f));
         s.setFontGroup(ref());
         s.setFont(ref());
         s.setBaselineShift(pt(-2));
         s.setBasedon(ref());
         s.setBackBrush(ref());
         s.setAutoKerning(1);
         s.setAutoKernAbove(pt(12));
         s.setName(wstr("Emphasis"));
         return s;
       },
       {ID, 0x32010013, 0x4D010002, 0x2A010002, 0x4B010009, 0x4B01000E, 0x4D010006, 0x4B01003A, 0x4B01003C,
        0x4D010037, 0x4E01003D, 0x4B010070, 0x4E01004D, 0x2A010044, 0x4E01004E, 0x2A010045, 0x4E01004F,
        0x4B010074}},
      {"tx.para_style",
       [&]() -> XNode & {
         TxParaStyle &s = make<TxParaStyle>();
         s.setTabGroupModifier(ref());
         s.setTabGroup(ref());
         s.setSpaceBelowSeparator(pt(1));
         s.setSpaceBelowRestriction(EValueRestriction::AT_LEAST);
         s.setSpaceBelow(RelativeLength(pt(6)));
         s.setSpaceAboveSeparator(pt(1));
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
       {ID,         0x32010013, 0x2A010000, 0x4B01000A, 0x4B01000F, 0x4B01001B, 0x4B010028, 0x4B010030,
        0x40010001, 0x4B010031, 0x4D010021, 0x4B010039, 0x4E01001F, 0x2A01001F, 0x4001000C, 0x2A010020,
        0x2A010021, 0x4E010024, 0x4D01003C, 0x4D010042, 0x4E010028, 0x4E010029, 0x40010013, 0x40010014,
        0x40010019, 0x2A01002E, 0x4E01003E, 0x4D01006A, 0x4B010060, 0x4D01007E, 0x4E010047, 0x4D01007F,
        0x4D010081, 0x4E010048, 0x4D010082, 0x4B01006D, 0x4B01006F}},
      {"tx.cell_style",
       [&]() -> XNode & {
         TxCellStyle &s = make<TxCellStyle>();
         s.setWidthRestriction(EValueRestriction::EXACTLY);
         s.setWidth(RelativeLength(pt(72)));
         s.setVerticalAlignment(EVerticalAlignment::MIDDLE);
         s.setNoWrap(1);
         s.setMergeUp(0);
         s.setMergeRight(1);
         s.setMergeLeft(0);
         s.setMergeDown(1);
         s.setHorizontalAlignment(EHorizontalAlignment::CENTER);
         s.setHeightRestriction(EValueRestriction::AT_LEAST);
         s.setHeight(RelativeLength(pt(14)));
         s.setBorder(ref());
         s.setBackBrush(ref());
         return s;
       },
       {ID, 0x4B010008, 0x4B01001A, 0x4D01002B, 0x4E010018, 0x4E01001E, 0x2A010027, 0x2A010028, 0x2A010029,
        0x2A01002A, 0x2A01002B, 0x4E01005E, 0x4D010093, 0x4E010063}},
      {"tx.row_style",
       [&]() -> XNode & {
         TxRowStyle &s = make<TxRowStyle>();
         s.setWidthRestriction(EValueRestriction::AT_MOST);
         s.setWidth(RelativeLength(Percent(1.0f)));
         s.setHorizontalOffset(fromLeftMargin(3));
         s.setHorizontalAlignment(EHorizontalAlignment::RIGHT);
         s.setHeightRestriction(EValueRestriction::EXACTLY);
         s.setHeight(RelativeLength(pt(20)));
         s.setHeaderRow(1);
         return s;
       },
       {ID, 0x2A010012, 0x4D01002C, 0x4E010019, 0x4E010020, 0x4D010033, 0x4D010094, 0x4E010064}},
      {"tx.counter",
       [&]() -> XNode & {
         TxCounter &c = make<TxCounter>();
         c.setType(ECounterType::FOOTNOTE);
         c.setStart(0);
         c.setIncrement(2);
         return c;
       },
       {ID, 0x40010008, 0x4001001C, 0x4E010055}},
      {"tx.counter_format",
       [&]() -> XNode & {
         TxCounterFormat &f = make<TxCounterFormat>();
         f.setRightIndent(fromLeftMargin(1));
         f.setOrdered(1);
         f.setMinWidth(pt(9));
         f.setMinGap(pt(3));
         f.setLeftIndent(fromLeftMargin(18));
         f.setFrequency(2);
         f.setFirstLineIndent(fromLeftMargin(-18));
         return f;
       },
       {ID, 0x4D010020, 0x40010006, 0x4D01003B, 0x4D01004A, 0x4D01004C, 0x2A01002D, 0x4D010069}},
      {"tx.counter_level: no id, counter before format",
       [&]() -> XNode & {
         TxCounterLevel &l = make<TxCounterLevel>();
         l.setFormat(ref());
         l.setCounter(ref());
         return l;
       },
       {0x4B01002D, 0x4B01003E}},
      {"tx.counter_mod: no id unless referred to",
       [&]() -> XNode & {
         TxCounterMod &m = make<TxCounterMod>();
         m.setValue(5);
         m.setIncrement(1);
         m.setCounter(ref());
         return m;
       },
       {0x4B01002E, 0x40010009, 0x4001001F}},
      {"tx.counter_style: its name is its own attribute",
       [&]() -> XNode & {
         TxCounterStyle &s = make<TxCounterStyle>();
         s.setType(ECounterType::PARAGRAPH);
         s.setName(wstr("List 1"));
         return s;
       },
       {ID, 0x3201001C, 0x4E010056}},
  });
}

TEST_F(StyleElements, NothingOrLittleSet) {
  expectWriteOrders({
      {"tx.char_style with nothing set", [&]() -> XNode & { return make<TxCharStyle>(); }, {ID}},
      {"tx.char_style with only a name",
       [&]() -> XNode & {
         TxCharStyle &s = make<TxCharStyle>();
         s.setName(wstr("Strong"));
         return s;
       },
       {ID, 0x32010013}},
      {"tx.para_style with only basedon, on a style not written yet",
       [&]() -> XNode & {
         TxParaStyle &s = make<TxParaStyle>();
         s.setBasedon(make<TxParaStyle>());
         return s;
       },
       {ID, 0x4B01000F}},
      {"tx.cell_style without formatting", [&]() -> XNode & { return make<TxCellStyle>(); }, {ID}},
      {"tx.counter with start and increment left at 1",
       [&]() -> XNode & {
         TxCounter &c = make<TxCounter>();
         c.setType(ECounterType::PAGE);
         return c;
       },
       {ID, 0x4E010055}},
      {"tx.counter_mod without increment",
       [&]() -> XNode & {
         TxCounterMod &m = make<TxCounterMod>();
         m.setCounter(make<TxCounter>());
         m.setValue(1);
         return m;
       },
       {0x4B01002E, 0x4001001F}},
      {"tables", [&]() -> XNode & { return make<TxCounterStyleTable>(); }, {}},
  });
}

TEST_F(StyleElements, ValuesArePackedByKind) {
  TxParaStyle &s = make<TxParaStyle>();
  TxParaStyle &base = make<TxParaStyle>();
  s.setBasedon(base);
  s.setKeepWithNextLines(0);
  s.setLeftIndent(fromLeftMargin(20));
  s.setSpaceBelowSeparator(pt(1.5f));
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
  c.setBaselineShift(pt(1));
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

TEST_F(StyleElements, EqualityAndHashOfStyles) {
  NodeReference &font1 = ref(501);
  NodeReference &font2 = ref(502);
  std::vector<PairCase> cases = {
      {"unnamed char styles with the same attributes",
       [&]() {
         TxCharStyle &a = make<TxCharStyle>();
         TxCharStyle &b = make<TxCharStyle>();
         for (TxCharStyle *s : {&a, &b}) {
           s->setFont(font1);
           s->setKerning(pt(1));
           s->setTextPosition(ETextPosition::SUBSCRIPT);
           s->setTextHidden(0);
         }
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       true},
      {"char styles that differ only in name",
       [&]() {
         TxCharStyle &a = make<TxCharStyle>();
         TxCharStyle &b = make<TxCharStyle>();
         a.setName(wstr("A"));
         b.setName(wstr("B"));
         a.setAutoKerning(1);
         b.setAutoKerning(1);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"an empty name is not an unset one",
       [&]() {
         TxCharStyle &a = make<TxCharStyle>();
         TxCharStyle &b = make<TxCharStyle>();
         a.setName(wstr(""));
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"kerning of 0 pt set against unset",
       [&]() {
         TxCharStyle &a = make<TxCharStyle>();
         TxCharStyle &b = make<TxCharStyle>();
         a.setKerning(pt(0));
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"fonts of equal content but different nodes",
       [&]() {
         TxCharStyle &a = make<TxCharStyle>();
         TxCharStyle &b = make<TxCharStyle>();
         a.setFont(font1);
         b.setFont(font2);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"para styles that differ only in counter_level",
       [&]() {
         TxParaStyle &a = make<TxParaStyle>();
         TxParaStyle &b = make<TxParaStyle>();
         a.setCounterLevel(1);
         b.setCounterLevel(2);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"para styles with the same counter_level and based-on style",
       [&]() {
         TxParaStyle &a = make<TxParaStyle>();
         TxParaStyle &b = make<TxParaStyle>();
         TxParaStyle &base = make<TxParaStyle>();
         for (TxParaStyle *s : {&a, &b}) {
           s->setCounterLevel(2);
           s->setBasedon(base);
           s->setLineSpacing(RelativeLength(Percent(1.5f)));
         }
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       true},
      {"keep_with_next_lines of 0 set against unset",
       [&]() {
         TxParaStyle &a = make<TxParaStyle>();
         TxParaStyle &b = make<TxParaStyle>();
         a.setKeepWithNextLines(0);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"line spacing as a length against the same number as a multiple",
       [&]() {
         TxParaStyle &a = make<TxParaStyle>();
         TxParaStyle &b = make<TxParaStyle>();
         a.setLineSpacing(RelativeLength(pt(2)));
         b.setLineSpacing(RelativeLength(2.0f));
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"cell styles with nothing set",
       [&]() { return std::make_pair<XNode *, XNode *>(&make<TxCellStyle>(), &make<TxCellStyle>()); }, true},
      {"cell styles that differ only in merge_up",
       [&]() {
         TxCellStyle &a = make<TxCellStyle>();
         TxCellStyle &b = make<TxCellStyle>();
         a.setMergeUp(1);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"cell styles both merged up",
       [&]() {
         TxCellStyle &a = make<TxCellStyle>();
         TxCellStyle &b = make<TxCellStyle>();
         a.setMergeUp(1);
         b.setMergeUp(1);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       true},
      {"cell styles whose borders are distinct nodes",
       [&]() {
         TxCellStyle &a = make<TxCellStyle>();
         TxCellStyle &b = make<TxCellStyle>();
         a.setBorder(make<Border>());
         b.setBorder(make<Border>());
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"a cell style and a row style of the same height",
       [&]() {
         TxCellStyle &a = make<TxCellStyle>();
         TxRowStyle &b = make<TxRowStyle>();
         a.setHeight(RelativeLength(pt(12)));
         b.setHeight(RelativeLength(pt(12)));
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"row styles with the same offset",
       [&]() {
         TxRowStyle &a = make<TxRowStyle>();
         TxRowStyle &b = make<TxRowStyle>();
         a.setHorizontalOffset(fromLeftMargin(4));
         b.setHorizontalOffset(fromLeftMargin(4));
         a.setHeaderRow(1);
         b.setHeaderRow(1);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       true},
      {"row offsets from different origins",
       [&]() {
         TxRowStyle &a = make<TxRowStyle>();
         TxRowStyle &b = make<TxRowStyle>();
         a.setHorizontalOffset(fromLeftMargin(4));
         b.setHorizontalOffset(HorizontalOffset(EHorizontalOrigin::PAGE_LEFT, pt(4)));
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"counter styles: an empty name against an unset one",
       [&]() {
         TxCounterStyle &a = make<TxCounterStyle>();
         TxCounterStyle &b = make<TxCounterStyle>();
         a.setName(wstr(""));
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
  };
  expectPairs(cases);
}

TEST_F(StyleElements, CounterFormatsAreEqualOnlyWithEqualNumberText) {
  // The number text is a tx.field_source holding a field run.
  auto format = [&](const char *text) -> TxCounterFormat & {
    TxCounterFormat &f = make<TxCounterFormat>();
    f.setLeftIndent(fromLeftMargin(18));
    f.setOrdered(1);
    TxFieldSource &source = make<TxFieldSource>();
    TxFieldRun &run = make<TxFieldRun>();
    disown(source);
    disown(run);
    f.appendChild(source);
    source.appendChild(run);
    run.appendChild(*tree_->createTextNode(wstr(text).value(), static_cast<uint32_t>(wstr(text).length())));
    return f;
  };
  TxCounterFormat &a = format("1.");
  TxCounterFormat &b = format("1.");
  TxCounterFormat &c = format("1)");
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
