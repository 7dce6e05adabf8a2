// A small paragraph, streamed into the XO tree as a whole: runs, a table, a
// field and a bookmark pair whose start refers forward to its end.
#include <gtest/gtest.h>

#include "ElementBuilding.h"
#include "VocabularyFixture.h"

namespace {

class TextStream : public StreamFixture {
 protected:
  template <typename T>
  T &create() {
    return static_cast<T &>(*tree_->createNode(T::NODE_INFO, tree_->allocateNodeId()));
  }
  template <typename T>
  T &open(XNode &parent) {
    T &n = create<T>();
    parent.appendChild(n);
    return n;
  }
};

TEST_F(TextStream, ParagraphWithRunsTableFieldAndBookmark) {
  TxP &p = open<TxP>(tree_->getRootNode());
  p.setTextOffset(0);
  p.attributesDone();
  text(p, u"Go ");

  // Both markers are made when the range starts; the end marker waits.
  TxBookmark &mark = open<TxBookmark>(p);
  TxBookmarkEnd &markEnd = create<TxBookmarkEnd>();
  mark.setEnd(markEnd);
  markEnd.setBegin(mark);
  mark.setName(wstr("b1"));
  mark.setAppGenerated(1);
  NodeReference &markRef = *mark.getNodeReference();
  mark.producerRelease();
  EXPECT_EQ(nullptr, markRef.getNode()) << "written and freed at once";

  TxR &run = open<TxR>(p);
  run.setXmlLang(wstr("en"));
  text(run, u"here");
  TxSchar &space = open<TxSchar>(run);
  space.setCh(ESpecialChar::HARD_SPACE);
  space.producerRelease();
  run.producerRelease();
  p.appendChild(markEnd);
  markEnd.producerRelease();

  TxField &field = open<TxField>(p);
  TxFieldStream &stream = open<TxFieldStream>(field);
  stream.setDirty(1);
  TxR &result = open<TxR>(stream);
  text(result, u"42");
  result.producerRelease();
  stream.producerRelease();
  field.producerRelease();

  TxTable &table = open<TxTable>(p);
  TxRow &row = open<TxRow>(table);
  TxCell &cell = open<TxCell>(row);
  TxP &inner = open<TxP>(cell);
  text(inner, u"\u00e9");
  inner.producerRelease();
  cell.producerRelease();
  row.producerRelease();
  table.producerRelease();
  TxTextBreak &br = open<TxTextBreak>(p);
  br.setType(EBreakType::HARD_LINE);
  br.producerRelease();
  text(p, u".");
  p.producerRelease();
  closeDocument();
  EXPECT_EQ(nullptr, tree_->getRootNode().getChildNode(0)) << "the paragraph freed itself once written";

  // Ids: the paragraph is 1, its first text 2, the bookmark pair 3 and 4.
  const char *expected = R"(document
  element 0x01010098
    attr 0x3E010000 bytes 00 00 00 00 00 00 00 00
    text "Go "
    element 0x0101007B
      attr 0x4A010000 id 3
      attr 0x2A010001 bytes 01 00
      attr 0x4B010036 idref 4 -> 0x0101007C
      attr 0x3201001B string "b1"
    element 0x0101009B
      attr 0x3201000E string "en"
      text "here"
      element 0x010100A0
        attr 0x4E010006 bytes 02 00 00 00
    element 0x0101007C
      attr 0x4A010000 id 4
      attr 0x4B010011 idref 3 -> 0x0101007B
    element 0x0101008A
      element 0x0101008D
        attr 0x2A01000B bytes 01 00
        element 0x0101009B
          text "42"
    element 0x010100A6
      element 0x0101009C
        element 0x0101007D
          element 0x01010098
            text "\u00e9"
    element 0x010100A7
      attr 0x4E010058 bytes 01 00 00 00
    text "."
)";
  EXPECT_EQ(expected, dumpTree(xo_));
}

}  // namespace
