// A small word-processing document streamed through the tree writer into
// the XO tree over two reads: a section with a header, a footer, a note
// whose mark text arrives in a temporary story, a frame and a column
// layout, with the styles they refer to in fragments of their own.
#include <gtest/gtest.h>

#include "StyleWpSupport.h"
#include "vocabulary/text/TemporaryStory.h"
#include "xtree/XFragment.h"
#include "xtree/XRootNode.h"

namespace {

using namespace stylewp;

class WpStream : public ::testing::Test {
 protected:
  WpStream() : xo_(XOCreateTree()), tree_(new XTree(xo_)) { tree_->addNodeFactory(new QuorlandocNodeFactory()); }
  ~WpStream() override {
    tree_.reset();
    XODestroyTree(xo_);
  }

  XRootNode &root() { return tree_->getRootNode(); }

  // A new element, attached to parent when one is given.
  template <typename T>
  T &create(XNode *parent = nullptr) {
    T &n = static_cast<T &>(*tree_->createNode(T::NODE_INFO, tree_->allocateNodeId()));
    if (parent != nullptr) parent->appendChild(n);
    return n;
  }

  // A paragraph holding one released text, released itself.
  void paragraph(XNode &parent, const char16_t *text) {
    TxP &p = create<TxP>(&parent);
    p.attributesDone();
    appendText(p, text);
    p.getChildNode(0)->producerRelease();
    p.producerRelease();
  }

  // A header or footer with one paragraph, followed by the reference that
  // switches it on for odd pages.
  template <typename Ref, typename Subdoc, typename Refer>
  void install(TxP &p, Subdoc &subdoc, const char16_t *text, Refer refer) {
    p.appendChild(subdoc);
    subdoc.attributesDone();
    paragraph(subdoc, text);
    Ref &ref = create<Ref>();
    ref.setMode(EHeaderFooterMode::ENABLE);
    ref.setOddPages(1);
    refer(ref, subdoc);
    subdoc.producerRelease();
    p.appendChild(ref);
    ref.producerRelease();
  }

  void *xo_;
  std::unique_ptr<XTree> tree_;
};

TEST_F(WpStream, SectionWithHeaderFooterNoteAndFrame) {
  // First read: the skeleton, the shared styles, and the section's first
  // paragraph up to its header and footer.
  root().attributesDone();
  Quorlandoc &top = create<Quorlandoc>(&root());
  top.attributesDone();
  StyleTables &tables = create<StyleTables>();
  tables.setFragment();
  top.appendChild(tables);
  tables.attributesDone();

  TxCounterStyleTable &counterStyles = create<TxCounterStyleTable>(&tables);
  counterStyles.attributesDone();
  TxCounterStyle &footnotes = create<TxCounterStyle>();
  footnotes.setType(ECounterType::FOOTNOTE);
  counterStyles.appendChild(footnotes);
  TxCounterLevel &level = create<TxCounterLevel>(&footnotes);
  TxCounter &counter = create<TxCounter>();
  counter.setType(ECounterType::FOOTNOTE);
  level.setCounter(counter);
  level.producerRelease();
  NodeReference *footnotesRef = footnotes.getNodeReference();
  footnotes.producerRelease();
  counterStyles.producerRelease();

  TxCounterTable &counters = create<TxCounterTable>(&tables);
  counters.attributesDone();
  counters.appendChild(counter);
  counter.producerRelease();
  counters.producerRelease();

  WpColumnStyleTable &columnStyles = create<WpColumnStyleTable>();
  columnStyles.setFragment();
  tables.appendChild(columnStyles);
  columnStyles.attributesDone();
  WpColumnStyle &columns = create<WpColumnStyle>();
  columns.setType(EColumnType::NEWSPAPER);
  columns.setColumnSpacing(points(18));
  columnStyles.appendChild(columns);
  for (int i = 0; i < 2; ++i) {
    WpColumnDef &def = create<WpColumnDef>();
    def.setWidth(points(200));
    columns.appendChild(def);
    def.producerRelease();
  }
  NodeReference *columnsRef = columns.getNodeReference();
  columns.producerRelease();
  columnStyles.producerRelease();
  tables.producerRelease();

  Content &content = create<Content>(&top);
  content.attributesDone();
  WpDoc &doc = create<WpDoc>();
  doc.setName(wstr("Main"));
  content.appendChild(doc);
  doc.attributesDone();
  WpSection &section = create<WpSection>(&doc);
  section.attributesDone();
  TxP &p = create<TxP>(&section);
  p.attributesDone();

  WpHeader &header = create<WpHeader>();
  header.setMargin(Margin(points(0), points(0), points(0), points(6)));
  header.setTopOrigin(EVerticalOrigin::PAGE_TOP);
  header.setTopOffset(points(36));
  NodeReference *headerNode = header.getNodeReference();
  install<WpHeaderRef>(p, header, u"Head", [](WpHeaderRef &r, WpHeader &h) { r.setHeader(h); });
  WpFooter &footer = create<WpFooter>();
  footer.setBottomOrigin(EVerticalOrigin::PAGE_BOTTOM);
  footer.setBottomOffset(points(36));
  install<WpFooterRef>(p, footer, u"Foot", [](WpFooterRef &r, WpFooter &f) { r.setFooter(f); });
  root().finishOpenAttributes();
  // Complete in the first read, the header is written and gone already.
  EXPECT_EQ(nullptr, headerNode->getNode());

  // Second read: the column layout starts, the body text, the note with its
  // mark, and a frame.
  root().getFragment()->finishFragment(false);
  WpColumnRef &columnRef = create<WpColumnRef>();
  columnRef.setColumnStyle(*columnsRef);
  p.appendChild(columnRef);
  columnRef.producerRelease();

  WpNoteSlot &slot = create<WpNoteSlot>();
  slot.setNotePosition(ENotePosition::END_OF_PAGE);
  slot.setCounterStyle(*footnotesRef);
  p.appendChild(slot);
  NodeReference *slotRef = slot.getNodeReference();
  slot.producerRelease();

  appendText(p, u"Body");
  p.getChildNode(p.getChildCount() - 1)->producerRelease();

  // The mark's text comes first and waits in a story nobody holds.
  TxS &story = create<TxS>();
  appendText(story, u"1");
  WpNote &note = create<WpNote>();
  note.setNoteSlot(*slotRef);
  p.appendChild(note);
  note.attributesDone();
  paragraph(note, u"Note text");
  WpNoteRef &mark = create<WpNoteRef>();
  mark.setNote(note);
  note.producerRelease();
  p.appendChild(mark);
  mark.attributesDone();
  moveStoryInto(story, mark);
  mark.getChildNode(0)->producerRelease();
  mark.producerRelease();

  WpFrameGroup &group = create<WpFrameGroup>(&p);
  group.attributesDone();
  WpFrame &frame = create<WpFrame>();
  frame.setAnchor(EFrameAnchor::PARAGRAPH);
  frame.setWidth(points(100));
  frame.setFrameGroup(group);
  p.appendChild(frame);
  frame.producerRelease();
  TxS &framed = create<TxS>(&group);
  framed.attributesDone();
  paragraph(framed, u"Framed");
  framed.producerRelease();
  group.producerRelease();

  p.producerRelease();
  section.producerRelease();
  doc.producerRelease();
  content.producerRelease();
  top.producerRelease();
  root().finishOpenAttributes();

  ASSERT_TRUE(root().finishDocument());
  root().producerRelease();
  tree_->producerComplete();

  // Written nodes free themselves, those referred to as well.
  for (NodeReference *r : {footnotesRef, columnsRef, slotRef}) EXPECT_EQ(nullptr, r->getNode());

  // Ids follow creation: the counter style 4, its counter 6, the column
  // style 9, the header 16, the footer 20, the note slot 25, the note 29,
  // the frame group 33 and its story 35.
  const char *expected = R"(document
  element 0x0101003A
    element 0x01010078 fragment 1
      element 0x01010088
        element 0x01010087
          attr 0x4A010000 id 4
          attr 0x4E010056 bytes 02 00 00 00
          element 0x01010085
            attr 0x4B01002D idref 6 -> 0x01010082
      element 0x01010089
        element 0x01010082
          attr 0x4A010000 id 6
          attr 0x4E010055 bytes 02 00 00 00
      element 0x010100AE fragment 2
        element 0x010100AD
          attr 0x4A010000 id 9
          attr 0x4D010011 bytes 00 00 90 41 0e 00 00 00
          attr 0x4E010059 bytes 01 00 00 00
          element 0x010100AB
            attr 0x4D010096 bytes 00 00 48 43 0e 00 00 00
          element 0x010100AB
            attr 0x4D010096 bytes 00 00 48 43 0e 00 00 00
    element 0x01010015
      element 0x010100AF
        attr 0x4A010000 id 13
        attr 0x32010012 string "Main"
        element 0x010100BD
          element 0x01010098
            element 0x010100B5
              attr 0x4A010000 id 16
              attr 0x4D010047 bytes 00 00 00 00 0e 00 00 00 00 00 00 00 0e 00 00 00 00 00 00 00 0e 00 00 00 00 00 c0 40 0e 00 00 00
              attr 0x4D01008A bytes 00 00 10 42 0e 00 00 00
              attr 0x4E010051 bytes 0b 00 00 00
              element 0x01010098
                text "Head"
            element 0x010100B6
              attr 0x4E01002C bytes 02 00 00 00
              attr 0x2A01002C bytes 01 00
              attr 0x4B010045 idref 16 -> 0x010100B5
            element 0x010100B1
              attr 0x4A010000 id 20
              attr 0x4D01000A bytes 00 00 10 42 0e 00 00 00
              attr 0x4E010004 bytes 09 00 00 00
              element 0x01010098
                text "Foot"
            element 0x010100B2
              attr 0x4E01002C bytes 02 00 00 00
              attr 0x2A01002C bytes 01 00
              attr 0x4B01003D idref 20 -> 0x010100B1
            element 0x010100AC
              attr 0x4B01002B idref 9 -> 0x010100AD
            element 0x010100B9
              attr 0x4A010000 id 25
              attr 0x4B010032 idref 4 -> 0x01010087
              attr 0x4E01002F bytes 01 00 00 00
            text "Body"
            element 0x010100B7
              attr 0x4A010000 id 29
              attr 0x4B010051 idref 25 -> 0x010100B9
              element 0x01010098
                text "Note text"
            element 0x010100B8
              attr 0x4B010050 idref 29 -> 0x010100B7
              text "1"
            element 0x010100B4
              attr 0x4A010000 id 33
              element 0x0101009F
                attr 0x4A010000 id 35
                element 0x01010098
                  text "Framed"
            element 0x010100B3
              attr 0x4E010000 bytes 02 00 00 00
              attr 0x4B010042 idref 33 -> 0x010100B4
              attr 0x4D010097 bytes 00 00 c8 42 0e 00 00 00
)";
  EXPECT_EQ(expected, dumpTree(xo_));
}

}  // namespace
