// The XML writer over a large XO tree (tens of MB of XML), next to a plain
// buffered write of the same bytes: the writer should cost little more than
// the write itself.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/util/OutputPlace.h"
#include "bench/util/Paired.h"
#include "components/xmlwriter/XmlWriter.h"
#include "platform/da.h"
#include "platform/ut.h"
#include "platform/xo.h"

namespace {

constexpr uint32_t QUORLANDOC = 0x0101003A;
constexpr uint32_t WP_DOC = 0x010100AF;
constexpr uint32_t TX_P = 0x01010098;
constexpr uint32_t ATTR_NAME = 0x32010012;
constexpr uint32_t ATTR_HIDDEN = 0x2A010013;
constexpr int PARAGRAPHS = 200000;

struct Fixture {
  quorbench::OutputPlace place{"quor-bench"};
  const std::string &dir = place.dir;
  void *doc = place.doc;
  void *xo = nullptr;
  std::string written;  // the writer's output, for the plain write

  Fixture() {
    xo = XOCreateTree();
    XOStartDocument(xo, 0);
    std::u16string text = u"Paragraph text with <markup> & an \u00E9 or two \u20AC, long enough to matter.";
    std::u16string name = u"style \"quoted\"";
    XONODEID_tag id;
    XOStartElement(xo, QUORLANDOC, &id);
    XOStartElement(xo, WP_DOC, &id);
    for (int i = 0; i < PARAGRAPHS; ++i) {
      XOStartElement(xo, TX_P, &id);
      XOAddAttributeAtElement(xo, &id, ATTR_NAME, name.data(), static_cast<uint32_t>(name.size()));
      uint16_t flag = i & 1;
      XOAddAttributeAtElement(xo, &id, ATTR_HIDDEN, &flag, sizeof flag);
      XOSIZEDSTRINGtag t{static_cast<uint32_t>(text.size()), reinterpret_cast<uint16_t *>(&text[0])};
      XOCharacters(xo, &t);
      XOEndElement(xo);
    }
    XOEndElement(xo);
    XOEndElement(xo);
    XOEndDocument(xo);
  }
  ~Fixture() { XODestroyTree(xo); }
};

Fixture &fixture() {
  static Fixture f;
  return f;
}

// The writer's whole output of the tree, next to the same bytes written by
// a plain buffered stdio loop (4,096-byte buffer), the two in turn.
void BM_WriterVsPlainWrite(benchmark::State &state) {
  Fixture &f = fixture();
  std::string path = f.dir + "/bench.xml";
  std::string plainPath = f.dir + "/plain.xml";
  auto writeTree = [&] {
    xw::Private *p = new xw::Private();
    XWFILESPEC spec{IOSPEC_PATH_ALT, path.c_str()};
    bool ok = xw::open(*p, f.doc, f.xo, &spec, 0) == 0 && xw::execute(*p, f.xo) == 0;
    xw::close(*p);
    delete p;
    return ok;
  };
  if (!writeTree()) {
    state.SkipWithError("writer failed");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  f.written = s.str();
  quorbench::Paired paired;
  for (auto _ : state) {
    paired.road(writeTree);
    paired.peer([&] {
      FILE *out = std::fopen(plainPath.c_str(), "wb");
      std::setvbuf(out, nullptr, _IOFBF, 4096);
      for (size_t at = 0; at < f.written.size(); at += 4096) {
        std::fwrite(f.written.data() + at, 1, std::min<size_t>(4096, f.written.size() - at), out);
      }
      std::fclose(out);
    });
  }
  double bytes = static_cast<double>(f.written.size());
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["MB"] = bytes / 1e6;
  paired.report(state, bytes, bytes, "XML writer", "plain buffered write");
}
BENCHMARK(BM_WriterVsPlainWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
