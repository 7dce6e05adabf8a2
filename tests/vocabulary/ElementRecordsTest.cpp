// The type records of the vocabulary: the element list, ids, flags, and the
// child and parent lists that record the content model.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/QuorlandocNodeFactory.h"

namespace {

const uint32_t N = QuorlandocNodeFactory::ELEMENT_COUNT;

std::string tagOf(const XNodeInfo &info) {
  std::string s;
  for (const wchar16 *p = info.tagName; *p; ++p) s += static_cast<char>(*p);
  return s;
}

std::set<const XNodeInfo *> listOf(const XNodeInfo *const *list) {
  std::set<const XNodeInfo *> s;
  for (; list != nullptr && *list != nullptr; ++list) s.insert(*list);
  return s;
}

TEST(ElementRecords, ElementListGivesIndexIdAndNamespace) {
  std::set<std::string> tags;
  for (uint32_t i = 0; i < N; ++i) {
    const XNodeInfo &info = *QuorlandocNodeFactory::ELEMENTS[i];
    EXPECT_EQ(i, info.index);
    EXPECT_EQ(0x01010000u + i, info.elementId);
    EXPECT_EQ(&QuorlandocNodeFactory::NAMESPACE, info.nameSpace);
    EXPECT_NE(0u, info.flags & XNodeInfo::TAKES_ATTRIBUTES) << tagOf(info);
    tags.insert(tagOf(info));
  }
  EXPECT_EQ(N, tags.size());
}

TEST(ElementRecords, KnownIdVectors) {
  struct Case {
    const XNodeInfo &info;
    const char *tag;
    uint32_t id;
    uint32_t flags;
  } cases[] = {
      {ArArchive::NODE_INFO, "ar.archive", 0x01010000, 12},
      {Quorlandoc::NODE_INFO, "quorlandoc", 0x0101003A, 5},
      {SsFormatSpec::NODE_INFO, "ss.format_spec", 0x01010069, 12},
      {WpTextAdvance::NODE_INFO, "wp.text_advance", 0x010100BE, 6},
      {SsColMajorWorksheet::NODE_INFO, "ss.col_major_worksheet", 0x0101005E, 12},
      {TxS::NODE_INFO, "tx.s", 0x0101009F, 12},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.tag, tagOf(c.info));
    EXPECT_EQ(c.id, c.info.elementId) << c.tag;
    EXPECT_EQ(c.flags, c.info.flags) << c.tag;
    EXPECT_EQ(&c.info, QuorlandocNodeFactory::ELEMENTS[c.id & 0xFFFF]) << c.tag;
  }
}

TEST(ElementRecords, FlagCounts) {
  std::map<uint32_t, int> counts;
  for (uint32_t i = 0; i < N; ++i) counts[QuorlandocNodeFactory::ELEMENTS[i]->flags]++;
  std::map<uint32_t, int> expected = {{4, 68}, {5, 1}, {6, 54}, {12, 43}, {14, 25}};
  EXPECT_EQ(expected, counts);
}

TEST(ElementRecords, ChildListsResolveAndParentsAreTheirInverse) {
  std::set<const XNodeInfo *> all(QuorlandocNodeFactory::ELEMENTS, QuorlandocNodeFactory::ELEMENTS + N);
  for (const XNodeInfo *p : all) {
    for (const XNodeInfo *c : listOf(p->children)) {
      ASSERT_TRUE(all.count(c)) << tagOf(*p) << " has a child outside the element list";
      EXPECT_TRUE(listOf(c->parents).count(p)) << tagOf(*c) << " does not name parent " << tagOf(*p);
    }
    for (const XNodeInfo *q : listOf(p->parents)) {
      ASSERT_TRUE(all.count(q));
      EXPECT_TRUE(listOf(q->children).count(p)) << tagOf(*q) << " does not hold " << tagOf(*p);
    }
    // An empty element has no child list, and an element without one has
    // no children: the list is null rather than empty.
    if (p->flags & XNodeInfo::EMPTY) {
      EXPECT_EQ(nullptr, p->children) << tagOf(*p);
    }
    if (p->children != nullptr) {
      EXPECT_NE(nullptr, p->children[0]) << tagOf(*p);
    }
    if (p->parents != nullptr) {
      EXPECT_NE(nullptr, p->parents[0]) << tagOf(*p);
    }
  }
  EXPECT_EQ(nullptr, Quorlandoc::NODE_INFO.parents);
  EXPECT_EQ(Quorlandoc::NODE_PARENTS, Quorlandoc::NODE_INFO.parents);
  EXPECT_EQ(TxP::NODE_CHILDREN, TxP::NODE_INFO.children);
}

TEST(ElementRecords, SkeletonChildOrder) {
  const char *top[] = {"doc_property_table", "style_tables", "content"};
  const char *tables[] = {"palette_table", "line_type_table", "hatch_table", "gradient_table", "brush_table",
                          "pen_table", "border_table", "page_style_table", "print_settings_table",
                          "tx.underline_table", "tx.font_table", "tx.font_group_table", "tx.tab_group_table",
                          "tx.char_style_table", "tx.counter_table", "tx.counter_format_table",
                          "tx.counter_style_table", "tx.para_style_table", "tx.row_style_table",
                          "tx.cell_style_table", "wp.column_style_table", "dr.transform_table",
                          "dr.marker_table", "dr.draw_style_table", "ss.format_spec_table", "ss.cell_style_table"};
  const XNodeInfo *const *kids = Quorlandoc::NODE_CHILDREN;
  for (const char *t : top) {
    ASSERT_NE(nullptr, *kids);
    EXPECT_EQ(t, tagOf(**kids++));
  }
  EXPECT_EQ(nullptr, *kids);
  kids = StyleTables::NODE_CHILDREN;
  for (const char *t : tables) {
    ASSERT_NE(nullptr, *kids);
    EXPECT_EQ(t, tagOf(**kids++));
  }
  EXPECT_EQ(nullptr, *kids);
}

TEST(ElementRecords, MixedElementsTakeTextAndAreNeverEmpty) {
  const XNodeInfo *mixed[] = {&DocProperty::NODE_INFO, &DrTile::NODE_INFO, &SsFormatRun::NODE_INFO,
                              &TxFieldRun::NODE_INFO, &TxP::NODE_INFO, &TxR::NODE_INFO, &WpNoteRef::NODE_INFO};
  for (const XNodeInfo *m : mixed) EXPECT_EQ(0u, m->flags & XNodeInfo::EMPTY) << tagOf(*m);
  EXPECT_EQ(nullptr, DrTile::NODE_CHILDREN);
  EXPECT_EQ(nullptr, WpNoteRef::NODE_CHILDREN);
}

TEST(ElementRecords, NamespaceUri) {
  std::string uri = QuorlandocNodeFactory::NAMESPACE_URI;
  EXPECT_EQ(44u, uri.size());
  EXPECT_EQ("/xmlns/quorlandoc4", uri.substr(uri.size() - 18));
}

TEST(ElementRecords, AttributeNameConstants) {
  EXPECT_STREQ("xml:space", SsFormatRun::xml_space);
  EXPECT_STREQ("style", SsFormatRun::style);
  EXPECT_STREQ("operator", SsCompareFormatCondition::operator_);
  EXPECT_STREQ("name", AbstractNamedResource::name);
}

}  // namespace
