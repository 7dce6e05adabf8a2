// Whole documents live in the XO tree: producing one must stay linear in its
// size, and a consumer walk over it must stay cheap per node.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/xo.h"

namespace {

// A document of n paragraphs, each with three attributes and one text.
void *buildDocument(int64_t n) {
  static uint16_t units[] = {'s', 'o', 'm', 'e', ' ', 't', 'e', 'x', 't'};
  XOSIZEDSTRINGtag text = {9, units};
  void *xo = XOCreateTree();
  XONODEID_tag body{}, p{};
  XOStartDocument(xo, 8);
  XOStartElement(xo, 0x01010001, &body);
  for (int64_t i = 0; i < n; ++i) {
    XOStartElement(xo, 0x01010002, &p);
    int32_t v = static_cast<int32_t>(i);
    XOAddAttributeAtElement(xo, &p, 0x40010001, &v, 4);
    XOAddIdAttrAsValueAtElement(xo, &p, 0x4A010000, static_cast<uint32_t>(i + 1));
    XOAddIdRefAttrAsValueAtElement(xo, &p, 0x4B010002, static_cast<uint32_t>(i + 2));
    XOCharacters(xo, &text);
    XOEndElement(xo);
  }
  XOEndElement(xo);
  XOEndDocument(xo);
  return xo;
}

void XoProduce(benchmark::State &state) {
  for (auto _ : state) {
    void *xo = buildDocument(state.range(0));
    benchmark::DoNotOptimize(xo);
    XODestroyTree(xo);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(XoProduce)->Range(1 << 10, 1 << 18);

void XoWalk(benchmark::State &state) {
  void *xo = buildDocument(state.range(0));
  for (auto _ : state) {
    XONODEID_tag doc{}, body{}, n{};
    XOWalkDocument(xo, &doc);
    XOWalkFirstChild(xo, &doc, &body);
    uint32_t st = XOWalkFirstChild(xo, &body, &n);
    while (st == 0) {
      XONODEINFOtag info;
      XOATTRINFOtag attr;
      XOWalkNodeInfo(xo, &n, &info);
      for (uint32_t a = 0; a < info.attributeCount; ++a) XOWalkAttribute(xo, &n, a, &attr);
      XONODEID_tag target{};
      XOResolveId(xo, attr.number, &target);
      benchmark::DoNotOptimize(target);
      st = XOWalkNextSibling(xo, &n, &n);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  XODestroyTree(xo);
}
BENCHMARK(XoWalk)->Range(1 << 10, 1 << 18);

}  // namespace
