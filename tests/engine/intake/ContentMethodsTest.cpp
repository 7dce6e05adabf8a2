#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/intake/PatchedChunker.h"

using intake_test::log;

namespace {

std::string n(uint64_t v) { return std::to_string(v); }

void recBeginTag(VChunker &, uint32_t tag, uint32_t value, const void *) {
  log().push_back("BeginTag " + n(tag) + " " + n(value));
}
void recEndTag(VChunker &, uint32_t tag, uint32_t value) { log().push_back("EndTag " + n(tag) + " " + n(value)); }
void recGradient(VChunker &, const SOGRADIENTtag &g) { log().push_back("Gradient " + n(g.kind) + " " + n(g.steps)); }

struct Patch {
  void operator()(CHANGEITEMMAPtag &m) const {
    m.XlBeginTag = &recBeginTag;
    m.XlEndTag = &recEndTag;
    m.XlGradient = &recGradient;
  }
};
using Chunker = intake_test::PatchedChunker<Patch>;

std::string text(const PropertyString *p) {
  std::string s;
  const WString &w = p->getText();
  for (int32_t i = 0; i < w.length(); ++i) s += static_cast<char>(w[i]);
  return s;
}

}  // namespace

TEST(PropertyStrings, IdsAreOffsetsInTheRunningTotalAndBothMapsFindThem) {
  Chunker c;
  const uint16_t wide[] = {'a', 'b', 'c'};
  EXPECT_EQ(0u, c.addPropertyTextW(wide, 3, 7));
  c.incrementChangeItemId();
  const uint8_t narrow[] = {'x', 0xE9};
  EXPECT_EQ(3u, c.addPropertyTextA(narrow, 2, 9));
  c.incrementChangeItemId();
  // An empty string takes an id but moves no offset on.
  EXPECT_EQ(5u, c.addPropertyTextW(wide, 0, 7));
  EXPECT_EQ(5u, c.addPropertyTextW(nullptr, -4, 7));

  const PropertyString *first = c.getPropertyStringById(0);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ("abc", text(first));
  EXPECT_EQ(7u, first->getCharset());
  EXPECT_EQ(first, c.getPropertyStringByChangeItem(0));

  const PropertyString *second = c.getPropertyStringByChangeItem(1);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(3u, second->getId());
  ASSERT_EQ(2, second->getUnits().getLength());
  // Bytes widen without sign.
  EXPECT_EQ(0xE9, second->getUnits().getData()[1]);
  EXPECT_EQ(0, c.getPropertyStringById(5)->getText().length());
  EXPECT_EQ(nullptr, c.getPropertyStringById(1));
  EXPECT_EQ(nullptr, c.getPropertyStringByChangeItem(9));
}

TEST(PropertyStrings, AReplacedStringStaysValidInTheOtherMap) {
  Chunker c;
  const uint16_t one[] = {'1'};
  const uint16_t two[] = {'2'};
  c.addPropertyTextW(one, 1, 0);
  c.addPropertyTextW(two, 1, 0);  // same change item: replaces in that map only
  EXPECT_EQ("2", text(c.getPropertyStringByChangeItem(0)));
  EXPECT_EQ("1", text(c.getPropertyStringById(0)));
}

TEST(FontTable, EntriesAreKeptByIdWithoutAChange) {
  Chunker c;
  c.SOStartFontTable(nullptr);
  uint16_t name[] = {'A', 'r', 'i'};
  c.SOPutFontTableEntryEx(4, 0x12340002, name, 3, 1, nullptr);
  c.SOPutFontTableEntryEx(5, 1, nullptr, 0, 2, nullptr);
  c.SOEndFontTable(nullptr);
  EXPECT_EQ(0u, c.changes());

  const SOFONTENTRYtag *e = c.getFontTableEntryById(4);
  ASSERT_NE(nullptr, e);
  EXPECT_EQ(2u, e->family);
  EXPECT_EQ(3u, e->nameLength);
  EXPECT_EQ(1u, e->charset);
  EXPECT_EQ("Ari", text(c.getPropertyStringById(e->nameId)));
  EXPECT_EQ(0xFFFFFFFFu, c.getFontTableEntryById(5)->nameId);
  EXPECT_EQ(nullptr, c.getFontTableEntryById(6));

  // A later entry under the same id replaces the earlier one.
  c.SOPutFontTableEntryEx(4, 3, nullptr, 0, 8, nullptr);
  EXPECT_EQ(8u, c.getFontTableEntryById(4)->charset);
}

TEST(FontTable, AnEntryDeliversBufferedTextFirst) {
  Chunker c;
  c.SOPutChar('q', nullptr);
  c.SOPutFontTableEntryEx(1, 0, nullptr, 0, 0, nullptr);
  EXPECT_EQ(std::vector<std::string>{"Text 1 q"}, log());
}

TEST(Gradients, ACopyIsKeptUnderTheChangeItemOfItsChange) {
  Chunker c;
  c.incrementChangeItemId();
  SOGRADIENTtag g{1, 10, 20, 900, 16};
  uint32_t id = 0;
  c.SOPutGradient(&g, &id, nullptr);
  g.steps = 0;  // the copy is the chunker's own
  EXPECT_EQ(1u, id);
  EXPECT_EQ(2u, c.changes());
  EXPECT_EQ(std::vector<std::string>{"Gradient 1 16"}, log());
  const SOGRADIENTtag *kept = c.getGradientById(id);
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ(16, kept->steps);
  EXPECT_EQ(900, kept->angle);
  EXPECT_EQ(nullptr, c.getGradientById(0));
}

TEST(Gradients, AMissingRecordStillCountsItsChange) {
  Chunker c;
  uint32_t id = 7;
  c.SOPutGradient(nullptr, &id, nullptr);
  EXPECT_EQ(0u, id);
  EXPECT_EQ(1u, c.changes());
  EXPECT_TRUE(log().empty());
}

TEST(TagStack, LookupAndRemovalSearchFromTheTop) {
  Chunker c;
  c.pushTagStack(1, 10);
  c.pushTagStack(2, 20);
  c.pushTagStack(1, 11);
  EXPECT_EQ(11u, c.getTagId(1));
  EXPECT_EQ(0xFFFFFFFFu, c.getTagId(3));

  c.popTagStack(1, 10);  // a given value removes only that entry
  EXPECT_EQ(2u, c.getTagDepth());
  EXPECT_EQ(11u, c.getTagId(1));
  c.popTagStack(1, 99);  // no such value: nothing
  EXPECT_EQ(2u, c.getTagDepth());
  c.popTagStack(1, 0xFFFFFFFF);  // any value: the topmost
  EXPECT_EQ(0xFFFFFFFFu, c.getTagId(1));
  EXPECT_EQ(20u, c.getTagId(2));
  EXPECT_EQ(1u, c.getTagDepth());
}

TEST(TagStack, PushesBeyondTheDepthAreIgnored) {
  Chunker c;
  for (uint32_t i = 0; i < VChunker::TAG_STACK_DEPTH + 5; ++i) c.pushTagStack(i, i);
  EXPECT_EQ(VChunker::TAG_STACK_DEPTH, c.getTagDepth());
  EXPECT_EQ(0xFFFFFFFFu, c.getTagId(VChunker::TAG_STACK_DEPTH));
  EXPECT_EQ(127u, c.getTagId(127));
}

TEST(TagStack, TagsReachTheirSlotsAndAnEndWithoutValueTakesTheOpenOne) {
  Chunker c;
  c.SOPutChar('z', nullptr);
  c.SOBeginTag(5, 42, nullptr, nullptr);
  c.SOEndTag(5, 0xFFFFFFFF, nullptr);
  EXPECT_EQ((std::vector<std::string>{"Text 1 z", "BeginTag 5 42", "EndTag 5 42"}), log());
  EXPECT_EQ(0u, c.getTagDepth());
  EXPECT_EQ(3u, c.changes());
}

TEST(TagStack, AParagraphTagEndsWithALineEnd) {
  Chunker c;
  c.SOBeginTag(0xA0010004, 1, nullptr, nullptr);
  c.SOEndTag(0xA0010004, 1, nullptr);
  // the end tag's change, then the special character's
  EXPECT_EQ(3u, c.changes());
}
