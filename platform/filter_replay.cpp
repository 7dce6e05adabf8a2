// The replay source filter, and the filter record both filters share.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/da_embed.h"
#include "platform/filter.h"
#include "platform/filter_internal.h"
#include "platform/io_internal.h"

namespace {

struct RoutineName {
  const char *name;
  uint16_t id;
  uint8_t argc;
  uint8_t pointers;  // bit k: argument k is an address
  int8_t counted;    // the argument read for as many units as `counting` says, or -1
  int8_t counting;
  uint8_t unit;      // the counted unit's bytes
  uint16_t most;     // the most units the engine takes in one call, or 0 for any count
  const char *rest;  // the routine that carries a longer text on
  int8_t more;       // the argument saying more of the text follows, or -1
  uint8_t records;   // bit k: argument k is read as a whole record
};

const RoutineName kRoutines[] = {
#include "platform/filter_routines.inc"
};

constexpr uint16_t kMaxRoutineId = 118;
constexpr uint16_t kBreakRoutine = 5;  // SOPutBreak: a non-zero answer ends the read
constexpr uint16_t kBitmapHeaderRoutine = 26;
constexpr uint16_t kScanLineRoutine = 30;
constexpr uint16_t kScanLineWithAlphaRoutine = 109;
constexpr uint16_t kAlphaScanLineRoutine = 113;
// SOPutStringA and SOPutStringW read their text for as many units as they
// count, never further: their texts need no zeroed tail.
constexpr uint16_t kStringRoutineA = 22;
constexpr uint16_t kStringRoutineW = 23;

// Every line of a script names a routine: find it by hash, not by a
// comparison with each name of the table.  The table is open-addressed over
// the names' own bytes, so a lookup allocates nothing.
class RoutineTable {
 public:
  RoutineTable() {
    for (const RoutineName &r : kRoutines) {
      const size_t n = std::strlen(r.name);
      size_t k = hash(r.name, n);
      while (slots_[k].routine != nullptr) k = (k + 1) & (kSlots - 1);
      slots_[k] = Slot{&r, n};
      if (n >= kPacked) continue;
      PackedSlot slot = {};
      std::memcpy(slot.name, r.name, n);
      slot.routine = &r;
      k = packedHash(slot.name);
      while (packed_[k].routine != nullptr) k = (k + 1) & (kSlots - 1);
      packed_[k] = slot;
    }
  }

  // Names shorter than this are also found by their bytes, zero after the
  // name (a line's first bytes, as the quick reader reads them).
  static constexpr size_t kPacked = 32;

#if defined(__SSE2__)
  const RoutineName *findPacked(__m128i first, __m128i second) const {
    alignas(16) uint8_t name[kPacked];
    _mm_store_si128(reinterpret_cast<__m128i *>(name), first);
    _mm_store_si128(reinterpret_cast<__m128i *>(name + 16), second);
    for (size_t k = packedHash(name);; k = (k + 1) & (kSlots - 1)) {
      const PackedSlot &slot = packed_[k];
      const __m128i same =
          _mm_and_si128(_mm_cmpeq_epi8(first, _mm_load_si128(reinterpret_cast<const __m128i *>(slot.name))),
                        _mm_cmpeq_epi8(second, _mm_load_si128(reinterpret_cast<const __m128i *>(slot.name + 16))));
      if (_mm_movemask_epi8(same) == 0xFFFF || slot.routine == nullptr) return slot.routine;
    }
  }
#endif

  const RoutineName *find(std::string_view name) const {
    for (size_t k = hash(name.data(), name.size());; k = (k + 1) & (kSlots - 1)) {
      const Slot &slot = slots_[k];
      if (slot.routine == nullptr) return nullptr;
      if (slot.length == name.size() && same(slot.routine->name, name.data(), name.size())) return slot.routine;
    }
  }

 private:
  static constexpr size_t kSlots = 512;
  static_assert(sizeof kRoutines / sizeof kRoutines[0] < kSlots / 2, "a sparse routine table");

  struct Slot {
    const RoutineName *routine;
    size_t length;
  };

  // The names share their first letters: their length and last eight bytes
  // tell them apart well enough.
  static size_t hash(const char *p, size_t n) {
    uint64_t tail = 0;
    if (n >= 8) {
      std::memcpy(&tail, p + n - 8, 8);
    } else {
      for (size_t k = 0; k < n; ++k) tail = (tail << 8) | static_cast<unsigned char>(p[k]);
    }
    uint64_t h = (tail ^ (n * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(h >> 55) & (kSlots - 1);
  }

  // Names of 8 to 16 bytes, most of them, are compared as two words that
  // may overlap.
  static bool same(const char *a, const char *b, size_t n) {
    if (n < 8 || n > 16) return std::memcmp(a, b, n) == 0;
    uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&a1, a + n - 8, 8);
    std::memcpy(&b1, b + n - 8, 8);
    return a0 == b0 && a1 == b1;
  }

  struct PackedSlot {
    alignas(16) uint8_t name[kPacked];
    const RoutineName *routine;
  };

  // Names differ in their first 16 bytes, but for a few long ones.
  static size_t packedHash(const uint8_t *name) {
    uint64_t w[3];
    std::memcpy(w, name, sizeof w);
    const uint64_t h = ((w[0] ^ (w[1] * 0x9E3779B97F4A7C15ull)) + w[2]) * 0xFF51AFD7ED558CCDull;
    return static_cast<size_t>(h >> 55) & (kSlots - 1);
  }

  Slot slots_[kSlots] = {};
  PackedSlot packed_[kSlots] = {};
};

const RoutineTable &routineTable() {
  static const RoutineTable table;
  return table;
}

const RoutineName *findRoutine(std::string_view name) { return routineTable().find(name); }

// The records a script may give by name, generated with the engine's record
// structs from one list.
enum FieldKind : uint8_t { FIELD_UNSIGNED, FIELD_SIGNED, FIELD_FLOAT, FIELD_TEXT8, FIELD_TEXT16, FIELD_RECORD };

struct RecordField {
  const char *name;
  uint32_t offset;
  FieldKind kind;
  uint32_t width;   // bytes of one element (a unit of text; a nested record's size)
  uint32_t count;   // elements (units of text)
  int32_t record;   // the nested record's layout
};

constexpr uint32_t NO_SIZE_FIELD = 0xFFFFFFFF;

struct RecordLayout {
  const char *name;
  uint32_t size;
  const RecordField *fields;
  uint32_t fieldCount;
  uint32_t sizeField;  // offset of the word holding the record's size by default, or NO_SIZE_FIELD
};

#include "platform/filter_records.inc"

const RecordLayout *findLayout(std::string_view name) {
  for (const RecordLayout &r : kRecordLayouts)
    if (name == r.name) return &r;
  return nullptr;
}

// No routine of the table takes more arguments.
constexpr size_t kMaxArgs = 6;

// Sized to a power of two: the replay loop counts and indexes the calls at
// every step, by shifts instead of multiplying by the inverse of 56.
struct alignas(64) Call {
  uint16_t id = 0;
  uint8_t argc = 0;
  uint32_t line = 0;  // the input's line the call came from (0: not known), for messages
  uintptr_t args[kMaxArgs] = {};
};

// Zeroed bytes for the calls of one portion, cut from large blocks: a call's
// string or record costs no allocation of its own.  Dropping a portion keeps
// its blocks for the next one; bytes are zeroed as they are handed out (a
// routine may have written into what it was given), each piece by itself,
// rather than whole blocks at once.
class Storage {
 public:
  void *take(size_t bytes) {
    void *p = open(bytes);
    close(0, bytes);
    return p;
  }

  // Room for up to `most` bytes at the top of the storage, as an earlier
  // portion left them; close says how many of them are kept, the first
  // `filled` of those as the caller wrote them and the rest zeroed.
  // Nothing else may be taken in between.
  void *open(size_t most) {
    size_t bytes = round(most);
    if (bytes > kBlock / 4) {
      large_.emplace_back(new uint8_t[bytes]());
      open_ = nullptr;
      return large_.back().get();
    }
    if (used_ + bytes > kBlock) nextBlock();
    open_ = blocks_[current_].get() + used_;
    return open_;
  }

  void close(size_t filled, size_t bytes) {
    if (open_ != nullptr) {
      bytes = round(bytes);
      if (bytes > filled) std::memset(open_ + filled, 0, bytes - filled);
      used_ += bytes;
    }
    open_ = nullptr;
  }

  void clear() {
    large_.clear();
    current_ = 0;
    inUse_ = false;
    used_ = kBlock;
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;

  static size_t round(size_t bytes) {
    bytes = (bytes + 15) & ~static_cast<size_t>(15);
    return bytes == 0 ? 16 : bytes;
  }

  void nextBlock() {
    if (inUse_) ++current_;
    if (current_ == blocks_.size()) blocks_.emplace_back(new uint8_t[kBlock]);
    inUse_ = true;
    used_ = 0;
  }

  std::vector<std::unique_ptr<uint8_t[]>> blocks_, large_;
  size_t current_ = 0;
  bool inUse_ = false;
  size_t used_ = kBlock;
  uint8_t *open_ = nullptr;
};

struct Filter {
  FILTERtag record{};
  std::vector<Call> calls;
  Storage storage;  // strings, bytes and records the calls point to
  std::vector<uint32_t *> outWords;
  std::deque<uint32_t> outWordStore;  // what & arguments point to: it outlives every portion
  size_t position = 0;
  SOROUTINE routines[kMaxRoutineId + 1] = {};
  std::vector<std::pair<int16_t, SOROUTINE>> installs;
  void *chunker = nullptr;
  uint32_t callCount = 0;
  uint32_t entryCounts[5] = {};
  uint32_t entryAnswers[5] = {};
  std::unique_ptr<flt::CallSource> source;  // further calls, read as they are needed
  bool sourceDone = false;
  // The source's calls go to the engine as it adds them (a read is under
  // way and no break has asked it to end), rather than being kept.
  bool atOnce = false;
  bool readEnded = false;  // a break made at once ended the read
  uint32_t failure = FLT_OK;   // why the source stopped before the input's end
  uint32_t parsingLine = 0;    // the script line being read
  HIOFILE scriptFile = nullptr;  // objects named by file are read beside it
  // The engine copies a scan line for the row of the last bitmap header:
  // the bytes of that row and its width in pixels.
  uint64_t scanRowBytes = 0;
  uint32_t scanPixels = 0;
};

// Whether every call is replayed and no source has more.
bool replayedAll(const Filter &f) { return f.position >= f.calls.size() && (!f.source || f.sourceDone); }

// Makes the next portion of a source's calls the filter's calls; false when
// there is none.  A source whose calls are made at once makes them during
// more; what it keeps after a break that ended the read waits for the next
// read.  Out of line: the read's loop stays as tight as it was.
[[gnu::noinline]] bool nextPortion(Filter &f) {
  if (!f.source || f.sourceDone) return false;
  f.calls.clear();
  f.storage.clear();
  f.position = 0;
  f.atOnce = f.source->callsAtOnce();
  f.readEnded = false;
  while (f.calls.empty() && !f.sourceDone && !f.readEnded) {
    if (!f.source->more(&f.record)) f.sourceDone = true;
  }
  f.atOnce = false;
  return !f.readEnded && !f.calls.empty();
}

std::string g_lastError;

Filter *stateOf(const FILTERtag *record) {
  return record == nullptr ? nullptr : static_cast<Filter *>(record->handle);
}

// ---------------------------------------------------------------------------
// Entries handed to the engine through the record.

uint32_t countEntry(void *handle, uint32_t which) {
  Filter *f = static_cast<Filter *>(handle);
  if (f == nullptr) return FLT_ERR_BADPARAM;
  ++f->entryCounts[which];
  return f->entryAnswers[which];
}

uintptr_t invoke(SOROUTINE routine, const Call &call, void *chunker, FILTERtag *record) {
  typedef uintptr_t W;
  void *p = reinterpret_cast<void *>(routine);
  const uintptr_t *a = call.args;
  switch (call.argc) {
    case 0: return reinterpret_cast<W (*)(void *, FILTERtag *)>(p)(chunker, record);
    case 1: return reinterpret_cast<W (*)(W, void *, FILTERtag *)>(p)(a[0], chunker, record);
    case 2: return reinterpret_cast<W (*)(W, W, void *, FILTERtag *)>(p)(a[0], a[1], chunker, record);
    case 3: return reinterpret_cast<W (*)(W, W, W, void *, FILTERtag *)>(p)(a[0], a[1], a[2], chunker, record);
    case 4:
      return reinterpret_cast<W (*)(W, W, W, W, void *, FILTERtag *)>(p)(a[0], a[1], a[2], a[3], chunker, record);
    case 5:
      return reinterpret_cast<W (*)(W, W, W, W, W, void *, FILTERtag *)>(p)(a[0], a[1], a[2], a[3], a[4], chunker,
                                                                            record);
    case 6:
      return reinterpret_cast<W (*)(W, W, W, W, W, W, void *, FILTERtag *)>(p)(a[0], a[1], a[2], a[3], a[4], a[5],
                                                                               chunker, record);
  }
  return 0;
}

// A call of two arguments that a source makes at once, as the read's loop
// would replay it.  False when it is a break that ends the read: further
// calls then wait for the next one.
inline bool callAtOnce(Filter &f, uint16_t id, uintptr_t first, uintptr_t second) {
  SOROUTINE routine = f.routines[id];
  if (routine == nullptr) return true;
  ++f.callCount;
  typedef uintptr_t W;
  const uintptr_t answer =
      reinterpret_cast<W (*)(W, W, void *, FILTERtag *)>(reinterpret_cast<void *>(routine))(first, second, f.chunker,
                                                                                               &f.record);
  if (id != kBreakRoutine || (answer & 0xFFFF) == 0) return true;
  f.atOnce = false;
  f.readEnded = true;
  return false;
}

uint32_t readEntry(void *handle, void *user) {
  Filter *f = static_cast<Filter *>(handle);
  if (f == nullptr) return FLT_ERR_BADPARAM;
  ++f->entryCounts[FLT_ENTRY_READ];
  while (f->position < f->calls.size() || nextPortion(*f)) {
    const Call &call = f->calls[f->position++];
    SOROUTINE routine = f->routines[call.id];
    if (routine == nullptr) continue;
    ++f->callCount;
    uintptr_t answer = invoke(routine, call, f->chunker, &f->record);
    if (call.id == kBreakRoutine && (answer & 0xFFFF) != 0) break;
  }
  return f->failure;
}

uint32_t sectionEntry(void *handle, void *user) { return countEntry(handle, FLT_ENTRY_SECTION); }
uint32_t tellEntry(void *handle, void *user) { return countEntry(handle, FLT_ENTRY_TELL); }
uint32_t seekEntry(void *handle, void *user) { return countEntry(handle, FLT_ENTRY_SEEK); }
uint32_t specialEntry(void *handle, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, void *user) {
  return countEntry(handle, FLT_ENTRY_SPECIAL);
}

void setUserEntry(void *chunker, FILTERtag *record, void *user) {
  Filter *f = static_cast<Filter *>(user);
  if (f != nullptr) f->chunker = chunker;
}

void installEntry(int16_t id, SOROUTINE routine, void *user) {
  Filter *f = static_cast<Filter *>(user);
  if (f == nullptr) return;
  f->installs.emplace_back(id, routine);
  if (id >= 1 && id <= kMaxRoutineId) f->routines[id] = routine;
}

Filter *newFilter() {
  Filter *f = new Filter;
  f->record.handle = f;
  f->record.charset = 0;
  f->record.section = &sectionEntry;
  f->record.read = &readEntry;
  f->record.tell = &tellEntry;
  f->record.seek = &seekEntry;
  f->record.setUser = &setUserEntry;
  f->record.installRoutine = &installEntry;
  f->record.special = &specialEntry;
  f->record.user = f;
  return f;
}

// ---------------------------------------------------------------------------
// Script reading.

struct ScriptError {
  std::string message;
};

// What each byte of a script line may be, looked up instead of classified
// call by call.
enum CharClass : uint8_t { CHAR_OTHER = 0, CHAR_NAME = 1, CHAR_BLANK = 2, CHAR_TEXT_STOP = 4 };

struct CharTable {
  uint8_t cls[256] = {};
  int8_t digit[256] = {};  // a hex digit's value, or -1
  bool afterNumber[256] = {};  // may follow a number the quick reader takes
  constexpr CharTable() {
    for (char c : {' ', '\t', '\r', '\n', '#', '"'}) afterNumber[static_cast<unsigned char>(c)] = true;
    for (int c = 0; c < 256; ++c) {
      digit[c] = -1;
      if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') cls[c] = CHAR_NAME;
    }
    for (int c = '0'; c <= '9'; ++c) digit[c] = static_cast<int8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) digit[c] = static_cast<int8_t>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) digit[c] = static_cast<int8_t>(c - 'A' + 10);
    cls[static_cast<unsigned char>(' ')] = CHAR_BLANK;
    cls[static_cast<unsigned char>('\t')] = CHAR_BLANK;
    cls[static_cast<unsigned char>('"')] = CHAR_TEXT_STOP;
    cls[static_cast<unsigned char>('\\')] = CHAR_TEXT_STOP;
  }
};

constexpr CharTable kChars;

bool isNameChar(char c) { return kChars.cls[static_cast<unsigned char>(c)] == CHAR_NAME; }

// Where the name starting at s[i] ends, s holding n bytes; 16 bytes at a
// time while the line has them.
size_t nameEnd(const char *s, size_t n, size_t i) {
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8('0' - 1), high = _mm_set1_epi8('9' + 1);
  const __m128i caseBit = _mm_set1_epi8(0x20), a = _mm_set1_epi8('a' - 1), z = _mm_set1_epi8('z' + 1);
  const __m128i underscore = _mm_set1_epi8('_');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
    const __m128i lower = _mm_or_si128(v, caseBit);
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, low), _mm_cmpgt_epi8(high, v));
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(lower, a), _mm_cmpgt_epi8(z, lower));
    const __m128i name = _mm_or_si128(_mm_or_si128(digit, letter), _mm_cmpeq_epi8(v, underscore));
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(name)) & 0xFFFFu;
    if (other != 0) return i + static_cast<size_t>(__builtin_ctz(other));
  }
#endif
  while (i < n && isNameChar(s[i])) ++i;
  return i;
}

// Where the run of plain text characters starting at s[i] ends: at a quote,
// a backslash or the line's end.
size_t textEnd(const char *s, size_t n, size_t i) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
    const unsigned stop =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash))));
    if (stop != 0) return i + static_cast<size_t>(__builtin_ctz(stop));
  }
#endif
  while (i < n && kChars.cls[static_cast<unsigned char>(s[i])] != CHAR_TEXT_STOP) ++i;
  return i;
}

// The scanners of the quick reader (quickLine) look at a script where it
// lies, 16 bytes at a time as far as `limit` may be read, and one at a time
// near it.  A line feed lies ahead of each, before limit: none needs to
// look for the end of the bytes.
#if defined(__SSE2__)
// Steps p over the 16-byte runs that hold no byte `pick` marks: the place
// of the first marked byte, or null once a run would pass limit.
template <typename Pick>
inline const char *firstPicked(const char *&p, const char *limit, Pick pick) {
  if (limit - p < 16) return nullptr;
  for (const char *last = limit - 16; p <= last; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(pick(v)));
    if (m != 0) return p + __builtin_ctz(m);
  }
  return nullptr;
}
#endif

// The next line feed.
inline const char *nextFeed(const char *p, const char *limit) {
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  if (const char *q = firstPicked(p, limit, [&](__m128i v) { return _mm_cmpeq_epi8(v, feed); })) return q;
#endif
  while (*p != '\n') ++p;
  return p;
}

// The next quote, backslash or line feed: where a plain text stops.
inline const char *plainTextEnd(const char *p, const char *limit) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), feed = _mm_set1_epi8('\n');
  if (const char *q = firstPicked(p, limit, [&](__m128i v) {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                            _mm_cmpeq_epi8(v, feed));
      }))
    return q;
#endif
  while (*p != '"' && *p != '\\' && *p != '\n') ++p;
  return p;
}

// A routine reads the record its call implies (a tag's kind names its
// record), whatever record the script gave; a zeroed tail as long as the
// largest record behind what a call was given keeps such a read inside
// memory the filter owns.
size_t largestRecord() {
  static const size_t largest = [] {
    size_t n = 1;
    for (const RecordLayout &r : kRecordLayouts) n = r.size > n ? r.size : n;
    return n;
  }();
  return largest;
}

// What a text stands for while a script is checked, where it is read but
// not kept: any address but null.
constexpr uintptr_t kUnkeptText = 1;

class LineReader {
 public:
  // checking: the line is only read, as the replay will read it, and its call
  // is not kept.
  LineReader(Filter &f, const char *line, size_t length, bool checking)
      : f_(f), s_(line), n_(length), checking_(checking) {}

  bool atEnd() {
    skipBlanks();
    return i_ >= n_ || s_[i_] == '#';
  }

  std::string_view word() {
    skipBlanks();
    size_t start = i_;
    i_ = nameEnd(s_, n_, i_);
    if (start == i_) fail("a name is expected");
    return std::string_view(s_ + start, i_ - start);
  }

  uint32_t objectKey() { return static_cast<uint32_t>(number()); }

  // An object line's bytes: hex:... inline, or file "NAME" beside the script.
  // Whether the last argument was a quoted text.
  bool wasText() const { return text_; }

  std::vector<uint8_t> objectBytes() {
    std::string_view how = word();
    if (how == "hex") {
      std::vector<uint8_t> bytes = hexRun();
      if (!atEnd()) fail("one run of hex digits is expected");
      return bytes;
    }
    if (how != "file") fail("an object is hex:... or file \"NAME\"");
    skipBlanks();
    std::vector<uint32_t> units = quoted();
    std::string name;
    for (uint32_t u : units) name.push_back(static_cast<char>(u));
    if (!atEnd()) fail("one file name is expected");
    return fileBeside(name);
  }

  // What an argument gave: an address is made by the filter from what the
  // script wrote, never taken from a number the script wrote.  A word (&)
  // is an address of four bytes with nothing after them.
  enum ArgumentKind { ARGUMENT_NULL, ARGUMENT_NUMBER, ARGUMENT_ADDRESS, ARGUMENT_WORD };

  // `given` is how many bytes the address holds (0 for no address).
  // tail: a text given keeps the zeroed tail a record read through it needs.
  uintptr_t argument(ArgumentKind *kind, size_t *given, bool tail) {
    tail_ = tail;
    *kind = ARGUMENT_ADDRESS;
    given_ = 0;
    text_ = false;
    const uintptr_t v = argumentValue(kind);
    *given = given_;
    return v;
  }

 private:
  uintptr_t argumentValue(ArgumentKind *kind) {
    skipBlanks();
    if (i_ >= n_) fail("an argument is expected");
    char c = s_[i_];
    if (c == '"') return text8();
    if (c == 'u' && i_ + 1 < n_ && s_[i_ + 1] == '"') {
      ++i_;
      return text16();
    }
    if (c == '&') {
      ++i_;
      given_ = 4;
      *kind = ARGUMENT_WORD;
      if (checking_) return 0;
      f_.outWordStore.push_back(0);
      uint32_t *w = &f_.outWordStore.back();
      f_.outWords.push_back(w);
      return reinterpret_cast<uintptr_t>(w);
    }
    if (c == '-' || (c >= '0' && c <= '9' && !recordNamed())) {
      const uintptr_t v = number();
      *kind = v == 0 ? ARGUMENT_NULL : ARGUMENT_NUMBER;
      return v;
    }
    std::string_view name = word();
    if (name == "null") {
      *kind = ARGUMENT_NULL;
      return 0;
    }
    if (name == "hex") return hexBytes();
    if (name == "words") return words();
    return record(name);
  }

  [[noreturn]] void fail(const std::string &m) { throw ScriptError{m}; }

  static bool isName(char c) { return isNameChar(c); }

  static int hexDigit(char c) { return kChars.digit[static_cast<unsigned char>(c)]; }

  // Whether the word here names a record (a record's name may start with a
  // digit; a number is never followed by a brace or bracket).
  bool recordNamed() const {
    size_t k = nameEnd(s_, n_, i_);
    return k < n_ && (s_[k] == '{' || s_[k] == '[') && findLayout(std::string_view(s_ + i_, k - i_)) != nullptr;
  }

  void skipBlanks() {
    while (i_ < n_ && kChars.cls[static_cast<unsigned char>(s_[i_])] == CHAR_BLANK) ++i_;
  }

  void expect(char c) {
    if (i_ >= n_ || s_[i_] != c) fail(std::string("'") + c + "' is expected");
    ++i_;
  }

  // Records, words and hex keep the zeroed tail.
  void *keep(size_t bytes) { return f_.storage.take(bytes + largestRecord()); }

  uint64_t unsignedNumber() {
    skipBlanks();
    bool negative = false;
    if (i_ < n_ && s_[i_] == '-') {
      negative = true;
      ++i_;
    }
    int base = 10;
    if (i_ + 1 < n_ && s_[i_] == '0' && (s_[i_ + 1] == 'x' || s_[i_ + 1] == 'X')) {
      base = 16;
      i_ += 2;
    }
    size_t start = i_;
    uint64_t v = 0;
    while (i_ < n_) {
      int d = hexDigit(s_[i_]);
      if (d < 0 || d >= base) break;
      v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      if (v > 0xFFFFFFFFull) fail("a number above 32 bits");
      ++i_;
    }
    if (start == i_) fail("a number is expected");
    if (i_ < n_ && isName(s_[i_])) fail("a number is expected");
    return negative ? static_cast<uint64_t>(static_cast<uint32_t>(0u - static_cast<uint32_t>(v))) : v;
  }

  uintptr_t number() { return static_cast<uintptr_t>(static_cast<uint32_t>(unsignedNumber())); }

  // Reads a quoted text, escapes giving one unit each, into out (room for as
  // many units as the rest of the line has bytes), or only reads it when out
  // is null.  Answers the units; the largest unit an escape gave goes to
  // *largest, for the caller to refuse once the whole text is read.
  template <typename Unit>
  size_t quoted(Unit *out, uint32_t *largest) {
    expect('"');
    size_t count = 0;
    uint32_t top = 0;
    while (true) {
      // A run of plain characters goes over at once.
      const size_t end = textEnd(s_, n_, i_);
      if (out != nullptr) {
        if (sizeof(Unit) == 1) {
          std::memcpy(out + count, s_ + i_, end - i_);
        } else {
          for (size_t k = i_; k < end; ++k) out[count + (k - i_)] = static_cast<unsigned char>(s_[k]);
        }
      }
      count += end - i_;
      i_ = end;
      if (i_ >= n_) fail("an unterminated text");
      char c = s_[i_++];
      if (c == '"') break;
      if (i_ >= n_) fail("an unterminated text");
      char e = s_[i_++];
      uint32_t v = 0;
      switch (e) {
        case 'n': v = '\n'; break;
        case 't': v = '\t'; break;
        case 'r': v = '\r'; break;
        case '"': v = '"'; break;
        case '\\': v = '\\'; break;
        case 'x': {
          int n = 0;
          while (n < 4 && i_ < n_ && hexDigit(s_[i_]) >= 0) {
            v = v * 16 + static_cast<uint32_t>(hexDigit(s_[i_++]));
            ++n;
          }
          if (n == 0) fail("\\x without digits");
          break;
        }
        default: fail(std::string("an unknown escape \\") + e);
      }
      if (v > top) top = v;
      if (out != nullptr) out[count] = static_cast<Unit>(v);
      ++count;
    }
    *largest = top;
    return count;
  }

  // The units of a quoted text, where they are not kept as they are read.
  std::vector<uint32_t> quoted() {
    std::vector<uint32_t> units(i_ < n_ ? n_ - i_ : 0);
    uint32_t largest = 0;
    units.resize(quoted(units.data(), &largest));
    return units;
  }

  // A text kept as the call's string: read straight into the storage, with
  // room for the rest of the line and the zeroed tail; what the text leaves
  // of that room stays zero.
  template <typename Unit>
  uintptr_t text(uint32_t top, const char *tooLarge) {
    uint32_t largest = 0;
    text_ = true;
    if (checking_) {
      given_ = sizeof(Unit) * quoted(static_cast<Unit *>(nullptr), &largest);
      if (largest > top) fail(tooLarge);
      // Not kept, but an address all the same, even with nothing behind it
      // (as a scan line's check sees it).
      return kUnkeptText;
    }
    const size_t tail = tail_ ? largestRecord() : 0;
    const size_t room = sizeof(Unit) * (n_ - i_ + 1) + tail;
    Unit *p = static_cast<Unit *>(f_.storage.open(room));
    const size_t count = quoted(p, &largest);
    given_ = sizeof(Unit) * count;
    if (largest > top) fail(tooLarge);
    f_.storage.close(sizeof(Unit) * count, sizeof(Unit) * (count + 1) + tail);
    return reinterpret_cast<uintptr_t>(p);
  }

  uintptr_t text8() { return text<uint8_t>(0xFF, "a character above 0xFF in 8-bit text"); }

  uintptr_t text16() { return text<uint16_t>(0xFFFF, ""); }

  std::vector<uint8_t> hexRun() {
    expect(':');
    std::vector<uint8_t> bytes;
    while (i_ + 1 < n_ && hexDigit(s_[i_]) >= 0 && hexDigit(s_[i_ + 1]) >= 0) {
      bytes.push_back(static_cast<uint8_t>(hexDigit(s_[i_]) * 16 + hexDigit(s_[i_ + 1])));
      i_ += 2;
    }
    if (i_ < n_ && s_[i_] != ' ' && s_[i_] != '\t') fail("hex: wants pairs of hex digits");
    return bytes;
  }

  uintptr_t hexBytes() {
    std::vector<uint8_t> bytes = hexRun();
    uint8_t *p = static_cast<uint8_t *>(keep(bytes.size()));
    given_ = bytes.size();
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    return reinterpret_cast<uintptr_t>(p);
  }

  std::vector<uint8_t> fileBeside(const std::string &name) {
    // Only a plain name: the file sits beside the script, never elsewhere.
    if (f_.scriptFile == nullptr || name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
        name == "..")
      fail("an object file is a plain name beside a script file");
    std::vector<char> spec(sizeof(IORELATIVESPEC) + name.size());
    IORELATIVESPEC *r = reinterpret_cast<IORELATIVESPEC *>(spec.data());
    r->parent = f_.scriptFile;
    std::memcpy(r->name, name.c_str(), name.size() + 1);
    // The file's open refuses a link and anything but a regular file; its
    // size is bounded before a byte is read, and while reading.
    HIOFILE in = nullptr;
    if (f_.scriptFile->open(&in, IOSPEC_RELATIVE, r, IOOPEN_READ) != 0 || in == nullptr)
      fail("the object file " + name + " cannot be read");
    uint32_t size = 0;
    const bool sized = in->seek(in, 2, 0) == 0 && in->tell(in, &size) == 0 && in->seek(in, 0, 0) == 0;
    std::vector<uint8_t> bytes;
    bool fits = sized && size <= ioint::kMaxInputFileBytes;
    if (fits) bytes.reserve(size);
    uint8_t block[16384];
    uint32_t got = 0;
    while (fits && in->read(in, block, sizeof block, &got) == 0 && got > 0) {
      fits = bytes.size() + got <= ioint::kMaxInputFileBytes;
      if (fits) bytes.insert(bytes.end(), block, block + got);
    }
    in->close(in);
    if (!fits) fail("the object file " + name + " " + ioint::describe(sized ? ioint::READ_TOO_LARGE : ioint::READ_FAILED));
    return bytes;
  }

  uintptr_t words() {
    expect(':');
    expect('[');
    std::vector<uint32_t> ws;
    while (true) {
      skipBlanks();
      if (i_ < n_ && s_[i_] == ']') {
        ++i_;
        break;
      }
      if (i_ >= n_) fail("an unterminated word list");
      ws.push_back(static_cast<uint32_t>(unsignedNumber()));
    }
    uint32_t *p = static_cast<uint32_t *>(keep(4 * ws.size()));
    given_ = 4 * ws.size();
    if (!ws.empty()) std::memcpy(p, ws.data(), 4 * ws.size());
    return reinterpret_cast<uintptr_t>(p);
  }

  // NAME{...} gives one record, NAME[{...} {...}] an array of them.
  uintptr_t record(std::string_view name) {
    const RecordLayout *layout = findLayout(name);
    if (layout == nullptr) fail("an unknown value or record \"" + std::string(name) + "\"");
    if (i_ < n_ && s_[i_] == '[') {
      ++i_;
      std::vector<std::vector<uint8_t>> elements;
      while (true) {
        skipBlanks();
        if (i_ < n_ && s_[i_] == ']') {
          ++i_;
          break;
        }
        if (i_ >= n_) fail("an unterminated array of " + std::string(name));
        elements.emplace_back(layout->size);
        fillRecord(*layout, elements.back().data());
      }
      uint8_t *p = static_cast<uint8_t *>(keep(layout->size * elements.size()));
      given_ = layout->size * elements.size();
      for (size_t k = 0; k < elements.size(); ++k) std::memcpy(p + k * layout->size, elements[k].data(), layout->size);
      return reinterpret_cast<uintptr_t>(p);
    }
    uint8_t *p = static_cast<uint8_t *>(keep(layout->size));
    given_ = layout->size;
    fillRecord(*layout, p);
    return reinterpret_cast<uintptr_t>(p);
  }

  // {field=value @offset[:width]=value ...} into the record at p.
  void fillRecord(const RecordLayout &layout, uint8_t *p) {
    bool sizeGiven = false;
    expect('{');
    while (true) {
      skipBlanks();
      if (i_ < n_ && s_[i_] == '}') {
        ++i_;
        break;
      }
      if (i_ >= n_) fail("an unterminated " + std::string(layout.name) + " record");
      if (s_[i_] == '@') {
        ++i_;
        uint32_t offset = static_cast<uint32_t>(unsignedNumber());
        uint32_t width = 4;
        if (i_ < n_ && s_[i_] == ':') {
          ++i_;
          width = static_cast<uint32_t>(unsignedNumber());
          if (width != 1 && width != 2 && width != 4) fail("a field by offset is 1, 2 or 4 bytes wide");
        }
        if (static_cast<uint64_t>(offset) + width > layout.size)
          fail("@" + std::to_string(offset) + " lies outside the " + std::to_string(layout.size) + " bytes of " +
               layout.name);
        skipBlanks();
        expect('=');
        storeInteger(p + offset, width, "@" + std::to_string(offset));
        if (offset == layout.sizeField) sizeGiven = true;
        continue;
      }
      std::string path;
      uint32_t offset = 0;
      RecordField field = resolve(layout, path, offset);
      skipBlanks();
      expect('=');
      storeValue(field, p + offset, path);
      if (offset == layout.sizeField && field.kind != FIELD_RECORD) sizeGiven = true;
    }
    if (layout.sizeField == NO_SIZE_FIELD) return;
    uint32_t size;
    if (!sizeGiven) {
      std::memcpy(p + layout.sizeField, &layout.size, 4);
      return;
    }
    std::memcpy(&size, p + layout.sizeField, 4);
    // A reader trusts the size word: a record shorter than it would be read
    // past its end.
    if (size > layout.size)
      fail(std::string(layout.name) + " holds " + std::to_string(layout.size) + " bytes, its size word says " +
           std::to_string(size));
  }

  // A field path: names joined by '.', each with an optional [index]; the
  // field it ends at and its offset in the record.
  RecordField resolve(const RecordLayout &top, std::string &path, uint32_t &offset) {
    const RecordLayout *layout = &top;
    while (true) {
      std::string_view name = word();
      const RecordField *field = nullptr;
      for (uint32_t k = 0; k < layout->fieldCount; ++k)
        if (name == layout->fields[k].name) field = &layout->fields[k];
      path += name;
      if (field == nullptr) fail(std::string(top.name) + " has no field \"" + path + "\"");
      offset += field->offset;
      bool indexed = false;
      if (i_ < n_ && s_[i_] == '[' && field->kind != FIELD_TEXT8 && field->kind != FIELD_TEXT16) {
        ++i_;
        uint32_t index = static_cast<uint32_t>(unsignedNumber());
        expect(']');
        if (index >= field->count) fail(path + " has " + std::to_string(field->count) + " elements");
        offset += index * field->width;
        path += "[" + std::to_string(index) + "]";
        indexed = true;
      }
      if (i_ < n_ && s_[i_] == '.') {
        ++i_;
        if (field->kind != FIELD_RECORD || (field->count > 1 && !indexed)) fail(path + " has no fields");
        layout = &kRecordLayouts[field->record];
        path += ".";
        continue;
      }
      RecordField found = *field;
      // One element of an array stands for a field of its own.
      if (indexed) found.count = 1;
      return found;
    }
  }

  void storeValue(const RecordField &field, uint8_t *at, const std::string &path) {
    skipBlanks();
    if (field.kind == FIELD_TEXT8 || field.kind == FIELD_TEXT16) {
      if (i_ < n_ && s_[i_] == 'u' && field.kind == FIELD_TEXT16) ++i_;
      std::vector<uint32_t> units = quoted();
      if (units.size() > field.count)
        fail(path + " holds " + std::to_string(field.count) + " characters, " + std::to_string(units.size()) +
             " given");
      for (size_t k = 0; k < units.size(); ++k) {
        if (field.kind == FIELD_TEXT8) {
          if (units[k] > 0xFF) fail("a character above 0xFF in 8-bit text");
          at[k] = static_cast<uint8_t>(units[k]);
        } else {
          if (units[k] > 0xFFFF) fail("a character above 0xFFFF in 16-bit text");
          uint16_t u = static_cast<uint16_t>(units[k]);
          std::memcpy(at + 2 * k, &u, 2);
        }
      }
      return;
    }
    if (field.count > 1) {
      expect('[');
      for (uint32_t k = 0;; ++k) {
        skipBlanks();
        if (i_ < n_ && s_[i_] == ']') {
          ++i_;
          return;
        }
        if (k >= field.count) fail(path + " has " + std::to_string(field.count) + " elements");
        storeElement(field, at + k * field.width, path + "[" + std::to_string(k) + "]");
      }
    }
    storeElement(field, at, path);
  }

  void storeElement(const RecordField &field, uint8_t *at, const std::string &path) {
    skipBlanks();
    switch (field.kind) {
      case FIELD_RECORD: {
        const RecordLayout &sub = kRecordLayouts[field.record];
        // A nested record starts from zero; its own size word is filled the
        // same way as a record's given alone.
        std::vector<uint8_t> bytes(sub.size);
        fillRecord(sub, bytes.data());
        std::memcpy(at, bytes.data(), sub.size);
        return;
      }
      case FIELD_FLOAT: storeFloat(at, field.width, path); return;
      default: storeInteger(at, field.width, path); return;
    }
  }

  // An integer fits a field of w bytes when it lies between -2^(8w-1) and
  // 2^(8w)-1: signed values and bit patterns both fit.
  void storeInteger(uint8_t *at, uint32_t width, const std::string &path) {
    skipBlanks();
    bool negative = i_ < n_ && s_[i_] == '-';
    uint64_t magnitude = negative ? (++i_, unsignedNumber()) : unsignedNumber();
    uint64_t top = width >= 4 ? 0xFFFFFFFFull : (1ull << (8 * width)) - 1;
    uint64_t bottom = width >= 4 ? 0x80000000ull : 1ull << (8 * width - 1);
    if (negative ? magnitude > bottom : magnitude > top)
      fail(std::string(negative ? "-" : "") + std::to_string(magnitude) + " does not fit the " +
           std::to_string(8 * width) + "-bit field " + path);
    uint32_t v = negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
    switch (width) {
      case 1: *at = static_cast<uint8_t>(v); break;
      case 2: {
        uint16_t h = static_cast<uint16_t>(v);
        std::memcpy(at, &h, 2);
        break;
      }
      default: std::memcpy(at, &v, 4); break;
    }
  }

  void storeFloat(uint8_t *at, uint32_t width, const std::string &path) {
    skipBlanks();
    size_t start = i_;
    while (i_ < n_ && ((isName(s_[i_]) && s_[i_] != '_') || s_[i_] == '.' || s_[i_] == '-' || s_[i_] == '+')) ++i_;
    std::string text(s_ + start, i_ - start);
    char *end = nullptr;
    long double v = std::strtold(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) fail("a number is expected for " + path);
    if (width == 4) {
      float f = static_cast<float>(v);
      std::memcpy(at, &f, 4);
    } else if (width == 8) {
      double d = static_cast<double>(v);
      std::memcpy(at, &d, 8);
    } else {
      // The 80-bit extended format: the first ten bytes of a long double.
      static_assert(sizeof(long double) >= 10, "an 80-bit extended type");
      std::memcpy(at, &v, 10);
    }
  }

  Filter &f_;
  const char *s_;
  size_t n_;
  bool checking_;
  bool tail_ = true;  // a text keeps the zeroed tail (argument())
  size_t i_ = 0;
  size_t given_ = 0;  // the bytes behind the address the last argument made
  bool text_ = false;
};

// The bytes the engine copies of each scan line after a bitmap header: its
// row size, worked out from the tile width and depth as the engine does.
void noteBitmapHeader(Filter &f, const uint8_t *header, size_t given) {
  if (header == nullptr || given < 28) return;
  uint32_t width = 0, bits = 0;
  std::memcpy(&width, header + 16, 4);
  std::memcpy(&bits, header + 24, 4);
  uint64_t row;
  if (bits == 24) {
    row = uint64_t{width} * 3;
  } else if (bits == 16) {
    row = uint64_t{width} * 2;
  } else if (bits == 1 || bits == 2 || bits == 4 || bits == 8) {
    row = (uint64_t{width} + 8 / bits - 1) / (8 / bits);
  } else {
    row = (uint64_t{width} * bits + 7) / 8;
  }
  // A row wider than any tile ends the conversion at the header: no scan
  // line after it is read.
  constexpr uint64_t kWidestPaddedRow = 65534;
  const bool met = ((row + 3) & ~uint64_t{3}) <= kWidestPaddedRow;
  f.scanRowBytes = met ? row : 0;
  f.scanPixels = met ? width : 0;
}

// A scan line shorter than what the engine copies of it would be read past
// its end.
void checkScanLine(std::string_view routine, const Call &call, const size_t *given, int argument, uint64_t needed) {
  if ((call.args[argument] != 0 || given[argument] != 0) && given[argument] < needed)
    throw ScriptError{std::string(routine) + " gives " + std::to_string(given[argument]) + " bytes in argument " +
                      std::to_string(argument + 1) + ", where the bitmap header's row holds " + std::to_string(needed)};
}

void checkScanLines(const Filter &f, std::string_view name, const Call &call, const size_t *given) {
  switch (call.id) {
    case kScanLineRoutine:
    case kAlphaScanLineRoutine: checkScanLine(name, call, given, 0, f.scanRowBytes); break;
    case kScanLineWithAlphaRoutine: {
      checkScanLine(name, call, given, 0, f.scanRowBytes);
      // The alpha row of the engine's formats: three bytes a pixel for 2,
      // one for 1 and 32, none for the others.
      const uintptr_t format = call.args[2];
      const uint64_t pixels = f.scanPixels;
      checkScanLine(name, call, given, 1, format == 2 ? pixels * 3 : format == 1 || format == 32 ? pixels : 0);
      break;
    }
    default: break;
  }
}

// A text longer than the engine takes in one call goes in calls of at most
// that many units, as a source filter hands it over: the first by the
// routine itself, the rest by the routine that carries it on, each but the
// last saying more follows.
void addPieces(Filter &f, const RoutineName &routine, const Call &call, uint64_t count) {
  const RoutineName *rest = findRoutine(routine.rest);
  if (rest == nullptr) throw std::logic_error("a text carried on by no routine");
  const uintptr_t more = routine.more >= 0 ? call.args[routine.more] : 0;
  uintptr_t text = call.args[routine.counted];
  for (const RoutineName *r = &routine; count > 0; r = rest) {
    Call piece = r == &routine ? call : Call{};
    piece.id = r->id;
    piece.argc = r->argc;
    const uint64_t n = count < routine.most ? count : routine.most;
    count -= n;
    piece.args[r->counting] = static_cast<uintptr_t>(n);
    piece.args[r->counted] = text;
    if (r->more >= 0) piece.args[r->more] = count > 0 ? 1 : more;
    text += static_cast<uintptr_t>(n * r->unit);
    f.calls.push_back(piece);
  }
}

// Whether an argument of that kind may stand at `given` of the routine.  A
// number where the routine reads through an address would have it read
// wherever the number points; an address where it takes a number would
// pass whatever address the text happened to get.  A routine reads a record
// whole: behind a word the filter owns only four bytes (records, words and
// hex have a zeroed tail).
bool fits(const RoutineName &routine, size_t given, LineReader::ArgumentKind kind) {
  const bool address = given < 8 && ((routine.pointers >> given) & 1) != 0;
  const bool record = given < 8 && ((routine.records >> given) & 1) != 0;
  if (record && (kind == LineReader::ARGUMENT_NUMBER || kind == LineReader::ARGUMENT_WORD)) return false;
  if (address) return kind != LineReader::ARGUMENT_NUMBER;
  return kind == LineReader::ARGUMENT_NUMBER || kind == LineReader::ARGUMENT_NULL;
}

[[noreturn]] void refuseKind(const RoutineName &routine, std::string_view name, size_t given,
                             LineReader::ArgumentKind kind) {
  const std::string which = "argument " + std::to_string(given + 1) + " of " + std::string(name);
  if (given < 8 && ((routine.records >> given) & 1) != 0 &&
      (kind == LineReader::ARGUMENT_NUMBER || kind == LineReader::ARGUMENT_WORD))
    throw ScriptError{which + " is a record: give a record, words, hex or null, not " +
                      (kind == LineReader::ARGUMENT_WORD ? "a word (&)" : "a number")};
  if (given < 8 && ((routine.pointers >> given) & 1) != 0)
    throw ScriptError{which + " is an address: give a text, a record, words, hex, & or null, not a number"};
  throw ScriptError{which + " is a number"};
}

// The routine whose name starts at p, and where the name ends (*after), or
// null.  A name shorter than RoutineTable::kPacked is found from the bytes
// at p in one look-up, taken up to the first blank, control or non-ASCII
// byte: what a table name matches that way is the name the general reader
// reads.  Others, and names too near limit, are found by the name search.
inline const RoutineName *routineAt(const char *p, const char *limit, const char **after) {
#if defined(__SSE2__)
  if (limit - p >= static_cast<ptrdiff_t>(RoutineTable::kPacked)) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
    const __m128i space = _mm_set1_epi8('!');
    const uint32_t stop = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(first, space))) |
                          (static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(second, space))) << 16);
    if (stop == 0) return nullptr;  // longer than any name
    const unsigned length = static_cast<unsigned>(__builtin_ctz(stop));
    if (length == 0) return nullptr;
    // The name's bytes, zero after it.
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i n = _mm_set1_epi8(static_cast<char>(length));
    *after = p + length;
    return routineTable().findPacked(_mm_and_si128(first, _mm_cmpgt_epi8(n, index)),
                                     _mm_and_si128(second, _mm_cmpgt_epi8(n, _mm_add_epi8(index, _mm_set1_epi8(16)))));
  }
#endif
  const char *q = p;
  while (isNameChar(*q)) ++q;
  if (q == p) return nullptr;
  *after = q;
  return findRoutine(std::string_view(p, static_cast<size_t>(q - p)));
}

// A text of a call kept in the storage as the general reader keeps it:
// NUL-terminated, with the zeroed tail but where the routine reads only as
// many units as it counts.
[[gnu::noinline]] uintptr_t keepText(Filter &f, const char *bytes, size_t length, bool wide, size_t tail) {
  if (wide) {
    uint16_t *out = static_cast<uint16_t *>(f.storage.open(2 * (length + 1) + tail));
    for (size_t u = 0; u < length; ++u) out[u] = static_cast<unsigned char>(bytes[u]);
    f.storage.close(2 * length, 2 * (length + 1) + tail);
    return reinterpret_cast<uintptr_t>(out);
  }
  char *out = static_cast<char *>(f.storage.open(length + 1 + tail));
  std::memcpy(out, bytes, length);
  f.storage.close(length, length + 1 + tail);
  return reinterpret_cast<uintptr_t>(out);
}

// The last call, whose text is longer than its routine takes, in pieces.
[[gnu::noinline]] void splitLast(Filter &f, const RoutineName &routine, uint64_t count) {
  const Call whole = f.calls.back();
  f.calls.pop_back();
  addPieces(f, routine, whole, count);
}

// The line shapes nearly every call of a script has, read where they lie
// without the general reader: a routine's name, then decimal numbers and
// texts without escapes (8-bit or u"16-bit"), a comment at most.  The line
// starts at s; a line feed ends it before `limit`, as far as the bytes may
// be read.  Answers the line feed's place, or null, having kept nothing,
// for any other line and for every line the general reader refuses; that
// reader then reads the line again and says why.  A text is only measured
// while the script is checked.  *numbersOnly: the line gave no text.
const char *quickLine(Filter &f, const char *s, const char *limit, bool checking, bool *numbersOnly) {
  const char *p = s;
  while (*p == ' ' || *p == '\t') ++p;
  const char *after = nullptr;
  const RoutineName *routine = routineAt(p, limit, &after);
  // Bitmap headers and scan lines are checked against each other by the
  // general reader alone.
  if (routine == nullptr || routine->id == kBitmapHeaderRoutine || routine->id == kScanLineRoutine ||
      routine->id == kScanLineWithAlphaRoutine || routine->id == kAlphaScanLineRoutine)
    return nullptr;
  p = after;
  const char *texts[kMaxArgs];
  uintptr_t values[kMaxArgs];  // a number, or a text's length
  uint32_t textArgs = 0, wideArgs = 0;  // bit k: argument k is a text, a 16-bit one
  const size_t argc = routine->argc;
  size_t given = 0;
  const char *feed;
  while (true) {
    while (*p == ' ' || *p == '\t') ++p;
    const char c = *p;
    if (static_cast<unsigned char>(c - '0') < 10) {
      if (given >= argc) return nullptr;
      // Ten digits at most, 32 bits at most, and a blank, the line's end, a
      // comment or a text after them; 0x..., a digit that starts a record's
      // name and the rest go the general way.
      uint64_t v = static_cast<uint64_t>(c - '0');
      const char *first = p++;
      for (unsigned d; (d = static_cast<unsigned char>(*p - '0')) < 10; ++p) v = v * 10 + d;
      if (p - first > 10 || v > 0xFFFFFFFFull || !kChars.afterNumber[static_cast<unsigned char>(*p)]) return nullptr;
      // Only 0 stands for no address (or record).
      if (v != 0 && (((routine->pointers | routine->records) >> given) & 1) != 0) return nullptr;
      values[given++] = static_cast<uintptr_t>(v);
      continue;
    }
    if (c == '"' || (c == 'u' && p[1] == '"')) {
      if (given >= argc || ((routine->pointers >> given) & 1) == 0) return nullptr;
      const bool wide = c == 'u';
      p += wide ? 2 : 1;
      const char *close = plainTextEnd(p, limit);
      if (*close != '"') return nullptr;
      texts[given] = p;
      values[given] = static_cast<uintptr_t>(close - p);
      textArgs |= 1u << given;
      if (wide) wideArgs |= 1u << given;
      ++given;
      p = close + 1;
      continue;
    }
    if (c == '\n') {
      feed = p;
    } else if (c == '\r' && p[1] == '\n') {
      feed = p + 1;
    } else if (c == '#') {
      feed = nextFeed(p, limit);
    } else {
      return nullptr;
    }
    break;
  }
  if (given != argc) return nullptr;
  // The count may not reach past the text it counts.
  uint64_t count = 0;
  if (routine->counted >= 0) {
    const int counted = routine->counted, counting = routine->counting;
    if (((textArgs >> counting) & 1) != 0) return nullptr;
    count = values[counting];
    const uint64_t holds =
        ((textArgs >> counted) & 1) == 0 ? 0 : values[counted] * (((wideArgs >> counted) & 1) != 0 ? 2 : 1);
    if (count * routine->unit > holds) return nullptr;
  }
  *numbersOnly = textArgs == 0;
  if (checking) return feed;
  Call &call = f.calls.emplace_back();
  call.id = routine->id;
  call.argc = static_cast<uint8_t>(given);
  call.line = f.parsingLine;
  for (size_t k = 0; k < given; ++k) {
    if (((textArgs >> k) & 1) == 0) {
      call.args[k] = values[k];
      continue;
    }
    const bool stringText =
        (routine->id == kStringRoutineA || routine->id == kStringRoutineW) && static_cast<int>(k) == routine->counted;
    call.args[k] = keepText(f, texts[k], values[k], ((wideArgs >> k) & 1) != 0, stringText ? 0 : largestRecord());
  }
  if (routine->most != 0 && count > routine->most) splitLast(f, *routine, count);
  return feed;
}

// Reads one line; checking, only as far as refusing it needs (its call is
// dropped at once).
void parseLine(Filter &f, const char *line, size_t length, bool checking) {
  LineReader r(f, line, length, checking);
  if (r.atEnd()) return;
  std::string_view name = r.word();
  if (name == "object") {
    // Filed at once: the calls of the script find the object by its key.
    uint32_t key = r.objectKey();
    std::vector<uint8_t> bytes = r.objectBytes();
    if (bytes.size() > 0xFFFFFFFFu || DAPutObject(key, bytes.data(), static_cast<uint32_t>(bytes.size())) != 0)
      throw ScriptError{"the object cannot be stored"};
    return;
  }
  const RoutineName *routine = findRoutine(name);
  if (routine == nullptr) throw ScriptError{"an unknown routine \"" + std::string(name) + "\""};
  Call call;
  call.id = routine->id;
  call.line = f.parsingLine;
  size_t given = 0;
  size_t countedBytes = 0;
  size_t givenBytes[kMaxArgs] = {};
  uint64_t count = 0;
  for (; !r.atEnd(); ++given) {
    LineReader::ArgumentKind kind;
    size_t bytes = 0;
    const bool stringText = (routine->id == kStringRoutineA || routine->id == kStringRoutineW) &&
                            static_cast<int>(given) == routine->counted;
    uintptr_t argument = r.argument(&kind, &bytes, !stringText);
    if (given < kMaxArgs) givenBytes[given] = bytes;
    // The header's row decides how much of each scan line the engine
    // copies: it is read here, and a text is not kept while a script is
    // checked.
    if (routine->id == kBitmapHeaderRoutine && r.wasText())
      throw ScriptError{std::string(name) + " takes its header as a record, hex or words, not a text"};
    if (static_cast<int>(given) == routine->counted) countedBytes = bytes;
    if (static_cast<int>(given) == routine->counting) count = argument;
    if (given < routine->argc && !fits(*routine, given, kind)) refuseKind(*routine, name, given, kind);
    if (given < kMaxArgs) call.args[given] = argument;
  }
  if (given != routine->argc)
    throw ScriptError{std::string(name) + " takes " + std::to_string(routine->argc) + " arguments, " +
                      std::to_string(given) + " given"};
  // The engine reads the text or data for as many units as the count says:
  // past what the script gave, it would read memory that is not the call's.
  if (routine->counted >= 0 && count * routine->unit > countedBytes)
    throw ScriptError{std::string(name) + " counts " + std::to_string(count) + (routine->unit == 2 ? " units" : " bytes") +
                      " in argument " + std::to_string(routine->counted + 1) + ", which holds " +
                      std::to_string(countedBytes / routine->unit)};
  call.argc = static_cast<uint8_t>(given);
  if (call.id == kBitmapHeaderRoutine) noteBitmapHeader(f, reinterpret_cast<const uint8_t *>(call.args[0]), givenBytes[0]);
  checkScanLines(f, name, call, givenBytes);
  if (checking) return;
  if (routine->most != 0 && count > routine->most) {
    addPieces(f, *routine, call, count);
    return;
  }
  f.calls.push_back(call);
}

// Cuts a script into lines as its bytes come, in one piece or block by
// block, and parses each line; a NUL ends the script.  A line that cannot be
// read throws its message with the line's number.  A line read whole from
// the bytes given is parsed where it lies; only a line that runs over into
// the next bytes is gathered.
class ScriptLines {
 public:
  ScriptLines(Filter &f, bool checking) : f_(f), checking_(checking) {}

  // False once a NUL has ended the script.  `readable` bytes from `bytes`
  // may be read (at least n), as the quick reader reads.
  bool feed(const char *bytes, size_t n, size_t readable) {
    if (ended_) return false;
    const size_t nul = strnlen(bytes, n);
    const char *p = bytes, *end = bytes + nul, *limit = bytes + readable;
    // Lines that began in the bytes before and the lines a line feed ends
    // here; what follows the last line feed waits for the next bytes.
    const char *last = static_cast<const char *>(memrchr(p, '\n', nul));
    const char *complete = last == nullptr ? p : last + 1;
    if (!line_.empty() && p < complete) {
      const char *nl = nextFeed(p, limit);
      line_.append(p, static_cast<size_t>(nl - p));
      endGathered();
      p = nl + 1;
    }
    while (p < complete) {
      f_.parsingLine = lineNumber_ + 1;
      const char *nl = repeated(p, limit);
      if (nl == nullptr) {
        bool numbersOnly = false;
        nl = quickLine(f_, p, limit, checking_, &numbersOnly);
        if (nl == nullptr) {
          nl = nextFeed(p, limit);
          generalLine(p, static_cast<size_t>(nl - p));
        } else if (numbersOnly) {
          remember(p, nl, limit);
        }
      }
      ++lineNumber_;
      p = nl + 1;
    }
    line_.append(p, static_cast<size_t>(end - p));
    if (nul < n) ended_ = true;
    return !ended_;
  }

  // The last line, which no line feed ends (it may be empty).
  void finish() { endGathered(); }

  // Bytes a block of the script keeps readable past its end, for the quick
  // reader's look at a routine's name.
  static constexpr size_t kPad = RoutineTable::kPacked;

 private:
  // A line gathered over blocks (or the last one), read as one that lies in
  // a block.
  void endGathered() {
    const size_t length = line_.size();
    line_.push_back('\n');
    line_.append(kPad, '\0');
    const char *s = line_.data();
    f_.parsingLine = lineNumber_ + 1;
    bool numbersOnly = false;
    if (quickLine(f_, s, s + line_.size(), checking_, &numbersOnly) == nullptr) generalLine(s, length);
    ++lineNumber_;
    line_.clear();
  }

  // A line of numbers only that comes again byte for byte (a paragraph's
  // end, a change of attribute) is read once: its bytes, to the line feed,
  // and its call are kept, for two such lines at a time.
  struct Repeated {
    uint64_t head = 0;  // the first eight bytes, for a quick no
    size_t length = 0;  // 0: none kept
#if defined(__SSE2__)
    __m128i bytes[2], mask[2];  // the line's bytes, zero after them; 0xFF for each of them
#endif
    Call call;
  };

  // The line feed of the line at p when it is a line kept, its call added
  // again; else null.
  const char *repeated(const char *p, const char *limit) {
#if defined(__SSE2__)
    if (limit - p < 32) return nullptr;
    uint64_t head;
    std::memcpy(&head, p, 8);
    for (Repeated &r : repeated_) {
      if (r.head != head || r.length == 0) continue;
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
      const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(a, r.mask[0]), r.bytes[0]),
                                         _mm_cmpeq_epi8(_mm_and_si128(b, r.mask[1]), r.bytes[1]));
      if (_mm_movemask_epi8(same) != 0xFFFF) continue;
      if (!checking_) f_.calls.emplace_back(r.call).line = f_.parsingLine;
      return p + r.length - 1;
    }
#endif
    return nullptr;
  }

  // Keeps the line from p to its line feed nl, just read, and its call.
  void remember(const char *p, const char *nl, const char *limit) {
#if defined(__SSE2__)
    const size_t length = static_cast<size_t>(nl - p) + 1;
    if (length > 32 || limit - p < 32) return;
    Repeated &r = repeated_[nextRepeated_];
    nextRepeated_ ^= 1;
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i n = _mm_set1_epi8(static_cast<char>(length));
    r.mask[0] = _mm_cmpgt_epi8(n, index);
    r.mask[1] = _mm_cmpgt_epi8(n, _mm_add_epi8(index, _mm_set1_epi8(16)));
    r.bytes[0] = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), r.mask[0]);
    r.bytes[1] = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16)), r.mask[1]);
    std::memcpy(&r.head, p, 8);
    if (length < 8) r.head = 0;  // never matched by its head alone: the line is too short for a head
    r.length = length;
    if (!checking_) r.call = f_.calls.back();
#endif
  }

  // A line of the general reader; a line that cannot be read throws its
  // message with the line's number.
  void generalLine(const char *line, size_t length) {
    if (length > 0 && line[length - 1] == '\r') --length;
    try {
      parseLine(f_, line, length, checking_);
    } catch (const ScriptError &e) {
      throw ScriptError{"line " + std::to_string(f_.parsingLine) + ": " + e.message};
    }
  }

  Filter &f_;
  bool checking_;
  std::string line_;
  uint32_t lineNumber_ = 0;
  bool ended_ = false;
  Repeated repeated_[2];
  unsigned nextRepeated_ = 0;
};

constexpr uint32_t kScriptBlock = 64 * 1024;

// A script file replayed as the engine reads it, a block of lines at a time.
class ScriptFile : public flt::CallSource {
 public:
  ScriptFile(Filter &f, HIOFILE file)
      : f_(f), lines_(f, false), file_(file), block_(new char[kScriptBlock + ScriptLines::kPad]()) {}

  bool more(FILTERtag *) override {
    try {
      uint32_t count = 0;
      if (file_->read(file_, block_.get(), kScriptBlock, &count) == 0 && count > 0 &&
          lines_.feed(block_.get(), count, count + ScriptLines::kPad)) {
        return true;
      }
      lines_.finish();
    } catch (const ScriptError &e) {
      // The script was read whole once before: only a file changed since fails here.
      flt::fail(&f_.record, FLT_ERR_INPUT, e.message);
    }
    return false;
  }

  // Reads the whole file once, each line as the replay will; the calls are
  // dropped as they come.  The message of the first line that fails, or "".
  static std::string check(Filter &f, HIOFILE file) {
    ScriptLines lines(f, true);
    std::unique_ptr<char[]> block(new char[kScriptBlock + ScriptLines::kPad]());
    try {
      while (true) {
        uint32_t count = 0;
        bool more = file->read(file, block.get(), kScriptBlock, &count) == 0 && count > 0 &&
                    lines.feed(block.get(), count, count + ScriptLines::kPad);
        if (!more) lines.finish();
        f.calls.clear();
        f.storage.clear();
        if (!more) return "";
      }
    } catch (const ScriptError &e) {
      return e.message;
    }
  }

 private:
  Filter &f_;
  ScriptLines lines_;
  HIOFILE file_;
  std::unique_ptr<char[]> block_;
};

FILTERtag *fail(Filter *f, uint32_t *status, const std::string &message) {
  g_lastError = message;
  delete f;
  if (status != nullptr) *status = FLT_ERR_SCRIPT;
  return nullptr;
}

void setCall(Call &call, uint16_t id, uintptr_t first, uintptr_t second) {
  call.id = id;
  call.argc = 2;
  call.args[0] = first;
  call.args[1] = second;
}

[[gnu::noinline]] void keepCall(std::vector<Call> &calls, uint16_t id, uintptr_t first, uintptr_t second) {
  setCall(calls.emplace_back(), id, first, second);
}

void addCall(Filter &f, uint16_t id, std::initializer_list<uintptr_t> args) {
  if (args.size() > kMaxArgs) throw std::logic_error("a call with more arguments than any routine takes");
  // Routines of other shapes are rare in a source that makes its calls at
  // once: the rest of its portion is kept, to be replayed.
  f.atOnce = false;
  // Made where it is kept.
  Call &call = f.calls.emplace_back();
  call.id = id;
  call.argc = static_cast<uint8_t>(args.size());
  // One store an argument: a loop here is made a vector copy with overlap
  // tests that cost more than the two or three words a call has.
  const uintptr_t *a = args.begin();
  switch (args.size()) {
    case 6: call.args[5] = a[5]; [[fallthrough]];
    case 5: call.args[4] = a[4]; [[fallthrough]];
    case 4: call.args[3] = a[3]; [[fallthrough]];
    case 3: call.args[2] = a[2]; [[fallthrough]];
    case 2: call.args[1] = a[1]; [[fallthrough]];
    case 1: call.args[0] = a[0]; [[fallthrough]];
    default: break;
  }
}

}  // namespace

namespace flt {

FILTERtag *newRecord() { return &newFilter()->record; }

uint16_t routineId(const char *routine) { return findRoutine(routine)->id; }

void addCall(FILTERtag *record, uint16_t id, std::initializer_list<uintptr_t> args) {
  ::addCall(*stateOf(record), id, args);
}

}  // namespace flt

namespace {

inline bool addTwo(Filter &f, uint16_t id, uintptr_t first, uintptr_t second) {
  if (f.atOnce) return callAtOnce(f, id, first, second);
  // Kept only by a text in memory and after a break that ended the read.
  keepCall(f.calls, id, first, second);
  return true;
}

}  // namespace

namespace flt {

bool addCall(FILTERtag *record, uint16_t id, uintptr_t first, uintptr_t second) {
  return addTwo(*stateOf(record), id, first, second);
}

bool addLine(FILTERtag *record, uint16_t stringId, const char *text, uintptr_t length, uint16_t breakId) {
  Filter &f = *stateOf(record);
  addTwo(f, stringId, reinterpret_cast<uintptr_t>(text), length);
  return addTwo(f, breakId, 1, 0);
}

void setSource(FILTERtag *record, std::unique_ptr<CallSource> source) {
  Filter *f = stateOf(record);
  f->source = std::move(source);
  f->sourceDone = false;
}

void *keep(FILTERtag *record, size_t bytes) {
  Filter *f = stateOf(record);
  return f->storage.take(bytes);
}

void fail(FILTERtag *record, uint32_t status, const std::string &message) {
  Filter *f = stateOf(record);
  g_lastError = message;
  if (f != nullptr && f->failure == FLT_OK) f->failure = status;
}

}  // namespace flt

PLAT_API FILTERtag *FLTCreateReplay(const char *script, uint32_t length, uint32_t *status) {
  if (status != nullptr) *status = FLT_OK;
  if (script == nullptr && length != 0) {
    if (status != nullptr) *status = FLT_ERR_BADPARAM;
    return nullptr;
  }
  Filter *f = newFilter();
  ScriptLines lines(*f, false);
  try {
    if (script != nullptr) lines.feed(script, length, length);
    lines.finish();
  } catch (const ScriptError &e) {
    return fail(f, status, e.message);
  }
  return &f->record;
}

PLAT_API FILTERtag *FLTCreateReplayFile(HIOFILE file, uint32_t *status) {
  if (status != nullptr) *status = FLT_OK;
  if (file == nullptr) {
    if (status != nullptr) *status = FLT_ERR_BADPARAM;
    return nullptr;
  }
  Filter *f = newFilter();
  f->scriptFile = file;
  std::string message = ScriptFile::check(*f, file);
  if (!message.empty()) return fail(f, status, message);
  if (file->seek(file, 0, 0) != 0) {
    delete f;
    if (status != nullptr) *status = FLT_ERR_BADPARAM;
    return nullptr;
  }
  f->outWords.clear();
  f->outWordStore.clear();
  f->scanRowBytes = 0;
  f->scanPixels = 0;
  flt::setSource(&f->record, std::unique_ptr<flt::CallSource>(new ScriptFile(*f, file)));
  return &f->record;
}

PLAT_API void FLTDestroy(FILTERtag *filter) { delete stateOf(filter); }

PLAT_API const char *FLTGetError(const FILTERtag *filter) { return g_lastError.c_str(); }

PLAT_API uint32_t FLTGetCallCount(const FILTERtag *filter) {
  Filter *f = stateOf(filter);
  return f == nullptr ? 0 : f->callCount;
}

PLAT_API uint32_t FLTGetInstallCount(const FILTERtag *filter) {
  Filter *f = stateOf(filter);
  return f == nullptr ? 0 : static_cast<uint32_t>(f->installs.size());
}

PLAT_API uint32_t FLTGetInstallRow(const FILTERtag *filter, uint32_t index, int16_t *id, SOROUTINE *routine) {
  Filter *f = stateOf(filter);
  if (f == nullptr || index >= f->installs.size()) return FLT_ERR_BADPARAM;
  if (id != nullptr) *id = f->installs[index].first;
  if (routine != nullptr) *routine = f->installs[index].second;
  return FLT_OK;
}

PLAT_API void *FLTGetUser(const FILTERtag *filter) {
  Filter *f = stateOf(filter);
  return f == nullptr ? nullptr : f->chunker;
}

PLAT_API uint32_t FLTGetEntryCount(const FILTERtag *filter, uint32_t which) {
  Filter *f = stateOf(filter);
  return f == nullptr || which > FLT_ENTRY_SPECIAL ? 0 : f->entryCounts[which];
}

PLAT_API void FLTSetEntryAnswer(FILTERtag *filter, uint32_t which, uint32_t answer) {
  Filter *f = stateOf(filter);
  if (f != nullptr && which <= FLT_ENTRY_SPECIAL) f->entryAnswers[which] = answer;
}

PLAT_API uint32_t FLTAtEnd(const FILTERtag *filter) {
  Filter *f = stateOf(filter);
  return f == nullptr || replayedAll(*f) ? 1 : 0;
}

PLAT_API uint32_t FLTGetStatus(const FILTERtag *filter) {
  Filter *f = stateOf(filter);
  return f == nullptr ? FLT_ERR_BADPARAM : f->failure;
}

PLAT_API uint32_t FLTGetLine(const FILTERtag *filter) {
  Filter *f = stateOf(filter);
  if (f == nullptr || f->position == 0 || f->position > f->calls.size()) return 0;
  return f->calls[f->position - 1].line;
}

PLAT_API uint32_t FLTGetOutWord(const FILTERtag *filter, uint32_t n) {
  Filter *f = stateOf(filter);
  return f == nullptr || n >= f->outWords.size() ? 0 : *f->outWords[n];
}
