// Streams a document of about a million small elements with text through the
// writer into the XO tree, the way the engine produces it: every node is
// created, given an attribute, attached, and released as soon as its content
// is complete, with a read boundary every thousand paragraphs.  Nodes free
// themselves once written, so the peak number of live nodes must follow the
// depth of the open path, not the size of the document.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "platform/xo.h"
#include "util/String.h"
#include "xtree/Namespace.h"
#include "xtree/XFragment.h"
#include "xtree/XNode.h"
#include "xtree/XNodeFactory.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"
#include "xtree/XTree.h"

namespace {

int64_t g_live = 0;
int64_t g_peak = 0;

void born() { g_peak = std::max(g_peak, ++g_live); }

const Namespace NS{String("http://bench.invalid/xmlns/b")};
const wchar16 TAG[] = {'b', '.', 'e', 0};
const XNodeInfo INFO = {&NS, TAG, 0x01010001, XNodeInfo::TAKES_ATTRIBUTES, nullptr, nullptr, 1};

class Element : public XElementNode {
 public:
  Element(XTree &tree, uint32_t id) : XElementNode(tree, id) { born(); }
  ~Element() override { --g_live; }
  const XNodeInfo &getNodeInfo() const override { return INFO; }
  uint32_t writeAttributes(void *xo, const XONODEID_tag &node) override {
    return XOAddAttributeAtElement(xo, &node, 0x40010001, &value, sizeof value);
  }
  int32_t value = 0;
};

class Text : public XTextNode {
 public:
  Text(XTree &tree, uint32_t id, const wchar16 *units, int32_t n) : XTextNode(tree, id, units, n) { born(); }
  ~Text() override { --g_live; }
};

class Factory : public XNodeFactory {
 public:
  const Namespace *getNamespace() override { return &NS; }
  XNode *createNode(XTree &tree, uint32_t id, const XNodeInfo &) override { return new Element(tree, id); }
};

constexpr int32_t PARAGRAPHS_PER_READ = 1000;

Element &open(XTree &tree, XNode &parent, int32_t value) {
  Element &e = *static_cast<Element *>(tree.createNode(INFO, tree.allocateNodeId()));
  e.value = value;
  parent.appendChild(e);
  e.attributesDone();
  return e;
}

void text(XTree &tree, XNode &parent) {
  static const wchar16 units[] = {'w', 'o', 'r', 'd'};
  Text *t = new Text(tree, tree.allocateNodeId(), units, 4);
  parent.appendChild(*t);
  t->producerRelease();
}

// Arguments: sections, and paragraphs per section (each with one run).
void StreamedDocument(benchmark::State &state) {
  const int32_t SECTIONS = static_cast<int32_t>(state.range(0));
  const int32_t PARAGRAPHS = static_cast<int32_t>(state.range(1));
  int64_t nodes = 0;
  g_peak = 0;
  for (auto _ : state) {
    void *xo = XOCreateTree();
    {
      XTree tree(xo);
      tree.addNodeFactory(new Factory());
      XRootNode &root = tree.getRootNode();
      root.attributesDone();
      Element &doc = open(tree, root, 0);
      int32_t paragraphs = 0;
      for (int32_t s = 0; s < SECTIONS; ++s) {
        Element &section = open(tree, doc, s);
        for (int32_t p = 0; p < PARAGRAPHS; ++p) {
          Element &para = open(tree, section, p);
          text(tree, para);
          Element &run = open(tree, para, p);
          text(tree, run);
          run.producerRelease();
          para.producerRelease();
          if (++paragraphs % PARAGRAPHS_PER_READ == 0) {
            root.finishOpenAttributes();
            root.getFragment()->finishFragment(false);
          }
        }
        section.producerRelease();
      }
      doc.producerRelease();
      if (!root.finishDocument()) state.SkipWithError("the document was not completed");
      root.producerRelease();
      tree.producerComplete();
      nodes += 1 + SECTIONS + int64_t{SECTIONS} * PARAGRAPHS * 4;
    }
    XODestroyTree(xo);
  }
  state.counters["nodes_per_second"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["peak_live_nodes"] = static_cast<double>(g_peak);
  // Root excepted: document, section, paragraph, run and text are open at most.
  if (g_peak > 5) state.SkipWithError("live nodes grew beyond the open depth");
  if (g_live != 0) state.SkipWithError("nodes left alive after the tree was deleted");
}
// Nested, and flat: half a million paragraphs under one parent.
BENCHMARK(StreamedDocument)->Args({1000, 500})->Args({1, 500000})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
