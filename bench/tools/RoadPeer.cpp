// The peers scripts/bench sets beside the roads, on the same file:
//   road_peer expat FILE             expat alone parsing FILE (64 KiB blocks,
//                                    empty handlers), as a program of its own
//                                    would use it
//   road_peer writer --text FILE     the writer alone writing the tree the
//   road_peer writer --script FILE   engine makes of FILE (the tree is made
//                                    first, whole, and not timed)
// Each prints the seconds it took (wall clock) and, for the writer, the
// bytes written: "seconds bytes".
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/util/ExpatAlone.h"
#include "bench/util/OutputPlace.h"
#include "components/xmlwriter/XmlWriter.h"
#include "engine/QuorChunker.h"
#include "platform/filter.h"
#include "platform/io.h"
#include "platform/xo.h"

namespace {

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int expatAlone(const char *path) {
  double t = now();
  bool ok = quorbench::parseWithExpat(path);
  std::printf("%.3f 0\n", now() - t);
  return ok ? 0 : 1;
}

int writerAlone(const char *kind, const char *path) {
  quorbench::OutputPlace place("quor-peer");
  HIOFILE file = nullptr;
  if (IOCreate(&file, IOSPEC_PATH, path, IOOPEN_READ) != 0) return 1;
  FILTERtag *filter = std::strcmp(kind, "--text") == 0 ? FLTCreatePlainTextFile(file, nullptr)
                                                        : FLTCreateReplayFile(file, nullptr);
  if (filter == nullptr) return 1;
  void *xo = XOCreateTree();
  uint32_t st = 0;
  {
    QuorChunker c;
    st = c.componentOpen(nullptr, filter, 0, 0);
    for (int guard = 0; st == 0 && !c.isDocumentComplete() && guard < 100000000; ++guard) {
      st = c.componentRead(filter, xo);
    }
    c.componentClose(filter, nullptr);
  }
  FLTDestroy(filter);
  file->close(file);
  std::string out = place.dir + "/peer.xml";
  double t = now();
  xw::Private *p = new xw::Private();
  XWFILESPEC spec{IOSPEC_PATH_ALT, out.c_str()};
  if (st == 0) st = xw::open(*p, place.doc, xo, &spec, 0);
  if (st == 0) st = xw::execute(*p, xo);
  xw::close(*p);
  delete p;
  double seconds = now() - t;
  FILE *written = std::fopen(out.c_str(), "rb");
  long bytes = 0;
  if (written != nullptr) {
    std::fseek(written, 0, SEEK_END);
    bytes = std::ftell(written);
    std::fclose(written);
  }
  XODestroyTree(xo);
  if (st != 0) return 1;
  std::printf("%.3f %ld\n", seconds, bytes);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "expat") == 0) return expatAlone(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "writer") == 0) return writerAlone(argv[2], argv[3]);
  std::fprintf(stderr, "usage: road_peer expat FILE | road_peer writer --text|--script FILE\n");
  return 64;
}
