// The word-processing elements: document, sections and page elements,
// headers, footers and notes, frames and columns.
#include <gtest/gtest.h>

#include <algorithm>

#include "StyleWpSupport.h"
#include "XoFailureInjector.h"

namespace {

using namespace stylewp;

class WpElements : public StyleWpFixture {};

TEST(WpRecords, IndexFlagsAndChildren) {
  expectRecords({
      {WpDoc::NODE_INFO, "wp.doc", 175, 12, {"wp.section"}},
      {WpSection::NODE_INFO, "wp.section", 189, 4, {"tx.p"}},
      {WpPageForce::NODE_INFO, "wp.page_force", 186, 6, {}},
      {WpPageStyleRef::NODE_INFO, "wp.page_style_ref", 187, 6, {}},
      {WpPrintSettingsRef::NODE_INFO, "wp.print_settings_ref", 188, 6, {}},
      {WpTextAdvance::NODE_INFO, "wp.text_advance", 190, 6, {}},
      {WpDrawLine::NODE_INFO, "wp.draw_line", 176, 6, {}},
      {WpHeader::NODE_INFO, "wp.header", 181, 12, {"tx.p"}},
      {WpFooter::NODE_INFO, "wp.footer", 177, 12, {"tx.p"}},
      {WpHeaderRef::NODE_INFO, "wp.header_ref", 182, 6, {}},
      {WpFooterRef::NODE_INFO, "wp.footer_ref", 178, 6, {}},
      {WpNote::NODE_INFO, "wp.note", 183, 12, {"tx.p"}},
      {WpNoteRef::NODE_INFO, "wp.note_ref", 184, 4, {}},
      {WpNoteSlot::NODE_INFO, "wp.note_slot", 185, 14, {}},
      {WpFrame::NODE_INFO, "wp.frame", 179, 6, {}},
      {WpFrameGroup::NODE_INFO,
       "wp.frame_group",
       180,
       12,
       {"cropped_object", "linked_object", "tx.s", "dr.drawing", "dr.image", "ch.chart"}},
      {WpColumnStyleTable::NODE_INFO, "wp.column_style_table", 174, 4, {"wp.column_style"}},
      {WpColumnStyle::NODE_INFO, "wp.column_style", 173, 12, {"wp.column_def"}},
      {WpColumnDef::NODE_INFO, "wp.column_def", 171, 6, {}},
      {WpColumnRef::NODE_INFO, "wp.column_ref", 172, 6, {}},
  });
  // The inline elements stand in paragraphs and runs.
  for (const XNodeInfo *info :
       {&WpPageForce::NODE_INFO, &WpHeader::NODE_INFO, &WpFooterRef::NODE_INFO, &WpNoteRef::NODE_INFO,
        &WpNoteSlot::NODE_INFO, &WpFrame::NODE_INFO, &WpFrameGroup::NODE_INFO, &WpColumnRef::NODE_INFO}) {
    std::vector<std::string> parents = tagsOf(info->parents);
    std::sort(parents.begin(), parents.end());
    EXPECT_EQ((std::vector<std::string>{"tx.p", "tx.r"}), parents) << tagOf(*info);
  }
  EXPECT_EQ(std::vector<std::string>{"content"}, tagsOf(WpDoc::NODE_PARENTS));
}

TEST_F(WpElements, EveryAttributeSetWritesInNameOrderAfterTheBase) {
  WriteCase cases[] = {
      {"wp.doc: the object's attributes",
       [&]() -> XNode & {
         WpDoc &d = make<WpDoc>();
         d.setName(wstr("Section 1"));
         d.setLocked(0);
         d.setHidden(0);
         return d;
       },
       {{ID, -1}, {0x2A010013, 2}, {0x2A010024, 2}, {0x32010012, 18}}},
      {"wp.section",
       [&]() -> XNode & {
         WpSection &s = make<WpSection>();
         s.setSectionBreakType(ESectionBreakType::ODD);
         return s;
       },
       {{0x4E010043, 4}}},
      {"wp.page_force",
       [&]() -> XNode & {
         WpPageForce &p = make<WpPageForce>();
         p.setNextPage(EEvenOdd::EVEN);
         return p;
       },
       {{0x4E01002E, 4}}},
      {"wp.page_style_ref",
       [&]() -> XNode & {
         WpPageStyleRef &r = make<WpPageStyleRef>();
         r.setPageStyle(make<PageStyle>());
         return r;
       },
       {{0x4B010053, -1}}},
      {"wp.print_settings_ref",
       [&]() -> XNode & {
         WpPrintSettingsRef &r = make<WpPrintSettingsRef>();
         r.setPrintSettings(make<PrintSettings>());
         return r;
       },
       {{0x4B01005D, -1}}},
      {"wp.text_advance",
       [&]() -> XNode & {
         WpTextAdvance &a = make<WpTextAdvance>();
         a.setVerticalAdvance(fromTopMargin(12));
         a.setHorizontalAdvance(fromLeftMargin(36));
         return a;
       },
       {{0x4D010031, OFFSET}, {0x4D01008C, OFFSET}}},
      {"wp.draw_line, its id first once referred to",
       [&]() -> XNode & {
         WpDrawLine &l = make<WpDrawLine>();
         l.setVerticalOrigin(EVerticalOrigin::PAGE_TOP);
         l.setVerticalOffset(points(100));
         l.setPen(make<Pen>());
         l.setOrientation(EOrientation::HORIZONTAL);
         l.setLength(points(300));
         l.setHorizontalOrigin(EHorizontalOrigin::PAGE_LEFT);
         l.setHorizontalOffset(points(72));
         l.getNodeReference();
         return l;
       },
       {{ID, -1}, {0x4D010035, LENGTH}, {0x4E010022, 4}, {0x4D010041, LENGTH}, {0x4E010034, 4}, {0x4B01005C, -1}, {0x4D01008D, LENGTH}, {0x4E01005F, 4}}},
      {"wp.header: margin from the base, then the edges",
       [&]() -> XNode & {
         WpHeader &h = make<WpHeader>();
         h.setTopOrigin(EVerticalOrigin::PAGE_TOP);
         h.setTopOffset(points(36));
         h.setRightOrigin(EHorizontalOrigin::RIGHT_MARGIN);
         h.setRightOffset(points(0));
         h.setLeftOrigin(EHorizontalOrigin::LEFT_MARGIN);
         h.setLeftOffset(points(0));
         h.setBottomOrigin(EVerticalOrigin::TOP_MARGIN);
         h.setBottomOffset(points(0));
         h.setMargin(Margin(points(1), points(2), points(3), points(4)));
         return h;
       },
       {{ID, -1}, {0x4D010047, MARGIN}, {0x4D01000B, LENGTH}, {0x4E010005, 4}, {0x4D010040, LENGTH}, {0x4E010026, 4}, {0x4D01006E, LENGTH}, {0x4E010041, 4}, {0x4D01008A, LENGTH}, {0x4E010051, 4}}},
      {"wp.footer: the same names under the footer's ids",
       [&]() -> XNode & {
         WpFooter &f = make<WpFooter>();
         f.setTopOrigin(EVerticalOrigin::BOTTOM_MARGIN);
         f.setTopOffset(points(0));
         f.setRightOrigin(EHorizontalOrigin::RIGHT_MARGIN);
         f.setRightOffset(points(0));
         f.setLeftOrigin(EHorizontalOrigin::LEFT_MARGIN);
         f.setLeftOffset(points(0));
         f.setBottomOrigin(EVerticalOrigin::PAGE_BOTTOM);
         f.setBottomOffset(points(36));
         f.setMargin(Margin());
         return f;
       },
       {{ID, -1}, {0x4D010047, MARGIN}, {0x4D01000A, LENGTH}, {0x4E010004, 4}, {0x4D01003F, LENGTH}, {0x4E010025, 4}, {0x4D01006D, LENGTH}, {0x4E010040, 4}, {0x4D010089, LENGTH}, {0x4E010050, 4}}},
      {"wp.header_ref: the base's flags and mode before header",
       [&]() -> XNode & {
         WpHeaderRef &r = make<WpHeaderRef>();
         r.setHeader(make<WpHeader>());
         r.setOddPages(1);
         r.setMode(EHeaderFooterMode::ENABLE);
         r.setFirstPage(1);
         r.setEvenPages(1);
         return r;
       },
       {{0x2A01000E, 2}, {0x2A010011, 2}, {0x4E01002C, 4}, {0x2A01002C, 2}, {0x4B010045, -1}}},
      {"wp.footer_ref, referred to",
       [&]() -> XNode & {
         WpFooterRef &r = make<WpFooterRef>();
         r.getNodeReference();
         r.setFooter(make<WpFooter>());
         r.setOddPages(0);
         r.setMode(EHeaderFooterMode::DISABLE_PAGE);
         r.setFirstPage(0);
         r.setEvenPages(0);
         return r;
       },
       {{ID, -1}, {0x2A01000E, 2}, {0x2A010011, 2}, {0x4E01002C, 4}, {0x2A01002C, 2}, {0x4B01003D, -1}}},
      {"wp.note",
       [&]() -> XNode & {
         WpNote &n = make<WpNote>();
         n.setNoteSlot(make<WpNoteSlot>());
         return n;
       },
       {{ID, -1}, {0x4B010051, -1}}},
      {"wp.note_ref: mixed content without a reference of its own",
       [&]() -> XNode & {
         WpNoteRef &r = make<WpNoteRef>();
         r.setNote(make<WpNote>());
         return r;
       },
       {{0x4B010050, -1}}},
      {"wp.note_slot",
       [&]() -> XNode & {
         WpNoteSlot &s = make<WpNoteSlot>();
         s.setSpaceBelowSeparator(points(4));
         s.setSpaceAboveSeparator(points(4));
         s.setSeparatorText(wstr("----"));
         s.setSeparatorPen(make<Pen>());
         s.setSeparatorLength(points(144));
         s.setSeparatorAlignment(EHorizontalAlignment::LEFT);
         s.setRestartNumberByPage(1);
         s.setNoteSpacing(points(2));
         s.setNotePosition(ENotePosition::END_OF_PAGE);
         s.setMinKeepTogether(points(24));
         s.setMaxPerPage(points(300));
         s.setCounterStyle(make<TxCounterStyle>());
         s.setContinueText(wstr("continued"));
         return s;
       },
       {{ID, -1}, {0x32010003, 18}, {0x4B010032, -1}, {0x4D010048, LENGTH}, {0x4D01004B, LENGTH}, {0x4E01002F, 4}, {0x4D01004F, LENGTH}, {0x2A010036, 2}, {0x4E010044, 4}, {0x4D01007A, LENGTH}, {0x4B010062, -1}, {0x32010023, 8}, {0x4D010080, LENGTH}, {0x4D010083, LENGTH}}},
      {"wp.frame: the frame base first",
       [&]() -> XNode & {
         WpFrame &f = make<WpFrame>();
         f.setWidth(points(100));
         f.setVerticalOrigin(EVerticalOrigin::PARAGRAPH_TOP);
         f.setVerticalOffset(points(5));
         f.setStartPage(1);
         f.setPageSelector(EPageSelector::ALL);
         f.setHorizontalOrigin(EHorizontalOrigin::PARAGRAPH_LEFT);
         f.setHorizontalOffset(points(5));
         f.setHeight(points(50));
         f.setFrameWrapStyle(EFrameWrapStyle::BOX);
         f.setFrameWrapSide(EFrameWrapSide::BOTH);
         f.setFrameGroup(make<WpFrameGroup>());
         f.setEndPage(0);
         f.setAnchor(EFrameAnchor::PARAGRAPH);
         f.setZOrder(3);
         f.setVerticalAlignment(EVerticalAlignment::TOP);
         f.setRotation(Angle(90.0f, EAngularUnits::DEGREES));
         f.setHorizontalAlignment(EHorizontalAlignment::CENTER);
         f.setCornerRadius(points(2));
         f.setBorder(make<Border>());
         f.setBackBrush(make<Brush>());
         return f;
       },
       {{0x4B010001, -1}, {0x4B010013, -1}, {0x4D010012, LENGTH}, {0x4E01001B, 4}, {0x4D01006F, LENGTH}, {0x4E01005A, 4}, {0x40010023, 4}, {0x4E010000, 4}, {0x40010003, 4}, {0x4B010042, -1}, {0x4E010015, 4}, {0x4E010016, 4}, {0x4D01002E, LENGTH}, {0x4D010036, LENGTH}, {0x4E010023, 4}, {0x4E010035, 4}, {0x4001001D, 4}, {0x4D01008E, LENGTH}, {0x4E010060, 4}, {0x4D010097, LENGTH}}},
      {"wp.frame_group: its id and nothing else", [&]() -> XNode & { return make<WpFrameGroup>(); }, {{ID, -1}}},
      {"wp.column_style",
       [&]() -> XNode & {
         WpColumnStyle &s = make<WpColumnStyle>();
         s.setType(EColumnType::NEWSPAPER);
         s.setRowSpacing(points(0));
         s.setLeftEdge(fromLeftMargin(0));
         s.setColumnSpacing(points(18));
         return s;
       },
       {{ID, -1}, {0x4D010011, LENGTH}, {0x4D010039, OFFSET}, {0x4D010076, LENGTH}, {0x4E010059, 4}}},
      {"wp.column_def",
       [&]() -> XNode & {
         WpColumnDef &d = make<WpColumnDef>();
         d.setWidth(points(200));
         d.setSeparatorBorderPen(make<Pen>());
         d.setRightGutter(points(9));
         d.setLeftGutter(points(9));
         d.setBorder(make<Border>());
         d.setBackBrush(make<Brush>());
         return d;
       },
       {{0x4B01000B, -1}, {0x4B01001D, -1}, {0x4D01003A, LENGTH}, {0x4D010068, LENGTH}, {0x4B010061, -1}, {0x4D010096, LENGTH}}},
      {"wp.column_ref at a start-column change",
       [&]() -> XNode & {
         WpColumnRef &r = make<WpColumnRef>();
         r.setColumnStyle(make<WpColumnStyle>());
         return r;
       },
       {{0x4B01002B, -1}}},
  };
  checkWrites(cases);
}

TEST_F(WpElements, NothingOrLittleSet) {
  WriteCase cases[] = {
      {"wp.section", [&]() -> XNode & { return make<WpSection>(); }, {}},
      {"wp.doc", [&]() -> XNode & { return make<WpDoc>(); }, {{ID, -1}}},
      {"wp.header", [&]() -> XNode & { return make<WpHeader>(); }, {{ID, -1}}},
      {"wp.column_ref at an end-column change", [&]() -> XNode & { return make<WpColumnRef>(); }, {}},
      {"wp.frame with only end_page 0",
       [&]() -> XNode & {
         WpFrame &f = make<WpFrame>();
         f.setEndPage(0);
         return f;
       },
       {{0x40010003, 4}}},
      {"wp.note_slot with an empty continue_text",
       [&]() -> XNode & {
         WpNoteSlot &s = make<WpNoteSlot>();
         s.setContinueText(wstr(""));
         return s;
       },
       {{ID, -1}, {0x32010003, 0}}},
      {"wp.text_advance, horizontal only",
       [&]() -> XNode & {
         WpTextAdvance &a = make<WpTextAdvance>();
         a.setHorizontalAdvance(fromLeftMargin(10));
         return a;
       },
       {{0x4D010031, OFFSET}}},
  };
  checkWrites(cases);
}

TEST_F(WpElements, HeaderAndFooterWriteTheSameValuesUnderTheirOwnIds) {
  WpHeader &h = make<WpHeader>();
  WpFooter &f = make<WpFooter>();
  h.setTopOffset(points(36));
  f.setTopOffset(points(36));
  h.setTopOrigin(EVerticalOrigin::PAGE_TOP);
  f.setTopOrigin(EVerticalOrigin::PAGE_TOP);
  h.setMargin(Margin(points(1), points(2), points(3), points(4)));
  f.setMargin(Margin(points(1), points(2), points(3), points(4)));
  ASSERT_EQ(0u, write(h));
  std::vector<WrittenAttribute> wh = written();
  ASSERT_EQ(0u, write(f));
  std::vector<WrittenAttribute> wf = written();
  ASSERT_EQ(4u, wh.size());
  ASSERT_EQ(4u, wf.size());
  EXPECT_EQ(0x4D010047u, wh[1].id) << "margin is declared once, on the base";
  EXPECT_EQ(0x4D010047u, wf[1].id);
  EXPECT_EQ(32u, wh[1].bytes.size());
  EXPECT_EQ(wh[1].bytes, wf[1].bytes);
  EXPECT_EQ(0x4D01008Au, wh[2].id);
  EXPECT_EQ(0x4D010089u, wf[2].id);
  EXPECT_EQ(0x4E010051u, wh[3].id);
  EXPECT_EQ(0x4E010050u, wf[3].id);
  for (size_t i = 2; i < 4; ++i) EXPECT_EQ(wh[i].bytes, wf[i].bytes);
  EXPECT_EQ(8u, wh[2].bytes.size());
  EXPECT_EQ(36.0f, wh[2].as<float>());
}

TEST_F(WpElements, FailingCallEndsThePass) {
  WpDrawLine &l = make<WpDrawLine>();
  l.setHorizontalOffset(points(1));
  l.setHorizontalOrigin(EHorizontalOrigin::PAGE_LEFT);
  l.setLength(points(2));
  l.setOrientation(EOrientation::VERTICAL);
  l.setPen(ref());
  failAttributeCall(3, 50);  // length
  EXPECT_EQ(50u, write(l));
  EXPECT_EQ((std::vector<uint32_t>{0x4D010035, 0x4E010022}), writtenIds());

  // A failure inside the base's part ends the pass before the own attributes.
  WpHeaderRef &r = make<WpHeaderRef>();
  r.setEvenPages(1);
  r.setMode(EHeaderFooterMode::DISABLE);
  r.setHeader(ref());
  failAttributeCall(2, 18);
  EXPECT_EQ(18u, write(r));
  EXPECT_EQ(std::vector<uint32_t>{0x2A01000E}, writtenIds());
}

template <typename T>
T &as(XNode &n) {
  return static_cast<T &>(n);
}

TEST_F(WpElements, EqualityAndHash) {
  NodeReference &r1 = ref(701);
  NodeReference &r2 = ref(702);
  auto columns = [&](XNode &style, int count, float width) {
    for (int i = 0; i < count; ++i) appendNew<WpColumnDef>(style).setWidth(points(width));
  };
  PairCase cases[] = {
      {"page style refs to the same node", WpPageStyleRef::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<WpPageStyleRef>(a).setPageStyle(r1);
         as<WpPageStyleRef>(b).setPageStyle(*tree_->createNodeReference(701));
       },
       true},
      {"page style refs to different nodes", WpPageStyleRef::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<WpPageStyleRef>(a).setPageStyle(r1);
         as<WpPageStyleRef>(b).setPageStyle(r2);
       },
       false},
      {"page style refs to nothing", WpPageStyleRef::NODE_INFO, [](XNode &, XNode &) {}, true},
      {"notes of different slots, with equal paragraphs", WpNote::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<WpNote>(a).setNoteSlot(r1);
         as<WpNote>(b).setNoteSlot(r2);
         appendNew<TxP>(a);
         appendNew<TxP>(b);
       },
       false},
      {"notes of one slot with equal paragraphs", WpNote::NODE_INFO,
       [&](XNode &a, XNode &b) {
         for (XNode *n : {&a, &b}) {
           as<WpNote>(*n).setNoteSlot(r1);
           appendText(appendNew<TxP>(*n), u"n");
         }
       },
       true},
      {"note slots that differ only in separator_text", WpNoteSlot::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<WpNoteSlot>(a).setSeparatorText(wstr("--"));
         as<WpNoteSlot>(b).setSeparatorText(wstr("__"));
       },
       false},
      {"header refs of the same slot flags and mode", WpHeaderRef::NODE_INFO,
       [&](XNode &a, XNode &b) {
         for (XNode *n : {&a, &b}) {
           as<WpHeaderRef>(*n).setMode(EHeaderFooterMode::ENABLE);
           as<WpHeaderRef>(*n).setOddPages(1);
           as<WpHeaderRef>(*n).setHeader(r1);
         }
       },
       true},
      {"header refs that differ in mode", WpHeaderRef::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<WpHeaderRef>(a).setMode(EHeaderFooterMode::DISABLE);
         as<WpHeaderRef>(b).setMode(EHeaderFooterMode::DISABLE_PAGE);
       },
       false},
      {"column styles alike with one and two column definitions", WpColumnStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<WpColumnStyle>(a).setColumnSpacing(points(18));
         as<WpColumnStyle>(b).setColumnSpacing(points(18));
         columns(a, 1, 200);
         columns(b, 2, 200);
       },
       false},
      {"column styles with equal definitions", WpColumnStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<WpColumnStyle>(a).setType(EColumnType::BALANCED);
         as<WpColumnStyle>(b).setType(EColumnType::BALANCED);
         columns(a, 2, 200);
         columns(b, 2, 200);
       },
       true},
      {"column styles whose definitions differ in width", WpColumnStyle::NODE_INFO,
       [&](XNode &a, XNode &b) {
         columns(a, 2, 200);
         columns(b, 2, 210);
       },
       false},
      {"column definitions that differ only in separator_border_pen", WpColumnDef::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<WpColumnDef>(a).setSeparatorBorderPen(r1);
         as<WpColumnDef>(b).setSeparatorBorderPen(r2);
       },
       false},
      {"frames alike but for the frame base's rotation", WpFrame::NODE_INFO,
       [&](XNode &a, XNode &b) {
         as<WpFrame>(a).setAnchor(EFrameAnchor::CHARACTER);
         as<WpFrame>(b).setAnchor(EFrameAnchor::CHARACTER);
         as<WpFrame>(a).setRotation(Angle(90.0f, EAngularUnits::DEGREES));
       },
       false},
  };
  checkPairs(cases);

  // Headers and footers, and their references, never match each other.
  WpHeaderRef &h = make<WpHeaderRef>();
  WpFooterRef &f = make<WpFooterRef>();
  h.setMode(EHeaderFooterMode::DISABLE);
  f.setMode(EHeaderFooterMode::DISABLE);
  EXPECT_FALSE(h.equals(f));
  EXPECT_FALSE(make<WpHeader>().equals(make<WpFooter>()));
}

TEST_F(WpElements, HashesDifferByTheHashOfTheExtraValue) {
  WpTextAdvance &a = make<WpTextAdvance>();
  WpTextAdvance &b = make<WpTextAdvance>();
  a.setHorizontalAdvance(fromLeftMargin(10));
  b.setHorizontalAdvance(fromLeftMargin(10));
  VerticalOffset down = fromTopMargin(30);
  b.setVerticalAdvance(down);
  EXPECT_FALSE(a.equals(b));
  EXPECT_EQ(down.hashCode(), a.dataHashCode() ^ b.dataHashCode());

  WpNoteSlot &s1 = make<WpNoteSlot>();
  WpNoteSlot &s2 = make<WpNoteSlot>();
  WString dashes = wstr("--");
  s1.setSeparatorText(dashes);
  s2.setSeparatorText(wstr("__"));
  EXPECT_EQ(dashes.hashCode(), s1.dataHashCode());
  EXPECT_NE(s1.dataHashCode(), s2.dataHashCode());
}

TEST_F(WpElements, CopiesKeepTheIsSetFlags) {
  WpPageForce &p = make<WpPageForce>();
  p.setNextPage(EEvenOdd::ODD);
  p.removeNextPage();
  WpPageForce &copy = make<WpPageForce>();
  copy.setNextPage(EEvenOdd::EVEN);
  copy.copyAttributes(p);
  EXPECT_FALSE(copy.isNextPageSet());

  WpHeader &h = make<WpHeader>();
  h.setMargin(Margin(points(1), points(1), points(1), points(1)));
  h.setTopOffset(points(20));
  h.removeTopOffset();
  WpHeader &hc = make<WpHeader>();
  hc.copyAttributes(h);
  EXPECT_TRUE(hc.isMarginSet()) << "the base's part is copied too";
  EXPECT_FALSE(hc.isTopOffsetSet());
  EXPECT_EQ(20.0f, hc.getTopOffset().getValue());
  EXPECT_TRUE(hc.equals(h));
}

}  // namespace
