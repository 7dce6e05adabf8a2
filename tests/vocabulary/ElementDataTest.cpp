// Equality, hash and copy of element attributes, which decide when equal
// resources are shared: one case per attribute kind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "util/Exception.h"

#include "VocabularyFixture.h"

namespace {

class ElementData : public VocabularyFixture {};

// Sets one attribute of a fresh node to one of two distinct values, or
// removes it.
struct KindCase {
  const char *kind;
  const XNodeInfo &info;
  std::function<void(XNode &, int which)> set;
  std::function<void(XNode &)> remove;
};

template <typename T>
T &as(XNode &n) {
  return static_cast<T &>(n);
}

std::vector<KindCase> kindCases(XTree &tree) {
  static NodeReference *refs[2];
  refs[0] = tree.createNodeReference(9001);
  refs[1] = tree.createNodeReference(9002);
  return {
      {"boolean", Border::NODE_INFO, [](XNode &n, int w) { as<Border>(n).setTopPriority(w); },
       [](XNode &n) { as<Border>(n).removeTopPriority(); }},
      {"float", DrLine::NODE_INFO, [](XNode &n, int w) { as<DrLine>(n).setX1(w ? 10.75f : 10.25f); },
       [](XNode &n) { as<DrLine>(n).removeX1(); }},
      {"double", SsCell::NODE_INFO, [](XNode &n, int w) { as<SsCell>(n).setFloatValue(w ? 2.75 : 2.5); },
       [](XNode &n) { as<SsCell>(n).removeFloatValue(); }},
      {"int", ArFile::NODE_INFO, [](XNode &n, int w) { as<ArFile>(n).setLength(w ? -1 : 0); },
       [](XNode &n) { as<ArFile>(n).removeLength(); }},
      {"nonNegativeInteger", TxR::NODE_INFO,
       [](XNode &n, int w) { as<TxR>(n).setTextOffset(w ? 0x100000007ull : 7u); },
       [](XNode &n) { as<TxR>(n).removeTextOffset(); }},
      {"positiveInteger", SsCell::NODE_INFO,
       [](XNode &n, int w) { as<SsCell>(n).setColCount(w ? 4294967297ull : 1u); },
       [](XNode &n) { as<SsCell>(n).removeColCount(); }},
      {"string", TxFont::NODE_INFO, [](XNode &n, int w) { as<TxFont>(n).setName(wstr(w ? "arial" : "")); },
       [](XNode &n) { as<TxFont>(n).removeName(); }},
      {"char", TxTabSet::NODE_INFO,
       [](XNode &n, int w) { as<TxTabSet>(n).setAlignOnChar(w ? u'\u00E9' : u'.'); },
       [](XNode &n) { as<TxTabSet>(n).removeAlignOnChar(); }},
      {"byte", PaletteEntry::NODE_INFO, [](XNode &n, int w) { as<PaletteEntry>(n).setAlpha(w ? 255 : 0); },
       [](XNode &n) { as<PaletteEntry>(n).removeAlpha(); }},
      {"enumeration", TxFont::NODE_INFO,
       [](XNode &n, int w) { as<TxFont>(n).setFontWeight(w ? EFontWeight::BOLD : EFontWeight::NORMAL); },
       [](XNode &n) { as<TxFont>(n).removeFontWeight(); }},
      {"idref", Pen::NODE_INFO, [](XNode &n, int w) { as<Pen>(n).setBrush(*refs[w]); },
       [](XNode &n) { as<Pen>(n).removeBrush(); }},
      {"value", Pen::NODE_INFO,
       [](XNode &n, int w) { as<Pen>(n).setWidth(PhysicalLength(w ? 1.0f : 0.0f, ELinearUnits::POINTS)); },
       [](XNode &n) { as<Pen>(n).removeWidth(); }},
      {"colour", Brush::NODE_INFO,
       [](XNode &n, int w) { as<Brush>(n).setBackColor(RGBColor24(1, 2, w ? 4 : 3)); },
       [](XNode &n) { as<Brush>(n).removeBackColor(); }},
      {"sample model", DrChannel::NODE_INFO,
       [](XNode &n, int w) {
         std::unique_ptr<PixelSample> sample(GrayscaleSampleModel::createLuminanceSample(w ? 4 : 8));
         as<DrChannel>(n).setSampleModel(GrayscaleSampleModel(sample.get(), 1));
       },
       [](XNode &n) { as<DrChannel>(n).removeSampleModel(); }},
      {"base attribute", Hatch::NODE_INFO, [](XNode &n, int w) { as<Hatch>(n).setName(wstr(w ? "b" : "a")); },
       [](XNode &n) { as<Hatch>(n).removeName(); }},
  };
}

TEST_F(ElementData, EqualityHashAndCopyPerKind) {
  for (const KindCase &c : kindCases(*tree_)) {
    SCOPED_TRACE(c.kind);
    auto fresh = [&]() -> XNode & {
      XNode *n = tree_->createNode(c.info, tree_->allocateNodeId());
      nodes_.emplace_back(n);
      return *n;
    };
    XNode &a = fresh();
    XNode &b = fresh();
    XNode &unset = fresh();
    EXPECT_TRUE(a.equals(b));  // different ids, nothing set
    EXPECT_EQ(a.hashCode(), b.hashCode());

    c.set(a, 0);
    EXPECT_FALSE(a.equals(b)) << "set differs from unset, even at a zero value";
    EXPECT_FALSE(b.equals(a));
    c.set(b, 0);
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(a.hashCode(), b.hashCode());
    c.set(b, 1);
    EXPECT_FALSE(a.equals(b));

    // A copy carries the value and the flag and outlives its source.
    XNode *source = tree_->createNode(c.info, tree_->allocateNodeId());
    c.set(*source, 1);
    XNode &copy = fresh();
    copy.copyAttributes(*source);
    delete source;
    EXPECT_TRUE(copy.equals(b));
    EXPECT_EQ(copy.hashCode(), b.hashCode());

    // Removed is unset again, whatever value stays stored; a copy keeps
    // the cleared flag.
    c.remove(a);
    EXPECT_TRUE(a.equals(unset));
    EXPECT_EQ(a.hashCode(), unset.hashCode());
    XNode &copyOfRemoved = fresh();
    c.set(copyOfRemoved, 1);
    copyOfRemoved.copyAttributes(a);
    EXPECT_TRUE(copyOfRemoved.equals(unset));
  }
}

// A string attribute makes its text only when first given some: read,
// compared, hashed and copied, an unmade one is the empty string.
TEST_F(ElementData, StringValueIsTheSameMadeOrNot) {
  auto fresh = [&]() -> TxFont & {
    XNode *n = tree_->createNode(TxFont::NODE_INFO, tree_->allocateNodeId());
    nodes_.emplace_back(n);
    return as<TxFont>(*n);
  };
  TxFont &unmade = fresh();
  EXPECT_EQ(unmade.getName().length(), 0);
  EXPECT_TRUE(unmade.getName().equals(wstr("")));

  TxFont &emptied = fresh();
  emptied.setName(wstr("arial"));
  emptied.setName(wstr(""));
  TxFont &setEmpty = fresh();
  setEmpty.setName(wstr(""));
  EXPECT_TRUE(emptied.equals(setEmpty));
  EXPECT_EQ(emptied.hashCode(), setEmpty.hashCode());

  // The copy takes the value set or not: an unmade one empties a made one.
  TxFont &copy = fresh();
  copy.setName(wstr("arial"));
  copy.copyAttributes(unmade);
  EXPECT_FALSE(copy.isNameSet());
  EXPECT_EQ(copy.getName().length(), 0);
  copy.copyAttributes(emptied);
  EXPECT_TRUE(copy.equals(setEmpty));
  TxFont &named = fresh();
  named.setName(wstr("arial"));
  named.removeName();
  copy.copyAttributes(named);
  EXPECT_TRUE(copy.getName().equals(wstr("arial"))) << "a removed value stays stored and is copied";
}

TEST_F(ElementData, OwnedColourIsACopyReplacedAndFreedByItsElement) {
  Brush &brush = make<Brush>();
  RGBColor24 red(255, 0, 0);
  brush.setForeColor(red);
  ASSERT_TRUE(brush.isForeColorSet());
  EXPECT_NE(&red, brush.getForeColor());
  EXPECT_TRUE(brush.getForeColor()->equals(red));
  brush.setForeColor(*brush.getForeColor());  // assigning the held colour to itself
  brush.setForeColor(AutoColor());
  EXPECT_STREQ(AutoColor::COLOR_TYPE, brush.getForeColor()->getColorType());
  EXPECT_EQ(0xAA007700u, brush.dataHashCode());
  brush.removeForeColor();
  EXPECT_FALSE(brush.isForeColorSet());
  EXPECT_EQ(nullptr, brush.getForeColor());
}

TEST_F(ElementData, HashTruncatesAndTakesLowWords) {
  // Values that only differ past the truncation hash alike but stay unequal.
  SsCell &a = make<SsCell>();
  SsCell &b = make<SsCell>();
  a.setColCount(1);
  b.setColCount(4294967297ull);
  EXPECT_EQ(a.dataHashCode(), b.dataHashCode());
  EXPECT_FALSE(a.equals(b));

  ChLegend &l1 = make<ChLegend>();
  ChLegend &l2 = make<ChLegend>();
  l1.setX(10.25f);
  l2.setX(10.75f);
  EXPECT_EQ(l1.dataHashCode(), l2.dataHashCode());
  EXPECT_FALSE(l1.equals(l2));
}

TEST_F(ElementData, NaNAndHugeFloatsHashWithoutFault) {
  DrLine &a = make<DrLine>();
  a.setX1(std::nanf(""));
  a.setY1(3.0e38f);
  a.setX2(-3.0e38f);
  DrLine &b = make<DrLine>();
  b.copyAttributes(a);
  EXPECT_EQ(a.dataHashCode(), b.dataHashCode());
  EXPECT_FALSE(a.equals(b)) << "NaN makes a node unequal even to its copy";
}

TEST_F(ElementData, ReferencesCompareByTargetNotByTargetContent) {
  TxCharStyle &s1 = make<TxCharStyle>();
  TxCharStyle &s2 = make<TxCharStyle>();
  TxFont &f1 = make<TxFont>();
  TxFont &f2 = make<TxFont>();
  ASSERT_TRUE(f1.equals(f2));
  s1.setFont(f1);
  s2.setFont(f2);
  EXPECT_FALSE(s1.equals(s2));
  s2.setFont(*f1.getNodeReference());
  EXPECT_TRUE(s1.equals(s2));
  // The same node through another attribute is another style.
  s2.removeFont();
  s2.setFontGroup(f1);
  EXPECT_FALSE(s1.equals(s2));
}

TEST_F(ElementData, ReferenceFromAClosedTargetFailsAndLeavesTheAttribute) {
  // A target that is no reference target and whose attribute phase ended
  // before anything took its reference cannot be referred to any more.
  TxRowStyle &style = make<TxRowStyle>();
  TxCell &cell = make<TxCell>();
  cell.attributesDone();
  TxRow &row = make<TxRow>();
  EXPECT_THROW(row.setStyle(cell), QelErrException);
  EXPECT_FALSE(row.isStyleSet());
  // A reference target has had its reference from creation.
  style.attributesDone();
  row.setStyle(style);
  EXPECT_EQ(style.getNodeReference(), row.getStyle());
}

TEST_F(ElementData, ChildrenTakePartInEquality) {
  Palette &p1 = make<Palette>();
  Palette &p2 = make<Palette>();
  PaletteEntry &e1 = make<PaletteEntry>();
  PaletteEntry &e2 = make<PaletteEntry>();
  e1.setAlpha(1);
  e2.setAlpha(2);
  // Detach the entries from the fixture: their parents own them now.
  for (auto &n : nodes_) {
    if (n.get() == &e1 || n.get() == &e2) n.release();
  }
  p1.appendChild(e1);
  p2.appendChild(e2);
  EXPECT_FALSE(p1.equals(p2));
  e2.setAlpha(1);
  EXPECT_TRUE(p1.equals(p2));
  EXPECT_EQ(p1.hashCode(), p2.hashCode());
}

}  // namespace
