// Running text, tables, fields, markers, fonts, underlines and tabs: what
// they write, how a failing call ends the pass, and the equality that decides
// which of them are shared.
#include <gtest/gtest.h>

#include <functional>

#include "ElementBuilding.h"
#include "VocabularyFixture.h"
#include "XoFailureInjector.h"
#include "vocabulary/text/TabStops.h"

namespace {

class TextElements : public ElementCases {
 protected:
  ~TextElements() override { failAttributeCall(0, 0); }
};

PhysicalLength pt(float v) { return PhysicalLength(v, ELinearUnits::POINTS); }
const int32_t LENGTH = sizeof(PackedPhysicalLength);
const int32_t RELATIVE = sizeof(PackedRelativeLength);

TEST_F(TextElements, WhatEachElementWrites) {
  const uint32_t ID = 0x4A010000;
  WriteCase cases[] = {
      {"paragraph with nothing set and no reference", [&]() -> XNode & { return make<TxP>(); }, {}},
      {"run with a reference only",
       [&]() -> XNode & {
         TxR &r = make<TxR>();
         r.getNodeReference();
         return r;
       },
       {{ID, -1}}},
      {"story: id, the object base, then its language",
       [&]() -> XNode & {
         TxS &s = make<TxS>();
         s.setXmlLang(wstr("fr"));
         s.setName(wstr("n"));
         s.setLocked(1);
         s.setHidden(0);
         return s;
       },
       {{ID, -1}, {0x2A010013, 2}, {0x2A010024, 2}, {0x32010012, 2}, {0x3201000F, 4}}},
      {"paragraph: a zero text offset is written, as 8 bytes",
       [&]() -> XNode & {
         TxP &p = make<TxP>();
         p.setTextOffset(0);
         return p;
       },
       {{0x3E010000, 8}}},
      {"run: language and space sort before style",
       [&]() -> XNode & {
         TxR &r = make<TxR>();
         r.setTextOffset(3);
         r.setStyle(*tree_->createNodeReference(77));
         r.setXmlSpace(wstr("preserve"));
         r.setXmlLang(wstr("en"));
         return r;
       },
       {{0x3201000E, 4}, {0x32010028, 16}, {0x4B01006B, -1}, {0x3E010001, 8}}},
      {"run language removed after being set",
       [&]() -> XNode & {
         TxR &r = make<TxR>();
         r.setXmlLang(wstr("en"));
         r.removeXmlLang();
         return r;
       },
       {}},
      {"special character without its character", [&]() -> XNode & { return make<TxSchar>(); }, {}},
      {"break without its type", [&]() -> XNode & { return make<TxTextBreak>(); }, {}},
      {"table with its border only",
       [&]() -> XNode & {
         TxTable &t = make<TxTable>();
         t.setBorder(make<Border>());
         return t;
       },
       {{0x4B01001C, -1}}},
      {"table height without its restriction",
       [&]() -> XNode & {
         TxTable &t = make<TxTable>();
         t.setHeight(RelativeLength(pt(20)));
         return t;
       },
       {{0x4D01002D, RELATIVE}}},
      {"field when referenced",
       [&]() -> XNode & {
         TxField &f = make<TxField>();
         f.getNodeReference();
         return f;
       },
       {{ID, -1}}},
      {"field source when not referenced", [&]() -> XNode & { return make<TxFieldSource>(); }, {}},
      {"field stream with both flags clear", [&]() -> XNode & { return make<TxFieldStream>(); }, {}},
      {"field stream with dirty set to 0",
       [&]() -> XNode & {
         TxFieldStream &s = make<TxFieldStream>();
         s.setDirty(0);
         return s;
       },
       {{0x2A01000B, 2}}},
      {"bookmark without a name text",
       [&]() -> XNode & {
         TxBookmark &b = make<TxBookmark>();
         b.setName(wstr(""));
         return b;
       },
       {{ID, -1}, {0x3201001B, 0}}},
      {"hyperlink without locators: end, then title",
       [&]() -> XNode & {
         TxHyperlink &h = make<TxHyperlink>();
         h.setTitle(wstr("t"));
         h.setEnd(make<TxHyperlinkEnd>());
         return h;
       },
       {{ID, -1}, {0x4B010037, -1}, {0x3201002A, 2}}},
      {"font with all seven attributes",
       [&]() -> XNode & {
         TxFont &f = make<TxFont>();
         f.setTextCase(ETextCase::NORMAL);
         f.setSize(pt(10));
         f.setName(wstr("times"));
         f.setFontWeight(EFontWeight::NORMAL);
         f.setFontStyle(EFontStyle::NORMAL);
         f.setFontStretch(EFontStretch::NORMAL);
         f.setFamily(wstr("serif"));
         return f;
       },
       {{ID, -1},
        {0x32010004, 10},
        {0x4E010010, 4},
        {0x4E010011, 4},
        {0x4E010014, 4},
        {0x3201001D, 10},
        {0x4D01007B, LENGTH},
        {0x4E01004B, 4}}},
      {"underline: name of the base, then its own",
       [&]() -> XNode & {
         TxUnderline &u = make<TxUnderline>();
         u.setUnderlineTabs(1);
         u.setUnderlineSpaces(0);
         u.setPredefined(EPredefinedUnderline::SINGLE);
         u.setName(wstr("u"));
         return u;
       },
       {{ID, -1}, {0x32010011, 2}, {0x4E01003F, 4}, {0x2A010049, 2}, {0x2A01004A, 2}}},
      {"tab group with its defaults",
       [&]() -> XNode & {
         TxTabGroup &g = make<TxTabGroup>();
         g.setDefaultTolerance(pt(7.2f));
         g.setDefaultTabWidth(pt(36));
         return g;
       },
       {{ID, -1}, {0x4D010016, LENGTH}, {0x4D010017, LENGTH}}},
      {"tab clear", [&]() -> XNode & {
         TxTabClear &c = make<TxTabClear>();
         c.setRange(pt(1));
         c.setPosition(pt(2));
         return c;
       },
       {{0x4D010062, LENGTH}, {0x4D010065, LENGTH}}},
  };
  checkWrites(cases);
}

TEST_F(TextElements, FailedLanguageOfARunEndsThePass) {
  TxR &r = make<TxR>();
  r.setXmlLang(wstr("en"));
  r.setXmlSpace(wstr("default"));
  r.setStyle(*tree_->createNodeReference(5));
  r.setTextOffset(1);
  failAttributeCall(1, 41);
  EXPECT_EQ(41u, write(r));
  EXPECT_TRUE(writtenIds().empty());
}

TEST_F(TextElements, MarkersOfOnePairNameEachOther) {
  struct Pair {
    const char *what;
    std::function<void(XNode &begin, XNode &end)> link;
    const XNodeInfo &begin;
    const XNodeInfo &end;
    uint32_t endId, beginId;
  } pairs[] = {
      {"annotation",
       [](XNode &b, XNode &e) {
         static_cast<TxAnnotation &>(b).setEnd(static_cast<XElementNode &>(e));
         static_cast<TxAnnotationEnd &>(e).setBegin(static_cast<XElementNode &>(b));
       },
       TxAnnotation::NODE_INFO, TxAnnotationEnd::NODE_INFO, 0x4B010035, 0x4B010010},
      {"bookmark",
       [](XNode &b, XNode &e) {
         static_cast<TxBookmark &>(b).setEnd(static_cast<XElementNode &>(e));
         static_cast<TxBookmarkEnd &>(e).setBegin(static_cast<XElementNode &>(b));
       },
       TxBookmark::NODE_INFO, TxBookmarkEnd::NODE_INFO, 0x4B010036, 0x4B010011},
      {"hyperlink",
       [](XNode &b, XNode &e) {
         static_cast<TxHyperlink &>(b).setEnd(static_cast<XElementNode &>(e));
         static_cast<TxHyperlinkEnd &>(e).setBegin(static_cast<XElementNode &>(b));
       },
       TxHyperlink::NODE_INFO, TxHyperlinkEnd::NODE_INFO, 0x4B010037, 0x4B010012},
  };
  for (Pair &p : pairs) {
    SCOPED_TRACE(p.what);
    XNode &begin = *tree_->createNode(p.begin, tree_->allocateNodeId());
    nodes_.emplace_back(&begin);
    XNode &end = *tree_->createNode(p.end, tree_->allocateNodeId());
    nodes_.emplace_back(&end);
    p.link(begin, end);
    // The start marker goes out first, before its end marker exists in the
    // output.
    ASSERT_EQ(0u, write(begin));
    std::vector<WrittenAttribute> w = written();
    ASSERT_EQ(2u, w.size());
    EXPECT_EQ(begin.getId(), w[0].number);
    EXPECT_EQ(p.endId, w[1].id);
    EXPECT_EQ(end.getId(), w[1].number);
    ASSERT_EQ(0u, write(end));
    w = written();
    ASSERT_EQ(2u, w.size());
    EXPECT_EQ(end.getId(), w[0].number);
    EXPECT_EQ(p.beginId, w[1].id);
    EXPECT_EQ(begin.getId(), w[1].number);
  }
}


template <typename T>
T &as(XNode &n) {
  return static_cast<T &>(n);
}

TEST_F(TextElements, EqualityThatDecidesSharing) {
  NodeReference &style1 = *tree_->createNodeReference(8001);
  NodeReference &style2 = *tree_->createNodeReference(8002);
  NodeReference &font1 = *tree_->createNodeReference(8003);
  NodeReference &font2 = *tree_->createNodeReference(8004);
  auto tabSets = [](XNode &g, std::vector<float> positions) {
    for (float p : positions) appendNew<TxTabSet>(g).setPosition(pt(p));
  };
  auto groupEntries = [](XNode &g, std::vector<std::pair<NodeReference *, const EFontGroupEntryType *>> es) {
    for (auto &e : es) {
      TxFontGroupEntry &entry = appendNew<TxFontGroupEntry>(g);
      entry.setFont(*e.first);
      entry.setType(*e.second);
    }
  };
  PairCase cases[] = {
      {"runs differing only in the high word of the text offset", TxR::NODE_INFO,
       [](XNode &a, XNode &b) {
         as<TxR>(a).setTextOffset(0x00000001000000AAull);
         as<TxR>(b).setTextOffset(0x00000002000000AAull);
       },
       false, true},
      {"run in English against run without a language", TxR::NODE_INFO,
       [](XNode &a, XNode &) { as<TxR>(a).setXmlLang(wstr("en")); }, false, false},
      {"runs with the same language and equal text", TxR::NODE_INFO,
       [](XNode &a, XNode &b) {
         as<TxR>(a).setXmlLang(wstr("en"));
         as<TxR>(b).setXmlLang(wstr("en"));
         appendNew<TxSchar>(a).setCh(ESpecialChar::HARD_SPACE);
         appendNew<TxSchar>(b).setCh(ESpecialChar::HARD_SPACE);
       },
       true, true},
      {"run whose language was removed against a fresh run", TxR::NODE_INFO,
       [](XNode &a, XNode &) {
         as<TxR>(a).setXmlLang(wstr("en"));
         as<TxR>(a).removeXmlLang();
       },
       true, true},
      {"rows with one row style and equal cells", TxRow::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<TxRow>(a).setStyle(style1);
         as<TxRow>(b).setStyle(style1);
         appendNew<TxCell>(a).setStyle(style2);
         appendNew<TxCell>(b).setStyle(style2);
       },
       true, true},
      {"rows with different row-style nodes of equal content", TxRow::NODE_INFO,
       [&](XNode &a, XNode &b) {
         TxRowStyle &s1 = make<TxRowStyle>();
         TxRowStyle &s2 = make<TxRowStyle>();
         as<TxRow>(a).setStyle(s1);
         as<TxRow>(b).setStyle(s2);
       },
       false, false},
      {"row whose style was removed against a row that never had one", TxRow::NODE_INFO,
       [&](XNode &a, XNode &) {
         as<TxRow>(a).setStyle(style1);
         as<TxRow>(a).removeStyle();
       },
       true, true},
      {"field runs with the same style, language and children", TxFieldRun::NODE_INFO,
       [&](XNode &a, XNode &b) {
         for (XNode *n : {&a, &b}) {
           as<TxFieldRun>(*n).setStyle(style1);
           as<TxFieldRun>(*n).setXmlLang(wstr("de"));
           appendNew<TxInsertCounter>(*n).setCounter(style2);
         }
       },
       true, true},
      {"field runs differing in their tab group modifier alone", TxFieldRun::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<TxFieldRun>(a).setTabGroupModifier(style1);
         as<TxFieldRun>(b).setTabGroupModifier(style2);
       },
       false, false},
      {"field stream dirty 0 against unset", TxFieldStream::NODE_INFO,
       [](XNode &a, XNode &) { as<TxFieldStream>(a).setDirty(0); }, false, true},
      {"bold font against one without a weight", TxFont::NODE_INFO,
       [](XNode &a, XNode &b) {
         for (XNode *n : {&a, &b}) {
           as<TxFont>(*n).setName(wstr("arial"));
           as<TxFont>(*n).setSize(pt(12));
         }
         as<TxFont>(a).setFontWeight(EFontWeight::BOLD);
       },
       false, false},
      {"fonts with all seven attributes equal", TxFont::NODE_INFO,
       [](XNode &a, XNode &b) {
         for (XNode *n : {&a, &b}) {
           TxFont &f = as<TxFont>(*n);
           f.setFamily(wstr("swiss"));
           f.setFontStretch(EFontStretch::NORMAL);
           f.setFontStyle(EFontStyle::ITALIC);
           f.setFontWeight(EFontWeight::BOLD);
           f.setName(wstr("arial"));
           f.setSize(pt(12));
           f.setTextCase(ETextCase::NORMAL);
         }
       },
       true, true},
      {"font groups with the same entries in the same order", TxFontGroup::NODE_INFO,
       [&](XNode &a, XNode &b) {
         groupEntries(a, {{&font1, &EFontGroupEntryType::FAR_EAST}, {&font2, &EFontGroupEntryType::LOW_RANGE}});
         groupEntries(b, {{&font1, &EFontGroupEntryType::FAR_EAST}, {&font2, &EFontGroupEntryType::LOW_RANGE}});
       },
       true, true},
      {"font groups with the same entries in another order", TxFontGroup::NODE_INFO,
       [&](XNode &a, XNode &b) {
         groupEntries(a, {{&font1, &EFontGroupEntryType::FAR_EAST}, {&font2, &EFontGroupEntryType::LOW_RANGE}});
         groupEntries(b, {{&font2, &EFontGroupEntryType::LOW_RANGE}, {&font1, &EFontGroupEntryType::FAR_EAST}});
       },
       false, true},
      {"underline spaces 0 against unset", TxUnderline::NODE_INFO,
       [](XNode &a, XNode &) { as<TxUnderline>(a).setUnderlineSpaces(0); }, false, true},
      {"tab groups with the same defaults and tab sets in order", TxTabGroup::NODE_INFO,
       [&](XNode &a, XNode &b) {
         for (XNode *n : {&a, &b}) {
           as<TxTabGroup>(*n).setDefaultTabWidth(pt(36));
           as<TxTabGroup>(*n).setDefaultTolerance(pt(7.2f));
         }
         tabSets(a, {72, 144});
         tabSets(b, {72, 144});
       },
       true, true},
      {"tab groups with equal tab sets in another order", TxTabGroup::NODE_INFO,
       [&](XNode &a, XNode &b) {
         tabSets(a, {72, 144});
         tabSets(b, {144, 72});
       },
       false, true},
      {"empty tab group modifiers", TxTabGroupModifier::NODE_INFO, [](XNode &, XNode &) {}, true, true},
      {"modifiers with a tab set and a tab clear in other orders", TxTabGroupModifier::NODE_INFO,
       [](XNode &a, XNode &b) {
         appendNew<TxTabSet>(a);
         appendNew<TxTabClear>(a);
         appendNew<TxTabClear>(b);
         appendNew<TxTabSet>(b);
       },
       false, false},
      {"tab sets with the same unit above 127", TxTabSet::NODE_INFO,
       [](XNode &a, XNode &b) {
         as<TxTabSet>(a).setLeaderChar(u'\u00E9');
         as<TxTabSet>(b).setLeaderChar(u'\u00E9');
       },
       true, true},
      {"tab sets whose units differ in bit 7 only", TxTabSet::NODE_INFO,
       [](XNode &a, XNode &b) {
         as<TxTabSet>(a).setAlignOnChar(u'\u00E9');
         as<TxTabSet>(b).setAlignOnChar(static_cast<char>(0x69));
       },
       false, false},
  };
  checkPairs(cases);
}

TEST_F(TextElements, TabCharactersHashAsTheirUnits) {
  TxTabSet &t = make<TxTabSet>();
  t.setAlignOnChar(u'\u00E9');
  EXPECT_EQ(0xE9u, t.dataHashCode());
  t.setLeaderChar(u'\u00E9');
  EXPECT_EQ(0u, t.dataHashCode());
  t.removeAlignOnChar();
  t.setLeaderChar('-');
  EXPECT_EQ(uint32_t('-'), t.dataHashCode());
}

// A source tab stop: its type, alignment character and leader character, and
// what the tab set then writes (0 for no character attribute).
TEST_F(TextElements, TabStopsFromTheSource) {
  struct Case {
    uint32_t type;
    uint32_t alignChar;
    uint32_t leaderChar;
    const ETabAlignment *alignment;  // null: no tab stop at all
    char16_t alignOn;
    char16_t leader;
  } cases[] = {
      {1, 0, 0, &ETabAlignment::LEFT, 0, 0},
      {0x701, 0, '-', &ETabAlignment::LEFT, 0, u'-'},
      {2 | 0x100, 0, ' ', &ETabAlignment::RIGHT, 0, 0},
      {3 | 0x400, 0, 0, &ETabAlignment::CENTER, 0, 0},
      {4, 0, 0, &ETabAlignment::ALIGN_ON, u'.', 0},
      {4 | 0x200, ',', '.', &ETabAlignment::ALIGN_ON, u',', u'.'},
      {4, 0x201A, 0x2026, &ETabAlignment::ALIGN_ON, 0x201A, 0x2026},  // units beyond one byte
      {4, 0xB7, 0xB7, &ETabAlignment::ALIGN_ON, 0xB7, 0xB7},
      {1, '*', '_', &ETabAlignment::LEFT, 0, u'_'},  // only align-on stops carry a character
      {0, 0, 0, nullptr, 0, 0},
      {5, 0, 0, nullptr, 0, 0},
      {0x700, 0, 0, nullptr, 0, 0},
      {0x801, 0, 0, nullptr, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
    const ETabAlignment *alignment = tabAlignmentOfSourceType(c.type);
    EXPECT_EQ(c.alignment, alignment);
    if (alignment == nullptr) continue;
    TxTabSet &tab = make<TxTabSet>();
    fillTabSet(tab, *alignment, static_cast<uint16_t>(c.alignChar), static_cast<uint16_t>(c.leaderChar));
    ASSERT_EQ(0u, write(tab));
    std::vector<WrittenAttribute> w = written();
    size_t at = 0;
    if (c.alignOn != 0) {
      ASSERT_LT(at, w.size());
      EXPECT_EQ(0x32010000u, w[at].id);
      EXPECT_EQ(std::u16string(1, c.alignOn), w[at++].text());
    }
    if (c.leader != 0) {
      ASSERT_LT(at, w.size());
      EXPECT_EQ(0x32010010u, w[at].id);
      EXPECT_EQ(std::u16string(1, c.leader), w[at++].text());
    }
    if (alignment != &ETabAlignment::LEFT) {
      ASSERT_LT(at, w.size());
      EXPECT_EQ(0x4E010049u, w[at].id);
      EXPECT_EQ(alignment->getValue(), w[at++].as<uint32_t>());
    }
    EXPECT_EQ(at, w.size());
  }
}

}  // namespace
