// The vocabulary's factory creates the element of every record of the
// element list, and refuses a record outside it.
#include <gtest/gtest.h>

#include "VocabularyFixture.h"
#include "util/Exception.h"

namespace {

class NodeFactory : public VocabularyFixture {};

TEST_F(NodeFactory, CreatesEveryElementOfTheList) {
  for (uint32_t i = 0; i < QuorlandocNodeFactory::ELEMENT_COUNT; ++i) {
    const XNodeInfo &info = *QuorlandocNodeFactory::ELEMENTS[i];
    uint32_t id = tree_->allocateNodeId();
    XNode *n = tree_->createNode(info, id);
    nodes_.emplace_back(n);
    ASSERT_NE(nullptr, n);
    EXPECT_EQ(&info, &n->getNodeInfo()) << i;
    EXPECT_EQ(id, n->getId());
    EXPECT_FALSE(n->isNodeAttached());
    EXPECT_EQ((info.flags & XNodeInfo::REFERENCEABLE) != 0, n->hasNodeReference()) << i;
    EXPECT_EQ((info.flags & XNodeInfo::EMPTY) != 0, n->areAllChildrenAttached()) << i;
  }
}

TEST_F(NodeFactory, DocumentElementAndElementsNoProducerAsksFor) {
  XNode &root = make<Quorlandoc>();
  EXPECT_EQ(5u, root.getNodeInfo().flags);
  EXPECT_EQ(&SsRange::NODE_INFO, &make<SsRange>().getNodeInfo());
  EXPECT_EQ(&Variant::NODE_INFO, &make<Variant>().getNodeInfo());
}

TEST_F(NodeFactory, IndexOutsideTheListThrows) {
  QuorlandocNodeFactory factory;
  EXPECT_EQ(&QuorlandocNodeFactory::NAMESPACE, factory.getNamespace());
  for (uint32_t index : {191u, 0xFFFFFFFFu}) {
    XNodeInfo bad = ArArchive::NODE_INFO;
    bad.index = index;
    try {
      XNode *n = factory.createNode(*tree_, tree_->allocateNodeId(), bad);
      delete n;
      ADD_FAILURE() << "no exception for index " << index;
    } catch (const QelErrException &e) {
      EXPECT_EQ(0xC201000Fu, e.getCode());
    }
  }
}

}  // namespace
