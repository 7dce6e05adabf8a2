#include "tests/support/RoadCheck.h"

#include <dlfcn.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <sstream>

#include "components/xmlwriter/ExXw.h"
#include "platform/da.h"
#include "platform/filter.h"
#include "platform/io.h"
#include "platform/ut.h"
#include "platform/utbail.h"
#include "platform/xo.h"
#include "tools/quorhost/HostOptions.h"
#include "tools/quorhost/InstanceBlock.h"

namespace roadcheck {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t HOST_VERSION = 29;
// A conversion that needs more reads than this has stopped making progress.
constexpr int MAX_READS = 1000000;
constexpr int MAX_READS_PAST_END = 100000;

std::string libDir() {
  const char *d = std::getenv("QUOR_LIB_DIR");
  return d != nullptr ? d : ".";
}

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> namesIn(const std::string &dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto &e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

std::string scratchDir(const char *stem) {
  std::string tmpl = std::string("/tmp/") + stem + "-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back(0);
  const char *d = mkdtemp(buf.data());
  return d != nullptr ? d : "";
}

// A component library bound by name through its routine table, loaded once
// for the process and kept, as a host keeps the components it has bound.
// The entries are called through pointers of their own types, never of a
// look-alike type.
class Library {
 public:
  static const Library &get(const char *file) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<Library>> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<Library> &slot = loaded[file];
    if (slot == nullptr || !slot->error_.empty()) slot.reset(new Library(file));
    return *slot;
  }
  Library(const Library &) = delete;
  Library &operator=(const Library &) = delete;

  const std::string &error() const { return error_; }
  template <typename F>
  F word(int i) const {
    return reinterpret_cast<F>(table_[i]);
  }
  void *symbol(const char *name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

 private:
  explicit Library(const char *file) {
    std::string path = libDir() + "/" + file;
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      error_ = "cannot load " + path + ": " + dlerror();
      return;
    }
    auto getRtns = reinterpret_cast<void **(*)(void **, uint32_t)>(dlsym(handle_, "VwGetRtns"));
    if (getRtns == nullptr) {
      error_ = path + " has no VwGetRtns";
      return;
    }
    getRtns(table_, HOST_VERSION);
  }

  void *handle_ = nullptr;
  void *table_[32] = {};
  std::string error_;
};

using AllocProc = void *(*)();
using FreeProc = void *(*)(void *);
using SetUserProc = void (*)(void *, void *, void *);

// The instance block of a component, allocated through its entries.
class Instance : public quorhost::InstanceBlock {
 public:
  explicit Instance(const Library &lib) : InstanceBlock(lib.word<AllocProc>(10), lib.word<FreeProc>(11)) {}
};

void fail(Road &r, const char *stage, uint32_t status, const std::string &error) {
  if (!r.error.empty() || r.status != 0) return;
  r.stage = stage;
  r.status = status;
  r.error = std::string(stage) + ": " + error;
}

// The engine keeps counts of what it received but did not build; they are
// read here, while the engine still lives (close destroys it), through the
// engine's statistics export.  An engine without that export leaves
// `available` false and the oracle skips the counts.
void readNotBuilt(const Library &engine, void *instance, NotBuilt *out) {
  using Statistics = uint32_t (*)(void *, uint32_t *, uint32_t *);
  auto statistics = reinterpret_cast<Statistics>(engine.symbol("CcquorGetStatistics"));
  uint32_t unbuilt = 0, dropped = 0;
  if (statistics == nullptr || statistics(instance, &unbuilt, &dropped) != 0) return;
  out->available = true;
  out->routines = unbuilt;
  out->droppedText = dropped;
}

void setOptions(void *document, const std::vector<Option> &options) {
  for (const Option &o : options) {
    DASetOption(document, o.id, o.bytes.data(), static_cast<uint32_t>(o.bytes.size()));
  }
}

// The writer over a complete XO tree, main file `mainName` in the
// platform's output directory.
uint32_t writeTree(void *document, void *xo, const std::string &mainName, std::string *error) {
  const Library &w = Library::get("libex_xw.so");
  auto setUser = w.word<SetUserProc>(12);
  auto open = w.word<XWOPENPROC>(22);
  auto execute = w.word<XWEXECUTEPROC>(23);
  auto close = w.word<XWCLOSEPROC>(28);
  if (!w.error().empty() || setUser == nullptr || open == nullptr || execute == nullptr || close == nullptr) {
    *error = w.error().empty() ? "the writer lacks component entries" : w.error();
    return 1;
  }
  Instance inst(w);
  if (inst.get() == nullptr) {
    *error = "the writer allocated no instance";
    return 1;
  }
  setUser(xo, nullptr, inst.get());
  XWFILESPEC spec{IOSPEC_PATH_ALT, mainName.c_str()};
  inst.opened([close](void *block) { return close(0, 0, block); });
  uint32_t st = open(document, xo, 0, &spec, 0, inst.get());
  if (st == 0) st = execute(xo, 0, inst.get());
  uint32_t closed = inst.close();
  if (st == 0) st = closed;
  if (st != 0) *error = "status " + std::to_string(st);
  return st;
}

// The writer as a host drives it while the engine makes the tree: opened
// first, its execute on the tree's consumer thread, closed at the end.
class StreamedWriter {
 public:
  StreamedWriter() : w_(Library::get("libex_xw.so")), inst_(w_) {}
  ~StreamedWriter() {
    if (running_) XOFinishConsumer(xo_, 1);
  }
  uint32_t start(void *document, void *xo, const std::string &mainName, std::string *error) {
    xo_ = xo;
    auto setUser = w_.word<SetUserProc>(12);
    auto open = w_.word<XWOPENPROC>(22);
    execute_ = w_.word<XWEXECUTEPROC>(23);
    auto close = w_.word<XWCLOSEPROC>(28);
    if (!w_.error().empty() || setUser == nullptr || open == nullptr || execute_ == nullptr || close == nullptr ||
        inst_.get() == nullptr) {
      *error = w_.error().empty() ? "the writer lacks component entries or an instance" : w_.error();
      return 1;
    }
    setUser(xo, nullptr, inst_.get());
    XWFILESPEC spec{IOSPEC_PATH_ALT, mainName.c_str()};
    inst_.opened([close](void *block) { return close(0, 0, block); });
    uint32_t st = open(document, xo, 0, &spec, 0, inst_.get());
    if (st == 0) st = XOStartConsumer(xo, &StreamedWriter::run, this);
    running_ = st == 0;
    if (st != 0) *error = "status " + std::to_string(st);
    return st;
  }
  uint32_t finish(uint32_t producerStatus, std::string *error) {
    running_ = false;
    uint32_t st = XOFinishConsumer(xo_, producerStatus);
    uint32_t closed = inst_.close();
    if (st == 0) st = closed;
    if (st != 0) *error = "status " + std::to_string(st);
    return st;
  }

 private:
  static uint32_t run(void *self) {
    StreamedWriter &w = *static_cast<StreamedWriter *>(self);
    return w.execute_(w.xo_, 0, w.inst_.get());
  }
  const Library &w_;
  Instance inst_;
  void *xo_ = nullptr;
  XWEXECUTEPROC execute_ = nullptr;
  bool running_ = false;
};

// The engine over a filter, filling xo, each read handed to the writer.
void runEngine(Road &r, void *document, void *xo, FILTERtag *filter) {
  const Library &e = Library::get("libccquor.so");
  using Open = uint32_t (*)(void *, FILTERtag *, uint32_t, uint32_t, uint32_t, void *);
  using Step = uint32_t (*)(FILTERtag *, void *, void *);
  auto setUser = e.word<SetUserProc>(12);
  auto open = e.word<Open>(22);
  auto section = e.word<Step>(24);
  auto read = e.word<Step>(25);
  auto close = e.word<Step>(28);
  if (!e.error().empty() || setUser == nullptr || open == nullptr || section == nullptr || read == nullptr ||
      close == nullptr) {
    fail(r, "engine", 1, e.error().empty() ? "the engine lacks component entries" : e.error());
    return;
  }
  Instance inst(e);
  if (inst.get() == nullptr) {
    fail(r, "engine", 1, "the engine allocated no instance");
    return;
  }
  setUser(xo, nullptr, inst.get());
  inst.opened([close, filter](void *block) { return close(filter, nullptr, block); });
  uint32_t st = open(document, filter, 0, 0, 0, inst.get());
  if (st != 0) fail(r, "engine open", st, "status " + std::to_string(st));
  if (st == 0) {
    st = section(filter, xo, inst.get());
    if (st != 0) fail(r, "engine section", st, "status " + std::to_string(st));
  }
  // The filter's end is not the document's: writing put off by the XO
  // tree's breaks still comes, a step or more a read.  The bound stops an
  // engine that never met the end of the document.
  int reads = 0, pastEnd = 0;
  bool writing = true;
  while (st == 0 && writing && XOGetDocumentState(xo) != 2 && pastEnd < MAX_READS_PAST_END && reads++ < MAX_READS) {
    if (FLTAtEnd(filter) != 0) ++pastEnd;
    st = read(filter, xo, inst.get());
    if (st != 0) fail(r, "engine read", st, "status " + std::to_string(st));
    // The writer ends early only when it fails, which it then says.
    if (st == 0) writing = XOPublish(xo) == 0;
  }
  readNotBuilt(e, inst.get(), &r.notBuilt);
  uint32_t closed = inst.close();
  if (st == 0 && writing && XOGetDocumentState(xo) != 2) {
    fail(r, "engine read", 0, "the engine did not complete the document");
  } else if (st == 0 && closed != 0) {
    fail(r, "engine close", closed, "status " + std::to_string(closed));
  }
}

Road runFilter(FILTERtag *filter, const RoadOptions &options) {
  Road r;
  r.mainName = options.mainName;
  r.options = options.options;
  if (options.dir.empty()) {
    r.dir = scratchDir("quor-road");
    r.removesDir = !r.dir.empty();
  } else {
    r.dir = options.dir;
  }
  if (filter == nullptr) return r;
  if (r.dir.empty() || IOSetOutputDirectory(r.dir.c_str()) != 0) {
    fail(r, "output directory", 1, "no output directory " + r.dir);
    FLTDestroy(filter);
    return r;
  }
  // Modules and components are found beside the executable the platform reports.
  UTSetExePath((libDir() + "/").c_str());
  void *document = DACreateDocument();
  setOptions(document, options.options);
  // As a host does: embedded objects are named after the main file.
  DASetOutputName(document, r.mainName.c_str());
  void *xo = XOCreateTree();
  XOSetBreakSchedule(xo, options.breakFirst, options.breakPeriod);
  try {
    // The writer writes the document while the engine makes it.
    StreamedWriter writer;
    std::string error;
    uint32_t st = writer.start(document, xo, r.mainName, &error);
    if (st != 0) fail(r, "writer", st, error);
    if (st == 0) {
      runEngine(r, document, xo, filter);
      st = writer.finish(r.ok() ? 0 : 1, &error);
      if (st != 0) fail(r, "writer", st, error);
    }
  } catch (const UTBailOutError &e) {
    fail(r, "bail-out", e.code, "the conversion bailed out with " + std::to_string(e.code));
  }
  XODestroyTree(xo);
  DADestroyDocument(document);
  FLTDestroy(filter);
  r.files = namesIn(r.dir);
  return r;
}

Road filterFailed(const char *what, uint32_t status) {
  Road r;
  r.stage = "filter";
  r.status = status != 0 ? status : 1;
  r.error = std::string("filter: ") + what + ": " + FLTGetError(nullptr);
  return r;
}

// The vocabulary schema, parsed once per process.
struct Schema {
  xmlSchemaPtr schema = nullptr;
  std::string error;
};

// Every message counts, warnings included: a substream file that cannot be
// loaded is only a warning to the parser.
void collect(void *ctx, xmlErrorPtr e) {
  auto *out = static_cast<std::vector<std::string> *>(ctx);
  if (e == nullptr || out->size() >= 12) return;
  std::string m = e->message != nullptr ? e->message : "";
  while (!m.empty() && m.back() == '\n') m.pop_back();
  out->push_back(std::string(e->file != nullptr ? e->file : "") + ":" + std::to_string(e->line) + ": " + m);
}

std::string joined(const std::vector<std::string> &lines) {
  std::string s;
  for (const std::string &l : lines) s += "\n  " + l;
  return s;
}

const Schema &vocabularySchema() {
  static Schema s;
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    std::vector<std::string> errors;
    xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(schemaPath().c_str());
    if (pc == nullptr) {
      s.error = "cannot read the schema " + schemaPath();
      return;
    }
    xmlSchemaSetParserStructuredErrors(pc, collect, &errors);
    s.schema = xmlSchemaParse(pc);
    xmlSchemaFreeParserCtxt(pc);
    if (s.schema == nullptr) s.error = "the schema " + schemaPath() + " does not parse:" + joined(errors);
  });
  return s;
}

}  // namespace

Option option16(uint32_t id, uint16_t value) {
  Option o{id, std::vector<uint8_t>(2)};
  std::copy_n(reinterpret_cast<const uint8_t *>(&value), 2, o.bytes.begin());
  return o;
}

Option option32(uint32_t id, uint32_t value) {
  Option o{id, std::vector<uint8_t>(4)};
  std::copy_n(reinterpret_cast<const uint8_t *>(&value), 4, o.bytes.begin());
  return o;
}

Option textOption(uint32_t id, const std::string &utf8) { return Option{id, quorhost::wideText(utf8)}; }

Road::Road(Road &&other) noexcept { *this = std::move(other); }

Road &Road::operator=(Road &&other) noexcept {
  if (this == &other) return *this;
  release();
  status = other.status;
  stage = std::move(other.stage);
  error = std::move(other.error);
  dir = std::move(other.dir);
  mainName = std::move(other.mainName);
  files = std::move(other.files);
  notBuilt = std::move(other.notBuilt);
  options = std::move(other.options);
  removesDir = other.removesDir;
  other.removesDir = false;
  return *this;
}

Road::~Road() { release(); }

void Road::release() {
  if (!removesDir) return;
  removesDir = false;
  if (std::getenv("QUOR_KEEP_ROAD") != nullptr) {
    std::fprintf(stderr, "roadcheck: kept %s\n", dir.c_str());
    return;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

std::string Road::main() const { return read(mainName); }

std::string Road::read(const std::string &name) const { return slurp(path(name)); }

Road runScript(const std::string &script, const RoadOptions &options) {
  uint32_t st = 0;
  FILTERtag *f = FLTCreateReplay(script.data(), static_cast<uint32_t>(script.size()), &st);
  if (f == nullptr) return filterFailed("the script does not replay", st);
  return runFilter(f, options);
}

Road runText(const std::string &text, const RoadOptions &options) {
  uint32_t st = 0;
  FILTERtag *f = FLTCreatePlainText(text.data(), static_cast<uint32_t>(text.size()), &st);
  if (f == nullptr) return filterFailed("the text is refused", st);
  return runFilter(f, options);
}

std::vector<std::string> samples(const std::string &suffix) {
  std::vector<std::string> out;
  const char *src = std::getenv("QUOR_SOURCE_DIR");
  if (src == nullptr) return out;
  std::string dir = std::string(src) + "/samples";
  for (const std::string &name : namesIn(dir)) {
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      out.push_back(dir + "/" + name);
    }
  }
  return out;
}

std::string readFile(const std::string &path) { return slurp(path); }

std::string schemaPath() { return QUOR_SCHEMA_FILE; }

namespace {

// The parser reads an external entity's elements outside the namespaces in
// force where the entity is referenced; they are in the default namespace
// of that place, as they are for any reader that follows the namespace rules.
void adoptDefaultNamespace(xmlNodePtr node) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (node->ns == nullptr && node->parent != nullptr && node->parent->type == XML_ELEMENT_NODE) {
      xmlNsPtr ns = xmlSearchNs(node->doc, node->parent, nullptr);
      if (ns != nullptr) node->ns = ns;
    }
    adoptDefaultNamespace(node->children);
  }
}

// Every reference names an element of the document.  The schema types the
// reference attributes; the validator does not resolve them.
void collectIds(xmlNodePtr node, std::set<std::string> *ids, std::vector<std::pair<xmlAttrPtr, std::string>> *refs) {
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    for (xmlAttrPtr a = node->properties; a != nullptr; a = a->next) {
      if (a->atype != XML_ATTRIBUTE_ID && a->atype != XML_ATTRIBUTE_IDREF) continue;
      xmlChar *v = xmlNodeListGetString(node->doc, a->children, 1);
      std::string value = v != nullptr ? reinterpret_cast<const char *>(v) : "";
      xmlFree(v);
      if (a->atype == XML_ATTRIBUTE_ID) {
        ids->insert(value);
      } else {
        refs->emplace_back(a, value);
      }
    }
    collectIds(node->children, ids, refs);
  }
}

}  // namespace

::testing::AssertionResult validates(const std::string &mainPath) {
  const Schema &schema = vocabularySchema();
  if (schema.schema == nullptr) return ::testing::AssertionFailure() << schema.error;
  std::vector<std::string> errors;
  // Substream files come in through their entities, so that the document is
  // checked whole and references between the files resolve.
  xmlParserCtxtPtr pc = xmlNewParserCtxt();
  xmlSetStructuredErrorFunc(&errors, collect);
  xmlDocPtr doc = xmlCtxtReadFile(pc, mainPath.c_str(), nullptr, XML_PARSE_NOENT | XML_PARSE_NONET);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  xmlFreeParserCtxt(pc);
  if (doc == nullptr || !errors.empty()) {
    if (doc != nullptr) xmlFreeDoc(doc);
    return ::testing::AssertionFailure() << mainPath << " is not well-formed:" << joined(errors);
  }
  adoptDefaultNamespace(xmlDocGetRootElement(doc));
  xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema.schema);
  xmlSchemaSetValidStructuredErrors(vc, collect, &errors);
  int rc = xmlSchemaValidateDoc(vc, doc);
  xmlSchemaFreeValidCtxt(vc);
  if (rc != 0) {
    xmlFreeDoc(doc);
    return ::testing::AssertionFailure() << mainPath << " does not fit the vocabulary schema:" << joined(errors);
  }
  std::set<std::string> ids;
  std::vector<std::pair<xmlAttrPtr, std::string>> refs;
  collectIds(xmlDocGetRootElement(doc), &ids, &refs);
  for (const auto &r : refs) {
    if (ids.count(r.second) == 0) errors.push_back(std::string(reinterpret_cast<const char *>(r.first->name)) + "=\"" +
                                                   r.second + "\" names no element");
  }
  xmlFreeDoc(doc);
  if (!errors.empty()) return ::testing::AssertionFailure() << mainPath << " holds broken references:" << joined(errors);
  return ::testing::AssertionSuccess();
}

namespace {

// The files of a road: its main file and the substream files that the
// main file's DOCTYPE declares as external entities.
std::vector<std::string> roadFiles(const std::string &dir, const std::string &mainName) {
  std::vector<std::string> out{mainName};
  std::string main = slurp(dir + "/" + mainName);
  size_t doctype = main.find("<!DOCTYPE");
  if (doctype == std::string::npos) return out;
  size_t end = main.find("]>", doctype);
  const std::string system = "SYSTEM \"";
  for (size_t at = main.find("<!ENTITY", doctype); at < end; at = main.find("<!ENTITY", at + 1)) {
    size_t close = main.find('>', at);
    size_t name = main.find(system, at);
    if (name >= close) continue;
    name += system.size();
    size_t quote = main.find('"', name);
    if (quote < close) out.push_back(main.substr(name, quote - name));
  }
  return out;
}

}  // namespace

::testing::AssertionResult writtenAgainTheSame(const std::string &dir, const std::string &again,
                                               const std::string &mainName) {
  for (const std::string &name : roadFiles(dir, mainName)) {
    if (!fs::exists(dir + "/" + name)) {
      return ::testing::AssertionFailure() << mainName << " names " << name << ", which " << dir << " lacks";
    }
    if (!fs::exists(again + "/" + name)) {
      return ::testing::AssertionFailure() << "written again, " << mainName << " gives no " << name;
    }
  }
  // The directory may hold other conversions' files too: every file
  // written again must be there, with the same bytes.
  for (const std::string &name : namesIn(again)) {
    if (!fs::exists(dir + "/" + name)) {
      return ::testing::AssertionFailure() << "written again, " << mainName << " also gives " << name;
    }
    if (slurp(dir + "/" + name) != slurp(again + "/" + name)) {
      return ::testing::AssertionFailure() << name << " changed on the way back:\n" << slurp(again + "/" + name);
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult readsBackTheSame(const std::string &dir, const std::string &mainName,
                                            const std::vector<Option> &options) {
  const Library &s = Library::get("libvs_quor.so");
  using Open = uint32_t (*)(void *, HIOFILE, uint32_t, uint32_t, uint32_t, void *);
  using Step = uint32_t (*)(uint32_t, uint32_t, void *);
  auto setUser = s.word<SetUserProc>(12);
  auto open = s.word<Open>(22);
  auto section = s.word<Step>(24);
  auto read = s.word<Step>(25);
  auto close = s.word<Step>(28);
  if (!s.error().empty() || setUser == nullptr || open == nullptr || section == nullptr || read == nullptr ||
      close == nullptr) {
    return ::testing::AssertionFailure() << (s.error().empty() ? "the XML source lacks component entries" : s.error());
  }
  std::string mainPath = dir + "/" + mainName;
  HIOFILE in = nullptr;
  if (IOCreate(&in, IOSPEC_PATH, mainPath.c_str(), IOOPEN_READ) != 0) {
    return ::testing::AssertionFailure() << "cannot open " << mainPath;
  }
  UTSetExePath((libDir() + "/").c_str());
  void *document = DACreateDocument();
  setOptions(document, options);
  void *tree = XOCreateTree();
  uint32_t st = 0;
  std::string again;
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  try {
    {
      Instance inst(s);
      setUser(tree, nullptr, inst.get());
      if (inst.get() != nullptr) inst.opened([close](void *block) { return close(0, 0, block); });
      st = inst.get() == nullptr ? 1 : open(document, in, 0, 0, 0, inst.get());
      if (st == 0) st = section(0, 0, inst.get());
      for (int reads = 0; st == 0 && XOGetDocumentState(tree) != 2 && reads < MAX_READS; ++reads) {
        st = read(0, 0, inst.get());
      }
      inst.close();
    }
    if (st != 0 || XOGetDocumentState(tree) != 2) {
      result = ::testing::AssertionFailure() << "the XML source cannot read " << mainPath << " back: status " << st;
    } else {
      // The second write goes to a directory of its own, or nowhere: on
      // the originals it would compare them with themselves.
      again = scratchDir("quor-road-again");
      std::string error;
      bool elsewhere = !again.empty() && IOSetOutputDirectory(again.c_str()) == 0;
      if (elsewhere) st = writeTree(document, tree, mainName, &error);
      IOSetOutputDirectory(dir.c_str());
      if (!elsewhere) {
        result = ::testing::AssertionFailure() << "no directory to write " << mainPath << " again into";
      } else if (st != 0) {
        result = ::testing::AssertionFailure() << "writing " << mainPath << " again failed: " << error;
      } else {
        result = writtenAgainTheSame(dir, again, mainName);
      }
    }
  } catch (const UTBailOutError &e) {
    result = ::testing::AssertionFailure() << "reading " << mainPath << " back bailed out with " << e.code;
  }
  in->close(in);
  XODestroyTree(tree);
  DADestroyDocument(document);
  if (!again.empty()) {
    std::error_code ec;
    fs::remove_all(again, ec);
  }
  return result;
}

::testing::AssertionResult fileIsSound(const std::string &dir, const std::string &mainName,
                                       const std::vector<Option> &options) {
  ::testing::AssertionResult valid = validates(dir + "/" + mainName);
  if (!valid) return valid;
  return readsBackTheSame(dir, mainName, options);
}

::testing::AssertionResult isSound(const Road &road) {
  if (!road.ok()) return ::testing::AssertionFailure() << "the road failed: " << road.error;
  ::testing::AssertionResult file = fileIsSound(road.dir, road.mainName, road.options);
  if (!file) return file;
  if (road.notBuilt.available && (road.notBuilt.routines != 0 || road.notBuilt.droppedText != 0)) {
    return ::testing::AssertionFailure() << "the engine did not build everything it received: "
                                         << road.notBuilt.routines << " calls to routines doing nothing, "
                                         << road.notBuilt.droppedText << " characters dropped";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace roadcheck
