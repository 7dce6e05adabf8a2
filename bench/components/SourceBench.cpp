// The XML source reading a large Quorlandoc file into the XO tree, next to
// expat alone parsing the same bytes with empty handlers.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/util/ExpatAlone.h"
#include "components/xmlsource/XmlSource.h"
#include "core/sd/sdmodule.h"
#include "platform/io.h"
#include "platform/ut.h"
#include "platform/xo.h"

namespace {

constexpr int PARAGRAPHS = 100000;

struct SourceFixture {
  std::string dir;
  std::string path;
  std::string bytes;

  SourceFixture() {
    std::string exe = UTGetExePath();
    UTSetExePath((exe.substr(0, exe.rfind('/')) + "/../lib/").c_str());
    char tmpl[] = "/tmp/quor-source-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/large.xml";
    bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quorlandoc xmlns=\"" SD_QUORLANDOC4_URI
            "\"><style_tables><tx.char_style id=\"id1\" name=\"Body\" auto_kerning=\"true\" "
            "auto_kern_above=\"12.5pt\"/>\n</style_tables>\n<wp.doc name=\"large\">\n";
    for (int i = 0; i < PARAGRAPHS; ++i) {
      bytes += "<tx.p style=\"id1\" text_offset=\"" + std::to_string(i) +
               "\">Paragraph text with &lt;markup&gt; &amp; an \xC3\xA9 or two \xE2\x82\xAC, long enough to "
               "matter.<tx.r>run</tx.r></tx.p>\n";
    }
    bytes += "</wp.doc>\n</quorlandoc>\n";
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~SourceFixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

SourceFixture &fixture() {
  static SourceFixture f;
  return f;
}

// Reads a file whole into a fresh tree *xo (the caller destroys it); false
// when a read failed.
bool readWithSource(const std::string &path, void **tree) {
  void *xo = XOCreateTree();
  *tree = xo;
  vxquor::SaveData save;
  HIOFILE file = nullptr;
  IOCreate(&file, IOSPEC_PATH, path.c_str(), IOOPEN_READ);
  bool ok = true;
  {
    vxquor::XmlSource source(&xo, &save);
    source.open(file, 0);
    source.section();
    while (ok && XOGetDocumentState(xo) != 2) ok = source.read() == 0;
  }
  file->close(file);
  return ok;
}

bool readWithSource(const std::string &path) {
  void *xo = nullptr;
  bool ok = readWithSource(path, &xo);
  XODestroyTree(xo);
  return ok;
}

using quorbench::parseWithExpat;

// Both in the same iteration, so that the ratio holds while the machine's
// speed drifts: source MB/s, expat MB/s and source / expat (target 0.7 or
// more).
void BM_SourceAgainstExpat(benchmark::State &state) {
  SourceFixture &f = fixture();
  double sourceSeconds = 0, expatSeconds = 0;
  for (auto _ : state) {
    // The tree is the source's output: building it counts, freeing it not.
    void *xo = nullptr;
    auto t0 = std::chrono::steady_clock::now();
    if (!readWithSource(f.path, &xo)) state.SkipWithError("read failed");
    auto t1 = std::chrono::steady_clock::now();
    XODestroyTree(xo);
    auto t2 = std::chrono::steady_clock::now();
    if (!parseWithExpat(f.path)) state.SkipWithError("expat failed");
    auto t3 = std::chrono::steady_clock::now();
    sourceSeconds += std::chrono::duration<double>(t1 - t0).count();
    expatSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  double mb = static_cast<double>(f.bytes.size()) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["source_MBps"] = mb / sourceSeconds;
  state.counters["expat_MBps"] = mb / expatSeconds;
  state.counters["ratio"] = expatSeconds / sourceSeconds;
}
BENCHMARK(BM_SourceAgainstExpat)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One attribute value of n MiB: the time per byte must stay flat as n grows
// (linear parse time), where feeding the parser small blocks made it grow
// with n (every block rescanned the unfinished token from its start).
void BM_XmlSourceHugeAttribute(benchmark::State &state) {
  fixture();  // finds the libraries
  const size_t size = static_cast<size_t>(state.range(0)) << 20;
  std::string dir;
  {
    char tmpl[] = "/tmp/quor-source-huge-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  std::string path = dir + "/huge.xml";
  {
    FILE *f = std::fopen(path.c_str(), "wb");
    std::string head = "<?xml version=\"1.0\"?>\n<quorlandoc xmlns=\"" SD_QUORLANDOC4_URI "\"><wp.doc unknown=\"";
    std::fwrite(head.data(), 1, head.size(), f);
    std::string chunk(1 << 20, 'v');
    for (size_t done = 0; done < size; done += chunk.size()) std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::string tail = "\"/></quorlandoc>\n";
    std::fwrite(tail.data(), 1, tail.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    if (!readWithSource(path)) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
  state.counters["ns_per_byte"] = benchmark::Counter(static_cast<double>(size) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_XmlSourceHugeAttribute)->Arg(1)->Arg(16)->Arg(64)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// Resident memory in kB of this process: "VmRSS" now, "VmHWM" its peak.
long statusKb(const char *field) {
  FILE *f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
  std::fclose(f);
  return kb;
}

// What reading the file costs in memory, over the file's size (target 1.5
// or less): the heap the finished tree holds, and the peak the resident
// memory reached while reading (the peak is reset first; run this benchmark
// alone, so that no heap freed by an earlier one hides the growth).
void BM_XmlSourceTreeMemory(benchmark::State &state) {
  SourceFixture &f = fixture();
  double held = 0, peak = 0;
  for (auto _ : state) {
    FILE *reset = std::fopen("/proc/self/clear_refs", "w");
    if (reset != nullptr) {
      std::fputs("5", reset);
      std::fclose(reset);
    }
    struct mallinfo2 m0 = mallinfo2();
    long rss0 = statusKb("VmRSS");
    void *xo = nullptr;
    if (!readWithSource(f.path, &xo)) state.SkipWithError("read failed");
    struct mallinfo2 m1 = mallinfo2();
    long hwm = statusKb("VmHWM");
    held = static_cast<double>((m1.uordblks + m1.hblkhd) - (m0.uordblks + m0.hblkhd));
    peak = static_cast<double>(hwm - rss0) * 1024.0;
    XODestroyTree(xo);
  }
  double size = static_cast<double>(f.bytes.size());
  state.counters["xml_MB"] = size / 1e6;
  state.counters["held_per_xml_byte"] = held / size;
  state.counters["peak_per_xml_byte"] = peak / size;
}
BENCHMARK(BM_XmlSourceTreeMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_XmlSourceReadsFile(benchmark::State &state) {
  SourceFixture &f = fixture();
  for (auto _ : state) {
    void *xo = XOCreateTree();
    vxquor::SaveData save;
    HIOFILE file = nullptr;
    IOCreate(&file, IOSPEC_PATH, f.path.c_str(), IOOPEN_READ);
    {
      vxquor::XmlSource source(&xo, &save);
      source.open(file, 0);
      source.section();
      while (XOGetDocumentState(xo) != 2) {
        if (source.read() != 0) {
          state.SkipWithError("read failed");
          break;
        }
      }
    }
    file->close(file);
    state.PauseTiming();
    XODestroyTree(xo);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes.size()));
}
BENCHMARK(BM_XmlSourceReadsFile)->Unit(benchmark::kMillisecond);

void BM_ExpatAloneParsesSameBytes(benchmark::State &state) {
  SourceFixture &f = fixture();
  for (auto _ : state) {
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetElementHandler(p, quorbench::expatNoStart, quorbench::expatNoEnd);
    XML_SetCharacterDataHandler(p, quorbench::expatNoText);
    size_t off = 0;
    while (off < f.bytes.size()) {
      size_t n = std::min<size_t>(65536, f.bytes.size() - off);
      if (XML_Parse(p, f.bytes.data() + off, static_cast<int>(n), off + n == f.bytes.size()) == XML_STATUS_ERROR) {
        state.SkipWithError("expat failed");
        break;
      }
      off += n;
    }
    XML_ParserFree(p);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes.size()));
}
BENCHMARK(BM_ExpatAloneParsesSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
