#include "engine/resources/maps/FontMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "../factories/FactoryFixture.h"
#include "types/Lengths.h"
#include "vocabulary/text/TextElements.h"

namespace {

using rtest::FactoryTest;
typedef EFontGroupEntryType Range;

class TestFontServices : public FontServices {
 public:
  explicit TestFontServices(ContextStack &stack) : stack_(stack) {}
  ContextStack &getContextStack() override { return stack_; }
  void convertToUnicode(const WString &source, uint32_t charset, WString &target) override {
    charsets.push_back(charset);
    target.setValue(source);
  }
  bool areFontGroupsSuppressed() override { return suppressGroups; }

  bool suppressGroups = false;
  std::vector<uint32_t> charsets;

 private:
  ContextStack &stack_;
};

class FontMapTest : public FactoryTest {
 protected:
  FontMapTest() : services(*s.stack), map(services) {}

  TxFont *font(NodeReference *reference) { return rtest::nodeOf<TxFont>(s, reference); }
  TxFontGroup *group(NodeReference *reference) { return rtest::nodeOf<TxFontGroup>(s, reference); }
  TxFontGroupEntry *entry(TxFontGroup &g, int32_t index) {
    XNode *node = g.getChildNode(index);
    return node != nullptr && &node->getNodeInfo() == &TxFontGroupEntry::NODE_INFO
               ? static_cast<TxFontGroupEntry *>(node)
               : nullptr;
  }
  TxFont *fontOf(TxFontGroupEntry &e) { return font(e.getFont()); }
  static float points(const PhysicalLength &length) {
    PhysicalLength copy(length);
    copy.convert(ELinearUnits::POINTS);
    return copy.getValue();
  }

  TestFontServices services;
  FontMap map;
};

TEST_F(FontMapTest, DefaultSpecAloneGivesOneFontCachedUntilAChange) {
  map.setFontName(WString("Serif"), 7);
  map.setFontSize(240);
  map.setFontWeight(EFontWeight::BOLD);
  NodeReference *reference = map.getCurrentFont();
  EXPECT_EQ(map.getCurrentFontKind(), &TxFont::NODE_INFO);
  TxFont *f = font(reference);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->getName().equals(WString("Serif")));
  EXPECT_EQ(services.charsets, std::vector<uint32_t>{7});
  EXPECT_EQ(&f->getSize().getUnits(), &ELinearUnits::POINTS);
  EXPECT_FLOAT_EQ(f->getSize().getValue(), 12.0f);
  EXPECT_EQ(f->getFontWeight(), &EFontWeight::BOLD);
  EXPECT_FALSE(f->isFamilySet());
  EXPECT_FALSE(f->isFontStyleSet());

  EXPECT_EQ(map.getCurrentFont(), reference);
  EXPECT_EQ(services.charsets.size(), 1u);
  map.setFontStyle(EFontStyle::ITALIC);
  EXPECT_EQ(map.getCurrentFontKind(), nullptr);
  EXPECT_EQ(font(map.getCurrentFont())->getFontStyle(), &EFontStyle::ITALIC);
}

TEST_F(FontMapTest, SizesKeepTheirUnit) {
  map.setFontSizeLogicalUnits(240);
  TxFont *f = font(map.getCurrentFont());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(&f->getSize().getUnits(), &ELinearUnits::LOGICAL_UNITS);
  EXPECT_FLOAT_EQ(f->getSize().getValue(), 240.0f);
}

TEST_F(FontMapTest, NothingSetGivesNoFont) {
  EXPECT_EQ(map.getCurrentFont(), nullptr);
  // A charset alone makes no font.
  FontSpec spec;
  spec.setFontName(WString(""), 9);
  EXPECT_FALSE(spec.isValidFont());
  EXPECT_EQ(spec.createFont(services), nullptr);
}

TEST_F(FontMapTest, TheTextRangePicksTheSingleFont) {
  map.setFontName(WString("Latin"), 1);
  map.setFontSize(200);
  map.createAltFont(WString("Ideo"), 2, 1);
  map.setCurrentAltFontType(Range::FAR_EAST);
  TxFont *farEast = font(map.getCurrentFont());
  ASSERT_NE(farEast, nullptr);
  EXPECT_EQ(map.getCurrentFontKind(), &TxFont::NODE_INFO);
  EXPECT_TRUE(farEast->getName().equals(WString("Ideo")));
  EXPECT_FLOAT_EQ(farEast->getSize().getValue(), 10.0f);

  map.setCurrentAltFontType(Range::LOW_RANGE);
  TxFont *low = font(map.getCurrentFont());
  ASSERT_NE(low, nullptr);
  EXPECT_TRUE(low->getName().equals(WString("Latin")));
}

TEST_F(FontMapTest, SeveralValidRangesMakeAGroup) {
  map.createAltFont(WString("East"), 0, Range::FAR_EAST);
  map.createAltFont(WString("West"), 0, Range::NON_FAR_EAST);
  const struct {
    bool defaultValid;
    bool suppressed;
  } cases[] = {{true, false}, {false, false}, {true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.defaultValid << c.suppressed);
    map.getDefaultFontSpec()->resetAll();
    if (c.defaultValid) map.setFontName(WString("Body"), 0);
    map.onAttributeChange();
    services.suppressGroups = c.suppressed;
    NodeReference *reference = map.getCurrentFont();
    if (c.suppressed) {
      // One font: without a text range the current (default) spec's.
      EXPECT_EQ(map.getCurrentFontKind(), &TxFont::NODE_INFO);
      ASSERT_NE(font(reference), nullptr);
      EXPECT_TRUE(font(reference)->getName().equals(WString("Body")));
      continue;
    }
    EXPECT_EQ(map.getCurrentFontKind(), &TxFontGroup::NODE_INFO);
    TxFontGroup *g = group(reference);
    ASSERT_NE(g, nullptr);
    const Range *types[] = {&Range::FAR_EAST, &Range::NON_FAR_EAST, &Range::LOW_RANGE};
    const char *names[] = {"East", "West", "Body"};
    const int32_t expected = c.defaultValid ? 3 : 2;
    ASSERT_EQ(g->getChildCount(), expected);
    for (int32_t i = 0; i < expected; ++i) {
      TxFontGroupEntry *e = entry(*g, i);
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->getType(), types[i]);
      ASSERT_NE(fontOf(*e), nullptr);
      EXPECT_TRUE(fontOf(*e)->getName().equals(WString(names[i]))) << i;
    }
  }
}

TEST_F(FontMapTest, AnInvalidRangeSpecInAGroupStandsForItsParentsFont) {
  map.setFontName(WString("Body"), 0);
  map.createAltFont(WString("East"), 0, Range::FAR_EAST);
  map.createAltFont(WString("West"), 0, Range::NON_FAR_EAST);
  map.createAltFont(WString(""), 0, Range::LOW_RANGE);
  TxFontGroup *g = group(map.getCurrentFont());
  ASSERT_NE(g, nullptr);
  // The low-range slot is taken, so the default is not added again.
  ASSERT_EQ(g->getChildCount(), 3);
  TxFontGroupEntry *low = entry(*g, 1);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->getType(), &Range::LOW_RANGE);
  EXPECT_TRUE(fontOf(*low)->getName().equals(WString("Body")));
}

TEST_F(FontMapTest, AlternateGroupReceivesTheSettersUntilItEnds) {
  map.setFontSize(100);
  map.beginAltFont(1);
  map.setFontSize(300);
  FontSpec *farEast = map.getCurrentFontSpec();
  ASSERT_NE(farEast, map.getDefaultFontSpec());
  EXPECT_EQ(&farEast->getEntryType(), &Range::FAR_EAST);
  map.endAltFont();
  map.setFontSize(400);
  EXPECT_FLOAT_EQ(farEast->getFontSize()->getValue(), 15.0f);
  EXPECT_FLOAT_EQ(map.getDefaultFontSpec()->getFontSize()->getValue(), 20.0f);
  // Beginning an existing range keeps its spec.
  map.beginAltFont(Range::FAR_EAST);
  EXPECT_EQ(map.getCurrentFontSpec(), farEast);
}

TEST_F(FontMapTest, RangeCodesFromTheSource) {
  const struct {
    uint32_t code;
    const Range *range;
  } cases[] = {{0, &Range::LOW_RANGE}, {1, &Range::FAR_EAST}, {2, &Range::LOW_RANGE},
               {3, &Range::NON_FAR_EAST}, {4, &Range::LOW_RANGE}, {0xFFFFFFFFu, &Range::LOW_RANGE}};
  for (const auto &c : cases) EXPECT_EQ(&FontMap::fontGroupEntryTypeFromSO(c.code), c.range) << c.code;
}

TEST_F(FontMapTest, AlternateDeclarationReplacesTheRangesSpec) {
  map.setFontName(WString("Body"), 5);
  map.createAltFont(WString("First"), 6, Range::FAR_EAST);
  map.beginAltFont(Range::FAR_EAST);
  map.setFontSize(240);
  map.endAltFont();
  map.createAltFont(WString(""), 0, Range::FAR_EAST);
  map.beginAltFont(Range::FAR_EAST);
  FontSpec *spec = map.getCurrentFontSpec();
  EXPECT_EQ(spec->getFontSize(), nullptr);
  EXPECT_TRUE(spec->getFontName().equals(WString("Body")));
  EXPECT_EQ(spec->getFontNameCharset(), 5u);
}

TEST_F(FontMapTest, EmptyNameReturnsToInheriting) {
  FontSpec parent;
  parent.setFontName(WString("Parent"), 3);
  parent.setFontFamily(WString("roman"));
  FontSpec child(Range::NON_FAR_EAST, &parent);
  child.setFontName(WString("Child"), 4);
  EXPECT_TRUE(child.getFontName().equals(WString("Child")));
  EXPECT_EQ(child.getFontNameCharset(), 4u);
  child.setFontName(WString(""), 8);
  EXPECT_TRUE(child.getFontName().equals(WString("Parent")));
  EXPECT_EQ(child.getFontNameCharset(), 3u);
  EXPECT_TRUE(child.getFontFamily().equals(WString("roman")));
  EXPECT_FALSE(child.isValidFont());
  child.setFontFamily(WString("swiss"));
  EXPECT_TRUE(child.isValidFont());
  TxFont *f = font(child.createFont(services));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->getFamily().equals(WString("swiss")));
  EXPECT_TRUE(f->getName().equals(WString("Parent")));
  EXPECT_EQ(services.charsets.back(), 3u);
}

TEST_F(FontMapTest, ACopiedMapsRangesInheritFromItsOwnDefault) {
  map.setFontSize(200);
  map.createAltFont(WString("East"), 0, Range::FAR_EAST);
  FontMap copy(map);
  copy.setFontSize(300);
  copy.beginAltFont(Range::FAR_EAST);
  EXPECT_FLOAT_EQ(copy.getCurrentFontSpec()->getFontSize()->getValue(), 15.0f);
  map.beginAltFont(Range::FAR_EAST);
  EXPECT_FLOAT_EQ(map.getCurrentFontSpec()->getFontSize()->getValue(), 10.0f);
  EXPECT_NE(copy.getCurrentFontSpec(), map.getCurrentFontSpec());
}

TEST_F(FontMapTest, ResetEmptiesTheMapButKeepsTheTextRange) {
  map.setFontName(WString("Body"), 0);
  map.createAltFont(WString("East"), 0, Range::FAR_EAST);
  map.setCurrentAltFontType(Range::FAR_EAST);
  ASSERT_NE(map.getCurrentFont(), nullptr);
  map.resetAll();
  EXPECT_EQ(map.getCurrentFontKind(), nullptr);
  EXPECT_EQ(map.getCurrentFont(), nullptr);
  map.createAltFont(WString("Again"), 0, Range::FAR_EAST);
  TxFont *f = font(map.getCurrentFont());
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->getName().equals(WString("Again")));
}

TEST_F(FontMapTest, NoFontWhereTheContextDeclaresNone) {
  s.stack->startContext(rtest::PLAIN, 0);
  map.setFontName(WString("Body"), 0);
  EXPECT_EQ(map.getCurrentFont(), nullptr);
  map.createAltFont(WString("East"), 0, Range::FAR_EAST);
  map.createAltFont(WString("West"), 0, Range::NON_FAR_EAST);
  EXPECT_EQ(map.getCurrentFont(), nullptr);
  EXPECT_EQ(map.getCurrentFontKind(), nullptr);
}

TEST_F(FontMapTest, AMapWithoutFontsAnswersNullAcrossRangesUntilASpecGainsOne) {
  const struct {
    const char *how;
    void (*change)(FontMap &);
    const EFontGroupEntryType *range;
  } cases[] = {
      {"setter", [](FontMap &m) { m.setFontName(WString("Body"), 0); }, &Range::LOW_RANGE},
      {"alternate", [](FontMap &m) { m.createAltFont(WString("East"), 0, Range::FAR_EAST); }, &Range::FAR_EAST},
      {"alternate setter",
       [](FontMap &m) {
         m.beginAltFont(Range::NON_FAR_EAST);
         m.setFontSize(200);
         m.endAltFont();
       },
       &Range::NON_FAR_EAST},
      {"handed-out spec", [](FontMap &m) { m.getDefaultFontSpec()->setFontWeight(EFontWeight::BOLD); },
       &Range::LOW_RANGE},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.how);
    FontMap fonts(services);
    EXPECT_EQ(fonts.getCurrentFont(), nullptr);
    for (const EFontGroupEntryType *range : {&Range::FAR_EAST, &Range::NON_FAR_EAST, &Range::LOW_RANGE}) {
      fonts.setCurrentAltFontType(*range);
      EXPECT_EQ(fonts.getCurrentFontKind(), nullptr);
      EXPECT_EQ(fonts.getCurrentFont(), nullptr);
      EXPECT_EQ(fonts.getCurrentFontKind(), &TxFont::NODE_INFO);
    }
    c.change(fonts);
    fonts.setCurrentAltFontType(*c.range);
    EXPECT_NE(font(fonts.getCurrentFont()), nullptr);
  }
}

TEST_F(FontMapTest, NoFontForWantOfAPlaceIsLookedForAgain) {
  map.setFontName(WString("Body"), 0);
  s.stack->startContext(rtest::PLAIN, 0);
  EXPECT_EQ(map.getCurrentFont(), nullptr);
  s.stack->finishContext(rtest::PLAIN);
  map.setCurrentAltFontType(Range::LOW_RANGE);
  EXPECT_NE(font(map.getCurrentFont()), nullptr);
}

}  // namespace
