// Whole roads, each against its peer in the same run:
// - a text file through the plain-text filter (or a script through the replay
//   filter), the engine, the XO tree and the writer into an XML file, against
//   the writer alone writing the tree
//   the road built (the engine's share should not exceed the writer's), with
//   the live heap blocks at the engine's peak, which must not grow with the
//   document: nodes are released as the document streams;
// - the plain-text filter over a large file against a small one: its peak
//   heap must not grow with the file (QUOR_BENCH_BIG_MB sets the large
//   file's size, 1024 by default), and the same for the replay filter.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/engine/LiveHeap.h"
#include "bench/util/OutputPlace.h"
#include "bench/util/Paired.h"
#include "components/xmlwriter/XmlWriter.h"
#include "engine/QuorChunker.h"
#include "platform/da.h"
#include "platform/filter.h"
#include "platform/io.h"
#include "platform/ut.h"
#include "platform/xo.h"

namespace {

quorbench::OutputPlace &place() {
  static quorbench::OutputPlace p("quor-road");
  return p;
}

// A text file of about `bytes` bytes in lines of about 80 characters, with
// characters that the writer escapes.
std::string textFile(const std::string &name, uint64_t bytes) {
  std::string path = place().dir + "/" + name;
  if (std::filesystem::exists(path)) return path;
  std::string block;
  for (int i = 0; block.size() < (1u << 20); ++i) {
    block += "Paragraph " + std::to_string(i) + ": plain words, a <tag> & an ampersand, and more words to the end.\n";
  }
  FILE *f = std::fopen(path.c_str(), "wb");
  for (uint64_t written = 0; written < bytes; written += block.size()) std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
  return path;
}

uint32_t runEngine(FILTERtag *filter, void *xo) {
  QuorChunker c;
  uint32_t st = c.componentOpen(nullptr, filter, 0, 0);
  for (int guard = 0; st == 0 && !c.isDocumentComplete() && guard < 1000000; ++guard) {
    st = c.componentRead(filter, xo);
  }
  c.componentClose(filter, nullptr);
  return st;
}

uint32_t runWriter(void *xo, const std::string &path) {
  xw::Private *p = new xw::Private();
  XWFILESPEC spec{IOSPEC_PATH_ALT, path.c_str()};
  uint32_t st = xw::open(*p, place().doc, xo, &spec, 0);
  if (st == 0) st = xw::execute(*p, xo);
  xw::close(*p);
  delete p;
  return st;
}

void roadVsWriterAlone(benchmark::State &state, const std::string &in, FILTERtag *(*create)(HIOFILE, uint32_t *),
                       const char *road) {
  uint64_t paragraphs = static_cast<uint64_t>(state.range(0));
  std::string out = place().dir + "/road.xml", again = place().dir + "/again.xml";
  quorbench::Paired paired;
  double xmlBytes = 0;
  int64_t peakBlocks = 0, treeBlocks = 0;
  for (auto _ : state) {
    void *xo = XOCreateTree();
    uint32_t st = 0;
    paired.road([&] {
      HIOFILE file = nullptr;
      if (IOCreate(&file, IOSPEC_PATH, in.c_str(), IOOPEN_READ) != 0) {
        st = 1;
        return;
      }
      FILTERtag *filter = create(file, nullptr);
      quorbench::resetHeapPeak();
      quorbench::HeapFigures before = quorbench::heapNow();
      st = runEngine(filter, xo);
      quorbench::HeapFigures after = quorbench::heapNow();
      peakBlocks = std::max(peakBlocks, after.peakBlocks - before.blocks);
      // What stays once the engine has finished is the XO tree's.
      treeBlocks = after.blocks - before.blocks;
      FLTDestroy(filter);
      file->close(file);
      if (st == 0) st = runWriter(xo, out);
    });
    if (st != 0) {
      state.SkipWithError("the road failed");
      XODestroyTree(xo);
      return;
    }
    xmlBytes = static_cast<double>(std::filesystem::file_size(out));
    paired.peer([&] { st = runWriter(xo, again); });
    XODestroyTree(xo);
  }
  paired.report(state, xmlBytes, xmlBytes, road, "writer alone, same tree");
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.counters["engine_peak_live_blocks"] = static_cast<double>(peakBlocks);
  state.counters["xo_tree_blocks"] = static_cast<double>(treeBlocks);
}
void BM_TextToXmlVsWriterAlone(benchmark::State &state) {
  uint64_t paragraphs = static_cast<uint64_t>(state.range(0));
  roadVsWriterAlone(state, textFile("road" + std::to_string(paragraphs) + ".txt", paragraphs * 90),
                    &FLTCreatePlainTextFile, "text file to XML file");
}
BENCHMARK(BM_TextToXmlVsWriterAlone)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Routines that take the filter's calls and keep nothing.
uint64_t g_chars = 0;
uintptr_t countString(uintptr_t, uintptr_t count, void *, FILTERtag *) {
  g_chars += count;
  return 0;
}
uintptr_t ignore3(uintptr_t, uintptr_t, uintptr_t, void *, FILTERtag *) { return 0; }
uintptr_t ignore2(uintptr_t, uintptr_t, void *, FILTERtag *) { return 0; }

// A script of about `bytes` bytes: lines of text, each followed by a
// paragraph end.
std::string scriptFile(const std::string &name, uint64_t bytes) {
  std::string path = place().dir + "/" + name;
  if (std::filesystem::exists(path)) return path;
  std::string block;
  for (int i = 0; block.size() < (1u << 20); ++i) {
    block += "SOPutStringA \"Paragraph " + std::to_string(i % 10000) + " with plain words\" 24\nSOPutBreak 1 0\n";
  }
  FILE *f = std::fopen(path.c_str(), "wb");
  for (uint64_t written = 0; written < bytes; written += block.size()) std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
  return path;
}

// Peak heap of a filter over the whole file, above what was live before.
int64_t filterPass(const std::string &path, FILTERtag *(*create)(HIOFILE, uint32_t *)) {
  HIOFILE file = nullptr;
  if (IOCreate(&file, IOSPEC_PATH, path.c_str(), IOOPEN_READ) != 0) return -1;
  quorbench::resetHeapPeak();
  int64_t base = quorbench::heapNow().bytes;
  FILTERtag *f = create(file, nullptr);
  if (f == nullptr) {
    file->close(file);
    return -1;
  }
  f->setUser(f->user, f, f->user);
  f->installRoutine(5, reinterpret_cast<SOROUTINE>(&ignore2), f->user);
  f->installRoutine(18, reinterpret_cast<SOROUTINE>(&ignore3), f->user);
  f->installRoutine(22, reinterpret_cast<SOROUTINE>(&countString), f->user);
  while (!FLTAtEnd(f)) f->read(f->handle, f->user);
  int64_t peak = quorbench::heapNow().peakBytes - base;
  FLTDestroy(f);
  file->close(file);
  return peak;
}

uint64_t bigMB(const char *variable, uint64_t fallback) {
  const char *env = std::getenv(variable);
  return env != nullptr ? std::strtoull(env, nullptr, 10) : fallback;
}

void filterHeap(benchmark::State &state, const std::string &kind, const std::string &small, const std::string &big,
                uint64_t mb, FILTERtag *(*create)(HIOFILE, uint32_t *)) {
  quorbench::Paired paired;
  int64_t bigPeak = 0, smallPeak = 0;
  for (auto _ : state) {
    paired.road([&] { bigPeak = filterPass(big, create); });
    paired.peer([&] { smallPeak = filterPass(small, create); });
  }
  if (bigPeak < 0 || smallPeak < 0) state.SkipWithError("the filter failed");
  paired.report(state, static_cast<double>(std::filesystem::file_size(big)),
                static_cast<double>(std::filesystem::file_size(small)), kind + ", " + std::to_string(mb) + " MB file",
                kind + ", 10 MB file");
  state.counters["peak_heap_MiB"] = static_cast<double>(bigPeak) / 1048576.0;
  state.counters["peer_peak_heap_MiB"] = static_cast<double>(smallPeak) / 1048576.0;
  state.counters["heap_ratio"] = smallPeak > 0 ? static_cast<double>(bigPeak) / static_cast<double>(smallPeak) : 0;
}

void BM_TextFilterHeapLargeVsSmallFile(benchmark::State &state) {
  uint64_t mb = bigMB("QUOR_BENCH_BIG_MB", 1024);
  filterHeap(state, "text filter", textFile("small.txt", 10ull << 20), textFile("big.txt", mb << 20), mb,
             &FLTCreatePlainTextFile);
}
BENCHMARK(BM_TextFilterHeapLargeVsSmallFile)->Iterations(2)->Unit(benchmark::kMillisecond);

// The replay filter reads its script twice (once to refuse a bad line):
// QUOR_BENCH_BIG_SCRIPT_MB sets the large script's size, 1024 by default.
void BM_ScriptFilterHeapLargeVsSmallFile(benchmark::State &state) {
  uint64_t mb = bigMB("QUOR_BENCH_BIG_SCRIPT_MB", 1024);
  filterHeap(state, "replay filter", scriptFile("small.script", 10ull << 20), scriptFile("big.script", mb << 20), mb,
             &FLTCreateReplayFile);
}
BENCHMARK(BM_ScriptFilterHeapLargeVsSmallFile)->Iterations(1)->Unit(benchmark::kMillisecond);

// The script a source filter would report for the text file of that many
// paragraphs: a section, then a string and a paragraph end a line.
std::string roadScript(uint64_t paragraphs) {
  std::string path = place().dir + "/road" + std::to_string(paragraphs) + ".script";
  if (std::filesystem::exists(path)) return path;
  FILE *f = std::fopen(path.c_str(), "wb");
  std::fputs("SOPutSectionInfo 0 0 0\n", f);
  for (uint64_t i = 0; i < paragraphs; ++i) {
    std::string line = "Paragraph " + std::to_string(i) + ": plain words, a <tag> & an ampersand, and more words to the end.";
    std::fprintf(f, "SOPutStringA \"%s\" %zu\nSOPutBreak 1 0\n", line.c_str(), line.size());
  }
  std::fputs("SOPutBreak 2 0\n", f);
  std::fclose(f);
  return path;
}

// The same road from a content-stream script of the same paragraphs.
void BM_ScriptToXmlVsWriterAlone(benchmark::State &state) {
  roadVsWriterAlone(state, roadScript(static_cast<uint64_t>(state.range(0))), &FLTCreateReplayFile,
                    "script file to XML file");
}
BENCHMARK(BM_ScriptToXmlVsWriterAlone)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
