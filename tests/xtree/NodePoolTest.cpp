#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/xo.h"
#include "xtree/NodePool.h"
#include "xtree/XNode.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"
#include "xtree/XTree.h"

namespace {

TEST(NodePool, AReleasedBlockServesTheNextRequestOfItsClass) {
  void *a = nodepool::allocate(100);
  const int kept = nodepool::keptBlocks(100);
  nodepool::release(a, 100);
  EXPECT_EQ(kept + 1, nodepool::keptBlocks(100));
  // 97..112 bytes share a class; the block comes back for any of them.
  void *b = nodepool::allocate(112);
  EXPECT_EQ(a, b);
  EXPECT_EQ(kept, nodepool::keptBlocks(100));
  // The whole class size is usable.
  std::memset(b, 0xAB, 112);
  nodepool::release(b, 112);
}

TEST(NodePool, WhatTheListsKeepIsBounded) {
  std::vector<void *> blocks;
  for (int i = 0; i < 3 * nodepool::KEPT_PER_CLASS; ++i) blocks.push_back(nodepool::allocate(48));
  for (void *b : blocks) nodepool::release(b, 48);
  EXPECT_EQ(nodepool::KEPT_PER_CLASS, nodepool::keptBlocks(48));
  // Blocks above the largest class never stay.
  const size_t big = nodepool::LARGEST_BLOCK + 1;
  nodepool::release(nodepool::allocate(big), big);
  EXPECT_EQ(0, nodepool::keptBlocks(big));
  // Empty and null requests are harmless.
  nodepool::release(nullptr, 48);
  void *empty = nodepool::allocate(0);
  ASSERT_NE(nullptr, empty);
  nodepool::release(empty, 0);
}

TEST(NodePool, AThreadsKeptBlocksAreItsOwnAndGoneWithIt) {
  // A block taken on one thread and freed on another joins the other's list;
  // the leak checker of the sanitizer build sees whether the thread's end
  // gives its blocks back.
  void *crossing = nodepool::allocate(64);
  const int keptHere = nodepool::keptBlocks(64);
  int keptThere = -1;
  std::thread worker([&] {
    nodepool::release(crossing, 64);
    for (int i = 0; i < 10; ++i) nodepool::release(nodepool::allocate(200), 200);
    keptThere = nodepool::keptBlocks(64);
  });
  worker.join();
  EXPECT_EQ(1, keptThere);
  EXPECT_EQ(keptHere, nodepool::keptBlocks(64));
}

TEST(NodePool, NodesTextAndChildListsComeBackThroughThePool) {
  void *xo = XOCreateTree();
  {
    XTree tree(xo);
    XNode &root = tree.getRootNode();
    // The test plays the writer; a write-suspended root keeps the streaming
    // writer from starting the document.
    root.suspendWrite();
    static const wchar16 units[] = {'o', 'n', 'e', ' ', 't', 'w', 'o'};
    for (int round = 0; round < 3; ++round) {
      XTextNode *t = tree.createTextNode(units, 7);
      ASSERT_EQ(7, t->getTextValue().length());
      EXPECT_EQ(0, std::memcmp(units, t->getTextValue().value(), sizeof units));
      // Growing the value moves it to a larger pooled buffer, text intact.
      for (int i = 0; i < 40; ++i) t->getTextValue().append(units, 0, 7);
      EXPECT_EQ(7 * 41, t->getTextValue().length());
      EXPECT_EQ(0, std::memcmp(units, t->getTextValue().value() + 7 * 40, sizeof units));
      root.appendChild(*t);
      t->producerRelease();
      t->setNodeState(XNode::STARTED | XNode::ATTRIBUTES_WRITTEN | XNode::FINISHED);
      EXPECT_TRUE(t->checkSelfTerminate());
    }
    EXPECT_EQ(1, tree.getLiveNodeCount());
    EXPECT_LE(1, nodepool::keptBlocks(sizeof(XTextNode)));
  }
  XODestroyTree(xo);
}

}  // namespace
