// quorhost: a stand-in for the host conversion platform.  It loads the
// components by library name from the library directory, binds them through
// VwGetRtns, gives them a document with options, and runs one road into an
// output directory.  `quorhost --help` describes the roads and the options;
// --stats prints, for an engine conversion, the calls that reached a routine
// doing nothing and the text units dropped for want of a container.
// Files are created only inside the output directory.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "QuorVersion.h"
#include "components/xmlwriter/ExXw.h"
#include "platform/filter.h"
#include "platform/da.h"
#include "platform/ut.h"
#include "platform/utbail.h"
#include "platform/xo.h"
#include "platform/xo_read.h"
#include "tools/quorhost/Checks.h"
#include "tools/quorhost/Diagnostics.h"
#include "tools/quorhost/HostOptions.h"
#include "tools/quorhost/InstanceBlock.h"
#include "tools/quorhost/OutputFiles.h"
#include "tools/quorhost/SampleTree.h"
#include "tools/quorhost/StaleFiles.h"
#include "tools/quorhost/Vocabulary.h"

namespace {

const uint32_t HOST_VERSION = 29;

const char USAGE[] =
    "usage: quorhost --out DIR (--script FILE | --text FILE [--charset NAME] | --in FILE | --sample)\n"
    "                [--main NAME] [--option ID=VALUE]... [--option16 ID=N] [--option32 ID=N]\n"
    "                [--text-option ID=TEXT] [--libdir DIR] [--stats]\n"
    "       quorhost --help | --version\n";

int version() {
  printf("quorhost %s\n", QUOR_VERSION);
  return 0;
}

int usage(const std::string &why = "") {
  if (!why.empty()) fprintf(stderr, "quorhost: %s\n", why.c_str());
  fputs(USAGE, stderr);
  return 64;
}

// An argument refused for a reason of its own, which says all.
int refuse(const std::string &why) {
  fprintf(stderr, "quorhost: %s\n", why.c_str());
  return 64;
}

int help() {
  printf("%s\n", USAGE);
  fputs(
      "Runs one conversion road and writes its XML files into DIR (made when missing).\n"
      "\n"
      "Roads (give exactly one):\n"
      "  --script FILE  a content-stream script (one source-filter call a line) replayed into the\n"
      "                 engine (libccquor), whose XML object tree the writer (libex_xw) writes\n"
      "  --text FILE    a plain-text file, one paragraph a line, through the same engine and writer;\n"
      "                 read as UTF-8 (UTF-16 when it starts with that byte-order mark), or in the\n"
      "                 character set --charset NAME names (any iconv name: ISO-8859-15, CP1252,\n"
      "                 SHIFT_JIS, UTF-16LE...); bytes that are no text of the set stop it, with the line\n"
      "  --in FILE      a vocabulary XML file and the substream files beside it, read by the XML\n"
      "                 source (libvs_quor) and written again by the writer\n"
      "  --sample       a small built-in document, written by the writer alone\n"
      "\n"
      "Other arguments:\n"
      "  --out DIR      the output directory; nothing is written outside it\n"
      "  --main NAME    the main output file's name (default: the input's name, plus \".xml\" for\n"
      "                 --script and --text; \"out.xml\" for --sample).  No input is ever written\n"
      "                 over; substream files an earlier run wrote for this main file and this run\n"
      "                 does not are removed (README.md says which)\n"
      "  --libdir DIR   where the five libraries are (default: the folder of the libquorplatform.so\n"
      "                 this program runs with)\n"
      "  --stats        after an engine conversion (--script, --text), print the calls that reached a\n"
      "                 routine doing nothing and the text units dropped for want of a container\n"
      "                 (without it, a warning says when either is not 0)\n"
      "  --version      print the version\n"
      "  --option ID=VALUE   a pipeline option by number or name, stored in the width its reader\n"
      "                 asks for (table below); a value that does not fit, or means nothing to\n"
      "                 its reader, is refused.  Lists are comma-separated numbers, text is UTF-8\n"
      "  --option16 ID=N, --option32 ID=N, --text-option ID=TEXT\n"
      "                 a value of that width or text for any option number; refused for an option\n"
      "                 of the table that is read in another width\n"
      "\n"
      "Options:\n",
      stdout);
  fputs(quorhost::optionHelp().c_str(), stdout);
  fputs(
      "\n"
      "Example: --option 78=http://schema.valdrenk.com/xmlns/quorlandoc4,wp.header writes each\n"
      "wp.header element to a file of its own beside the main file, which includes it as an\n"
      "external entity.\n"
      "\n"
      "Every file written is listed on standard output.  Exit status: 0 done, 1 the conversion\n"
      "failed (the cause is printed), 2 a component bailed out, 64 a usage error.\n",
      stdout);
  return 0;
}

// The five libraries are installed beside the platform library.
std::string defaultLibDir() { return UTGetLibraryDir(); }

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

// A component's instance block, allocated through its entries.
class InstanceBlock : public quorhost::InstanceBlock {
 public:
  explicit InstanceBlock(const Component &c)
      : quorhost::InstanceBlock(c.word<void *(*)()>(10), c.word<void *(*)(void *)>(11)) {}
};

// The writer as a host drives it while the tree streams: opened before the
// producer starts, its execute run on the tree's consumer thread while the
// producer makes the document, closed at the end (which takes back what it
// made unless it wrote every file).
class StreamingWriter {
 public:
  StreamingWriter(void *document, void *xo) : document_(document), xo_(xo) {}
  // A conversion that ended otherwise (a bail-out) stops the writer first.
  ~StreamingWriter() {
    if (!running_) return;
    try {
      XOFinishConsumer(xo_, 1);
    } catch (...) {
    }
  }

  // Loads and opens the writer and starts it on the tree; false (said why) when it cannot.
  bool start(const std::string &libDir, const std::string &mainName) {
    if (!writer_.load(libDir, "libex_xw.so")) return false;
    auto setUser = writer_.word<void (*)(void *, void *, void *)>(12);
    auto open = writer_.word<XWOPENPROC>(22);
    execute_ = writer_.word<XWEXECUTEPROC>(23);
    auto close = writer_.word<XWCLOSEPROC>(28);
    if (!writer_.word<void *(*)()>(10) || !writer_.word<void *(*)(void *)>(11) || !setUser || !open || !execute_ ||
        !close) {
      fprintf(stderr, "quorhost: the writer lacks component entries\n");
      return false;
    }
    instance_.reset(new InstanceBlock(writer_));
    if (instance_->get() == nullptr) return false;
    setUser(xo_, nullptr, instance_->get());
    XWFILESPEC spec{IOSPEC_PATH_ALT, mainName.c_str()};
    instance_->opened([close](void *block) { return close(0, 0, block); });
    uint32_t opened = open(document_, xo_, 0, &spec, 0, instance_->get());
    if (opened == 0) opened = XOStartConsumer(xo_, &StreamingWriter::run, this);
    running_ = opened == 0;
    if (opened != 0) {
      fprintf(stderr, "quorhost: %s\n", quorhost::writingFailed("open", opened).c_str());
      return false;
    }
    return true;
  }

  // After the producer (0: it made the whole document): waits for the
  // writer and closes it; 0 when every file was written.
  int finish(uint32_t producerStatus) {
    running_ = false;
    uint32_t executed = XOFinishConsumer(xo_, producerStatus);
    instance_->close();
    if (producerStatus != 0) return 1;
    if (executed != 0) {
      fprintf(stderr, "quorhost: %s\n", quorhost::writingFailed("execute", executed).c_str());
      return 1;
    }
    // A value with no text form cannot be written; the file goes without it.
    if (uint32_t left = XOGetAttributesWithoutText(xo_)) {
      fprintf(stderr, "quorhost: warning: %u attribute value%s had no text form and %s left out of the file\n", left,
              left == 1 ? "" : "s", left == 1 ? "was" : "were");
    }
    return 0;
  }

 private:
  static uint32_t run(void *self) {
    StreamingWriter &w = *static_cast<StreamingWriter *>(self);
    return w.execute_(w.xo_, 0, w.instance_->get());
  }

  void *document_;
  void *xo_;
  Component writer_;
  XWEXECUTEPROC execute_ = nullptr;
  std::unique_ptr<InstanceBlock> instance_;
  bool running_ = false;
};

// After each read of a producer: the writer sees what the read made.
// False once the writer has ended, which only a failure makes it do before
// the document has: reading on would be of no use.
bool handedOver(void *xo) { return XOPublish(xo) == 0; }

// What a producer's run came to.
enum { PRODUCED = 0, PRODUCER_FAILED = 1, WRITER_ENDED = 3 };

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
    fprintf(stderr, "quorhost: cannot open %s\n", quorhost::lastFileError().c_str());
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
  bool writing = true;
  while (st == 0 && writing && XOGetDocumentState(xo) != 2) {
    st = read(0, 0, instance);
    if (st == 0) writing = handedOver(xo);
  }
  // The source says why it failed (the parser's reason, line and column).
  auto errorText = reinterpret_cast<uint32_t (*)(void *, char *, uint32_t)>(
      UTGetEntryFunctionPointer(source.library, "VxGetErrorText"));
  char why[512] = "";
  if (st != 0 && errorText != nullptr) errorText(instance, why, sizeof why);
  // An element the vocabulary lacks reads, but no writer can name it.
  std::string unknown = st == 0 ? quorhost::sourceUnknownElement(source.library, instance) : "";
  close(0, 0, instance);
  freeProc(instance);
  in->close(in);
  if (st != 0) {
    fprintf(stderr, "quorhost: reading %s failed with status %u%s%s\n", inPath.c_str(), st, why[0] ? ": " : "", why);
    return PRODUCER_FAILED;
  }
  if (!unknown.empty()) {
    fprintf(stderr, "quorhost: reading %s failed: %s\n", inPath.c_str(), unknown.c_str());
    return PRODUCER_FAILED;
  }
  return writing ? PRODUCED : WRITER_ENDED;
}

// --stats: what the engine could not translate, printed before it closes.
bool g_printStatistics = false;
// The file the filter reads, and what to tell about it when it stops.
std::string g_filterInput;
const char *g_filterHint = "";

// The engine as a host drives it over a source filter: open on the filter
// record, section, read until the document has ended or the filter has
// nothing more to replay.
// The engine stays loaded until the tree has been written: packed values
// in the tree may name constants of the library that wrote them.
int runEngine(Component &engine, const std::string &libDir, void *document, void *xo, FILTERtag *filter) {
  if (!engine.load(libDir, "libccquor.so")) return 1;
  // The engine's entries, each called through a pointer of its own type.
  using Open = uint32_t (*)(void *, FILTERtag *, uint32_t, uint32_t, uint32_t, void *);
  using Step = uint32_t (*)(FILTERtag *, void *, void *);
  auto setUser = engine.word<void (*)(void *, void *, void *)>(12);
  auto open = engine.word<Open>(22);
  auto section = engine.word<Step>(24);
  auto read = engine.word<Step>(25);
  auto close = engine.word<Step>(28);
  if (!engine.word<void *(*)()>(10) || !engine.word<void *(*)(void *)>(11) || !setUser || !open || !section ||
      !read || !close) {
    fprintf(stderr, "quorhost: the engine lacks component entries\n");
    return 1;
  }
  InstanceBlock instance(engine);
  if (instance.get() == nullptr) return 1;
  setUser(xo, nullptr, instance.get());
  instance.opened([close, filter](void *block) { return close(filter, nullptr, block); });
  uint32_t st = open(document, filter, 0, 0, 0, instance.get());
  if (st == 0) st = section(filter, xo, instance.get());
  // Past the end of the filter the engine may still owe writing that the
  // XO tree's breaks put off: it completes or fails within a read for each
  // step it writes.  The bound only stops an engine that never saw the
  // document's end.
  const int maxReadsPastEnd = 100000;
  int pastEnd = 0;
  bool writing = true;
  while (st == 0 && writing && XOGetDocumentState(xo) != 2 && pastEnd < maxReadsPastEnd) {
    if (FLTAtEnd(filter) != 0) ++pastEnd;
    st = read(filter, xo, instance.get());
    if (st == 0) writing = handedOver(xo);
  }
  const quorhost::EngineCounts counts = quorhost::reportStatistics(engine.library, instance.get(), g_printStatistics);
  const std::string why = st != 0 ? quorhost::engineErrorText(engine.library, instance.get()) : "";
  instance.close();
  // The filter's own failure (bytes of a text that do not read) is the cause of what follows it.
  if (FLTGetStatus(filter) != 0) {
    fprintf(stderr, "quorhost: %s: %s%s\n", g_filterInput.c_str(), FLTGetError(filter), g_filterHint);
    return 1;
  }
  if (st != 0) {
    // The line of the call the engine failed in: text it buffered fails
    // where it is written out, at the next break or change.
    const uint32_t line = FLTGetLine(filter);
    std::string message = g_filterInput + ": ";
    if (line != 0) message += "line " + std::to_string(line) + ": ";
    message += "the conversion failed: ";
    if (!why.empty()) message += why + ": ";
    message += quorhost::statusText(quorhost::Component::Engine, st);
    fprintf(stderr, "quorhost: %s\n", message.c_str());
    return PRODUCER_FAILED;
  }
  if (!writing) return WRITER_ENDED;
  if (XOGetDocumentState(xo) != 2) {
    fprintf(stderr, "quorhost: %s: %s\n", g_filterInput.c_str(),
            quorhost::incompleteDocument(XOGetDocumentState(xo), counts).c_str());
    return PRODUCER_FAILED;
  }
  return PRODUCED;
}

// Options that take no value.
bool isFlag(const std::string &a) {
  return a == "--help" || a == "-h" || a == "--version" || a == "--stats" || a == "--sample";
}

// Options that take a value.
bool takesValue(const std::string &a) {
  for (const char *o : {"--out", "--in", "--text", "--script", "--main", "--libdir", "--charset", "--option",
                        "--option16", "--option32", "--text-option"}) {
    if (a == o) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char **argv) {
  std::string out, in, text, script, mainName, charset, libDir = defaultLibDir();
  std::string substreams;  // option 78's text, checked against the vocabulary
  bool sample = false, haveSubstreams = false;
  std::unique_ptr<void, void (*)(void *)> owned(DACreateDocument(), DADestroyDocument);
  void *document = owned.get();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (isFlag(a)) {
      if (a == "--help" || a == "-h") return help();
      if (a == "--version") return version();
      if (a == "--stats") g_printStatistics = true;
      if (a == "--sample") sample = true;
      continue;
    }
    if (a.compare(0, 1, "-") != 0) return usage("\"" + a + "\" is no option");
    if (!takesValue(a)) return refuse("unknown option " + a + " (quorhost --help lists the options)");
    if (i + 1 >= argc) return usage(a + " needs a value");
    const char *v = argv[++i];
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
    } else if (a == "--charset") {
      charset = v;
    } else {
      uint32_t id = 0;
      std::vector<uint8_t> bytes;
      std::string why;
      if (!quorhost::encodeOption(a.substr(2), v, &id, &bytes, &why)) return refuse(why);
      if (id == 78) {
        haveSubstreams = true;
        substreams = std::string(v).substr(std::string(v).find('=') + 1);
      }
      DASetOption(document, id, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
  }
  int roads = (!in.empty()) + (!text.empty()) + (!script.empty()) + sample;
  if (roads == 0) return usage("what shall be converted? Give --script, --text, --in or --sample");
  if (roads > 1) return usage("give one of --script, --text, --in and --sample");
  if (out.empty()) return usage("give the output directory with --out DIR");
  if (!charset.empty() && text.empty()) return usage("--charset names the character set of a --text file");
  if (g_printStatistics && (!in.empty() || sample)) {
    fprintf(stderr, "quorhost: --stats counts what the engine could not translate; %s does not run the engine\n",
            sample ? "--sample" : "--in");
  }
  const std::string &filterPath = text.empty() ? script : text;
  g_filterInput = filterPath;
  if (!text.empty()) {
    g_filterHint = charset.empty() ? " (a text in another character set is read with --charset NAME)"
                                   : " (is --charset right?)";
  }
  const std::string inputFlag = !in.empty() ? "--in" : !text.empty() ? "--text" : "--script";
  const std::string &inputPath = !in.empty() ? in : filterPath;
  std::string why;
  if (!inputPath.empty() && !quorhost::checkInputFile(inputFlag, inputPath, &why)) {
    fprintf(stderr, "quorhost: %s\n", why.c_str());
    return 1;
  }
  if (mainName.empty()) {
    if (!in.empty()) {
      mainName = in.substr(in.rfind('/') + 1);
    } else if (!filterPath.empty()) {
      mainName = filterPath.substr(filterPath.rfind('/') + 1) + ".xml";
    } else {
      mainName = "out.xml";
    }
  }
  if (!quorhost::checkMainName(mainName, &why)) return refuse(why);
  if (!inputPath.empty() && !quorhost::checkNotAnInput(out + "/" + mainName, {inputPath}, &why)) {
    fprintf(stderr, "quorhost: %s\n", why.c_str());
    return 1;
  }
  // Modules and components are found beside the "executable" the platform reports.
  UTSetExePath((libDir + "/").c_str());
  std::unique_ptr<void, void (*)(void *)> tree(XOCreateTree(), XODestroyTree);
  void *xo = tree.get();
  quorhost::Vocabulary vocabulary;
  const bool haveVocabulary = vocabulary.open(libDir, xo, &why);
  if (haveSubstreams) {
    if (!haveVocabulary) {
      fprintf(stderr, "quorhost: %s\n", why.c_str());
      return 1;
    }
    if (!quorhost::checkSubstreams(vocabulary, substreams, &why)) return refuse(why);
  }
  std::vector<std::string> made;
  if (!quorhost::makeDirectory(out, &why, &made)) {
    fprintf(stderr, "quorhost: the output directory: %s\n", why.c_str());
    return 1;
  }
  if (IOSetOutputDirectory(out.c_str()) != 0) {
    fprintf(stderr, "quorhost: %s cannot be the output directory\n", out.c_str());
    quorhost::removeMadeDirectories(made);
    return 1;
  }
  // Whatever the road reads (the input, the files beside it that it names)
  // is not written over.
  IOProtectInputs(1);
  std::unique_ptr<quorhost::StaleSubstreams> stale;
  if (haveVocabulary) stale.reset(new quorhost::StaleSubstreams(out, mainName, vocabulary));

  // Objects the document embeds are named after its main file; those an
  // earlier run wrote for it give way to this run's.
  DASetOutputName(document, mainName.c_str());
  quorhost::EarlierObjects earlier(out, mainName);
  quorhost::OutputFiles files;
  int rc = 1;
  // The writer writes the document while the producer makes it; the
  // engine stays loaded until the writer is done with the tree.
  Component engine;
  StreamingWriter writer(document, xo);
  try {
    if (!in.empty()) {
      if (writer.start(libDir, mainName)) {
        int made = runSource(libDir, document, xo, in);
        rc = writer.finish(made == PRODUCER_FAILED ? 1 : 0);
      }
    } else if (!filterPath.empty()) {
      uint32_t st = 0;
      // Text files and scripts are read as the engine asks for them, never held whole.
      // The file outlives the filter that reads it, on a bail-out too.
      HIOFILE inputFile = nullptr;
      auto closeFile = [](HIOFILE *f) {
        if (*f != nullptr) (*f)->close(*f);
      };
      std::unique_ptr<HIOFILE, decltype(closeFile)> fileOwner(&inputFile, closeFile);
      std::unique_ptr<FILTERtag, void (*)(FILTERtag *)> filter(nullptr, FLTDestroy);
      // Objects the source embeds are found beside it.
      DASetDocumentSource(document, filterPath.c_str());
      if (IOCreate(&inputFile, IOSPEC_PATH, filterPath.c_str(), IOOPEN_READ) != 0) {
        fprintf(stderr, "quorhost: cannot read %s\n", quorhost::lastFileError().c_str());
      } else {
        filter.reset(text.empty() ? FLTCreateReplayFile(inputFile, &st)
                                  : FLTCreatePlainTextFileIn(inputFile, charset.c_str(), &st));
        if (filter == nullptr) fprintf(stderr, "quorhost: %s: %s\n", filterPath.c_str(), FLTGetError(nullptr));
      }
      if (filter != nullptr && writer.start(libDir, mainName)) {
        int made = runEngine(engine, libDir, document, xo, filter.get());
        rc = writer.finish(made == PRODUCER_FAILED ? 1 : 0);
      }
    } else if (writer.start(libDir, mainName)) {
      uint32_t st = sampleTree(xo);
      if (st != 0) fprintf(stderr, "quorhost: building the tree failed with status %u\n", st);
      rc = writer.finish(st);
    }
  } catch (const UTBailOutError &e) {
    fprintf(stderr, "quorhost: the conversion bailed out with %u\n", e.code);
    rc = 2;
  }
  // Files the input named that the platform would not read.
  for (uint32_t i = 0; const char *note = DAGetNote(document, i); ++i) fprintf(stderr, "quorhost: %s\n", note);
  if (rc == 0) {
    for (const std::string &name : files.written(mainName)) printf("quorhost: wrote %s/%s\n", out.c_str(), name.c_str());
    for (const std::string &path : earlier.discard())
      printf("quorhost: removed %s, an object file an earlier run wrote for %s\n", path.c_str(), mainName.c_str());
    if (stale != nullptr) {
      for (const std::string &path : stale->remove()) {
        printf("quorhost: removed %s, a substream file an earlier run wrote for %s\n", path.c_str(), mainName.c_str());
      }
    }
  } else {
    // What a failed run created goes (only its own files: the platform
    // knows which), and a directory it made with it.
    for (const std::string &name : files.written(mainName)) unlink((out + "/" + name).c_str());
    quorhost::removeMadeDirectories(made);
  }
  return rc;
}
