// The intake's cost per character and per scan line.  Characters should
// cost about one store each: the text buffer is written only when full or
// when another change arrives, so a long run of text costs a few
// nanoseconds a character, and a paragraph break every 80 characters adds
// one change.  BM_CopyBaseline, a plain widening copy the compiler
// vectorises, bounds the per-character time from below.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/intake/VChunker.h"

namespace {

void BM_CopyBaseline(benchmark::State &state) {
  std::string text(static_cast<size_t>(state.range(0)), 'x');
  std::vector<uint16_t> out(text.size());
  for (auto _ : state) {
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<unsigned char>(text[i]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyBaseline)->Arg(80)->Arg(32768);

void BM_CharactersIntoTheTextBuffer(benchmark::State &state) {
  VChunker chunker(g_quorChunkerChangeItemMap);
  std::string text(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state) {
    chunker.SOPutStringA(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    chunker.SOPutBreak(1, 0, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CharactersIntoTheTextBuffer)->Arg(80)->Arg(32768);

void BM_ScanLinesIntoTiles(benchmark::State &state) {
  VChunker chunker(g_quorChunkerChangeItemMap);
  tagSOBITMAPHEADER header{};
  header.imageWidth = header.tileWidth = 1024;
  header.imageHeight = header.tileHeight = 1;
  header.bitsPerPixel = 24;
  chunker.SOPutBitmapHeader(&header, nullptr);
  std::vector<uint8_t> line(3 * 1024, 7);
  uint32_t rows = chunker.getBitmapControl().rowsPerTile;
  for (auto _ : state) {
    for (uint32_t r = 0; r < rows; ++r) chunker.SOPutScanLineData(line.data(), nullptr);
    chunker.SOPutBreak(8, 0, nullptr);
  }
  state.SetBytesProcessed(state.iterations() * rows * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_ScanLinesIntoTiles);

}  // namespace
