// A fixture that drives the streaming writer the way the engine does: the
// tree is built in steps, the writer runs between them as it would between
// reads, breaks are scripted on the XO tree, and what arrives there is read
// back as its dump or as the trace of the XO calls made.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "TestVocabulary.h"
#include "platform/xo.h"
#include "xtree/XFragment.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"

namespace xtest {

// Public, so that tables of cases can drive it through lambdas.
class WriterTest : public ::testing::Test {
 public:
  void SetUp() override {
    destroyed.clear();
    xo = XOCreateTree();
    tree = new XTree(xo);
    factory = new TFactory(&factories);
    tree->addNodeFactory(factory);
  }
  void TearDown() override {
    delete tree;
    XODestroyTree(xo);
  }

  XRootNode &root() { return tree->getRootNode(); }
  XFragment &document() { return *root().getFragment(); }

  // The first read ends the root's attribute phase, which writes the
  // document's start.
  void openDocument() { root().attributesDone(); }
  // What the engine does at the start and at the end of every read.
  void beginRead() { document().finishFragment(false); }
  void endRead() { root().finishOpenAttributes(); }
  // The end of the document; answers whether it is completely written.
  bool closeDocument() {
    if (!root().finishDocument()) return false;
    root().producerRelease();
    tree->producerComplete();
    return true;
  }

  TElement &make(const XNodeInfo &info = PLAIN) { return element(tree->createNode(info, tree->allocateNodeId())); }
  TElement &make(int32_t value) {
    TElement &n = make();
    n.value = value;
    n.valueSet = true;
    return n;
  }
  TElement &child(XNode &parent, int32_t value) {
    TElement &n = make(value);
    parent.appendChild(n);
    return n;
  }
  TElement &child(XNode &parent) {
    TElement &n = make();
    parent.appendChild(n);
    return n;
  }
  TElement &fragment(XNode &parent, int32_t value) {
    TElement &n = make(value);
    n.setFragment();
    parent.appendChild(n);
    return n;
  }
  // A released text leaf.
  XTextNode &text(XNode &parent, const char *s) {
    WString w(s);
    XTextNode *t = tree->createTextNode(w.value(), static_cast<uint32_t>(w.length()));
    parent.appendChild(*t);
    t->producerRelease();
    return *t;
  }

  std::string dump() { return dumpXO(xo); }
  // Starts recording the XO calls afresh.
  void traceCalls() { XOSetCallTrace(xo, 1); }
  // The calls since the last look, and a fresh start.
  std::string calls() {
    uint32_t needed = 0;
    XOGetCallTrace(xo, nullptr, 0, &needed);
    std::string s(needed, '\0');
    XOGetCallTrace(xo, &s[0], needed, &needed);
    s.resize(needed - 1);
    traceCalls();
    return s;
  }
  uint32_t queries() { return XOGetQueryCount(xo); }
  // Ids of test elements still alive.
  size_t liveElements() const { return static_cast<size_t>(factory->created) - destroyed.size(); }

  void *xo = nullptr;
  XTree *tree = nullptr;
  TFactory *factory = nullptr;
  int factories = 0;
};

}  // namespace xtest
