// The document element with its fixed skeleton streams into the XO tree:
// doc_property_table, style_tables with its tables as fragments of their
// own, then content.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/xo.h"
#include "vocabulary/QuorlandocElements.h"
#include "vocabulary/QuorlandocNodeFactory.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"
#include "xtree/XTree.h"

namespace {

std::vector<XONODEID_tag> childrenOf(void *xo, const XONODEID_tag &node) {
  std::vector<XONODEID_tag> out;
  XONODEID_tag c{};
  if (XOWalkFirstChild(xo, &node, &c) != 0) return out;
  do {
    out.push_back(c);
  } while (XOWalkNextSibling(xo, &out.back(), &c) == 0);
  return out;
}

XONODEINFOtag infoOf(void *xo, const XONODEID_tag &node) {
  XONODEINFOtag info{};
  EXPECT_EQ(0u, XOWalkNodeInfo(xo, &node, &info));
  return info;
}

std::vector<uint32_t> elementIdsOf(void *xo, const std::vector<XONODEID_tag> &nodes) {
  std::vector<uint32_t> ids;
  for (const XONODEID_tag &n : nodes) ids.push_back(infoOf(xo, n).elementId);
  return ids;
}

TEST(Skeleton, DocumentRootAndSkeletonStreamInOrder) {
  std::unique_ptr<void, void (*)(void *)> handle(XOCreateTree(), XODestroyTree);
  void *xo = handle.get();
  {
    XTree tree(xo);
    tree.addNodeFactory(new QuorlandocNodeFactory());
    XRootNode &root = tree.getRootNode();
    root.attributesDone();
    auto create = [&](const XNodeInfo &info) -> XNode & { return *tree.createNode(info, tree.allocateNodeId()); };

    XNode &doc = create(Quorlandoc::NODE_INFO);
    root.appendChild(doc);
    doc.attributesDone();
    XNode &props = create(DocPropertyTable::NODE_INFO);
    doc.appendChild(props);
    props.attributesDone();
    XNode &tables = create(StyleTables::NODE_INFO);
    tables.setFragment();
    doc.appendChild(tables);
    tables.attributesDone();
    std::vector<XNode *> kinds;
    for (const XNodeInfo *const *c = StyleTables::NODE_CHILDREN; *c != nullptr; ++c) {
      XNode &t = create(**c);
      t.setFragment();
      tables.appendChild(t);
      t.attributesDone();
      kinds.push_back(&t);
    }
    XNode &content = create(Content::NODE_INFO);
    doc.appendChild(content);
    content.attributesDone();

    // A predefined property: id, name, then its value as text.
    DocProperty &title = static_cast<DocProperty &>(create(DocProperty::NODE_INFO));
    title.setName(EDocumentPropertyName::TITLE);
    props.appendChild(title);
    const wchar16 report[] = {'R', 'e', 'p', 'o', 'r', 't'};
    XNode *text = tree.createTextNode(report, 6);
    title.appendChild(*text);
    text->producerRelease();
    title.producerRelease();

    for (XNode *t : kinds) t->producerRelease();
    tables.producerRelease();
    props.producerRelease();
    content.producerRelease();
    doc.producerRelease();
    EXPECT_TRUE(root.finishDocument());
    EXPECT_TRUE(root.isNodeFinished());
    root.producerRelease();
    tree.producerComplete();
  }

  XONODEID_tag document{};
  ASSERT_EQ(0u, XOWalkDocument(xo, &document));
  std::vector<XONODEID_tag> top = childrenOf(xo, document);
  ASSERT_EQ(1u, top.size());
  EXPECT_EQ(0x0101003Au, infoOf(xo, top[0]).elementId);

  std::vector<XONODEID_tag> skeleton = childrenOf(xo, top[0]);
  ASSERT_EQ((std::vector<uint32_t>{0x01010018, 0x01010078, 0x01010015}), elementIdsOf(xo, skeleton));
  EXPECT_NE(0xFFFFFFFFu, infoOf(xo, skeleton[1]).fragmentId) << "style_tables is a fragment of its own";

  std::vector<XONODEID_tag> tableNodes = childrenOf(xo, skeleton[1]);
  std::vector<uint32_t> expected;
  for (const XNodeInfo *const *c = StyleTables::NODE_CHILDREN; *c != nullptr; ++c) expected.push_back((*c)->elementId);
  EXPECT_EQ(expected, elementIdsOf(xo, tableNodes));
  EXPECT_EQ(26u, tableNodes.size());
  for (const XONODEID_tag &t : tableNodes) EXPECT_NE(0xFFFFFFFFu, infoOf(xo, t).fragmentId);

  std::vector<XONODEID_tag> properties = childrenOf(xo, skeleton[0]);
  ASSERT_EQ(1u, properties.size());
  XONODEINFOtag p = infoOf(xo, properties[0]);
  EXPECT_EQ(0x01010017u, p.elementId);
  ASSERT_EQ(2u, p.attributeCount);
  XOATTRINFOtag a{};
  ASSERT_EQ(0u, XOWalkAttribute(xo, &properties[0], 0, &a));
  EXPECT_EQ(0x4A010000u, a.attributeId);
  ASSERT_EQ(0u, XOWalkAttribute(xo, &properties[0], 1, &a));
  EXPECT_EQ(0x4E01002Du, a.attributeId);
  ASSERT_EQ(4u, a.size);
  uint32_t name = 0;
  std::memcpy(&name, a.data, 4);
  EXPECT_EQ(EDocumentPropertyName::TITLE.getValue(), name);
  std::vector<XONODEID_tag> value = childrenOf(xo, properties[0]);
  ASSERT_EQ(1u, value.size());
  XONODEINFOtag t = infoOf(xo, value[0]);
  EXPECT_EQ(uint32_t(XO_NODE_TEXT), t.type);
  EXPECT_EQ(6u, t.length);
  EXPECT_TRUE(childrenOf(xo, skeleton[2]).empty());
}

}  // namespace
