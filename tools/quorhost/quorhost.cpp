// quorhost: a stand-in for the host conversion platform.  It loads the
// components by library name from the library directory, binds them through
// VwGetRtns, gives them a document with options, and runs a pipeline.
//
//   quorhost --out DIR [--in FILE | --text FILE | --script FILE] [--main NAME] [--libdir DIR]
//            [--option ID=NUMBER] [--option16 ID=NUMBER] [--text-option ID=TEXT] [--stats]
//
// --stats prints, for an engine conversion, the calls that reached a routine
// doing nothing and the text units dropped for want of a container.
// With --in, the XML source reads FILE (and the substream files beside it)
// into the XO tree, which the XML writer then writes to DIR/NAME (default:
// the input's file name), and the written file's path is printed.
// With --text (a plain-text file) or --script (a content-stream script), the
// plain-text or replay filter feeds the engine, which fills the XO tree for
// the XML writer; the output is DIR/NAME (default: the input's name + ".xml").
// The pipeline for now: a sample XO tree written by the XML writer into
// DIR/NAME (default "out.xml").  Files are created only inside DIR.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "components/xmlwriter/ExXw.h"
#include "platform/filter.h"
#include "platform/da.h"
#include "platform/ut.h"
#include "platform/utbail.h"
#include "platform/xo.h"
#include "tools/quorhost/SampleTree.h"

namespace {

const uint32_t HOST_VERSION = 29;

int usage() {
  fprintf(stderr,
          "usage: quorhost --out DIR [--in FILE | --text FILE | --script FILE] [--main NAME] [--libdir DIR]\n"
          "                [--option ID=NUMBER] [--option16 ID=NUMBER] [--text-option ID=TEXT]\n"
          "                [--stats]   (--stats: the engine's calls that reached nothing and text it dropped)\n");
  return 64;
}

// The directory of the running program's sibling "lib".
std::string defaultLibDir() {
  std::string exe = UTGetExePath();
  exe.erase(exe.rfind('/') == std::string::npos ? 0 : exe.rfind('/'));
  return exe + "/../lib";
}

bool parseId(const char *arg, uint32_t *id, const char **value) {
  char *end = nullptr;
  unsigned long v = strtoul(arg, &end, 10);
  if (end == arg || *end != '=' || v > 0xFFFFFFFFul) return false;
  *id = static_cast<uint32_t>(v);
  *value = end + 1;
  return true;
}

// UTF-8 text as NUL-terminated 16-bit units.
std::vector<uint16_t> widen(const char *s) {
  std::vector<uint16_t> out;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(s);
  while (*p != 0) {
    uint32_t cp = *p++;
    int more = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    cp &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) cp = (cp << 6) | (*p++ & 0x3F);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(cp));
    }
  }
  out.push_back(0);
  return out;
}

// A component library bound by name.
struct Component {
  void *library = nullptr;
  void *table[32] = {};

  bool load(const std::string &dir, const char *file) {
    std::string path = dir + "/" + file;
    library = UTLoadLibrary(path.c_str(), 0);
    if (library == nullptr) {
      fprintf(stderr, "quorhost: cannot load %s\n", path.c_str());
      return false;
    }
    auto getRtns = reinterpret_cast<void **(*)(void **, uint32_t)>(UTGetEntryFunctionPointer(library, "VwGetRtns"));
    if (getRtns == nullptr) {
      fprintf(stderr, "quorhost: %s has no VwGetRtns\n", path.c_str());
      return false;
    }
    getRtns(table, HOST_VERSION);
    return true;
  }
  ~Component() { UTUnloadLibrary(library); }
  template <typename F>
  F word(int i) const {
    return reinterpret_cast<F>(table[i]);
  }
};

int runWriter(const std::string &libDir, void *document, void *xo, const std::string &mainName) {
  Component writer;
  if (!writer.load(libDir, "libex_xw.so")) return 1;
  auto alloc = writer.word<void *(*)()>(10);
  auto freeProc = writer.word<void *(*)(void *)>(11);
  auto setUser = writer.word<void (*)(void *, void *, void *)>(12);
  auto open = writer.word<XWOPENPROC>(22);
  auto execute = writer.word<XWEXECUTEPROC>(23);
  auto close = writer.word<XWCLOSEPROC>(28);
  if (!alloc || !freeProc || !setUser || !open || !execute || !close) {
    fprintf(stderr, "quorhost: the writer lacks component entries\n");
    return 1;
  }
  void *instance = alloc();
  if (instance == nullptr) return 1;
  setUser(xo, nullptr, instance);
  XWFILESPEC spec{IOSPEC_PATH_ALT, mainName.c_str()};
  uint32_t opened = open(document, xo, 0, &spec, 0, instance);
  uint32_t executed = opened == 0 ? execute(xo, 0, instance) : opened;
  close(0, 0, instance);
  freeProc(instance);
  if (executed != 0) {
    fprintf(stderr, "quorhost: %s failed with status %u\n", opened != 0 ? "open" : "execute", executed);
    return 1;
  }
  return 0;
}

// The XML source as a host drives it: open on the file, section, read
// until the document has ended.
int runSource(const std::string &libDir, void *document, void *xo, const std::string &inPath) {
  Component source;
  if (!source.load(libDir, "libvs_quor.so")) return 1;
  using Entry = uint32_t (*)(uint32_t, uint32_t, void *);
  auto alloc = source.word<void *(*)()>(10);
  auto freeProc = source.word<void *(*)(void *)>(11);
  auto setUser = source.word<void (*)(void *, void *, void *)>(12);
  auto open = source.word<uint32_t (*)(void *, HIOFILE, uint32_t, uint32_t, uint32_t, void *)>(22);
  auto section = source.word<Entry>(24);
  auto read = source.word<Entry>(25);
  auto close = source.word<Entry>(28);
  if (!alloc || !freeProc || !setUser || !open || !section || !read || !close) {
    fprintf(stderr, "quorhost: the XML source lacks component entries\n");
    return 1;
  }
  HIOFILE in = nullptr;
  if (IOCreate(&in, IOSPEC_PATH, inPath.c_str(), IOOPEN_READ) != 0) {
    fprintf(stderr, "quorhost: cannot open %s\n", inPath.c_str());
    return 1;
  }
  void *instance = alloc();
  if (instance == nullptr) {
    in->close(in);
    return 1;
  }
  setUser(xo, nullptr, instance);
  uint32_t st = open(document, in, 0, 0, 0, instance);
  if (st == 0) st = section(0, 0, instance);
  while (st == 0 && XOGetDocumentState(xo) != 2) st = read(0, 0, instance);
  // The source says why it failed (the parser's reason, line and column).
  auto errorText = reinterpret_cast<uint32_t (*)(void *, char *, uint32_t)>(
      UTGetEntryFunctionPointer(source.library, "VxGetErrorText"));
  char why[512] = "";
  if (st != 0 && errorText != nullptr) errorText(instance, why, sizeof why);
  close(0, 0, instance);
  freeProc(instance);
  in->close(in);
  if (st != 0) {
    fprintf(stderr, "quorhost: reading %s failed with status %u%s%s\n", inPath.c_str(), st, why[0] ? ": " : "", why);
    return 1;
  }
  return 0;
}

// --stats: what the engine could not translate, printed before it closes.
bool g_printStatistics = false;

void printStatistics(void *library, void *instance) {
  using Stats = uint32_t (*)(void *, uint32_t *, uint32_t *);
  auto stats = reinterpret_cast<Stats>(UTGetEntryFunctionPointer(library, "CcquorGetStatistics"));
  uint32_t unbuilt = 0, dropped = 0;
  if (stats == nullptr || stats(instance, &unbuilt, &dropped) != 0) {
    fprintf(stderr, "quorhost: the engine keeps no statistics\n");
    return;
  }
  printf("quorhost: calls that reached a routine doing nothing: %u\n", unbuilt);
  printf("quorhost: text units dropped for want of a container: %u\n", dropped);
}

// The engine as a host drives it over a source filter: open on the filter
// record, section, read until the document has ended or the filter has
// nothing more to replay.
// The engine stays loaded until the tree has been written: packed values
// in the tree may name constants of the library that wrote them.
int runEngine(Component &engine, const std::string &libDir, void *document, void *xo, FILTERtag *filter) {
  if (!engine.load(libDir, "libccquor.so")) return 1;
  using Entry = uint32_t (*)(void *, void *, void *);
  auto alloc = engine.word<void *(*)()>(10);
  auto freeProc = engine.word<void *(*)(void *)>(11);
  auto setUser = engine.word<void (*)(void *, void *, void *)>(12);
  auto open = engine.word<uint32_t (*)(void *, FILTERtag *, uint32_t, uint32_t, uint32_t, void *)>(22);
  auto section = engine.word<Entry>(24);
  auto read = engine.word<Entry>(25);
  auto close = engine.word<Entry>(28);
  if (!alloc || !freeProc || !setUser || !open || !section || !read || !close) {
    fprintf(stderr, "quorhost: the engine lacks component entries\n");
    return 1;
  }
  void *instance = alloc();
  if (instance == nullptr) return 1;
  setUser(xo, nullptr, instance);
  uint32_t st = open(document, filter, 0, 0, 0, instance);
  if (st == 0) st = section(filter, xo, instance);
  // One read past the end of the filter lets the engine finish the document.
  bool ended = false;
  while (st == 0 && XOGetDocumentState(xo) != 2 && !ended) {
    ended = FLTAtEnd(filter) != 0;
    st = read(filter, xo, instance);
  }
  if (g_printStatistics) printStatistics(engine.library, instance);
  close(filter, nullptr, instance);
  freeProc(instance);
  if (st != 0) {
    fprintf(stderr, "quorhost: the conversion failed with status %u\n", st);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  std::string out, in, text, script, mainName, libDir = defaultLibDir();
  std::unique_ptr<void, void (*)(void *)> owned(DACreateDocument(), DADestroyDocument);
  void *document = owned.get();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--stats") {
      g_printStatistics = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    const char *v = argv[++i];
    uint32_t id = 0;
    const char *value = nullptr;
    if (a == "--out") {
      out = v;
    } else if (a == "--in") {
      in = v;
    } else if (a == "--text") {
      text = v;
    } else if (a == "--script") {
      script = v;
    } else if (a == "--main") {
      mainName = v;
    } else if (a == "--libdir") {
      libDir = v;
    } else if ((a == "--option" || a == "--option16") && parseId(v, &id, &value)) {
      unsigned long n = strtoul(value, nullptr, 0);
      if (a == "--option") {
        uint32_t w = static_cast<uint32_t>(n);
        DASetOption(document, id, &w, sizeof w);
      } else {
        uint16_t h = static_cast<uint16_t>(n);
        DASetOption(document, id, &h, sizeof h);
      }
    } else if (a == "--text-option" && parseId(v, &id, &value)) {
      std::vector<uint16_t> t = widen(value);
      DASetOption(document, id, t.data(), static_cast<uint32_t>(t.size() * 2));
    } else {
      return usage();
    }
  }
  if (out.empty() || (!in.empty()) + (!text.empty()) + (!script.empty()) > 1) return usage();
  const std::string &filterPath = text.empty() ? script : text;
  if (mainName.empty()) {
    if (!in.empty()) {
      mainName = in.substr(in.rfind('/') + 1);
    } else if (!filterPath.empty()) {
      mainName = filterPath.substr(filterPath.rfind('/') + 1) + ".xml";
    } else {
      mainName = "out.xml";
    }
  }
  if (IOSetOutputDirectory(out.c_str()) != 0) {
    fprintf(stderr, "quorhost: no output directory %s\n", out.c_str());
    return 1;
  }
  // Modules and components are found beside the "executable" the platform reports.
  UTSetExePath((libDir + "/").c_str());

  int rc = 1;
  void *xo = XOCreateTree();
  try {
    if (!in.empty()) {
      rc = runSource(libDir, document, xo, in);
      if (rc == 0) rc = runWriter(libDir, document, xo, mainName);
      if (rc == 0) printf("quorhost: wrote %s/%s\n", out.c_str(), mainName.c_str());
    } else if (!filterPath.empty()) {
      uint32_t st = 0;
      FILTERtag *filter = nullptr;
      // Text files and scripts are read as the engine asks for them, never held whole.
      HIOFILE inputFile = nullptr;
      if (IOCreate(&inputFile, IOSPEC_PATH, filterPath.c_str(), IOOPEN_READ) != 0) {
        fprintf(stderr, "quorhost: cannot read %s\n", filterPath.c_str());
      } else {
        filter = text.empty() ? FLTCreateReplayFile(inputFile, &st) : FLTCreatePlainTextFile(inputFile, &st);
        if (filter == nullptr) fprintf(stderr, "quorhost: %s: status %u %s\n", filterPath.c_str(), st, FLTGetError(nullptr));
      }
      if (filter != nullptr) {
        Component engine;
        rc = runEngine(engine, libDir, document, xo, filter);
        if (rc == 0) rc = runWriter(libDir, document, xo, mainName);
        if (rc == 0) printf("quorhost: wrote %s/%s\n", out.c_str(), mainName.c_str());
        FLTDestroy(filter);
      }
      if (inputFile != nullptr) inputFile->close(inputFile);
    } else {
      uint32_t st = sampleTree(xo);
      if (st != 0) {
        fprintf(stderr, "quorhost: building the tree failed with status %u\n", st);
      } else {
        rc = runWriter(libDir, document, xo, mainName);
      }
    }
  } catch (const UTBailOutError &e) {
    fprintf(stderr, "quorhost: the conversion bailed out with %u\n", e.code);
    rc = 2;
  }
  XODestroyTree(xo);
  return rc;
}
