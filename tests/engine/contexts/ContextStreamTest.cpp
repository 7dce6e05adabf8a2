// Nodes made through the context stack stream into the XO tree: written
// once each, in document order, and freed once written.
#include <gtest/gtest.h>

#include <string>

#include "ContextFixture.h"
#include "platform/xo.h"
#include "xtree/XRootNode.h"

using namespace ctest;

namespace {

TEST(ContextStreamTest, ADocumentMadeThroughTheStackIsWrittenAndFreed) {
  int live = Element::live;
  void *xo = XOCreateTree();
  {
    XTree tree(xo);
    tree.addNodeFactory(new Factory());
    TestStack stack(tree);
    stack.define(2, 0, declareDocument);
    tree.getRootNode().attributesDone();
    stack.startContext(2, 0);
    stack.setDocumentElement(*stack.openNode(DOC));

    for (int32_t v : {1, 1, 2}) {
      el(stack.openNode(ENTRY)).value = v;
      stack.releaseNode(ENTRY);
    }
    stack.openNode(R);
    stack.releaseNode(P);
    el(stack.openNode(FRAG)).value = 9;
    stack.releaseNode(FRAG);
    stack.openNode(R);

    stack.finishContext(2);
    XRootNode &root = tree.getRootNode();
    ASSERT_TRUE(root.finishDocument());
    root.producerRelease();
    tree.producerComplete();
    EXPECT_EQ(live, Element::live);
  }
  // The table holds each distinct entry once; the second paragraph, still
  // open at the end, is released with its document.
  EXPECT_EQ(
      "document\n"
      "  element 0x01010001\n"
      "    element 0x01010002\n"
      "      element 0x01010003\n"
      "        attr 0x40010001 bytes 01 00 00 00\n"
      "      element 0x01010003\n"
      "        attr 0x40010001 bytes 02 00 00 00\n"
      "    element 0x01010005\n"
      "      element 0x01010006\n"
      "    element 0x01010009 fragment 1\n"
      "      attr 0x40010001 bytes 09 00 00 00\n"
      "    element 0x01010005\n"
      "      element 0x01010006\n",
      dump(xo));
  XODestroyTree(xo);
}

}  // namespace
