#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestVocabulary.h"
#include "platform/xo.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"

using namespace xtest;

namespace {

class TextNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xo = XOCreateTree();
    tree = new XTree(xo);
    // These tests play the writer themselves; a write-suspended root keeps
    // the streaming writer from starting the document.
    tree->getRootNode().suspendWrite();
    ASSERT_EQ(0u, XOStartDocument(xo, 8));
  }
  void TearDown() override {
    delete tree;
    XODestroyTree(xo);
  }
  // Appends a node to the root so that the tree owns it.
  template <class T>
  T *own(T *node) {
    tree->getRootNode().appendChild(*node);
    return node;
  }
  void *xo = nullptr;
  XTree *tree = nullptr;
};

TEST_F(TextNodeTest, EachKindWritesItsTextThroughItsOwnCall) {
  const wchar16 abc[] = {'a', 'b', 0, 'c'};
  const wchar16 mixed[] = {'x', 0x00E9, 'y'};
  struct Case {
    XAbstractTextNode *node;
  } cases[] = {
      {own(tree->createTextNode(abc, 4))},          // a NUL ends the text
      {own(tree->createTextNode(nullptr, 0))},      // empty, with a valid pointer
      {own(tree->createCDataNode(mixed, 3))},
      {own(tree->createCommentNode(abc + 1, 1))},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(0u, c.node->writeStartNode(xo));
    EXPECT_EQ(0u, c.node->writeAttributes(xo, c.node->getNodeId()));
    EXPECT_EQ(0u, c.node->writeFinishNode(xo));
  }
  EXPECT_EQ(
      "document\n"
      "  text \"ab\"\n"
      "  text \"\"\n"
      "  cdata \"x\\u00e9y\"\n"
      "  comment \"b\"\n",
      dumpXO(xo));
}

TEST_F(TextNodeTest, CoreNodeInfos) {
  struct Case {
    const XNodeInfo *info;
    std::string tag;
  } cases[] = {
      {&XTextNode::NODE_INFO, "#text"},
      {&XCDataNode::NODE_INFO, "#cdata"},
      {&XCommentNode::NODE_INFO, "#comment"},
      {&XRootNode::NODE_INFO, "#root"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(&Namespace::UNKNOWN_NAMESPACE, c.info->nameSpace);
    EXPECT_EQ(0u, c.info->elementId);
    EXPECT_EQ(0u, c.info->index);
    EXPECT_EQ(c.tag, std::string(c.info->tagName, c.info->tagName + c.tag.size()));
    EXPECT_EQ(0, c.info->tagName[c.tag.size()]);
    EXPECT_EQ(c.tag == "#root" ? XNodeInfo::DOCUMENT_ROOT : XNodeInfo::EMPTY, c.info->flags);
  }
}

TEST_F(TextNodeTest, CloneHasTheSameTextAndANewId) {
  const wchar16 hi[] = {'h', 'i'};
  XTextNode *t = own(tree->createTextNode(hi, 2));
  XNode *copy = own(t->clone());
  EXPECT_NE(t->getId(), copy->getId());
  EXPECT_EQ(&XTextNode::NODE_INFO, &copy->getNodeInfo());
  EXPECT_TRUE(copy->equals(*t));
  EXPECT_EQ(t->hashCode(), copy->hashCode());
  XNode *comment = own(tree->createCommentNode(hi, 2));
  XNode *commentCopy = own(comment->clone());
  EXPECT_EQ(&XCommentNode::NODE_INFO, &commentCopy->getNodeInfo());
  // Same text, other class: not equal.
  EXPECT_FALSE(comment->equals(*t));
  XNode *cdata = own(tree->createCDataNode(hi, 1));
  XNode *cdataCopy = own(cdata->clone());
  EXPECT_TRUE(cdataCopy->equals(*cdata));
  EXPECT_FALSE(cdataCopy->equals(*t));
}

TEST_F(TextNodeTest, SettersAndExternalChange) {
  const wchar16 text[] = {'0', '1', '2', '3', '4'};
  XTextNode *t = own(tree->createTextNode(text, 5));
  t->setTextValue(text, 1, 3);
  EXPECT_EQ(3, t->getTextValue().length());
  EXPECT_EQ('1', t->getTextValue().value()[0]);
  WString w;
  w.setValue("xyz");
  t->setTextValue(w);
  EXPECT_TRUE(t->getTextValue().equals(w));
  XCDataNode *c = own(tree->createCDataNode(text, 2));
  c->setCDataValue(w);
  EXPECT_TRUE(c->getCDataValue().equals(w));
  XCommentNode *m = own(tree->createCommentNode(text, 2));
  m->setCommentValue(w);
  EXPECT_TRUE(m->getCommentValue().equals(w));
  // A plain text node has no other form to rebuild from: it stays empty.
  t->externalValueChanged();
  EXPECT_EQ(0, t->getTextValue().length());
  EXPECT_EQ(0u, t->writeAttributes(xo, t->getNodeId()));
  EXPECT_EQ("document\n  text \"\"\n", dumpXO(xo));
}

// A text node made of ASCII bytes is the text node of their units: it
// writes the same text, compares and hashes alike, clones, and gives its
// units to whoever asks; once they have been asked for (the caller may
// change them) it writes them instead.
TEST_F(TextNodeTest, AsciiTextIsTheTextOfItsUnits) {
  const uint8_t bytes[] = {'h', 'i', '!'};
  const wchar16 units[] = {'h', 'i', '!'};
  XTextNode *ascii = own(tree->createAsciiTextNode(bytes, 3));
  XTextNode *wide = own(tree->createTextNode(units, 3));
  XNode *copy = own(ascii->clone());
  XTextNode *empty = own(tree->createAsciiTextNode(bytes, 0));
  for (XNode *n : {static_cast<XNode *>(ascii), copy, static_cast<XNode *>(empty)}) {
    EXPECT_EQ(0u, n->writeAttributes(xo, n->getNodeId()));
  }
  EXPECT_EQ("document\n  text \"hi!\"\n  text \"hi!\"\n  text \"\"\n", dumpXO(xo));
  EXPECT_TRUE(wide->equals(*copy));
  EXPECT_EQ(wide->hashCode(), copy->hashCode());
  EXPECT_TRUE(ascii->equals(*wide));
  EXPECT_EQ(3, ascii->getTextValue().length());
  ascii->getTextValue().append('?');
  EXPECT_EQ(0u, ascii->writeAttributes(xo, ascii->getNodeId()));
  EXPECT_NE(std::string::npos, dumpXO(xo).find("  text \"hi!?\"\n"));
  EXPECT_EQ(0, empty->getTextValue().length());
}

// A node on a loan reads the lender's bytes until they are recalled, then
// its own copy; a lender that goes leaves the copy too, and a node that
// goes first frees the loan for the next one.
TEST_F(TextNodeTest, BorrowedAsciiTextIsCopiedOnlyWhenTheLenderTakesItBack) {
  uint8_t buffer[] = {'o', 'n', 'e'};
  auto *lent = own(tree->createAsciiTextNode(buffer, 0));
  auto *next = own(tree->createAsciiTextNode(buffer, 0));
  XTextNode *last = nullptr;
  {
    TextLoan loan;
    lent->borrowAscii(buffer, 3, loan);
    buffer[0] = 'O';  // still the lender's: the node sees the change
    EXPECT_EQ(0u, lent->writeAttributes(xo, lent->getNodeId()));
    loan.recall();
    buffer[0] = 't';
    EXPECT_EQ(0u, lent->writeAttributes(xo, lent->getNodeId()));
    next->borrowAscii(buffer, 2, loan);
    // A second borrower makes the first one's text its own.
    last = own(tree->createAsciiTextNode(buffer, 0));
    last->borrowAscii(buffer + 1, 2, loan);
    buffer[1] = 'w';
    EXPECT_EQ(0u, next->writeAttributes(xo, next->getNodeId()));
  }
  std::memset(buffer, 'x', sizeof buffer);  // the loan ended before the node
  EXPECT_EQ(0u, last->writeAttributes(xo, last->getNodeId()));
  EXPECT_EQ("document\n  text \"One\"\n  text \"One\"\n  text \"tn\"\n  text \"we\"\n", dumpXO(xo));
  {
    TextLoan loan;
    XTextNode *gone = tree->createAsciiTextNode(buffer, 0);
    gone->borrowAscii(buffer, 3, loan);
    delete gone;
    loan.recall();  // nothing left to copy for
  }
}

TEST_F(TextNodeTest, ReleasedTextNodeEndsLikeAnyNode) {
  const wchar16 hi[] = {'h', 'i'};
  static int attributeHooks;
  attributeHooks = 0;
  // Character-data nodes share element id 0 with the root.
  tree->setNodeAttributesDoneHook(XTextNode::NODE_INFO, [](XNode &, void *) { ++attributeHooks; });
  XTextNode *t = own(tree->createTextNode(hi, 2));
  t->producerRelease();
  EXPECT_EQ(1, attributeHooks);
  EXPECT_TRUE(t->isProducerDone());
  EXPECT_TRUE(finish(*t));  // gone; the leak check would see it otherwise
  EXPECT_EQ(nullptr, tree->getRootNode().getChildNode(0));
}

}  // namespace
