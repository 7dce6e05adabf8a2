#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "TestVocabulary.h"
#include "platform/xo.h"
#include "util/Exception.h"
#include "util/FastHashMap.h"
#include "xtree/XFragment.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"

using namespace xtest;

namespace {

class NodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    destroyed.clear();
    xo = XOCreateTree();
    tree = new XTree(xo);
    // These tests play the writer themselves; a write-suspended root keeps
    // the streaming writer from starting the document.
    tree->getRootNode().suspendWrite();
    factory = new TFactory(&factories);
    tree->addNodeFactory(factory);
  }
  void TearDown() override {
    for (XNode *n : loose) delete n;
    delete tree;
    XODestroyTree(xo);
    EXPECT_EQ(0, factories);
  }

  TElement &make(const XNodeInfo &info = PLAIN) {
    return element(tree->createNode(info, tree->allocateNodeId()));
  }
  // A node the test gives nobody: it is deleted at the end of the test.
  TElement &looseNode(const XNodeInfo &info = PLAIN) {
    TElement &n = make(info);
    loose.push_back(&n);
    return n;
  }
  TElement &child(XNode &parent, const XNodeInfo &info = PLAIN) {
    TElement &n = make(info);
    parent.appendChild(n);
    return n;
  }
  XRootNode &root() { return tree->getRootNode(); }
  static bool gone(uint32_t id) { return std::find(destroyed.begin(), destroyed.end(), id) != destroyed.end(); }
  // Releases and finishes a leaf so that its slot becomes empty.
  static void free(XNode &n) {
    n.producerRelease();
    finish(n);
  }

  void *xo = nullptr;
  XTree *tree = nullptr;
  TFactory *factory = nullptr;
  int factories = 0;
  std::vector<XNode *> loose;
};

TEST_F(NodeTest, MainRoadEndsWithSelfDeletionUpTheTree) {
  TElement &p = child(root());
  TElement &c = child(p);
  EXPECT_TRUE(c.isNodeAttached());
  EXPECT_EQ(&p, c.getParentNode());
  EXPECT_EQ(0, c.getNodeIndex());
  EXPECT_EQ(1, p.getChildCount());
  uint32_t pid = p.getId(), cid = c.getId();

  p.attributesDone();
  c.producerDone();
  EXPECT_TRUE(c.isProducerDone());
  EXPECT_FALSE(c.isProducerReleased());

  // A released parent waits for its child, however finished it is.
  p.producerRelease();
  EXPECT_EQ(XNode::ATTACHED | XNode::ATTRIBUTES_DONE | XNode::ALL_CHILDREN_ATTACHED | XNode::RELEASED,
            p.getNodeState());
  EXPECT_FALSE(finish(p));
  c.producerRelease();
  EXPECT_TRUE(destroyed.empty());
  // The writer ends the child: it goes, and takes its parent with it.
  EXPECT_TRUE(finish(c));
  EXPECT_EQ((std::vector<uint32_t>{cid, pid}), destroyed);
  EXPECT_EQ(nullptr, root().getChildNode(0));
  EXPECT_EQ(1, root().getChildCount());
}

TEST_F(NodeTest, PinsAndTheWriterDecideWhenAReleasedNodeGoes) {
  TElement &a = child(root());
  a.lock();
  a.lock();
  free(a);
  EXPECT_FALSE(gone(a.getId()));
  a.unlock();
  EXPECT_TRUE(a.isLocked());
  uint32_t id = a.getId();
  a.unlock();  // the last pin frees it
  EXPECT_TRUE(gone(id));

  TElement &b = child(root());
  b.producerRelease();  // not finished yet: stays
  EXPECT_FALSE(gone(b.getId()));
  id = b.getId();
  finish(b);
  EXPECT_TRUE(gone(id));
}

// A reference outlives its node either way, but only one whose node was
// written names an element: a node freed unwritten (with a subtree thrown
// away) leaves its reference lost, for whoever kept it to write later.
TEST_F(NodeTest, AReferenceIsLostOnlyWhenItsNodeIsFreedUnwritten) {
  TElement &written = child(root());
  NodeReference *writtenRef = written.getNodeReference();
  free(written);
  EXPECT_EQ(nullptr, writtenRef->getNode());
  EXPECT_FALSE(writtenRef->isLost());

  TElement &released = child(root());
  NodeReference *releasedRef = released.getNodeReference();
  released.producerRelease();  // in the tree, not yet written
  EXPECT_EQ(nullptr, releasedRef->getNode());
  EXPECT_FALSE(releasedRef->isLost());
  finish(released);
  EXPECT_FALSE(releasedRef->isLost());

  TElement &text = make();
  TElement &inside = child(text);
  NodeReference *insideRef = inside.getNodeReference();
  NodeReference *watch = child(inside).getNodeWatch();
  inside.producerRelease();
  delete &text;
  EXPECT_EQ(nullptr, insideRef->getNode());
  EXPECT_TRUE(insideRef->isLost());
  EXPECT_TRUE(watch->isLost());
}

std::string misuseOf(const std::function<void()> &f) {
  try {
    f();
  } catch (const QelErrException &e) {
    EXPECT_EQ(0xC201000Fu, e.getCode());
    return e.getMessageText();
  }
  return "<nothing thrown>";
}

TEST_F(NodeTest, EveryMisuseThrowsItsText) {
  struct Case {
    const char *text;
    std::function<void()> misuse;
  } cases[] = {
      {"Child node is already attached",
       [&] {
         TElement &c = child(root());
         root().appendChild(c);
       }},
      {"Can't append children after allChildrenAttached",
       [&] {
         TElement &p = child(root());
         p.allChildrenAttached();
         p.appendChild(looseNode());
       }},
      {"Can't append children after allChildrenAttached",
       [&] {
         TElement &e = child(root(), EMPTY);  // closed at creation
         e.appendChild(looseNode());
       }},
      {"Can't transfer children after attributesDone or allChildrenAttached",
       [&] {
         TElement &p = child(root());
         p.attributesDone();
         p.transferChildrenTo(child(root()));
       }},
      {"Can't append children after allChildrenAttached",
       [&] { child(root()).transferChildrenTo(child(root(), EMPTY)); }},
      {"Node is already released",
       [&] {
         TElement &c = child(root());
         c.producerRelease();
         c.producerRelease();
       }},
      {"Node is not attached at producerRelease()", [&] { looseNode().producerRelease(); }},
      {"Can't create node id after attributes marked done",
       [&] {
         TElement &c = child(root());
         c.attributesDone();
         c.getNodeReference();
       }},
      {"Node is not locked", [&] { child(root()).unlock(); }},
      {"Fragment is already allocated",
       [&] {
         TElement &f = looseNode();
         f.setFragment();
         f.setFragment();
       }},
      {"Child node released before clone() call",
       [&] {
         TElement &p = child(root());
         free(child(p));
         p.clone();
       }},
      {"Node is already assigned", [&] { child(root(), REFERENCED).getNodeReference()->setNode(looseNode()); }},
      {"Node id doesn't match node reference id",
       [&] { tree->createNodeReference(tree->allocateNodeId())->setNode(looseNode()); }},
      {"Can't append a node to its own subtree",
       [&] {
         TElement &p = looseNode();
         TElement &c = child(p);
         c.appendChild(p);
       }},
      {"Can't append a node to its own subtree",
       [&] {
         TElement &n = looseNode();
         n.appendChild(n);
       }},
      {"Can't append a node to its own subtree",
       [&] {
         TElement &p = child(root());
         TElement &c = child(p);
         p.transferChildrenTo(child(c));
       }},
      {"Node factory not found for specified namespace",
       [&] { tree->createNode(FOREIGN, tree->allocateNodeId()); }},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(std::string("[0xC201000F] ") + c.text, misuseOf(c.misuse)) << c.text;
  }
}

TEST_F(NodeTest, AFailedCallLeavesTheNodeAsItWas) {
  // Not attached: no state bit moves, the reference still resolves.
  TElement &n = looseNode(REFERENCED);
  NodeReference *ref = n.getNodeReference();
  misuseOf([&] { n.producerRelease(); });
  EXPECT_EQ(0, n.getNodeState());
  EXPECT_EQ(&n, ref->getNode());

  // A node that already writes through its parent's fragment does not turn
  // into a fragment root when asked to.
  TElement &c = child(root());
  ASSERT_NE(nullptr, c.getFragment());
  misuseOf([&] { c.setFragment(); });
  EXPECT_FALSE(c.isFragment());
  EXPECT_EQ(root().getFragment(), c.getFragment());
}

TEST_F(NodeTest, At250PinsTheNextLockThrowsAndTheCountStays) {
  TElement &n = child(root());
  for (int i = 0; i < 250; ++i) n.lock();
  EXPECT_EQ("[0xC201000F] Node lock count exceeds maximum", misuseOf([&] { n.lock(); }));
  EXPECT_EQ(250, n.getLockCount());
  for (int i = 0; i < 250; ++i) n.unlock();
  EXPECT_FALSE(n.isLocked());
}

TEST_F(NodeTest, NegativeChildIndexIsAnIndexError) {
  TElement &n = child(root());
  try {
    n.getChildNode(-1);
    ADD_FAILURE() << "no throw";
  } catch (const Exception &e) {
    EXPECT_EQ(0xC1020007u, e.getCode());
  }
  EXPECT_EQ(nullptr, n.getChildNode(5));
}

TEST_F(NodeTest, ReleasedHookRunsBeforeTheAttributesDoneHook) {
  static std::vector<std::string> log;
  log.clear();
  tree->setHookUserData(&log);
  tree->setNodeReleasedHook(PLAIN, [](XNode &n, void *data) {
    static_cast<std::vector<std::string> *>(data)->push_back("released " + std::to_string(n.getId()));
  });
  tree->setNodeAttributesDoneHook(PLAIN, [](XNode &n, void *data) {
    static_cast<std::vector<std::string> *>(data)->push_back("attributes " + std::to_string(n.getId()));
    EXPECT_FALSE(n.areAttributesDone());  // runs before the bit is set
  });
  TElement &a = child(root());
  a.producerRelease();
  TElement &b = child(root());
  b.attributesDone();
  b.attributesDone();  // once only
  b.producerRelease();
  std::string ia = std::to_string(a.getId()), ib = std::to_string(b.getId());
  EXPECT_EQ((std::vector<std::string>{"released " + ia, "attributes " + ia, "attributes " + ib, "released " + ib}),
            log);
}

TEST_F(NodeTest, AReleasedHookMayAttachTheNode) {
  static XNode *parent;
  parent = &root();
  tree->setNodeReleasedHook(PLAIN, [](XNode &n, void *) {
    if (!n.isNodeAttached()) parent->appendChild(n);
  });
  TElement &n = make();
  n.producerRelease();
  EXPECT_TRUE(n.isProducerReleased());
  EXPECT_EQ(&root(), n.getParentNode());
}

TEST_F(NodeTest, FreedChildSlotsCompareAndHashSafely) {
  auto build = [&](bool freeFirst, int32_t value) -> TElement & {
    TElement &p = child(root());
    TElement &a = child(p);
    TElement &b = child(p);
    b.value = value;
    b.valueSet = true;
    if (freeFirst) free(a);
    return p;
  };
  TElement &x = build(true, 3);
  TElement &y = build(true, 3);
  TElement &z = build(false, 3);
  TElement &w = build(true, 4);
  EXPECT_TRUE(x.equals(y));
  EXPECT_EQ(x.hashCode(), y.hashCode());
  EXPECT_FALSE(x.equals(z));
  EXPECT_FALSE(z.equals(x));
  EXPECT_FALSE(x.equals(w));
  // Hash: index ^ child count ^ data, a freed slot counting 0.
  EXPECT_EQ(PLAIN.index ^ 2u ^ z.getChildNode(1)->hashCode(), x.hashCode());
  // Through the HashKey face, other classes never match.
  NodeReference *ref = tree->createNodeReference(12345);
  EXPECT_FALSE(x.equals(static_cast<const HashKey &>(*ref)));
  EXPECT_TRUE(x.equals(static_cast<const HashKey &>(y)));
}

TEST_F(NodeTest, EqualNodesShareOneEntryOfAClassKeyedMap) {
  typedef FastHashMap<XNode *, NodeReference *> Map;
  Map unique(Map::ClassHashCodeProc, Map::ClassEqualsProc, 127);
  TElement &first = child(root(), REFERENCED);
  first.value = 4;
  first.valueSet = true;
  TElement &twin = child(root(), REFERENCED);
  twin.value = 4;
  twin.valueSet = true;
  TElement &other = child(root(), REFERENCED);
  EXPECT_EQ(nullptr, unique.put(&first, first.getNodeReference()));
  EXPECT_EQ(first.getNodeReference(), unique.get(&twin));
  EXPECT_EQ(nullptr, unique.get(&other));
  EXPECT_EQ(first.getNodeReference(), unique.put(&twin, twin.getNodeReference()));
  EXPECT_EQ(1u, unique.count());
}

TEST_F(NodeTest, CloneCopiesTheSubtreeWithNewIds) {
  TElement &p = child(root(), REFERENCED);
  p.value = 9;
  p.valueSet = true;
  TElement &c = child(p);
  c.value = 1;
  c.valueSet = true;
  XTextNode *t = tree->createTextNode(reinterpret_cast<const wchar16 *>(u"hi"), 2);
  c.appendChild(*t);
  uint32_t before = tree->allocateNodeId();

  XNode *copy = p.clone();
  loose.push_back(copy);
  EXPECT_TRUE(copy->equals(p));
  EXPECT_EQ(p.hashCode(), copy->hashCode());
  EXPECT_GT(copy->getId(), before);
  EXPECT_FALSE(copy->isNodeAttached());
  EXPECT_TRUE(copy->hasNodeReference());  // referenceable class
  EXPECT_EQ(0, copy->getNodeState());
  XNode *cc = copy->getChildNode(0);
  ASSERT_NE(nullptr, cc);
  EXPECT_NE(&c, cc);
  EXPECT_EQ(copy, cc->getParentNode());
  c.value = 2;
  EXPECT_FALSE(copy->equals(p));
}

TEST_F(NodeTest, AFailingCloneLeavesNothingBehind) {
  TElement &p = child(root());
  TElement &c = child(p);
  child(c);
  free(*c.getChildNode(0));
  size_t made = static_cast<size_t>(factory->created);
  EXPECT_EQ("[0xC201000F] Child node released before clone() call", misuseOf([&] { p.clone(); }));
  // The partial copy was made and deleted again; the sanitizer's leak check
  // sees to the rest.
  EXPECT_EQ(made + 1, static_cast<size_t>(factory->created));
  EXPECT_EQ(2u, destroyed.size());  // the freed grandchild and the copy
}

TEST_F(NodeTest, TransferCarriesFreedSlotsAndTheTargetCanStillGo) {
  TElement &source = child(root());
  TElement &a = child(source);
  TElement &b = child(source);
  free(a);
  source.transferChildrenTo(source);  // nothing to move
  EXPECT_EQ(2, source.getChildCount());
  TElement &target = child(root());
  TElement &z = child(target);
  source.transferChildrenTo(target);
  EXPECT_EQ(0, source.getChildCount());
  EXPECT_EQ(3, target.getChildCount());
  EXPECT_EQ(&z, target.getChildNode(0));
  EXPECT_EQ(nullptr, target.getChildNode(1));
  EXPECT_EQ(&b, target.getChildNode(2));
  EXPECT_EQ(&target, b.getParentNode());
  EXPECT_EQ(2, b.getNodeIndex());
  EXPECT_TRUE(b.isNodeAttached());

  uint32_t tid = target.getId(), sid = source.getId();
  target.producerRelease();
  finish(target);
  free(z);
  EXPECT_FALSE(gone(tid));
  free(b);
  EXPECT_TRUE(gone(tid));  // the carried empty slot counts as freed

  // The source starts afresh: a new child keeps it alive.
  TElement &fresh = child(source);
  source.producerRelease();
  finish(source);
  EXPECT_FALSE(gone(sid));
  free(fresh);
  EXPECT_TRUE(gone(sid));
}

TEST_F(NodeTest, EverySlotAnswersAfterTransfersAndFreesOnEitherSideOfTheFirst) {
  for (int32_t count : {1, 2, 40}) {
    for (bool targetHasOne : {false, true}) {
      SCOPED_TRACE(std::to_string(count) + (targetHasOne ? " into one" : " into none"));
      TElement &source = child(root());
      std::vector<XNode *> kids;
      for (int32_t i = 0; i < count; ++i) kids.push_back(&child(source));
      free(*kids[0]);
      EXPECT_EQ(nullptr, source.getChildNode(0));
      TElement &target = child(root());
      std::vector<XNode *> want;
      if (targetHasOne) want.push_back(&child(target));
      source.transferChildrenTo(target);
      want.push_back(nullptr);  // the freed first child travels as an empty slot
      for (int32_t i = 1; i < count; ++i) want.push_back(kids[static_cast<size_t>(i)]);

      EXPECT_EQ(0, source.getChildCount());
      EXPECT_EQ(nullptr, source.getChildNode(0));
      EXPECT_EQ(nullptr, source.getChildNode(1));
      const auto size = static_cast<int32_t>(want.size());
      ASSERT_EQ(size, target.getChildCount());
      for (int32_t i = 0; i < size; ++i) {
        EXPECT_EQ(want[static_cast<size_t>(i)], target.getChildNode(i)) << i;
        if (want[static_cast<size_t>(i)] != nullptr) {
          EXPECT_EQ(i, want[static_cast<size_t>(i)]->getNodeIndex());
        }
      }

      // The target goes with the last of its children, whichever slot that is.
      const uint32_t tid = target.getId();
      target.producerRelease();
      finish(target);
      std::vector<int32_t> order;
      if (targetHasOne) order.push_back(0);
      for (int32_t i = size - 1; i > (targetHasOne ? 1 : 0); --i) order.push_back(i);
      for (size_t k = 0; k < order.size(); ++k) {
        EXPECT_FALSE(gone(tid));
        free(*want[static_cast<size_t>(order[k])]);
        if (k + 1 < order.size()) {
          EXPECT_EQ(nullptr, target.getChildNode(order[k]));
        }
      }
      EXPECT_TRUE(gone(tid));
    }
  }
}

TEST_F(NodeTest, ALongListFreedAsItGrowsKeepsEveryChildThatIsStillLive) {
  // Which children stay live while later ones come and go: none, one in the
  // first slot, one in the list, one at a window's last slot.
  const std::vector<std::vector<int32_t>> keptSets = {{}, {0}, {5}, {31, 70}};
  for (const auto &kept : keptSets) {
    SCOPED_TRACE(kept.size());
    TElement &parent = child(root());
    std::vector<XNode *> live;
    for (int32_t i = 0; i < 100; ++i) {
      TElement &c = child(parent);
      EXPECT_EQ(&c, parent.getChildNode(i));
      if (std::find(kept.begin(), kept.end(), i) != kept.end()) {
        live.push_back(&c);
      } else {
        free(c);
        EXPECT_EQ(nullptr, parent.getChildNode(i));
      }
    }
    for (size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(live[k], parent.getChildNode(kept[k])) << kept[k];
    const uint32_t id = parent.getId();
    parent.producerRelease();
    finish(parent);
    for (XNode *c : live) {
      EXPECT_FALSE(gone(id));
      free(*c);
    }
    EXPECT_TRUE(gone(id));
  }
}

TEST_F(NodeTest, FragmentIdsComeFromTheNearestFragmentRoot) {
  TElement &f = make();
  f.setFragment();
  EXPECT_TRUE(f.isFragment());
  root().appendChild(f);
  TElement &c = child(f);
  TElement &g = child(c);
  f.setFragmentId(3);
  EXPECT_EQ(0u, root().getFragmentId());
  EXPECT_EQ(0u, root().getParentFragmentId());
  EXPECT_EQ(3u, f.getFragmentId());
  EXPECT_EQ(0u, f.getParentFragmentId());
  EXPECT_EQ(3u, g.getFragmentId());
  EXPECT_EQ(3u, c.getParentFragmentId());
  EXPECT_NE(root().getFragment(), f.getFragment());
  EXPECT_EQ(f.getFragment(), g.getFragment());
  EXPECT_EQ(&f, &f.getFragment()->getOwner());
  EXPECT_EQ(1, root().getFragment()->getFragments().size());
}

TEST_F(NodeTest, ElementsWriteThemselvesIntoTheXOTree) {
  ASSERT_EQ(0u, root().writeStartNode(xo));
  TElement &p = child(root());
  TElement &f = make();
  f.setFragment();
  p.appendChild(f);
  f.value = 7;
  f.valueSet = true;
  TElement &r = child(f, REFERENCED);
  ASSERT_EQ(0u, p.writeStartNode(xo));
  EXPECT_NE(0u, p.getNodeId().w2);
  ASSERT_EQ(0u, f.writeStartNode(xo));
  EXPECT_NE(0u, f.getFragmentId());
  ASSERT_EQ(0u, f.writeAttributes(xo, f.getNodeId()));
  ASSERT_EQ(0u, XOSetActiveFragment(xo, f.getFragmentId()));
  ASSERT_EQ(0u, r.writeStartNode(xo));
  ASSERT_EQ(0u, r.getNodeReference()->writeAttribute(xo, p.getNodeId(), 0x4B010009));
  ASSERT_EQ(0u, XOAddIdAttrAsValueAtElement(xo, &r.getNodeId(), 0x4A010000, r.getId()));
  ASSERT_EQ(0u, r.writeFinishNode(xo));
  ASSERT_EQ(0u, XOSetActiveFragment(xo, f.getParentFragmentId()));
  ASSERT_EQ(0u, f.writeFinishNode(xo));
  ASSERT_EQ(0u, p.writeFinishNode(xo));
  ASSERT_EQ(0u, root().writeFinishNode(xo));
  char ids[64];
  snprintf(ids, sizeof ids, "%u", r.getId());
  EXPECT_EQ(std::string("document\n"
                        "  element 0x00000001\n"
                        "    attr 0x4B010009 idref ") +
                ids +
                " -> 0x00000085\n"
                "    element 0x00000001 fragment " +
                std::to_string(f.getFragmentId()) +
                "\n"
                "      attr 0x40010001 bytes 07 00 00 00\n"
                "      element 0x00000085\n"
                "        attr 0x4A010000 id " +
                ids + "\n",
            dumpXO(xo));
  // A failing XO call comes back as its status.
  EXPECT_EQ(18u, p.writeFinishNode(xo));
}

}  // namespace
