// The replay source filter, and the filter record both filters share.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/da_embed.h"
#include "platform/filter.h"
#include "platform/filter_internal.h"

namespace {

struct RoutineName {
  const char *name;
  uint16_t id;
  uint8_t argc;
};

const RoutineName kRoutines[] = {
#include "platform/filter_routines.inc"
};

constexpr uint16_t kMaxRoutineId = 118;
constexpr uint16_t kBreakRoutine = 5;  // SOPutBreak: a non-zero answer ends the read

// Every line of a script names a routine: find it by hash, not by a
// comparison with each name of the table.
const RoutineName *findRoutine(const std::string &name) {
  static const std::unordered_map<std::string, const RoutineName *> byName = [] {
    std::unordered_map<std::string, const RoutineName *> m;
    for (const RoutineName &r : kRoutines) m.emplace(r.name, &r);
    return m;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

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

const RecordLayout *findLayout(const std::string &name) {
  for (const RecordLayout &r : kRecordLayouts)
    if (name == r.name) return &r;
  return nullptr;
}

// No routine of the table takes more arguments.
constexpr size_t kMaxArgs = 6;

struct Call {
  uint16_t id = 0;
  uint8_t argc = 0;
  uintptr_t args[kMaxArgs] = {};
};

// Zeroed bytes for the calls of one portion, cut from large blocks: a call's
// string or record costs no allocation of its own, and dropping a portion
// frees a few blocks.
class Storage {
 public:
  void *take(size_t bytes) {
    bytes = (bytes + 15) & ~static_cast<size_t>(15);
    if (bytes == 0) bytes = 16;
    if (bytes > kBlock / 4) {
      large_.emplace_back(new uint8_t[bytes]());
      return large_.back().get();
    }
    if (used_ + bytes > kBlock) {
      blocks_.emplace_back(new uint8_t[kBlock]());
      used_ = 0;
    }
    uint8_t *p = blocks_.back().get() + used_;
    used_ += bytes;
    return p;
  }

  void clear() {
    blocks_.clear();
    large_.clear();
    used_ = kBlock;
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_, large_;
  size_t used_ = kBlock;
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
  HIOFILE scriptFile = nullptr;  // objects named by file are read beside it
};

// Whether every call is replayed and no source has more.
bool replayedAll(const Filter &f) { return f.position >= f.calls.size() && (!f.source || f.sourceDone); }

// Makes the next portion of a source's calls the filter's calls; false when
// there is none.
bool nextPortion(Filter &f) {
  if (!f.source || f.sourceDone) return false;
  f.calls.clear();
  f.storage.clear();
  f.position = 0;
  while (f.calls.empty() && !f.sourceDone) {
    if (!f.source->more(&f.record)) f.sourceDone = true;
  }
  return !f.calls.empty();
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
  return FLT_OK;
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

class LineReader {
 public:
  LineReader(Filter &f, const std::string &line) : f_(f), s_(line) {}

  bool atEnd() {
    skipBlanks();
    return i_ >= s_.size() || s_[i_] == '#';
  }

  std::string word() {
    skipBlanks();
    size_t start = i_;
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) ++i_;
    if (start == i_) fail("a name is expected");
    return s_.substr(start, i_ - start);
  }

  uint32_t objectKey() { return static_cast<uint32_t>(number()); }

  // An object line's bytes: hex:... inline, or file "NAME" beside the script.
  std::vector<uint8_t> objectBytes() {
    std::string how = word();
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

  uintptr_t argument() {
    skipBlanks();
    if (i_ >= s_.size()) fail("an argument is expected");
    char c = s_[i_];
    if (c == '"') return text8();
    if (c == 'u' && i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
      ++i_;
      return text16();
    }
    if (c == '&') {
      ++i_;
      f_.outWordStore.push_back(0);
      uint32_t *w = &f_.outWordStore.back();
      f_.outWords.push_back(w);
      return reinterpret_cast<uintptr_t>(w);
    }
    if (c == '-' || (std::isdigit(static_cast<unsigned char>(c)) && !recordNamed())) return number();
    std::string name = word();
    if (name == "null") return 0;
    if (name == "hex") return hexBytes();
    if (name == "words") return words();
    return record(name);
  }

 private:
  [[noreturn]] void fail(const std::string &m) { throw ScriptError{m}; }

  // Whether the word here names a record (a record's name may start with a
  // digit; a number is never followed by a brace or bracket).
  bool recordNamed() const {
    size_t k = i_;
    while (k < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[k])) || s_[k] == '_')) ++k;
    return k < s_.size() && (s_[k] == '{' || s_[k] == '[') && findLayout(s_.substr(i_, k - i_)) != nullptr;
  }

  void skipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }

  void expect(char c) {
    if (i_ >= s_.size() || s_[i_] != c) fail(std::string("'") + c + "' is expected");
    ++i_;
  }

  // A routine reads the record its call implies (a tag's kind names its
  // record), whatever record the script gave; a zeroed tail as long as the
  // largest record keeps such a read inside memory the filter owns.
  void *keep(size_t bytes) {
    return f_.storage.take(bytes + largestRecord());
  }

  static size_t largestRecord() {
    static const size_t largest = [] {
      size_t n = 1;
      for (const RecordLayout &r : kRecordLayouts) n = r.size > n ? r.size : n;
      return n;
    }();
    return largest;
  }

  uint64_t unsignedNumber() {
    skipBlanks();
    bool negative = false;
    if (i_ < s_.size() && s_[i_] == '-') {
      negative = true;
      ++i_;
    }
    int base = 10;
    if (i_ + 1 < s_.size() && s_[i_] == '0' && (s_[i_ + 1] == 'x' || s_[i_ + 1] == 'X')) {
      base = 16;
      i_ += 2;
    }
    size_t start = i_;
    uint64_t v = 0;
    while (i_ < s_.size()) {
      int d = hexDigit(s_[i_]);
      if (d < 0 || d >= base) break;
      v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      if (v > 0xFFFFFFFFull) fail("a number above 32 bits");
      ++i_;
    }
    if (start == i_) fail("a number is expected");
    if (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_'))
      fail("a number is expected");
    return negative ? static_cast<uint64_t>(static_cast<uint32_t>(0u - static_cast<uint32_t>(v))) : v;
  }

  uintptr_t number() { return static_cast<uintptr_t>(static_cast<uint32_t>(unsignedNumber())); }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // The units of a quoted text; escapes give one unit each.
  std::vector<uint32_t> quoted() {
    expect('"');
    std::vector<uint32_t> out;
    // The text is at most the rest of the line: one allocation.
    out.reserve(s_.size() - i_);
    while (true) {
      // A run of plain characters goes over at once.
      size_t end = i_;
      while (end < s_.size() && s_[end] != '"' && s_[end] != '\\') ++end;
      if (end > i_) {
        const size_t at = out.size();
        out.resize(at + (end - i_));
        for (size_t k = 0; i_ + k < end; ++k) out[at + k] = static_cast<unsigned char>(s_[i_ + k]);
        i_ = end;
      }
      if (i_ >= s_.size()) fail("an unterminated text");
      char c = s_[i_++];
      if (c == '"') break;
      if (i_ >= s_.size()) fail("an unterminated text");
      char e = s_[i_++];
      switch (e) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case 'x': {
          uint32_t v = 0;
          int n = 0;
          while (n < 4 && i_ < s_.size() && hexDigit(s_[i_]) >= 0) {
            v = v * 16 + static_cast<uint32_t>(hexDigit(s_[i_++]));
            ++n;
          }
          if (n == 0) fail("\\x without digits");
          out.push_back(v);
          break;
        }
        default: fail(std::string("an unknown escape \\") + e);
      }
    }
    return out;
  }

  uintptr_t text8() {
    std::vector<uint32_t> units = quoted();
    uint8_t *p = static_cast<uint8_t *>(keep(units.size() + 1));
    for (size_t k = 0; k < units.size(); ++k) {
      if (units[k] > 0xFF) fail("a character above 0xFF in 8-bit text");
      p[k] = static_cast<uint8_t>(units[k]);
    }
    return reinterpret_cast<uintptr_t>(p);
  }

  uintptr_t text16() {
    std::vector<uint32_t> units = quoted();
    uint16_t *p = static_cast<uint16_t *>(keep(2 * (units.size() + 1)));
    for (size_t k = 0; k < units.size(); ++k) p[k] = static_cast<uint16_t>(units[k]);
    return reinterpret_cast<uintptr_t>(p);
  }

  std::vector<uint8_t> hexRun() {
    expect(':');
    std::vector<uint8_t> bytes;
    while (i_ + 1 < s_.size() && hexDigit(s_[i_]) >= 0 && hexDigit(s_[i_ + 1]) >= 0) {
      bytes.push_back(static_cast<uint8_t>(hexDigit(s_[i_]) * 16 + hexDigit(s_[i_ + 1])));
      i_ += 2;
    }
    if (i_ < s_.size() && s_[i_] != ' ' && s_[i_] != '\t') fail("hex: wants pairs of hex digits");
    return bytes;
  }

  uintptr_t hexBytes() {
    std::vector<uint8_t> bytes = hexRun();
    uint8_t *p = static_cast<uint8_t *>(keep(bytes.size()));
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
    HIOFILE in = nullptr;
    if (f_.scriptFile->open(&in, IOSPEC_RELATIVE, r, IOOPEN_READ) != 0 || in == nullptr)
      fail("the object file " + name + " cannot be read");
    std::vector<uint8_t> bytes;
    uint8_t block[16384];
    uint32_t got = 0;
    while (in->read(in, block, sizeof block, &got) == 0 && got > 0) bytes.insert(bytes.end(), block, block + got);
    in->close(in);
    return bytes;
  }

  uintptr_t words() {
    expect(':');
    expect('[');
    std::vector<uint32_t> ws;
    while (true) {
      skipBlanks();
      if (i_ < s_.size() && s_[i_] == ']') {
        ++i_;
        break;
      }
      if (i_ >= s_.size()) fail("an unterminated word list");
      ws.push_back(static_cast<uint32_t>(unsignedNumber()));
    }
    uint32_t *p = static_cast<uint32_t *>(keep(4 * ws.size()));
    if (!ws.empty()) std::memcpy(p, ws.data(), 4 * ws.size());
    return reinterpret_cast<uintptr_t>(p);
  }

  // NAME{...} gives one record, NAME[{...} {...}] an array of them.
  uintptr_t record(const std::string &name) {
    const RecordLayout *layout = findLayout(name);
    if (layout == nullptr) fail("an unknown value or record \"" + name + "\"");
    if (i_ < s_.size() && s_[i_] == '[') {
      ++i_;
      std::vector<std::vector<uint8_t>> elements;
      while (true) {
        skipBlanks();
        if (i_ < s_.size() && s_[i_] == ']') {
          ++i_;
          break;
        }
        if (i_ >= s_.size()) fail("an unterminated array of " + name);
        elements.emplace_back(layout->size);
        fillRecord(*layout, elements.back().data());
      }
      uint8_t *p = static_cast<uint8_t *>(keep(layout->size * elements.size()));
      for (size_t k = 0; k < elements.size(); ++k) std::memcpy(p + k * layout->size, elements[k].data(), layout->size);
      return reinterpret_cast<uintptr_t>(p);
    }
    uint8_t *p = static_cast<uint8_t *>(keep(layout->size));
    fillRecord(*layout, p);
    return reinterpret_cast<uintptr_t>(p);
  }

  // {field=value @offset[:width]=value ...} into the record at p.
  void fillRecord(const RecordLayout &layout, uint8_t *p) {
    bool sizeGiven = false;
    expect('{');
    while (true) {
      skipBlanks();
      if (i_ < s_.size() && s_[i_] == '}') {
        ++i_;
        break;
      }
      if (i_ >= s_.size()) fail("an unterminated " + std::string(layout.name) + " record");
      if (s_[i_] == '@') {
        ++i_;
        uint32_t offset = static_cast<uint32_t>(unsignedNumber());
        uint32_t width = 4;
        if (i_ < s_.size() && s_[i_] == ':') {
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
      std::string name = word();
      const RecordField *field = nullptr;
      for (uint32_t k = 0; k < layout->fieldCount; ++k)
        if (name == layout->fields[k].name) field = &layout->fields[k];
      path += name;
      if (field == nullptr) fail(std::string(top.name) + " has no field \"" + path + "\"");
      offset += field->offset;
      bool indexed = false;
      if (i_ < s_.size() && s_[i_] == '[' && field->kind != FIELD_TEXT8 && field->kind != FIELD_TEXT16) {
        ++i_;
        uint32_t index = static_cast<uint32_t>(unsignedNumber());
        expect(']');
        if (index >= field->count) fail(path + " has " + std::to_string(field->count) + " elements");
        offset += index * field->width;
        path += "[" + std::to_string(index) + "]";
        indexed = true;
      }
      if (i_ < s_.size() && s_[i_] == '.') {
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
      if (i_ < s_.size() && s_[i_] == 'u' && field.kind == FIELD_TEXT16) ++i_;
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
        if (i_ < s_.size() && s_[i_] == ']') {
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
    bool negative = i_ < s_.size() && s_[i_] == '-';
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
    while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.' || s_[i_] == '-' ||
                              s_[i_] == '+'))
      ++i_;
    std::string text = s_.substr(start, i_ - start);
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
  const std::string &s_;
  size_t i_ = 0;
};

void parseLine(Filter &f, const std::string &line) {
  LineReader r(f, line);
  if (r.atEnd()) return;
  std::string name = r.word();
  if (name == "object") {
    // Filed at once: the calls of the script find the object by its key.
    uint32_t key = r.objectKey();
    std::vector<uint8_t> bytes = r.objectBytes();
    if (bytes.size() > 0xFFFFFFFFu || DAPutObject(key, bytes.data(), static_cast<uint32_t>(bytes.size())) != 0)
      throw ScriptError{"the object cannot be stored"};
    return;
  }
  const RoutineName *routine = findRoutine(name);
  if (routine == nullptr) throw ScriptError{"an unknown routine \"" + name + "\""};
  Call call;
  call.id = routine->id;
  size_t given = 0;
  for (; !r.atEnd(); ++given) {
    uintptr_t argument = r.argument();
    if (given < kMaxArgs) call.args[given] = argument;
  }
  if (given != routine->argc)
    throw ScriptError{name + " takes " + std::to_string(routine->argc) + " arguments, " + std::to_string(given) +
                      " given"};
  call.argc = static_cast<uint8_t>(given);
  f.calls.push_back(call);
}

// Cuts a script into lines as its bytes come, in one piece or block by
// block, and parses each line; a NUL ends the script.  A line that cannot be
// read throws its message with the line's number.
class ScriptLines {
 public:
  explicit ScriptLines(Filter &f) : f_(f) {}

  // False once a NUL has ended the script.
  bool feed(const char *bytes, size_t n) {
    if (ended_) return false;
    size_t nul = strnlen(bytes, n);
    while (true) {
      const char *nl = static_cast<const char *>(std::memchr(bytes, '\n', nul));
      if (nl == nullptr) break;
      line_.append(bytes, static_cast<size_t>(nl - bytes));
      endLine();
      size_t used = static_cast<size_t>(nl - bytes) + 1;
      bytes += used;
      nul -= used;
      n -= used;
    }
    line_.append(bytes, nul);
    if (nul < n) ended_ = true;
    return !ended_;
  }

  // The last line, which no line feed ends (it may be empty).
  void finish() { endLine(); }

 private:
  void endLine() {
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    ++lineNumber_;
    try {
      parseLine(f_, line_);
    } catch (const ScriptError &e) {
      throw ScriptError{"line " + std::to_string(lineNumber_) + ": " + e.message};
    }
    line_.clear();
  }

  Filter &f_;
  std::string line_;
  uint32_t lineNumber_ = 0;
  bool ended_ = false;
};

constexpr uint32_t kScriptBlock = 64 * 1024;

// A script file replayed as the engine reads it, a block of lines at a time.
class ScriptFile : public flt::CallSource {
 public:
  ScriptFile(Filter &f, HIOFILE file) : lines_(f), file_(file), block_(new char[kScriptBlock]) {}

  bool more(FILTERtag *) override {
    try {
      uint32_t count = 0;
      if (file_->read(file_, block_.get(), kScriptBlock, &count) == 0 && count > 0 &&
          lines_.feed(block_.get(), count)) {
        return true;
      }
      lines_.finish();
    } catch (const ScriptError &e) {
      // The script was read whole once before: only a file changed since fails here.
      g_lastError = e.message;
    }
    return false;
  }

  // Reads the whole file once, each line as the replay will; the calls are
  // dropped as they come.  The message of the first line that fails, or "".
  static std::string check(Filter &f, HIOFILE file) {
    ScriptLines lines(f);
    std::unique_ptr<char[]> block(new char[kScriptBlock]);
    try {
      while (true) {
        uint32_t count = 0;
        bool more = file->read(file, block.get(), kScriptBlock, &count) == 0 && count > 0 &&
                    lines.feed(block.get(), count);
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

void addCall(Filter &f, uint16_t id, std::initializer_list<uintptr_t> args) {
  if (args.size() > kMaxArgs) throw std::logic_error("a call with more arguments than any routine takes");
  Call call;
  call.id = id;
  call.argc = static_cast<uint8_t>(args.size());
  std::copy(args.begin(), args.end(), call.args);
  f.calls.push_back(call);
}

}  // namespace

namespace flt {

FILTERtag *newRecord() { return &newFilter()->record; }

uint16_t routineId(const char *routine) { return findRoutine(routine)->id; }

void addCall(FILTERtag *record, uint16_t id, std::initializer_list<uintptr_t> args) {
  ::addCall(*stateOf(record), id, args);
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

}  // namespace flt

PLAT_API FILTERtag *FLTCreateReplay(const char *script, uint32_t length, uint32_t *status) {
  if (status != nullptr) *status = FLT_OK;
  if (script == nullptr && length != 0) {
    if (status != nullptr) *status = FLT_ERR_BADPARAM;
    return nullptr;
  }
  Filter *f = newFilter();
  ScriptLines lines(*f);
  try {
    if (script != nullptr) lines.feed(script, length);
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

PLAT_API uint32_t FLTGetOutWord(const FILTERtag *filter, uint32_t n) {
  Filter *f = stateOf(filter);
  return f == nullptr || n >= f->outWords.size() ? 0 : *f->outWords[n];
}
