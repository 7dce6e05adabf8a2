// The word-processing elements: document, sections and page elements,
// headers, footers and notes, frames and columns.
#include <gtest/gtest.h>

#include <algorithm>

#include "StyleWpSupport.h"
#include "XoFailureInjector.h"

namespace {

constexpr uint32_t ID = 0x4A010000;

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
  expectWriteOrders({
      {"wp.doc: the object's attributes",
       [&]() -> XNode & {
         WpDoc &d = make<WpDoc>();
         d.setName(wstr("Section 1"));
         d.setLocked(0);
         d.setHidden(0);
         return d;
       },
       {ID, 0x2A010013, 0x2A010024, 0x32010012}},
      {"wp.section",
       [&]() -> XNode & {
         WpSection &s = make<WpSection>();
         s.setSectionBreakType(ESectionBreakType::ODD);
         return s;
       },
       {0x4E010043}},
      {"wp.page_force",
       [&]() -> XNode & {
         WpPageForce &p = make<WpPageForce>();
         p.setNextPage(EEvenOdd::EVEN);
         return p;
       },
       {0x4E01002E}},
      {"wp.page_style_ref",
       [&]() -> XNode & {
         WpPageStyleRef &r = make<WpPageStyleRef>();
         r.setPageStyle(make<PageStyle>());
         return r;
       },
       {0x4B010053}},
      {"wp.print_settings_ref",
       [&]() -> XNode & {
         WpPrintSettingsRef &r = make<WpPrintSettingsRef>();
         r.setPrintSettings(make<PrintSettings>());
         return r;
       },
       {0x4B01005D}},
      {"wp.text_advance",
       [&]() -> XNode & {
         WpTextAdvance &a = make<WpTextAdvance>();
         a.setVerticalAdvance(fromTopMargin(12));
         a.setHorizontalAdvance(fromLeftMargin(36));
         return a;
       },
       {0x4D010031, 0x4D01008C}},
      {"wp.draw_line, its id first once referred to",
       [&]() -> XNode & {
         WpDrawLine &l = make<WpDrawLine>();
         l.setVerticalOrigin(EVerticalOrigin::PAGE_TOP);
         l.setVerticalOffset(pt(100));
         l.setPen(make<Pen>());
         l.setOrientation(EOrientation::HORIZONTAL);
         l.setLength(pt(300));
         l.setHorizontalOrigin(EHorizontalOrigin::PAGE_LEFT);
         l.setHorizontalOffset(pt(72));
         l.getNodeReference();
         return l;
       },
       {ID, 0x4D010035, 0x4E010022, 0x4D010041, 0x4E010034, 0x4B01005C, 0x4D01008D, 0x4E01005F}},
      {"wp.header: margin from the base, then the edges",
       [&]() -> XNode & {
         WpHeader &h = make<WpHeader>();
         h.setTopOrigin(EVerticalOrigin::PAGE_TOP);
         h.setTopOffset(pt(36));
         h.setRightOrigin(EHorizontalOrigin::RIGHT_MARGIN);
         h.setRightOffset(pt(0));
         h.setLeftOrigin(EHorizontalOrigin::LEFT_MARGIN);
         h.setLeftOffset(pt(0));
         h.setBottomOrigin(EVerticalOrigin::TOP_MARGIN);
         h.setBottomOffset(pt(0));
         h.setMargin(Margin(pt(1), pt(2), pt(3), pt(4)));
         return h;
       },
       {ID, 0x4D010047, 0x4D01000B, 0x4E010005, 0x4D010040, 0x4E010026, 0x4D01006E, 0x4E010041, 0x4D01008A,
        0x4E010051}},
      {"wp.footer: the same names under the footer's ids",
       [&]() -> XNode & {
         WpFooter &f = make<WpFooter>();
         f.setTopOrigin(EVerticalOrigin::BOTTOM_MARGIN);
         f.setTopOffset(pt(0));
         f.setRightOrigin(EHorizontalOrigin::RIGHT_MARGIN);
         f.setRightOffset(pt(0));
         f.setLeftOrigin(EHorizontalOrigin::LEFT_MARGIN);
         f.setLeftOffset(pt(0));
         f.setBottomOrigin(EVerticalOrigin::PAGE_BOTTOM);
         f.setBottomOffset(pt(36));
         f.setMargin(Margin());
         return f;
       },
       {ID, 0x4D010047, 0x4D01000A, 0x4E010004, 0x4D01003F, 0x4E010025, 0x4D01006D, 0x4E010040, 0x4D010089,
        0x4E010050}},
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
       {0x2A01000E, 0x2A010011, 0x4E01002C, 0x2A01002C, 0x4B010045}},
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
       {ID, 0x2A01000E, 0x2A010011, 0x4E01002C, 0x2A01002C, 0x4B01003D}},
      {"wp.note",
       [&]() -> XNode & {
         WpNote &n = make<WpNote>();
         n.setNoteSlot(make<WpNoteSlot>());
         return n;
       },
       {ID, 0x4B010051}},
      {"wp.note_ref: mixed content without a reference of its own",
       [&]() -> XNode & {
         WpNoteRef &r = make<WpNoteRef>();
         r.setNote(make<WpNote>());
         return r;
       },
       {0x4B010050}},
      {"wp.note_slot",
       [&]() -> XNode & {
         WpNoteSlot &s = make<WpNoteSlot>();
         s.setSpaceBelowSeparator(pt(4));
         s.setSpaceAboveSeparator(pt(4));
         s.setSeparatorText(wstr("----"));
         s.setSeparatorPen(make<Pen>());
         s.setSeparatorLength(pt(144));
         s.setSeparatorAlignment(EHorizontalAlignment::LEFT);
         s.setRestartNumberByPage(1);
         s.setNoteSpacing(pt(2));
         s.setNotePosition(ENotePosition::END_OF_PAGE);
         s.setMinKeepTogether(pt(24));
         s.setMaxPerPage(pt(300));
         s.setCounterStyle(make<TxCounterStyle>());
         s.setContinueText(wstr("continued"));
         return s;
       },
       {ID, 0x32010003, 0x4B010032, 0x4D010048, 0x4D01004B, 0x4E01002F, 0x4D01004F, 0x2A010036, 0x4E010044,
        0x4D01007A, 0x4B010062, 0x32010023, 0x4D010080, 0x4D010083}},
      {"wp.frame: the frame base first",
       [&]() -> XNode & {
         WpFrame &f = make<WpFrame>();
         f.setWidth(pt(100));
         f.setVerticalOrigin(EVerticalOrigin::PARAGRAPH_TOP);
         f.setVerticalOffset(pt(5));
         f.setStartPage(1);
         f.setPageSelector(EPageSelector::ALL);
         f.setHorizontalOrigin(EHorizontalOrigin::PARAGRAPH_LEFT);
         f.setHorizontalOffset(pt(5));
         f.setHeight(pt(50));
         f.setFrameWrapStyle(EFrameWrapStyle::BOX);
         f.setFrameWrapSide(EFrameWrapSide::BOTH);
         f.setFrameGroup(make<WpFrameGroup>());
         f.setEndPage(0);
         f.setAnchor(EFrameAnchor::PARAGRAPH);
         f.setZOrder(3);
         f.setVerticalAlignment(EVerticalAlignment::TOP);
         f.setRotation(Angle(90.0f, EAngularUnits::DEGREES));
         f.setHorizontalAlignment(EHorizontalAlignment::CENTER);
         f.setCornerRadius(pt(2));
         f.setBorder(make<Border>());
         f.setBackBrush(make<Brush>());
         return f;
       },
       {0x4B010001, 0x4B010013, 0x4D010012, 0x4E01001B, 0x4D01006F, 0x4E01005A, 0x40010023, 0x4E010000,
        0x40010003, 0x4B010042, 0x4E010015, 0x4E010016, 0x4D01002E, 0x4D010036, 0x4E010023, 0x4E010035,
        0x4001001D, 0x4D01008E, 0x4E010060, 0x4D010097}},
      {"wp.frame_group: its id and nothing else", [&]() -> XNode & { return make<WpFrameGroup>(); }, {ID}},
      {"wp.column_style",
       [&]() -> XNode & {
         WpColumnStyle &s = make<WpColumnStyle>();
         s.setType(EColumnType::NEWSPAPER);
         s.setRowSpacing(pt(0));
         s.setLeftEdge(fromLeftMargin(0));
         s.setColumnSpacing(pt(18));
         return s;
       },
       {ID, 0x4D010011, 0x4D010039, 0x4D010076, 0x4E010059}},
      {"wp.column_def",
       [&]() -> XNode & {
         WpColumnDef &d = make<WpColumnDef>();
         d.setWidth(pt(200));
         d.setSeparatorBorderPen(make<Pen>());
         d.setRightGutter(pt(9));
         d.setLeftGutter(pt(9));
         d.setBorder(make<Border>());
         d.setBackBrush(make<Brush>());
         return d;
       },
       {0x4B01000B, 0x4B01001D, 0x4D01003A, 0x4D010068, 0x4B010061, 0x4D010096}},
      {"wp.column_ref at a start-column change",
       [&]() -> XNode & {
         WpColumnRef &r = make<WpColumnRef>();
         r.setColumnStyle(make<WpColumnStyle>());
         return r;
       },
       {0x4B01002B}},
  });
}

TEST_F(WpElements, NothingOrLittleSet) {
  expectWriteOrders({
      {"wp.section", [&]() -> XNode & { return make<WpSection>(); }, {}},
      {"wp.doc", [&]() -> XNode & { return make<WpDoc>(); }, {ID}},
      {"wp.header", [&]() -> XNode & { return make<WpHeader>(); }, {ID}},
      {"wp.column_ref at an end-column change", [&]() -> XNode & { return make<WpColumnRef>(); }, {}},
      {"wp.frame with only end_page 0",
       [&]() -> XNode & {
         WpFrame &f = make<WpFrame>();
         f.setEndPage(0);
         return f;
       },
       {0x40010003}},
      {"wp.note_slot with an empty continue_text",
       [&]() -> XNode & {
         WpNoteSlot &s = make<WpNoteSlot>();
         s.setContinueText(wstr(""));
         return s;
       },
       {ID, 0x32010003}},
      {"wp.text_advance, horizontal only",
       [&]() -> XNode & {
         WpTextAdvance &a = make<WpTextAdvance>();
         a.setHorizontalAdvance(fromLeftMargin(10));
         return a;
       },
       {0x4D010031}},
  });
}

TEST_F(WpElements, HeaderAndFooterWriteTheSameValuesUnderTheirOwnIds) {
  WpHeader &h = make<WpHeader>();
  WpFooter &f = make<WpFooter>();
  h.setTopOffset(pt(36));
  f.setTopOffset(pt(36));
  h.setTopOrigin(EVerticalOrigin::PAGE_TOP);
  f.setTopOrigin(EVerticalOrigin::PAGE_TOP);
  h.setMargin(Margin(pt(1), pt(2), pt(3), pt(4)));
  f.setMargin(Margin(pt(1), pt(2), pt(3), pt(4)));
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
  l.setHorizontalOffset(pt(1));
  l.setHorizontalOrigin(EHorizontalOrigin::PAGE_LEFT);
  l.setLength(pt(2));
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

TEST_F(WpElements, EqualityAndHash) {
  NodeReference &r1 = ref(701);
  NodeReference &r2 = ref(702);
  auto columns = [&](WpColumnStyle &s, int count, float width) {
    for (int i = 0; i < count; ++i) {
      WpColumnDef &d = make<WpColumnDef>();
      disown(d);
      d.setWidth(pt(width));
      s.appendChild(d);
    }
  };
  std::vector<PairCase> cases = {
      {"page style refs to the same node",
       [&]() {
         WpPageStyleRef &a = make<WpPageStyleRef>();
         WpPageStyleRef &b = make<WpPageStyleRef>();
         a.setPageStyle(r1);
         b.setPageStyle(*tree_->createNodeReference(701));
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       true},
      {"page style refs to different nodes",
       [&]() {
         WpPageStyleRef &a = make<WpPageStyleRef>();
         WpPageStyleRef &b = make<WpPageStyleRef>();
         a.setPageStyle(r1);
         b.setPageStyle(r2);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"page style refs to nothing",
       [&]() { return std::make_pair<XNode *, XNode *>(&make<WpPageStyleRef>(), &make<WpPageStyleRef>()); },
       true},
      {"notes of different slots, with equal paragraphs",
       [&]() {
         WpNote &a = make<WpNote>();
         WpNote &b = make<WpNote>();
         a.setNoteSlot(r1);
         b.setNoteSlot(r2);
         for (WpNote *n : {&a, &b}) {
           TxP &p = make<TxP>();
           disown(p);
           n->appendChild(p);
         }
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"note slots that differ only in separator_text",
       [&]() {
         WpNoteSlot &a = make<WpNoteSlot>();
         WpNoteSlot &b = make<WpNoteSlot>();
         a.setSeparatorText(wstr("--"));
         b.setSeparatorText(wstr("__"));
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"header refs of the same slot flags and mode",
       [&]() {
         WpHeaderRef &a = make<WpHeaderRef>();
         WpHeaderRef &b = make<WpHeaderRef>();
         for (WpHeaderRef *r : {&a, &b}) {
           r->setMode(EHeaderFooterMode::ENABLE);
           r->setOddPages(1);
           r->setHeader(r1);
         }
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       true},
      {"a header ref and a footer ref with the same settings",
       [&]() {
         WpHeaderRef &a = make<WpHeaderRef>();
         WpFooterRef &b = make<WpFooterRef>();
         a.setMode(EHeaderFooterMode::DISABLE);
         b.setMode(EHeaderFooterMode::DISABLE);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"column styles alike with one and two column definitions",
       [&]() {
         WpColumnStyle &a = make<WpColumnStyle>();
         WpColumnStyle &b = make<WpColumnStyle>();
         a.setColumnSpacing(pt(18));
         b.setColumnSpacing(pt(18));
         columns(a, 1, 200);
         columns(b, 2, 200);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"column styles with equal definitions",
       [&]() {
         WpColumnStyle &a = make<WpColumnStyle>();
         WpColumnStyle &b = make<WpColumnStyle>();
         a.setType(EColumnType::BALANCED);
         b.setType(EColumnType::BALANCED);
         columns(a, 2, 200);
         columns(b, 2, 200);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       true},
      {"column styles whose definitions differ in width",
       [&]() {
         WpColumnStyle &a = make<WpColumnStyle>();
         WpColumnStyle &b = make<WpColumnStyle>();
         columns(a, 2, 200);
         columns(b, 2, 210);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"column definitions that differ only in separator_border_pen",
       [&]() {
         WpColumnDef &a = make<WpColumnDef>();
         WpColumnDef &b = make<WpColumnDef>();
         a.setSeparatorBorderPen(r1);
         b.setSeparatorBorderPen(r2);
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
      {"frames alike but for the frame base's rotation",
       [&]() {
         WpFrame &a = make<WpFrame>();
         WpFrame &b = make<WpFrame>();
         a.setAnchor(EFrameAnchor::CHARACTER);
         b.setAnchor(EFrameAnchor::CHARACTER);
         a.setRotation(Angle(90.0f, EAngularUnits::DEGREES));
         return std::make_pair<XNode *, XNode *>(&a, &b);
       },
       false},
  };
  expectPairs(cases);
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
  h.setMargin(Margin(pt(1), pt(1), pt(1), pt(1)));
  h.setTopOffset(pt(20));
  h.removeTopOffset();
  WpHeader &hc = make<WpHeader>();
  hc.copyAttributes(h);
  EXPECT_TRUE(hc.isMarginSet()) << "the base's part is copied too";
  EXPECT_FALSE(hc.isTopOffsetSet());
  EXPECT_EQ(20.0f, hc.getTopOffset().getValue());
  EXPECT_TRUE(hc.equals(h));
}

}  // namespace
