// libFuzzer target: any bytes as a replay script, driven the whole road a
// host drives it: the replay filter over the script file, the engine
// (libccquor) reading into the XO tree until the document completes or the
// engine answers an error, and the writer (libex_xw) writing the tree into
// a scratch folder.  A status or bail-out that the road reports is a normal
// outcome; a crash, a hang, a leak or any sanitizer report is a finding.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "components/xmlwriter/ExXw.h"
#include "platform/da.h"
#include "platform/filter.h"
#include "platform/io.h"
#include "platform/ut.h"
#include "platform/utbail.h"
#include "platform/xo.h"
#include "tests/support/FuzzScratch.h"

namespace {

const uint32_t HOST_VERSION = 29;

// A component bound by library name, kept loaded for every run so that
// its coverage counters stay in place.
struct Component {
  void *library = nullptr;
  void *table[32] = {};

  void load(const std::string &dir, const char *file) {
    std::string path = dir + "/" + file;
    library = UTLoadLibrary(path.c_str(), 0);
    if (library == nullptr) {
      fprintf(stderr, "fuzz_script_road: cannot load %s\n", path.c_str());
      abort();
    }
    auto getRtns = reinterpret_cast<void **(*)(void **, uint32_t)>(UTGetEntryFunctionPointer(library, "VwGetRtns"));
    if (getRtns == nullptr) abort();
    getRtns(table, HOST_VERSION);
    for (int i : {10, 11, 12, 22, 28})
      if (table[i] == nullptr) abort();
  }
  template <typename F>
  F word(int i) const {
    return reinterpret_cast<F>(table[i]);
  }
};

Component g_engine;
Component g_writer;
std::string g_dir;     // the process's scratch folder
std::string g_script;  // the input, as a file the filter reads
std::string g_out;     // the writer's output directory

// A component's instance block: allocated, closed once opened, freed, on
// every way out (a bail-out included).
class Instance {
 public:
  explicit Instance(const Component &c) : c_(c), block_(c.word<void *(*)()>(10)()) {}
  ~Instance() {
    close();
    if (block_ != nullptr) c_.word<void *(*)(void *)>(11)(block_);
  }
  void *get() const { return block_; }
  // From now on the block is closed with `close` before it is freed.
  void opened(std::function<void(void *)> close) { close_ = std::move(close); }
  void close() {
    std::function<void(void *)> c = std::move(close_);
    close_ = nullptr;
    if (c) c(block_);
  }

 private:
  const Component &c_;
  void *block_;
  std::function<void(void *)> close_;
};

uint32_t runEngine(void *document, void *xo, FILTERtag *filter) {
  using Open = uint32_t (*)(void *, FILTERtag *, uint32_t, uint32_t, uint32_t, void *);
  using Step = uint32_t (*)(FILTERtag *, void *, void *);
  Instance instance(g_engine);
  if (instance.get() == nullptr) return 1;
  g_engine.word<void (*)(void *, void *, void *)>(12)(xo, nullptr, instance.get());
  auto close = g_engine.word<Step>(28);
  instance.opened([close, filter](void *block) { close(filter, nullptr, block); });
  uint32_t st = g_engine.word<Open>(22)(document, filter, 0, 0, 0, instance.get());
  if (st == 0) st = g_engine.word<Step>(24)(filter, xo, instance.get());
  // The host's bound on reads past the end of the script.
  const int maxReadsPastEnd = 100000;
  int pastEnd = 0;
  while (st == 0 && XOGetDocumentState(xo) != 2 && pastEnd < maxReadsPastEnd) {
    if (FLTAtEnd(filter) != 0) ++pastEnd;
    st = g_engine.word<Step>(25)(filter, xo, instance.get());
  }
  instance.close();
  if (st == 0 && XOGetDocumentState(xo) != 2) st = 1;
  return st;
}

void runWriter(void *document, void *xo) {
  Instance instance(g_writer);
  if (instance.get() == nullptr) return;
  g_writer.word<void (*)(void *, void *, void *)>(12)(xo, nullptr, instance.get());
  XWFILESPEC spec{IOSPEC_PATH_ALT, "out.xml"};
  auto close = g_writer.word<XWCLOSEPROC>(28);
  instance.opened([close](void *block) { close(0, 0, block); });
  uint32_t opened = g_writer.word<XWOPENPROC>(22)(document, xo, 0, &spec, 0, instance.get());
  if (opened == 0) g_writer.word<XWEXECUTEPROC>(23)(xo, 0, instance.get());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  std::string exe = (*argv)[0];
  std::string bin = exe.rfind('/') == std::string::npos ? "." : exe.substr(0, exe.rfind('/'));
  const char *lib = getenv("QUOR_LIB_DIR");
  std::string libDir = lib != nullptr ? std::string(lib) : bin + "/../lib";
  UTSetExePath((libDir + "/").c_str());
  g_dir = fuzzscratch::makeFolder("quor-road-fuzz");
  g_script = g_dir + "/in.so.txt";
  g_out = g_dir + "/out";
  std::filesystem::create_directory(g_out);
  if (IOSetOutputDirectory(g_out.c_str()) != 0) abort();
  // The modules a conversion loads and unloads again stay mapped: libFuzzer
  // keeps reading their coverage counters after every run.
  for (const char *module : {"libsdquor.so", "libvs_quor.so", "libkv_sd.so"})
    if (UTLoadLibrary((libDir + "/" + module).c_str(), 0) == nullptr) abort();
  g_engine.load(libDir, "libccquor.so");
  g_writer.load(libDir, "libex_xw.so");
  if (!g_writer.word<void *>(23)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzzscratch::writeFile(g_script, data, size);
  std::unique_ptr<void, void (*)(void *)> document(DACreateDocument(), DADestroyDocument);
  std::unique_ptr<void, void (*)(void *)> tree(XOCreateTree(), XODestroyTree);
  DASetDocumentSource(document.get(), g_script.c_str());
  // As a host does: the objects are named after the main file, so that the
  // runs name the same few files (each run starts with an empty folder).
  DASetOutputName(document.get(), "out.xml");
  HIOFILE file = nullptr;
  if (IOCreate(&file, IOSPEC_PATH, g_script.c_str(), IOOPEN_READ) != 0) abort();
  try {
    uint32_t st = 0;
    std::unique_ptr<FILTERtag, void (*)(FILTERtag *)> filter(FLTCreateReplayFile(file, &st), FLTDestroy);
    if (filter != nullptr && runEngine(document.get(), tree.get(), filter.get()) == 0)
      runWriter(document.get(), tree.get());
  } catch (const UTBailOutError &) {
    // A bail-out is the road's own report of input it cannot convert.
  }
  file->close(file);
  // The next run starts with an empty output folder.
  std::error_code ec;
  for (const auto &entry : std::filesystem::directory_iterator(g_out, ec)) std::filesystem::remove_all(entry.path(), ec);
  return 0;
}
