// A small paragraph, streamed into the XO tree as a whole: runs, a table, a
// field and a bookmark pair whose start refers forward to its end.
#include <gtest/gtest.h>

#include "ElementBuilding.h"
#include "VocabularyFixture.h"

namespace {

class TextStream : public VocabularyFixture {};

TEST_F(TextStream, ParagraphWithRunsTableFieldAndBookmark) {
  TxP &p = make<TxP>();
  p.setTextOffset(0);
  appendText(p, u"Go ");
  TxBookmark &mark = appendNew<TxBookmark>(p);
  TxBookmarkEnd &markEnd = *static_cast<TxBookmarkEnd *>(
      tree_->createNode(TxBookmarkEnd::NODE_INFO, tree_->allocateNodeId()));
  mark.setEnd(markEnd);
  markEnd.setBegin(mark);
  mark.setName(wstr("b1"));
  mark.setAppGenerated(1);

  TxR &run = appendNew<TxR>(p);
  run.setXmlLang(wstr("en"));
  appendText(run, u"here");
  appendNew<TxSchar>(run).setCh(ESpecialChar::HARD_SPACE);
  p.appendChild(markEnd);  // the end marker arrives when the range ends

  TxField &field = appendNew<TxField>(p);
  TxFieldStream &stream = appendNew<TxFieldStream>(field);
  stream.setDirty(1);
  appendText(appendNew<TxR>(stream), u"42");

  TxTable &table = appendNew<TxTable>(p);
  TxRow &row = appendNew<TxRow>(table);
  TxCell &cell = appendNew<TxCell>(row);
  appendText(appendNew<TxP>(cell), u"\u00e9");
  appendNew<TxTextBreak>(p).setType(EBreakType::HARD_LINE);
  appendText(p, u".");

  ASSERT_EQ(0u, writeSubtree(xo_, p));
  ASSERT_EQ(0u, XOEndDocument(xo_));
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
