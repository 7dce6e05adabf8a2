// The XML source reading a large Quorlandoc file into the XO tree, next to
// expat alone parsing the same bytes with empty handlers.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

void XMLCALL noStart(void *, const XML_Char *, const XML_Char **) {}
void XMLCALL noEnd(void *, const XML_Char *) {}
void XMLCALL noText(void *, const XML_Char *, int) {}

void BM_ExpatAloneParsesSameBytes(benchmark::State &state) {
  SourceFixture &f = fixture();
  for (auto _ : state) {
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetElementHandler(p, noStart, noEnd);
    XML_SetCharacterDataHandler(p, noText);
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
