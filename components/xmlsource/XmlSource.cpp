// Parsing: the read loop, the blocks fed to the parser, the handlers that
// become XO calls.
#include "components/xmlsource/XmlSource.h"

#include <atomic>
#include <cstring>

#include "components/xmlsource/SystemId.h"
#include "components/xmlsource/XmlValues.h"
#include "platform/xo.h"
#include "platform/xo_read.h"

namespace vxquor {

namespace {

// The handlers' argument is the source itself (the parser's user data).
XmlSource *sourceOf(void *arg) { return static_cast<XmlSource *>(arg); }

size_t length16(const XML_Char *s) {
  size_t n = 0;
  if (s != nullptr)
    while (s[n] != 0) ++n;
  return n;
}

const wchar16 *w(const XML_Char *s) { return reinterpret_cast<const wchar16 *>(s); }

std::atomic<uint32_t> g_stamps{0x5A17u};

// A UTF-16 file, told by its byte order mark or by the 0 byte beside its
// first '<' (as the parser tells it); the reader is left at the start.
bool startsWide(VwCharReader *reader) {
  unsigned char b[2] = {1, 1};
  uint32_t n = VwCharRead(reader, b, 2);
  VwCharSeek(reader, 0, 0);
  if (n < 2) return false;
  return (b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0 && b[1] == '<') ||
         (b[0] == '<' && b[1] == 0);
}

// The vocabulary namespace and the elements that become XO fragments of
// their own, as pairs "namespace URI,element name".
std::u16string fragmentSpecText() {
  std::u16string s;
  for (const char *p = SD_QUORLANDOC4_URI; *p != 0; ++p) s.push_back(static_cast<char16_t>(*p));
  s += u",style_tables";
  return s;
}

}  // namespace

struct Handlers {
  static void XMLCALL start(void *a, const XML_Char *name, const XML_Char **atts) {
    XmlSource *s = sourceOf(a);
    s->markEvent();
    s->onStart(name, atts);
  }
  static void XMLCALL end(void *a, const XML_Char *name) {
    XmlSource *s = sourceOf(a);
    s->markEvent();
    s->onEnd(name);
  }
  // Text moves no position: it reaches the tree only with the next event,
  // which marks, so a read never stops right after text.
  static void XMLCALL text(void *a, const XML_Char *t, int len) { sourceOf(a)->onText(t, len); }
  static void XMLCALL comment(void *a, const XML_Char *t) {
    XmlSource *s = sourceOf(a);
    s->markEvent();
    s->onComment(t);
  }
  static void XMLCALL startDoctype(void *a, const XML_Char *name, const XML_Char *sysid, const XML_Char *pubid,
                                   int internal) {
    XmlSource *s = sourceOf(a);
    s->markEvent();
    s->onStartDoctype(name, sysid, pubid, internal);
  }
  static void XMLCALL endDoctype(void *a) {
    XmlSource *s = sourceOf(a);
    s->markEvent();
    s->onEndDoctype();
  }
  static void XMLCALL entityDecl(void *a, const XML_Char *name, int isParameter, const XML_Char *value,
                                 int valueLength, const XML_Char *base, const XML_Char *systemId,
                                 const XML_Char *publicId, const XML_Char *notation) {
    XmlSource *s = sourceOf(a);
    s->markEvent();
    s->onEntityDecl(name, isParameter, value, valueLength, systemId, publicId);
  }
  static void XMLCALL xmlDecl(void *a, const XML_Char *version, const XML_Char *encoding, int standalone) {
    XmlSource *s = sourceOf(a);
    s->markEvent();
    s->onXmlDecl(version, encoding);
  }
  static void XMLCALL startCData(void *a) {
    XmlSource *s = sourceOf(a);
    s->markEvent();
    s->onCData(true);
  }
  static void XMLCALL endCData(void *a) {
    XmlSource *s = sourceOf(a);
    s->markEvent();
    s->onCData(false);
  }
  static void XMLCALL other(void *a, const XML_Char *, int) {
    XmlSource *s = sourceOf(a);
    s->markEvent();
  }
  // Called with the parser itself, not the handler argument.
  static int XMLCALL externalEntity(XML_Parser p, const XML_Char *context, const XML_Char *base,
                                    const XML_Char *systemId, const XML_Char *publicId) {
    XmlSource *s = static_cast<XmlSource *>(XML_GetUserData(p));
    s->markEvent();
    return s->onExternalEntity(p, context, systemId);
  }
};

XmlSource::XmlSource(void *const *xoWord, SaveData *save) : xoWord_(xoWord), save_(save) {
  stamp_ = (g_stamps.fetch_add(1) * 0x9E3779B9u) & 0xFFFF0000u;
  if (stamp_ == 0) stamp_ = 0x51A70000u;
}

XmlSource::~XmlSource() { close(); }

void XmlSource::fail(const std::string &why) {
  if (!failed_) error_ = why;
  failed_ = true;
}

void XmlSource::abortParse(const std::string &why) {
  fail(why);
  XML_Parser p = levels_[current_].parser;
  if (p != nullptr) XML_StopParser(p, XML_FALSE);
}

void XmlSource::setHandlers(XML_Parser p, bool withDecl) {
  forgetAttributeAddresses();
  XML_SetUserData(p, this);
  XML_SetElementHandler(p, &Handlers::start, &Handlers::end);
  XML_SetCharacterDataHandler(p, &Handlers::text);
  XML_SetCommentHandler(p, &Handlers::comment);
  XML_SetCdataSectionHandler(p, &Handlers::startCData, &Handlers::endCData);
  XML_SetDoctypeDeclHandler(p, &Handlers::startDoctype, &Handlers::endDoctype);
  XML_SetXmlDeclHandler(p, withDecl ? &Handlers::xmlDecl : nullptr);
  XML_SetExternalEntityRefHandler(p, &Handlers::externalEntity);
  XML_SetEntityDeclHandler(p, &Handlers::entityDecl);
  // Everything else (white space of the prolog, processing instructions)
  // only moves the position a restart may start from.
  XML_SetDefaultHandlerExpand(p, &Handlers::other);
}

XML_Parser XmlSource::newParser() {
  XML_Parser p = XML_ParserCreate(nullptr);
  if (p != nullptr) setHandlers(p, true);
  return p;
}

XML_Parser XmlSource::newEntityParser(const ReserveList &list) {
  XML_Parser parent = levels_[0].parser;
  if (parent == nullptr) return nullptr;
  XML_Parser p = XML_ExternalEntityParserCreate(parent, reinterpret_cast<const XML_Char *>(list.context.c_str()),
                                                nullptr);
  if (p != nullptr) setHandlers(p, false);
  return p;
}

void XmlSource::recreateEntityParser(ReserveList &list) {
  if (list.parser != nullptr) XML_ParserFree(list.parser);
  forgetAttributeAddresses();
  list.parser = newEntityParser(list);
}

int XmlSource::createReserveList(HIOFILE file, bool ownsFile, const std::u16string &identifier,
                                 VwCharReader *reader) {
  ReserveList l;
  l.file = file;
  l.ownsFile = ownsFile;
  l.identifier = identifier.substr(0, kIdentifierUnits - 1);
  l.reader = reader;
  lists_.push_back(std::move(l));
  return static_cast<int>(lists_.size() - 1);
}

int XmlSource::listByFile(HIOFILE file) const {
  for (size_t i = lists_.size(); i-- > 0;)
    if (lists_[i].file == file) return static_cast<int>(i);
  return -1;
}

int XmlSource::listByIdentifier(const std::u16string &identifier) const {
  std::u16string id = identifier.substr(0, kIdentifierUnits - 1);
  for (size_t i = lists_.size(); i-- > 0;)
    if (lists_[i].hasContext && lists_[i].identifier == id) return static_cast<int>(i);
  return -1;
}

void XmlSource::freeLists() {
  forgetAttributeAddresses();
  // Entity parsers share their parent's tables: free them first.
  for (ReserveList &l : lists_) {
    if (l.hasContext && l.parser != nullptr) XML_ParserFree(l.parser);
    if (l.hasContext) l.parser = nullptr;
  }
  for (ReserveList &l : lists_) {
    if (l.parser != nullptr) XML_ParserFree(l.parser);
    l.parser = nullptr;
    if (l.reader != nullptr) {
      HIOFILE f = VwCharToBlock(l.reader);
      if (l.ownsFile && f != nullptr && f != VW_INVALID_FILE) f->close(f);
    }
    l.reader = nullptr;
  }
  lists_.clear();
}

uint32_t XmlSource::open(HIOFILE input, uint16_t fileId) {
  close();
  std::memset(save_, 0, sizeof *save_);
  failed_ = false;
  error_.clear();
  unknown_.clear();
  if (input == nullptr || input == VW_INVALID_FILE) {
    fail("no input file");
    return kStatusFailed;
  }
  HIOFILE file = input;
  // A host may hand over a container whose content lives in another file.
  uint32_t kind = 1;
  if (input->getInfo != nullptr && input->getInfo(input, 4, &kind) == 0 && kind == 0) {
    HIOFILE inner = nullptr;
    if (input->getInfo(input, 10, &inner) == 0 && inner != nullptr) file = inner;
  }
  VwCharReader *reader = VwBlockToChar(file);
  if (reader == nullptr) {
    fail("out of memory");
    return kStatusFailed;
  }
  VwCharSeek(reader, 0, 0);

  std::u16string name;
  uint32_t pathType = 2;
  if (file->getInfo(file, IOGETINFO_PATHTYPE, &pathType) != 0) pathType = 2;
  std::vector<uint8_t> buf(IO_PATH_MAX + 2, 0);
  if (file->getInfo(file, IOGETINFO_NAME, buf.data()) == 0) {
    if (pathType == IOSPEC_WIDEPATH) {
      for (size_t i = 0; i + 1 < IO_PATH_MAX; i += 2) {
        char16_t c = static_cast<char16_t>(buf[i] | (buf[i + 1] << 8));
        if (c == 0) break;
        name.push_back(c);
      }
    } else {
      for (size_t i = 0; i < IO_PATH_MAX && buf[i] != 0; ++i) name.push_back(buf[i]);
    }
  }
  int li = createReserveList(file, false, name, reader);
  lists_[li].wide = startsWide(reader);
  lists_[li].parser = newParser();
  if (lists_[li].parser == nullptr) {
    freeLists();
    fail("out of memory");
    return kStatusFailed;
  }
  input_ = input;
  levels_[0] = LevelRow{};
  levels_[1] = LevelRow{};
  levels_[0].fileId = fileId;
  levels_[0].file = file;
  levels_[0].reader = reader;
  levels_[0].list = li;
  levels_[0].parser = lists_[li].parser;
  current_ = deepest_ = 0;
  activeFragment_ = 0;
  saving_ = true;
  documentStarted_ = false;
  breakFlag_ = 0;
  emit_ = track_ = true;
  attributeBuffer_.assign(128, 0);
  opened_ = true;
  storeData(0);
  return 0;
}

uint32_t XmlSource::section() {
  void *handle = nullptr;
  uint32_t st = XOGetSchemaDef(xo(), &handle);
  if (st != 0 || handle == nullptr) {
    fail("no schema-definition registry");
    return st != 0 ? st : kStatusFailed;
  }
  registry_ = static_cast<SDINSTANCE *>(handle);
  elementNames_.clear();
  recentElements_.assign(kMaxDepth + 1, RecentElement{});
  attributeNames_.clear();
  std::u16string ns;
  for (const char *p = SD_QUORLANDOC4_URI; *p != 0; ++p) ns.push_back(static_cast<char16_t>(*p));
  if (SDGetNamespaceId(registry_, w(reinterpret_cast<const XML_Char *>(ns.c_str())), &namespaceId_) != 0)
    namespaceId_ = 0;

  fragments_.clear();
  std::u16string spec = fragmentSpecText();
  std::vector<std::u16string> parts;
  size_t from = 0;
  for (;;) {
    size_t comma = spec.find(u',', from);
    parts.push_back(spec.substr(from, comma == std::u16string::npos ? std::u16string::npos : comma - from));
    if (comma == std::u16string::npos) break;
    from = comma + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    uint8_t nsId = 0;
    uint32_t id = 0;
    if (SDGetNamespaceId(registry_, reinterpret_cast<const wchar16 *>(parts[i].c_str()), &nsId) != 0) continue;
    if (SDGetElementIdFromName(registry_, nsId, reinterpret_cast<const wchar16 *>(parts[i + 1].c_str()), &id) !=
        0)
      continue;
    FragmentSpec f;
    f.elementId = id;
    fragments_.push_back(f);
  }
  return 0;
}

uint32_t XmlSource::close() {
  if (!opened_) return 0;
  freeLists();
  fragments_.clear();
  attributeBuffer_.clear();
  attributeBuffer_.shrink_to_fit();
  levels_[0] = LevelRow{};
  levels_[1] = LevelRow{};
  opened_ = false;
  return 0;
}

// ---------------------------------------------------------------------------
// Reading

uint32_t XmlSource::blockSize(const LevelRow &row) {
  // Bytes handed to the parser that no event has taken yet: the start of a
  // token still incomplete.  The parser scans such a token from its start
  // again on every call, so the next block is at least as large as that
  // part: the part at least doubles per call and a token of any size costs
  // time linear in its size.
  int64_t pending = row.fed - row.consumed;
  if (pending < static_cast<int64_t>(kBlockBytes)) return kBlockBytes;
  return pending > static_cast<int64_t>(kMaxBlockBytes) ? kMaxBlockBytes : static_cast<uint32_t>(pending);
}

std::string XmlSource::parseErrorText(const LevelRow &row) const {
  XML_Error code = XML_GetErrorCode(row.parser);
  const XML_LChar *reason = XML_ErrorString(code);
  std::string why = "parse error";
  if (row.list >= 0 && static_cast<size_t>(row.list) < lists_.size() && lists_[row.list].hasContext) {
    why += " in ";
    appendUtf8(&why, reinterpret_cast<const wchar16 *>(lists_[row.list].identifier.c_str()),
               lists_[row.list].identifier.size());
  }
  why += " at line " + std::to_string(XML_GetCurrentLineNumber(row.parser)) + ", column " +
         std::to_string(XML_GetCurrentColumnNumber(row.parser) + 1) + ": " +
         (reason != nullptr ? std::string(reason) : "error " + std::to_string(static_cast<int>(code)));
  return why;
}

bool XmlSource::parseSegment(LevelRow &row, uint32_t limit, bool *ended) {
  uint32_t size = blockSize(row);
  if (limit != UINT32_MAX) {
    uint32_t pos = VwCharTell(row.reader);
    size = pos >= limit ? 0 : (limit - pos < size ? limit - pos : size);
  }
  void *buf = XML_GetBuffer(row.parser, static_cast<int>(size == 0 ? 1 : size));
  if (buf == nullptr) {
    fail("out of memory");
    return false;
  }
  uint32_t n = size == 0 ? 0 : VwCharRead(row.reader, buf, size);
  bool final = n < size;
  if (n > 0 && !lists_[row.list].wide) {
    n = dropNuls(row, static_cast<char *>(buf), n);
    // Each run is kept until the parse passes it: a token strewn with them
    // would keep far more than its own size.
    if (row.nulRuns.size() - row.nulNext > kMaxNulRuns) {
      fail("more than " + std::to_string(kMaxNulRuns) + " runs of 0 bytes within one token");
      return false;
    }
  }
  row.fed += n;
  inParse_ = true;
  XML_Status parsed = XML_ParseBuffer(row.parser, static_cast<int>(n), final);
  inParse_ = false;
  if (parsed == XML_STATUS_ERROR || failed_) {
    if (!failed_) fail(parseErrorText(row));
    return false;
  }
  *ended = final;
  return true;
}

uint32_t XmlSource::dropNuls(LevelRow &row, char *buf, uint32_t n) {
  // A 0 byte is no XML character; a file may still hold one (left by a
  // program or a transfer), and it is dropped before the parser sees it.
  // The parser's byte index then runs behind the file position by the
  // bytes dropped ahead of it, kept run by run until the parse has passed
  // them.
  char *out = static_cast<char *>(std::memchr(buf, 0, n));
  if (out == nullptr) return n;
  const char *in = out;
  const char *end = buf + n;
  while (in < end) {
    const char *run = in;
    while (in < end && *in == 0) ++in;
    int64_t at = row.fed + (out - buf);
    if (!row.nulRuns.empty() && row.nulRuns.back().first == at) {
      row.nulRuns.back().second += in - run;
    } else {
      row.nulRuns.emplace_back(at, in - run);
    }
    const char *next = static_cast<const char *>(std::memchr(in, 0, static_cast<size_t>(end - in)));
    if (next == nullptr) next = end;
    std::memmove(out, in, static_cast<size_t>(next - in));
    out += next - in;
    in = next;
  }
  return static_cast<uint32_t>(out - buf);
}

void XmlSource::passNuls(LevelRow &row) {
  // Runs at the parse's index lie before the next event: a position there
  // is past them.
  while (row.nulNext < row.nulRuns.size() && row.nulRuns[row.nulNext].first <= row.consumed)
    row.nulsPassed += row.nulRuns[row.nulNext++].second;
  if (row.nulNext == row.nulRuns.size()) {
    row.nulRuns.clear();
    row.nulNext = 0;
  }
}

void XmlSource::forgetNuls(LevelRow &row) {
  row.nulRuns.clear();
  row.nulNext = 0;
  row.nulsPassed = 0;
}

uint32_t XmlSource::position(const LevelRow &row) const {
  return static_cast<uint32_t>(row.fileBase + (row.consumed - row.fedBase) + row.nulsPassed);
}

void XmlSource::markEvent() {
  // Events come from the current level's parser: a reference moves to the
  // entity's level only after its own event, and the parser it came from
  // stays suspended until the level comes back.
  LevelRow &row = levels_[current_];
  XML_Parser p = row.parser;
  if (p == nullptr) return;
  XML_Index index = XML_GetCurrentByteIndex(p);
  if (index < 0) return;
  int64_t end = static_cast<int64_t>(index) + XML_GetCurrentByteCount(p);
  if (end > row.consumed) row.consumed = end;
  if (!row.nulRuns.empty()) passNuls(row);
}

uint32_t XmlSource::fileEnded() {
  if (current_ == 1) {
    levels_[1] = LevelRow{};
    current_ = deepest_ = 0;
    // The reference stood for an element child.
    lineFeedPending_ = true;
    return 0;
  }
  levels_[0].ended = true;
  saving_ = false;
  if (XOEndDocument(xo()) != 0) {
    fail("the XO tree refused the end of the document");
    return kStatusFailed;
  }
  return 0;
}

uint32_t XmlSource::read() {
  if (!opened_) return kStatusFailed;
  if (failed_) return kStatusFailed;
  if (levels_[0].ended) return 0;
  if (!documentStarted_) {
    if (XOStartDocument(xo(), 0) != 0) {
      fail("the XO tree refused the start of the document");
      return kStatusFailed;
    }
    documentStarted_ = true;
  }
  uint32_t status = 0;
  bool ended = false;
  if (breakFlag_ == 0) {
    for (;;) {
      int16_t level = current_;
      LevelRow &row = levels_[level];
      XML_ParsingStatus ps;
      XML_GetParsingStatus(row.parser, &ps);
      if (ps.parsing == XML_SUSPENDED) {
        // Back from an entity's file or from a break: the rest of the block
        // that held the reference or the break comes first.
        inParse_ = true;
        XML_Status resumed = XML_ResumeParser(row.parser);
        inParse_ = false;
        if (resumed == XML_STATUS_ERROR || failed_) {
          if (!failed_) fail(parseErrorText(row));
          status = kStatusFailed;
          break;
        }
      } else {
        bool segmentEnded = false;
        if (!parseSegment(row, UINT32_MAX, &segmentEnded)) {
          status = kStatusFailed;
          break;
        }
      }
      if (current_ != level) continue;  // an entity reference moved to its file
      XML_GetParsingStatus(row.parser, &ps);
      if (ps.parsing == XML_FINISHED) {
        ended = true;
        break;
      }
      if (breakFlag_ != 0) break;
    }
  }
  breakFlag_ = 0;
  // A read ends with everything it parsed in the tree.
  if (status == 0) flushPending();
  if (status == 0 && failed_) status = kStatusFailed;
  if (status == 0 && ended) status = fileEnded();
  if (status == 0 && saving_) storeData(current_);
  return status;
}

// ---------------------------------------------------------------------------
// Save text

ReserveList *XmlSource::currentList() {
  int li = levels_[current_].list;
  return li < 0 ? nullptr : &lists_[li];
}

void XmlSource::appendSave(const std::string &piece) {
  ReserveList *l = currentList();
  if (!saving_ || !track_ || l == nullptr) return;
  // A piece that would bring the text to its limit ends saving.
  if (!l->text.append(piece.data(), piece.size())) saving_ = false;
}

void XmlSource::appendSave16(const char *prefix, const XML_Char *text, const char *suffix) {
  ReserveList *l = currentList();
  if (!saving_ || !track_ || l == nullptr) return;
  std::string piece = prefix;
  appendUtf8(&piece, w(text), length16(text));
  piece += suffix;
  if (!l->text.append(piece.data(), piece.size())) saving_ = false;
}

void XmlSource::appendStartTag(const XML_Char *name) {
  if (!saving_ || !track_) return;
  ReserveList *l = currentList();
  if (l == nullptr) return;
  // A short ASCII name, nearly every one, is written with its angle
  // brackets straight into the text; other names, and any name near the
  // limit, are converted and checked as a piece.
  SaveText &t = l->text;
  if (t.room() >= 65) {
    char *at = t.end();
    at[0] = '<';
    size_t n = 0;
    while (n < 63 && name[n] != 0 && name[n] < 0x80) {
      at[n + 1] = static_cast<char>(name[n]);
      ++n;
    }
    if (name[n] == 0) {
      at[n + 1] = '>';
      t.grow(n + 2);
      return;
    }
  }
  appendSave16("<", name, ">");
}

void XmlSource::cutSave() {
  ReserveList *l = currentList();
  if (!saving_ || !track_ || l == nullptr) return;
  // The main file's document element stays, empty: a parser restarted past
  // its end must know the document had one, or the end of the file would
  // be an error.
  if (!l->hasContext && levels_[current_].depth == 1) {
    if (!l->text.closeLastTag()) saving_ = false;
    return;
  }
  l->text.cutLastTag();
}

// ---------------------------------------------------------------------------
// Handlers

void XmlSource::queryBreak() {
  // A query answers whether this event should end the read; it never
  // takes back a break an earlier event of the same read asked for.
  uint16_t flag = 0;
  XOQueryBreak(xo(), &flag);
  if (flag == 0) return;
  breakFlag_ = 1;
  // The read ends right after this event: the parser holds the rest of its
  // block until the next read resumes it.
  XML_Parser p = levels_[current_].parser;
  XML_ParsingStatus ps;
  if (p == nullptr) return;
  XML_GetParsingStatus(p, &ps);
  if (inParse_ && ps.parsing == XML_PARSING) XML_StopParser(p, XML_TRUE);
}

uint32_t XmlSource::elementId(const XML_Char *name) {
  if (registry_ == nullptr) return 0xFFFFFFFFu;
  size_t length = 0;
  uint32_t id = 0xFFFFFFFFu;
  bool known = false;
  if (elementNames_.find(0, w(name), &length, &id, &known)) return known ? id : 0xFFFFFFFFu;
  known = SDGetElementIdFromName(registry_, namespaceId_, w(name), &id) == 0;
  if (!known) id = 0xFFFFFFFFu;
  elementNames_.add(0, w(name), length, id, known);
  return id;
}

uint32_t XmlSource::elementIdAt(const XML_Char *name, int32_t depth) {
  if (registry_ == nullptr || depth < 0 || static_cast<size_t>(depth) >= recentElements_.size())
    return elementId(name);
  RecentElement &r = recentElements_[static_cast<size_t>(depth)];
  size_t n = 0;
  while (n < kRecentUnits && name[n] != 0 && name[n] == r.name[n]) ++n;
  if (n == r.length && name[n] == 0) return r.id;
  uint32_t id = elementId(name);
  size_t length = length16(name);
  if (length <= kRecentUnits) {
    std::memcpy(r.name, name, (length + 1) * sizeof *name);
    r.length = static_cast<uint32_t>(length);
    r.id = id;
  }
  return id;
}

bool XmlSource::attributeId(uint32_t elementId, const XML_Char *name, uint32_t *id) {
  if (registry_ == nullptr) return false;
  // The parser keeps one copy of each attribute name for its whole life and
  // hands out that copy: the address finds the answer without reading the
  // name.  (Forgotten whenever a parser is made, reset or freed.)
  XML_Parser parser = levels_[current_].parser;
  uintptr_t key = reinterpret_cast<uintptr_t>(name) ^ (static_cast<uintptr_t>(elementId) * 0x9E3779B1u);
  AttributeByAddress &slot = attributesByAddress_[(key >> 3) % kAttributesByAddress];
  if (slot.name == name && slot.element == elementId && slot.parser == parser) {
    *id = slot.id;
    return slot.known;
  }
  bool found = lookUpAttribute(elementId, name, id);
  slot = AttributeByAddress{name, parser, elementId, found ? *id : 0, found};
  return found;
}

void XmlSource::forgetAttributeAddresses() {
  for (AttributeByAddress &slot : attributesByAddress_) slot = AttributeByAddress{};
}

bool XmlSource::lookUpAttribute(uint32_t elementId, const XML_Char *name, uint32_t *id) {
  size_t length = 0;
  bool known = false;
  if (attributeNames_.find(elementId, w(name), &length, id, &known)) return known;
  known = SDGetAttributeIdFromName(registry_, namespaceId_, elementId, w(name), id) == 0;
  attributeNames_.add(elementId, w(name), length, known ? *id : 0, known);
  return known;
}

FragmentSpec *XmlSource::fragmentSpec(uint32_t elementId) {
  for (FragmentSpec &f : fragments_)
    if (f.elementId == elementId) return &f;
  return nullptr;
}

void XmlSource::onStart(const XML_Char *name, const XML_Char **atts) {
  flushPending();
  appendStartTag(name);
  LevelRow &row = levels_[current_];
  if (++row.depth > kMaxDepth) {
    abortParse("elements nested too deeply");
    return;
  }
  uint32_t id = elementIdAt(name, row.depth);
  row.openIds.push_back(id);
  if (id == 0xFFFFFFFFu && unknown_.empty()) noteUnknown(row, name);
  FragmentSpec *fs = fragmentSpec(id);
  if (!emit_) {
    // Replaying for a restart: only the fragment nesting is rebuilt; the
    // innermost fragment's id comes from the saved data afterwards.
    if (fs != nullptr) {
      fs->open.push_back({activeFragment_, kUnknownFragment});
      activeFragment_ = kUnknownFragment;
    }
    return;
  }
  breakFlag_ = 0;
  lineFeedPending_ = false;
  XONODEID_tag node{0, 0};
  uint32_t st;
  if (fs != nullptr) {
    uint32_t fragment = 0;
    st = XOStartFragment(xo(), id, &node, &fragment);
    if (st == 0) st = XOSetActiveFragment(xo(), fragment);
    if (st == 0) {
      if (!fs->created) {
        fs->created = true;
        fs->fragment = fragment;
      }
      fs->open.push_back({activeFragment_, fragment});
      activeFragment_ = fragment;
    }
  } else {
    st = XOStartElement(xo(), id, &node);
  }
  if (st != 0) {
    abortParse("the XO tree refused an element");
    return;
  }
  for (size_t i = 0; atts[i] != nullptr && !failed_; i += 2) addAttribute(node, id, atts[i], atts[i + 1]);
}

void XmlSource::addAttribute(const XONODEID_tag &node, uint32_t elementId, const XML_Char *name,
                             const XML_Char *value) {
  uint32_t aid = 0;
  if (!attributeId(elementId, name, &aid)) return;
  const wchar16 *text = w(value);
  size_t len = length16(value);
  uint32_t st = 0;
  switch (SDIdType(aid)) {
    case SDTYPE_BOOLEAN: {
      uint16_t v = parseBoolean(text, len);
      st = XOAddAttributeAtElement(xo(), &node, aid, &v, sizeof v);
      break;
    }
    case SDTYPE_FLOAT: {
      float v;
      ValueFault why = ValueFault::kNone;
      if (!parseFloat(text, len, &v, &why)) return skipAttribute(name, why);
      st = XOAddAttributeAtElement(xo(), &node, aid, &v, sizeof v);
      break;
    }
    case SDTYPE_DOUBLE: {
      double v;
      ValueFault why = ValueFault::kNone;
      if (!parseDouble(text, len, &v, &why)) return skipAttribute(name, why);
      st = XOAddAttributeAtElement(xo(), &node, aid, &v, sizeof v);
      break;
    }
    case SDTYPE_STRING:
      st = XOAddAttributeAtElement(xo(), &node, aid, text, static_cast<uint32_t>(len));
      break;
    case SDTYPE_NONNEGATIVEINTEGER:
    case SDTYPE_POSITIVEINTEGER: {
      uint64_t v;
      ValueFault why = ValueFault::kNone;
      if (!parseUnsigned(text, len, SDIdType(aid) == SDTYPE_POSITIVEINTEGER ? 1 : 0, &v, &why))
        return skipAttribute(name, why);
      st = XOAddAttributeAtElement(xo(), &node, aid, &v, sizeof v);
      break;
    }
    case SDTYPE_INT: {
      int32_t v;
      ValueFault why = ValueFault::kNone;
      if (!parseInt(text, len, &v, &why)) return skipAttribute(name, why);
      st = XOAddAttributeAtElement(xo(), &node, aid, &v, sizeof v);
      break;
    }
    case SDTYPE_ID:
    case SDTYPE_IDREF: {
      XOSIZEDSTRINGtag s{static_cast<uint32_t>(len), const_cast<uint16_t *>(text)};
      st = SDIdType(aid) == SDTYPE_ID ? XOAddIdAttrAsNameAtElement(xo(), &node, aid, &s)
                                      : XOAddIdRefAttrAsNameAtElement(xo(), &node, aid, &s);
      break;
    }
    case SDTYPE_STRUCT: {
      for (;;) {
        struct {
          uint32_t size;
          void *data;
        } record{static_cast<uint32_t>(attributeBuffer_.size()), attributeBuffer_.data()};
        uint32_t r = SDAttributeFromString(registry_, namespaceId_, aid, text, &record);
        if (r == SDERR_BUFFERTOOSMALL) {
          size_t bigger = attributeBuffer_.size() * 2;
          if (record.size > bigger) bigger = record.size;
          if (bigger > kMaxAttributeBuffer) {
            abortParse("an attribute value larger than the attribute buffer may grow");
            return;
          }
          attributeBuffer_.assign(bigger, 0);
          continue;
        }
        if (r != 0 || record.size > attributeBuffer_.size()) return skipAttribute(name, ValueFault::kUnreadable);
        st = XOAddAttributeAtElement(xo(), &node, aid, attributeBuffer_.data(), record.size);
        break;
      }
      break;
    }
    case SDTYPE_ENUM: {
      uint32_t v = 0;
      if (SDAttributeFromString(registry_, namespaceId_, aid, text, &v) != 0)
        return skipAttribute(name, ValueFault::kUnreadable);
      st = XOAddAttributeAtElement(xo(), &node, aid, &v, sizeof v);
      break;
    }
    default:
      return;
  }
  if (st != 0) abortParse("the XO tree refused an attribute");
}

void XmlSource::noteUnknown(const LevelRow &row, const XML_Char *name) {
  std::string where;
  if (row.list >= 0 && static_cast<size_t>(row.list) < lists_.size() && lists_[row.list].hasContext) {
    where = " of ";
    appendUtf8(&where, reinterpret_cast<const wchar16 *>(lists_[row.list].identifier.c_str()),
               lists_[row.list].identifier.size());
  }
  unknown_ = "line " + std::to_string(XML_GetCurrentLineNumber(row.parser)) + where + ": element \"";
  appendUtf8(&unknown_, w(name), length16(name));
  unknown_ += "\" is not in the vocabulary";
}

void XmlSource::skipAttribute(const XML_Char *name, ValueFault why) {
  ++skipped_;
  lastSkipped_ = "attribute ";
  appendUtf8(&lastSkipped_, w(name), length16(name));
  lastSkipped_ += why == ValueFault::kOutOfRange ? " skipped: its value lies outside the range of its type"
                                                 : " skipped: its value does not read as its type";
}

void XmlSource::onEnd(const XML_Char *name) {
  flushPending();
  cutSave();
  LevelRow &row = levels_[current_];
  if (row.depth > 0) --row.depth;
  // An end tag names the element its start tag named: no second lookup.
  uint32_t id;
  if (row.openIds.empty()) {
    id = elementId(name);
  } else {
    id = row.openIds.back();
    row.openIds.pop_back();
  }
  FragmentSpec *fs = fragmentSpec(id);
  if (!emit_) {
    if (fs != nullptr && !fs->open.empty()) {
      activeFragment_ = fs->open.back().first;
      fs->open.pop_back();
    }
    return;
  }
  uint32_t st;
  if (fs != nullptr && !fs->open.empty()) {
    std::pair<uint32_t, uint32_t> f = fs->open.back();
    fs->open.pop_back();
    activeFragment_ = f.first;
    st = XOSetActiveFragment(xo(), f.first);
    if (st == 0) st = XOEndFragment(xo(), f.second);
  } else {
    st = XOEndElement(xo());
  }
  if (st != 0) {
    abortParse("the XO tree refused an element end");
    return;
  }
  lineFeedPending_ = true;
  queryBreak();
}

void XmlSource::onText(const XML_Char *s, int len) {
  if (!emit_) return;
  if (inCData_) {
    cdata_.append(reinterpret_cast<const char16_t *>(s), static_cast<size_t>(len));
    return;
  }
  if (cdataPending_) flushCData();
  // Text writers follow every element and comment child with a line feed of
  // their own; it is layout, not content.
  if (lineFeedPending_) {
    lineFeedPending_ = false;
    if (len > 0 && s[0] == '\n') {
      ++s;
      --len;
    }
    if (len == 0) return;
  }
  if (len > 0) text_.append(reinterpret_cast<const char16_t *>(s), static_cast<size_t>(len));
}

void XmlSource::flushText() {
  // The parser hands one run of text over in pieces (at every line end,
  // entity and block end); the tree gets it as one text node.
  if (text_.empty()) return;
  XOSIZEDSTRINGtag t{static_cast<uint32_t>(text_.size()), reinterpret_cast<uint16_t *>(&text_[0])};
  uint32_t st = XOCharacters(xo(), &t);
  text_.clear();
  if (st != 0) {
    abortParse("the XO tree refused text");
    return;
  }
  queryBreak();
}

void XmlSource::onComment(const XML_Char *s) {
  if (!emit_) return;
  flushPending();
  XOSIZEDSTRINGtag t{static_cast<uint32_t>(length16(s)), const_cast<uint16_t *>(w(s))};
  if (XOAddComment(xo(), &t) != 0) {
    abortParse("the XO tree refused a comment");
    return;
  }
  lineFeedPending_ = true;
  queryBreak();
}

void XmlSource::onCData(bool start) {
  if (!emit_) return;
  if (start) {
    flushText();
    // A section that follows another directly continues it: writers split
    // one section where its text holds the section end.
    if (!cdataPending_) cdata_.clear();
    cdataPending_ = false;
    inCData_ = true;
    lineFeedPending_ = false;
    return;
  }
  inCData_ = false;
  cdataPending_ = true;
}

void XmlSource::flushCData() {
  if (!cdataPending_) return;
  cdataPending_ = false;
  XOSIZEDSTRINGtag t{static_cast<uint32_t>(cdata_.size()), reinterpret_cast<uint16_t *>(&cdata_[0])};
  if (XOAddCData(xo(), &t) != 0) {
    abortParse("the XO tree refused a CDATA section");
    return;
  }
  lineFeedPending_ = true;
  queryBreak();
}

void XmlSource::onStartDoctype(const XML_Char *name, const XML_Char *sysid, const XML_Char *pubid, int internal) {
  if (emit_) {
    static const uint16_t kTrue[] = {'T', 'R', 'U', 'E', 0};
    static const uint16_t kFalse[] = {'F', 'A', 'L', 'S', 'E', 0};
    static const uint16_t kEmpty[] = {0};
    XOSIZEDSTRINGtag n{static_cast<uint32_t>(length16(name)), const_cast<uint16_t *>(w(name))};
    XOSIZEDSTRINGtag p{static_cast<uint32_t>(length16(pubid)),
                       const_cast<uint16_t *>(pubid != nullptr ? w(pubid) : kEmpty)};
    XOSIZEDSTRINGtag s{static_cast<uint32_t>(length16(sysid)),
                       const_cast<uint16_t *>(sysid != nullptr ? w(sysid) : kEmpty)};
    XOSIZEDSTRINGtag i{internal ? 4u : 5u, const_cast<uint16_t *>(internal ? kTrue : kFalse)};
    XOAddDTD(xo(), &n, &p, &s, &i);
  }
  appendSave16("<!DOCTYPE ", name, " [");
}

void XmlSource::onEndDoctype() { appendSave("]>"); }

void XmlSource::onEntityDecl(const XML_Char *name, int isParameter, const XML_Char *value, int valueLength,
                             const XML_Char *systemId, const XML_Char *publicId) {
  if (!saving_ || !track_) return;
  std::string piece = isParameter ? "<!ENTITY % " : "<!ENTITY ";
  appendUtf8(&piece, w(name), length16(name));
  piece += ' ';
  if (value != nullptr) {
    std::string v;
    appendUtf8(&v, w(value), static_cast<size_t>(valueLength));
    piece += '"';
    // The value is read again as an entity value: keep its quote and
    // percent signs from ending it or being taken for references.
    for (char c : v) {
      if (c == '"') {
        piece += "&#34;";
      } else if (c == '%') {
        piece += "&#37;";
      } else {
        piece += c;
      }
    }
    piece += '"';
  } else {
    std::string sys;
    appendUtf8(&sys, w(systemId), length16(systemId));
    if (publicId != nullptr) {
      piece += "PUBLIC \"";
      appendUtf8(&piece, w(publicId), length16(publicId));
      piece += "\" \"" + sys + "\"";
    } else {
      piece += "SYSTEM \"" + sys + "\"";
    }
  }
  piece += '>';
  appendSave(piece);
}

void XmlSource::onXmlDecl(const XML_Char *version, const XML_Char *encoding) {
  if (!saving_ || !track_ || version == nullptr) return;
  std::string piece = "<?xml version=\"";
  appendUtf8(&piece, w(version), length16(version));
  piece += '"';
  if (encoding != nullptr) {
    piece += " encoding=\"";
    appendUtf8(&piece, w(encoding), length16(encoding));
    piece += '"';
  }
  piece += "?>";
  appendSave(piece);
}

int XmlSource::onExternalEntity(XML_Parser p, const XML_Char *context, const XML_Char *systemId) {
  // Replays for a restart and references inside an entity's file are
  // not followed.
  if (!emit_ || current_ != 0) return XML_STATUS_OK;
  flushPending();
  if (systemId == nullptr) {
    fail("an external entity without a system identifier");
    return XML_STATUS_ERROR;
  }
  std::u16string id(reinterpret_cast<const char16_t *>(systemId), length16(systemId));
  if (id.size() >= kIdentifierUnits) {
    fail("an external entity's system identifier is too long");
    return XML_STATUS_ERROR;
  }
  if (saving_) storeData(0);
  int li = listByIdentifier(id);
  if (li >= 0) {
    recreateEntityParser(lists_[li]);
  } else {
    std::string name;
    if (!fileNameFromSystemId(w(systemId), id.size(), &name)) {
      fail("refused external entity: only a file beside the main file may be named");
      return XML_STATUS_ERROR;
    }
    if (lists_.size() >= kMaxReserveLists) {
      fail("too many external entity files");
      return XML_STATUS_ERROR;
    }
    HIOFILE parent = levels_[0].file;
    std::vector<char> spec(offsetof(IORELATIVESPEC, name) + name.size() + 1, 0);
    IORELATIVESPEC *rel = reinterpret_cast<IORELATIVESPEC *>(spec.data());
    rel->parent = parent;
    std::memcpy(rel->name, name.c_str(), name.size() + 1);
    HIOFILE file = nullptr;
    uint32_t opened = parent->open == nullptr ? IOERR_BADPARAM : parent->open(&file, IOSPEC_RELATIVE, rel, IOOPEN_READ);
    if (opened != 0 || file == nullptr) {
      if (opened == IOERR_DENIED) {
        fail("refused external entity file " + name +
             ": only a regular file in the main file's folder is read, not a link, directory, FIFO or device");
      } else {
        fail("cannot open the external entity's file " + name);
      }
      return XML_STATUS_ERROR;
    }
    VwCharReader *reader = VwBlockToChar(file);
    if (reader == nullptr) {
      file->close(file);
      fail("out of memory");
      return XML_STATUS_ERROR;
    }
    li = createReserveList(file, true, id, reader);
    ReserveList &l = lists_[li];
    l.hasContext = true;
    l.wide = startsWide(reader);
    if (context != nullptr) l.context.assign(reinterpret_cast<const char16_t *>(context), length16(context));
    l.parser = newEntityParser(l);
  }
  ReserveList &l = lists_[li];
  if (l.parser == nullptr) {
    fail("out of memory");
    return XML_STATUS_ERROR;
  }
  if (VwCharSeek(l.reader, 0, 0) != 0) {
    fail("cannot read the external entity's file");
    return XML_STATUS_ERROR;
  }
  l.text.clear();
  LevelRow &row = levels_[1];
  row = LevelRow{};
  row.file = l.file;
  row.reader = l.reader;
  row.list = li;
  row.parser = l.parser;
  current_ = deepest_ = 1;
  if (saving_) storeData(1);
  // The rest of this block follows the entity's content: hold it.
  XML_StopParser(p, XML_TRUE);
  return XML_STATUS_OK;
}

}  // namespace vxquor
