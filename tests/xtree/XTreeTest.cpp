#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestVocabulary.h"
#include "platform/xo.h"
#include "util/Exception.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"

using namespace xtest;

namespace {

const wchar16 HI[] = {'h', 'i', 0};

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    destroyed.clear();
    xo = XOCreateTree();
    tree = new XTree(xo);
    // These tests play the writer themselves; a write-suspended root keeps
    // the streaming writer from starting the document.
    tree->getRootNode().suspendWrite();
  }
  void TearDown() override {
    delete tree;
    XODestroyTree(xo);
    EXPECT_EQ(0, factories);
  }
  void *xo = nullptr;
  XTree *tree = nullptr;
  int factories = 0;
};

TEST_F(TreeTest, RootTakesIdZeroAndEveryNodeDrawsFromOneCounter) {
  XRootNode &root = tree->getRootNode();
  EXPECT_EQ(0u, root.getId());
  EXPECT_TRUE(root.isNodeAttached());
  EXPECT_TRUE(root.isLocked());
  EXPECT_EQ(&XRootNode::NODE_INFO, &root.getNodeInfo());
  EXPECT_EQ(XNodeInfo::DOCUMENT_ROOT, root.getNodeInfo().flags);

  tree->addNodeFactory(new TFactory(&factories));
  XTextNode *t = tree->createTextNode(HI, 2);
  EXPECT_EQ(1u, t->getId());
  EXPECT_EQ(2u, tree->allocateNodeId());
  XNode *e = tree->createNode(PLAIN, tree->allocateNodeId());
  EXPECT_EQ(3u, e->getId());
  XCommentNode *c = tree->createCommentNode(HI, 2);
  EXPECT_EQ(4u, c->getId());
  // Nodes still in the tree go with it.
  root.appendChild(*t);
  root.appendChild(*e);
  root.appendChild(*c);
  EXPECT_FALSE(tree->isComplete());
  tree->producerComplete();
  EXPECT_TRUE(tree->isComplete());
  delete tree;
  tree = nullptr;
  EXPECT_EQ(std::vector<uint32_t>{3}, destroyed);
}

TEST_F(TreeTest, CreateNodeAppliesTheClassFlags) {
  tree->addNodeFactory(new TFactory(&factories));
  XNode &plain = *tree->createNode(PLAIN, 10);
  XNode &empty = *tree->createNode(EMPTY, 11);
  XNode &ref = *tree->createNode(REFERENCED, 12);
  EXPECT_EQ(10u, plain.getId());
  EXPECT_EQ(0, plain.getNodeState());
  EXPECT_FALSE(plain.hasNodeReference());
  EXPECT_TRUE(empty.areAllChildrenAttached());
  EXPECT_TRUE(ref.hasNodeReference());
  EXPECT_EQ(&ref, ref.getNodeReference()->getNode());
  EXPECT_EQ(12u, ref.getNodeReference()->getId());
  for (XNode *n : {&plain, &empty, &ref}) tree->getRootNode().appendChild(*n);
}

TEST_F(TreeTest, ForwardReferencesBindToTheNodeThatComesLater) {
  tree->addNodeFactory(new TFactory(&factories));
  uint32_t id = tree->allocateNodeId();
  NodeReference *first = tree->createNodeReference(id);
  NodeReference *second = tree->createNodeReference(id);
  EXPECT_EQ(first, second);
  EXPECT_EQ(nullptr, first->getNode());
  EXPECT_EQ(id, first->getId());

  XNode &n = *tree->createNode(REFERENCED, id);
  EXPECT_EQ(first, n.getNodeReference());
  EXPECT_EQ(&n, first->getNode());
  // Once bound it is no longer pending: asking by id again gives a new one.
  NodeReference *later = tree->createNodeReference(id);
  EXPECT_NE(first, later);
  EXPECT_EQ(nullptr, later->getNode());
  EXPECT_TRUE(first->equals(*later));
  EXPECT_EQ(id, later->hashCode());

  tree->getRootNode().appendChild(n);
  n.producerRelease();
  EXPECT_EQ(nullptr, first->getNode());

  // It still writes the node's number.
  void *xo = XOCreateTree();
  XONODEID_tag el{};
  ASSERT_EQ(0u, XOStartDocument(xo, 8));
  ASSERT_EQ(0u, XOStartElement(xo, 0x01010001, &el));
  ASSERT_EQ(0u, first->writeAttribute(xo, el, 0x4B010001));
  EXPECT_EQ("document\n  element 0x01010001\n    attr 0x4B010001 idref " + std::to_string(id) +
                " -> unresolved\n",
            dumpXO(xo));
  XODestroyTree(xo);
}

// A watch tells its keeper that the node went, whether an unattached
// parent's deletion took it or its producer released it, and gives the node
// no id to write until someone asks for the node's reference.
TEST_F(TreeTest, AWatchResolvesToNullOnceItsNodeGoesAndNamesNothing) {
  tree->addNodeFactory(new TFactory(&factories));
  XNode *story = tree->createNode(PLAIN, tree->allocateNodeId());
  XNode &inside = *tree->createNode(PLAIN, tree->allocateNodeId());
  story->appendChild(inside);
  NodeReference *watch = inside.getNodeWatch();
  EXPECT_EQ(&inside, watch->getNode());
  EXPECT_FALSE(inside.hasNodeReference());
  EXPECT_EQ(watch, inside.getNodeWatch());
  delete story;
  EXPECT_EQ(nullptr, watch->getNode());

  XNode &released = *tree->createNode(PLAIN, tree->allocateNodeId());
  tree->getRootNode().appendChild(released);
  NodeReference *kept = released.getNodeWatch();
  released.producerRelease();
  EXPECT_EQ(nullptr, kept->getNode());

  // Asked for its reference, the watched node names the same one; a node
  // that has a reference answers it for a watch.
  XNode &named = *tree->createNode(PLAIN, tree->allocateNodeId());
  NodeReference *first = named.getNodeWatch();
  EXPECT_EQ(first, named.getNodeReference());
  EXPECT_TRUE(named.hasNodeReference());
  EXPECT_TRUE(first->isNamed());
  XNode &ref = *tree->createNode(REFERENCED, tree->allocateNodeId());
  EXPECT_EQ(ref.getNodeReference(), ref.getNodeWatch());
  EXPECT_TRUE(ref.hasNodeReference());
  // A reference made by id before its node came is someone's IDREF.
  uint32_t id = tree->allocateNodeId();
  NodeReference *forward = tree->createNodeReference(id);
  XNode &late = *tree->createNode(PLAIN, id);
  EXPECT_EQ(forward, late.getNodeWatch());
  EXPECT_TRUE(late.hasNodeReference());
  for (XNode *n : {&named, &ref, &late}) tree->getRootNode().appendChild(*n);
}

TEST_F(TreeTest, HooksAnswerAfterEveryChangeAlsoForIdsThatShareALookupLine) {
  // Ids equal in their low bits compete for one line of the look-up cache;
  // every answer must still be the table's, whatever was asked before.
  static std::string calls;
  calls.clear();
  const uint32_t ids[] = {0u, 1u, 256u, 257u, 0x01010005u, 0x01020005u, 0xFFFFFFFFu, 0xFFFFFFFEu};
  std::vector<XNodeInfo> infos;
  for (uint32_t id : ids) infos.push_back({&NS, PLAIN.tagName, id, 0, nullptr, nullptr, 0});
  XNodeHook mark = [](XNode &, void *) { calls += "m"; };
  XNodeHook other = [](XNode &, void *) { calls += "o"; };
  XBeforeNodeCreatedHook before = [](const XNodeInfo &info, void *) { return info.elementId; };
  // Asked first with nothing set, so the lines hold the empty answers.
  for (const XNodeInfo &info : infos) {
    EXPECT_EQ(nullptr, tree->getNodeCreatedHook(info.elementId));
    EXPECT_EQ(nullptr, tree->getNodeReleasedHook(info.elementId));
  }
  for (size_t i = 0; i < infos.size(); i += 2) {
    tree->setNodeCreatedHook(infos[i], mark);
    tree->setNodeReleasedHook(infos[i], other);
    tree->setBeforeNodeCreatedHook(infos[i], before);
  }
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < infos.size(); ++i) {
      uint32_t id = infos[i].elementId;
      SCOPED_TRACE(id);
      bool set = i % 2 == 0;
      EXPECT_EQ(set ? mark : nullptr, tree->getNodeCreatedHook(id));
      EXPECT_EQ(set ? other : nullptr, tree->getNodeReleasedHook(id));
      EXPECT_EQ(nullptr, tree->getNodeAttributesDoneHook(id));
      XBeforeNodeCreatedHook got = tree->getBeforeNodeCreatedHook(id);
      ASSERT_EQ(set, got != nullptr);
      if (set) {
        EXPECT_EQ(id, got(infos[i], nullptr));
      }
    }
  }
  // Changes after the lines are filled: replaced, removed and newly set.
  tree->setNodeCreatedHook(infos[0], other);
  tree->setNodeReleasedHook(infos[2], nullptr);
  tree->setNodeAttributesDoneHook(infos[3], mark);
  tree->setNodeCreatedHook(infos[4], nullptr);
  EXPECT_EQ(other, tree->getNodeCreatedHook(infos[0].elementId));
  EXPECT_EQ(nullptr, tree->getNodeReleasedHook(infos[2].elementId));
  EXPECT_EQ(mark, tree->getNodeCreatedHook(infos[2].elementId));
  EXPECT_EQ(mark, tree->getNodeAttributesDoneHook(infos[3].elementId));
  EXPECT_EQ(nullptr, tree->getNodeAttributesDoneHook(infos[1].elementId));
  EXPECT_EQ(nullptr, tree->getNodeCreatedHook(infos[4].elementId));
  EXPECT_EQ(other, tree->getNodeReleasedHook(infos[4].elementId));
  EXPECT_EQ(mark, tree->getNodeCreatedHook(infos[6].elementId));
  XNode &dummy = tree->getRootNode();
  tree->getNodeAttributesDoneHook(infos[3].elementId)(dummy, nullptr);
  tree->getNodeCreatedHook(infos[0].elementId)(dummy, nullptr);
  EXPECT_EQ("mo", calls);
}

TEST_F(TreeTest, RemovingOneHookLeavesTheOthersOfItsBucket) {
  // Element ids 1, 130 and 133 share one bucket of the hook tables.
  static std::string calls;
  calls.clear();
  XNodeHook one = [](XNode &, void *) { calls += "1"; };
  XNodeHook two = [](XNode &, void *) { calls += "2"; };
  XNodeHook three = [](XNode &, void *) { calls += "3"; };
  tree->setNodeCreatedHook(PLAIN, one);
  tree->setNodeCreatedHook(EMPTY, two);
  tree->setNodeCreatedHook(REFERENCED, three);
  tree->setNodeCreatedHook(PLAIN, nullptr);
  EXPECT_EQ(nullptr, tree->getNodeCreatedHook(PLAIN.elementId));
  ASSERT_NE(nullptr, tree->getNodeCreatedHook(EMPTY.elementId));
  ASSERT_NE(nullptr, tree->getNodeCreatedHook(REFERENCED.elementId));
  XNode &dummy = tree->getRootNode();
  tree->getNodeCreatedHook(EMPTY.elementId)(dummy, nullptr);
  tree->getNodeCreatedHook(REFERENCED.elementId)(dummy, nullptr);
  EXPECT_EQ("23", calls);
  tree->setNodeCreatedHook(EMPTY, three);  // replaces
  tree->getNodeCreatedHook(EMPTY.elementId)(dummy, nullptr);
  EXPECT_EQ("233", calls);

  // The four tables are separate.
  EXPECT_EQ(nullptr, tree->getNodeReleasedHook(EMPTY.elementId));
  EXPECT_EQ(nullptr, tree->getNodeAttributesDoneHook(EMPTY.elementId));
  XBeforeNodeCreatedHook before = [](const XNodeInfo &info, void *) { return info.index + 100; };
  tree->setBeforeNodeCreatedHook(EMPTY, before);
  EXPECT_EQ(230u, tree->getBeforeNodeCreatedHook(EMPTY.elementId)(EMPTY, nullptr));
  EXPECT_EQ(nullptr, tree->getBeforeNodeCreatedHook(PLAIN.elementId));
  int data = 0;
  EXPECT_EQ(nullptr, tree->getHookUserData());
  tree->setHookUserData(&data);
  EXPECT_EQ(&data, tree->getHookUserData());
}

TEST_F(TreeTest, AReplacedFactoryIsDeletedAndNoLongerServed) {
  TFactory *a = new TFactory(&factories);
  tree->addNodeFactory(a);
  EXPECT_EQ(a, tree->getNodeFactory(NS));
  XNode *n = tree->createNode(PLAIN, 1);  // fills the lookup cache
  EXPECT_EQ(1, a->created);
  TFactory *b = new TFactory(&factories);
  tree->addNodeFactory(b);
  EXPECT_EQ(1, factories);  // a is gone
  XNode *m = tree->createNode(PLAIN, 2);
  EXPECT_EQ(1, b->created);
  EXPECT_EQ(b, tree->getNodeFactory(Namespace(String("http://test.invalid/xmlns/t"))));
  EXPECT_EQ(nullptr, tree->getNodeFactory(OTHER_NS));
  tree->getRootNode().appendChild(*n);
  tree->getRootNode().appendChild(*m);
}

TEST_F(TreeTest, AMissingFactoryFailsEveryTime) {
  tree->addNodeFactory(new TFactory(&factories));
  XNode *n = tree->createNode(PLAIN, 1);
  tree->getRootNode().appendChild(*n);
  for (int i = 0; i < 2; ++i) {
    try {
      tree->createNode(FOREIGN, 5);
      ADD_FAILURE() << "no throw";
    } catch (const QelErrException &e) {
      EXPECT_STREQ("[0xC201000F] Node factory not found for specified namespace", e.getMessageText());
    }
  }
  // The failure did not disturb the cache of the working namespace.
  XNode *m = tree->createNode(PLAIN, 6);
  tree->getRootNode().appendChild(*m);
}

TEST(NamespaceTest, EqualityIsByUri) {
  Namespace a(String("urn:x")), b(String("urn:x"), String("px")), c(String("urn:y"));
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hashCode(), b.hashCode());
  EXPECT_FALSE(a.equals(c));
  EXPECT_TRUE(Namespace::XML_NAMESPACE.equals(Namespace::UNKNOWN_NAMESPACE));
  EXPECT_TRUE(Namespace::UNKNOWN_NAMESPACE.equals(Namespace::PER_ELEMENT_NAMESPACE));
  EXPECT_FALSE(Namespace::UNKNOWN_NAMESPACE.equals(a));
}

}  // namespace
