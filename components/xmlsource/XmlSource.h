// The XML source: parses Quorlandoc XML files with expat and rebuilds the
// XML object tree (XO) from them, one read at a time, following one level
// of external entities (the substream files) and keeping what it needs to
// put a fresh parser back where the host asks it to continue.
#pragma once
#include <expat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "components/frame/VwFrame.h"
#include "components/xmlsource/NameCache.h"
#include "components/xmlsource/XmlValues.h"
#include "util/Limits.h"
#include "core/sd/sd.h"
#include "util/wchar16.h"

static_assert(sizeof(XML_Char) == sizeof(wchar16), "the source needs expat's 16-bit build");

namespace vxquor {

// Status of a read, tell or seek that failed (parse error, bad saved state,
// refused entity, limits).
constexpr uint32_t kStatusFailed = 18;

// Bytes handed to the parser at a time; more while a token is incomplete.
constexpr uint32_t kBlockBytes = 64 * 1024;
constexpr uint32_t kMaxBlockBytes = 1u << 30;
constexpr size_t kSaveTextLimit = 1022;  // a save text never reaches this
constexpr size_t kRecordTextMax = 199;   // longest save text kept in the save data
constexpr int kSnapshotCount = 5;
constexpr int32_t kInitialSpacing = 2;
constexpr size_t kIdentifierUnits = 256;

// Limits against hostile input.
constexpr int32_t kMaxDepth = MAX_ELEMENT_DEPTH;    // open elements in one file
constexpr uint32_t kMaxAttributeBuffer = 1u << 20;  // bytes of one structured value
constexpr size_t kMaxReserveLists = 64;             // distinct files read
constexpr size_t kMaxNulRuns = 1u << 20;            // runs of 0 bytes the parse has not passed

// The host keeps these 464 bytes between reads (VwGetData / VwSetData).
// Handles are tokens of the running instance, checked when they come back.
struct SaveLevel {
  uint16_t fileId;
  uint16_t zero1;
  uint32_t file;
  uint32_t reader;
  uint32_t parser;
  uint32_t position;
  uint16_t textLength;
  char text[200];
  uint16_t lineFeedPending;  // 1: a line feed right at the position is layout

  int32_t depth;
};
static_assert(sizeof(SaveLevel) == 228, "level record");

struct SaveData {
  int16_t deepest;
  uint16_t zero;
  uint32_t activeFragment;
  SaveLevel level[2];
};
static_assert(sizeof(SaveData) == 464, "section save data");

struct Snapshot {
  uint32_t position;
  std::string text;
};

// The save text of a file: its prolog and its open start tags, UTF-8,
// always shorter than kSaveTextLimit.  Every start tag adds to it and every
// end tag cuts it back, so it is kept in a buffer of its own and written in
// place.
class SaveText {
 public:
  size_t size() const { return size_; }
  const char *data() const { return bytes_; }
  void clear() { size_ = 0; }
  // Bytes that may still be added.
  size_t room() const { return kSaveTextLimit - 1 - size_; }
  char *end() { return bytes_ + size_; }
  // Takes n bytes written at end(), n at most room().
  void grow(size_t n) { size_ += n; }
  // Adds a piece; false, with the text unchanged, where it would bring the
  // text to its limit.
  bool append(const char *p, size_t n) {
    if (n > room()) return false;
    std::memcpy(bytes_ + size_, p, n);
    size_ += n;
    return true;
  }
  // A text kept before (a save record's, a snapshot's), so within the limit;
  // anything longer is cut there rather than written past the buffer.
  void assign(const char *p, size_t n) {
    size_ = n < kSaveTextLimit ? n : kSaveTextLimit - 1;
    std::memcpy(bytes_, p, size_);
  }
  // Makes the last start tag an empty-element tag; false, with the text
  // unchanged, where the byte that takes would bring it to its limit.
  bool closeLastTag() {
    if (size_ == 0 || bytes_[size_ - 1] != '>' || room() == 0) return false;
    bytes_[size_ - 1] = '/';
    bytes_[size_++] = '>';
    return true;
  }
  // Takes off the last start tag (from its '<'), a few bytes from the end.
  void cutLastTag() {
    size_t lt = size_;
    while (lt > 0 && bytes_[lt - 1] != '<') --lt;
    if (lt > 0) size_ = lt - 1;
  }

 private:
  size_t size_ = 0;
  char bytes_[kSaveTextLimit];
};

// One per file read: the main file from open, each entity file from its
// first reference.
struct ReserveList {
  HIOFILE file = nullptr;
  bool ownsFile = false;
  std::u16string identifier;
  VwCharReader *reader = nullptr;
  bool hasContext = false;
  std::u16string context;
  std::vector<Snapshot> snapshots;  // oldest first, at most five
  XML_Parser parser = nullptr;
  uint16_t nextDrop = 0;
  int32_t spacing = kInitialSpacing;
  uint32_t currentPosition = 0;
  SaveText text;
  // A UTF-16 file: its 0 bytes are halves of characters, not bytes to drop.
  bool wide = false;
};

constexpr uint32_t kUnknownFragment = 0xFFFFFFFFu;

struct FragmentSpec {
  uint32_t elementId;
  bool created = false;
  uint32_t fragment = 0;  // the fragment made for the first occurrence
  // Open occurrences, innermost last: the fragment active before it, and its own.
  std::vector<std::pair<uint32_t, uint32_t>> open;
};

struct LevelRow {
  uint16_t fileId = 0;
  HIOFILE file = nullptr;
  VwCharReader *reader = nullptr;
  int list = -1;
  XML_Parser parser = nullptr;
  int32_t depth = 0;
  std::vector<uint32_t> openIds;  // element ids of the open start tags
  bool ended = false;
  // Byte positions: the parser's byte index fedBase is file position
  // fileBase; consumed is the parser index just past the last event.
  int64_t fed = 0;
  int64_t fedBase = 0;
  uint32_t fileBase = 0;
  int64_t consumed = 0;
  // 0 bytes of the file the parser never saw: runs of them {parser index
  // they stood at, bytes}, from nulNext on those the parse has not passed
  // yet, and the bytes of the runs it has passed since fedBase.
  std::vector<std::pair<int64_t, int64_t>> nulRuns;
  size_t nulNext = 0;
  int64_t nulsPassed = 0;
};

class XmlSource {
 public:
  // xoWord: where the host keeps the XO tree handle (the frame's first
  // user word), read at every call.
  XmlSource(void *const *xoWord, SaveData *save);
  ~XmlSource();
  XmlSource(const XmlSource &) = delete;
  XmlSource &operator=(const XmlSource &) = delete;

  uint32_t open(HIOFILE input, uint16_t fileId);
  uint32_t section();
  uint32_t read();
  uint32_t tell();
  uint32_t seek();
  uint32_t close();

  // Why the last failing call failed (for the host's messages and tests).
  const std::string &lastError() const { return error_; }
  // Attributes dropped because their values did not read, and why the last
  // one was.
  uint32_t skippedAttributes() const { return skipped_; }
  const std::string &lastSkipped() const { return lastSkipped_; }
  // The first element read whose name the vocabulary does not know, with
  // its line ("line 3: element \"p\" is not in the vocabulary"); "" while
  // there is none.  The element goes into the tree with the unknown id.
  const std::string &unknownElement() const { return unknown_; }

  // Snapshot policy, open for tests: stores the save record of a level.
  void storeData(int level);
  const ReserveList *reserveList(size_t i) const { return i < lists_.size() ? &lists_[i] : nullptr; }
  size_t reserveListCount() const { return lists_.size(); }
  bool saving() const { return saving_; }
  // The snapshot slot to reuse for the list's current record, or -1.
  static int selectRemovableData(ReserveList &list);
  static void pushReserveData(ReserveList &list, int k);

 private:
  friend struct Handlers;

  XML_Parser newParser();
  XML_Parser newEntityParser(const ReserveList &list);
  void setHandlers(XML_Parser p, bool withDecl);
  void freeLists();
  void recreateEntityParser(ReserveList &list);
  int createReserveList(HIOFILE file, bool ownsFile, const std::u16string &identifier, VwCharReader *reader);
  int listByFile(HIOFILE file) const;
  int listByIdentifier(const std::u16string &identifier) const;

  // How many bytes the next block of a level's file may hold.
  static uint32_t blockSize(const LevelRow &row);
  // Parses the next block of the current level; false on a parse failure.
  // limit: the block stops there (file position), UINT32_MAX for none.
  bool parseSegment(LevelRow &row, uint32_t limit, bool *ended);
  // Takes the 0 bytes out of n bytes read into buf; answers the bytes left.
  static uint32_t dropNuls(LevelRow &row, char *buf, uint32_t n);
  static void passNuls(LevelRow &row);
  static void forgetNuls(LevelRow &row);
  std::string parseErrorText(const LevelRow &row) const;
  uint32_t fileEnded();

  uint32_t position(const LevelRow &row) const;
  void markEvent();
  void fail(const std::string &why);
  void abortParse(const std::string &why);

  void appendSave(const std::string &piece);
  void appendSave16(const char *prefix, const XML_Char *text, const char *suffix);
  void cutSave();
  ReserveList *currentList();

  void queryBreak();
  uint32_t elementId(const XML_Char *name);
  uint32_t elementIdAt(const XML_Char *name, int32_t depth);
  void appendStartTag(const XML_Char *name);
  bool attributeId(uint32_t elementId, const XML_Char *name, uint32_t *id);
  bool lookUpAttribute(uint32_t elementId, const XML_Char *name, uint32_t *id);
  void forgetAttributeAddresses();
  FragmentSpec *fragmentSpec(uint32_t elementId);
  void addAttribute(const XONODEID_tag &node, uint32_t elementId, const XML_Char *name, const XML_Char *value);
  void skipAttribute(const XML_Char *name, ValueFault why);
  void noteUnknown(const LevelRow &row, const XML_Char *name);

  // Restart.
  // The level record of where a level stands, without its save text.
  void recordLevel(int level);
  uint32_t token(int list, uint32_t kind) const;
  int listOfToken(uint32_t token, uint32_t kind) const;
  bool validSave() const;
  uint32_t smartRestart(int level, uint32_t wanted);
  uint32_t naiveRestart(int level, uint32_t wanted);
  uint32_t endRestart(int level, uint32_t wanted, bool replayed);
  bool replayTo(int level, uint32_t wanted);
  bool resetParser(int level);

  // Handlers.
  void onStart(const XML_Char *name, const XML_Char **atts);
  void onEnd(const XML_Char *name);
  void onText(const XML_Char *s, int len);
  void onComment(const XML_Char *s);
  void onCData(bool start);
  void flushCData();
  void flushText();
  // Text, then a CDATA section, still held back.  Most events find neither:
  // the test stays inline.
  void flushPending() {
    if (!text_.empty()) flushText();
    if (cdataPending_) flushCData();
  }
  void onStartDoctype(const XML_Char *name, const XML_Char *sysid, const XML_Char *pubid, int internal);
  void onEndDoctype();
  void onEntityDecl(const XML_Char *name, int isParameter, const XML_Char *value, int valueLength,
                    const XML_Char *systemId, const XML_Char *publicId);
  void onXmlDecl(const XML_Char *version, const XML_Char *encoding);
  int onExternalEntity(XML_Parser p, const XML_Char *context, const XML_Char *systemId);
  void onOther(XML_Parser p);

  void *xo() const { return *xoWord_; }

  void *const *xoWord_;
  SaveData *save_;
  HIOFILE input_ = nullptr;
  LevelRow levels_[2];
  std::vector<ReserveList> lists_;
  std::vector<FragmentSpec> fragments_;
  int16_t current_ = 0;
  int16_t deepest_ = 0;
  uint32_t activeFragment_ = 0;
  bool opened_ = false;
  bool documentStarted_ = false;
  bool saving_ = true;
  uint16_t breakFlag_ = 0;
  bool emit_ = true;   // handlers reach the XO tree
  bool track_ = true;  // handlers keep the save text
  bool failed_ = false;
  bool inParse_ = false;  // inside a parser call: handlers may suspend it
  bool lineFeedPending_ = false;  // the next line feed is a writer's layout
  bool inCData_ = false;
  bool cdataPending_ = false;  // a section ended; the next may continue it
  std::u16string cdata_;
  std::u16string text_;  // text read but not yet in the tree
  SDINSTANCE *registry_ = nullptr;
  uint8_t namespaceId_ = 0;
  std::vector<uint8_t> attributeBuffer_;
  NameCache elementNames_;
  // The element last started at each depth: siblings are mostly of one
  // kind, so most start tags find their id here by a plain comparison.
  static constexpr size_t kRecentUnits = 15;
  struct RecentElement {
    uint32_t id = 0;
    uint32_t length = 0xFFFFFFFFu;  // none yet
    XML_Char name[kRecentUnits + 1] = {};
  };
  std::vector<RecentElement> recentElements_;
  NameCache attributeNames_;
  struct AttributeByAddress {
    const XML_Char *name = nullptr;
    XML_Parser parser = nullptr;
    uint32_t element = 0;
    uint32_t id = 0;
    bool known = false;
  };
  static constexpr size_t kAttributesByAddress = 256;
  AttributeByAddress attributesByAddress_[kAttributesByAddress];
  uint32_t stamp_;
  std::string error_;
  uint32_t skipped_ = 0;
  std::string lastSkipped_;
  std::string unknown_;
};

}  // namespace vxquor
