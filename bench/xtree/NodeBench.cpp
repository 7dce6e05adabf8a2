// A long stream of children under one open parent must cost constant time
// per child: each child is created, attached, released and, once written,
// frees itself, so the parent's child list only spans the live ones.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/xo.h"
#include "xtree/XNode.h"
#include "xtree/XRootNode.h"
#include "xtree/XTextNode.h"
#include "xtree/XTree.h"

namespace {

void StreamedChildren(benchmark::State &state) {
  static const wchar16 units[] = {'t', 'e', 'x', 't'};
  for (auto _ : state) {
    void *xo = XOCreateTree();
    XTree tree(xo);
    XNode &root = tree.getRootNode();
    // The benchmark plays the writer itself; a write-suspended root keeps
    // the streaming writer from starting the document.
    root.suspendWrite();
    for (int64_t i = 0; i < state.range(0); ++i) {
      XTextNode *t = tree.createTextNode(units, 4);
      root.appendChild(*t);
      t->producerRelease();
      // What the writer does once it has written the node's end.
      t->setNodeState(XNode::STARTED | XNode::ATTRIBUTES_WRITTEN | XNode::FINISHED);
      t->checkSelfTerminate();
    }
    benchmark::DoNotOptimize(root.getChildCount());
    XODestroyTree(xo);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StreamedChildren)->Range(1 << 10, 1 << 18);

}  // namespace
