// The plain-text source filter: each line of the text becomes a paragraph
// of one word-processing section.  The text comes whole from memory, or from
// a host file read a block at a time as the engine asks for content.
//
// A line of printable ASCII, nearly every line of most texts, goes on as it
// stands: one 8-bit string call pointing into the block it was read in.
// Only a line holding a tab or a byte from 0x80 up is decoded into 16-bit
// units, which go to the engine as Unicode text.
#include <errno.h>
#include <iconv.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/filter.h"
#include "platform/filter_internal.h"

namespace {

// The string routines take a 16-bit count: long lines go in pieces.
constexpr size_t kPiece = 0xFFFF;
constexpr uint32_t kBlock = 64 * 1024;
// The engine's own set when a source names none: it keeps ASCII as it is,
// and its controls become the engine's unmappable character.
constexpr uint32_t kNarrowCharset = 0x00030100u;
constexpr uint32_t kUnicode = 0x14B00000u;
constexpr uint16_t kTab = 1;  // SOPutSpecialChar: the engine's tab

// The first byte from p that is a control (the line feed and the tab among
// them) or lies from 0x80 up, or n when there is none.  One signed compare
// finds both: bytes from 0x80 up are negative.
inline size_t plainBytesSse2(const char *p, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    const int stops = _mm_movemask_epi8(_mm_cmplt_epi8(v, space));
    if (stops != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(stops)));
  }
#endif
  for (; i < n; ++i)
    if (static_cast<signed char>(p[i]) < 0x20) return i;
  return n;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same 32 bytes a step, where the processor has them: a line costs
// about what finding its line feed alone costs.
__attribute__((target("avx2"), noinline)) size_t plainBytesAvx(const char *p, size_t n) {
  size_t i = 0;
  const __m256i space = _mm256_set1_epi8(0x20);
  for (; i + 32 <= n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
    const unsigned stops = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(space, v)));
    if (stops != 0) return i + static_cast<size_t>(__builtin_ctz(stops));
  }
  return i + plainBytesSse2(p + i, n - i);
}

const bool kAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();

inline size_t plainBytes(const char *p, size_t n) { return kAvx2 ? plainBytesAvx(p, n) : plainBytesSse2(p, n); }
#else
inline size_t plainBytesAvx(const char *p, size_t n) { return plainBytesSse2(p, n); }
inline size_t plainBytes(const char *p, size_t n) { return plainBytesSse2(p, n); }
#endif

std::string hexByte(uint8_t b) {
  const char digits[] = "0123456789ABCDEF";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// Turns the 16-bit units of a line into calls: runs of ASCII (controls
// included) as 8-bit text in the engine's own set, runs holding other
// characters as Unicode text, tabs as the engine's tab.  The engine is told
// which set each run is in only when it changes.
class UnitCalls {
 public:
  explicit UnitCalls(FILTERtag *f)
      : f_(f),
        charset_(flt::routineId("SOPutCharSet")),
        stringA_(flt::routineId("SOPutStringA")),
        stringW_(flt::routineId("SOPutStringW")),
        special_(flt::routineId("SOPutSpecialChar")) {}

  void unit(uint16_t u) {
    if (u == '\t') {
      flush();
      flt::addCall(f_, special_, {kTab});
      return;
    }
    // Controls reach the engine as 8-bit text, where its unmappable
    // character replaces them; in Unicode text it would keep them.
    const bool control = u < 0x20;
    if ((control && wide_) || (u >= 0x80 && controls_)) flush();
    if (control) controls_ = true;
    if (u >= 0x80) wide_ = true;
    run_.push_back(u);
    if (run_.size() >= kPiece) flush();
  }

  void codePoint(uint32_t c) {
    if (c < 0x10000) return unit(static_cast<uint16_t>(c));
    c -= 0x10000;
    unit(static_cast<uint16_t>(0xD800 + (c >> 10)));
    unit(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
  }

  // Passes on what is pending; a surrogate that waits for its partner stays.
  void flush() {
    size_t n = run_.size();
    if (n == 0) return;
    if (run_[n - 1] >= 0xD800 && run_[n - 1] < 0xDC00 && n > 1) --n;
    if (wide_) {
      use(kUnicode);
      uint16_t *copy = static_cast<uint16_t *>(flt::keep(f_, (n + 1) * 2));
      std::memcpy(copy, run_.data(), n * 2);
      flt::addCall(f_, stringW_, reinterpret_cast<uintptr_t>(copy), n);
    } else {
      use(kNarrowCharset);
      uint8_t *copy = static_cast<uint8_t *>(flt::keep(f_, n + 1));
      for (size_t i = 0; i < n; ++i) copy[i] = static_cast<uint8_t>(run_[i]);
      flt::addCall(f_, stringA_, reinterpret_cast<uintptr_t>(copy), n);
    }
    run_.erase(run_.begin(), run_.begin() + static_cast<std::ptrdiff_t>(n));
    wide_ = !run_.empty();
    controls_ = false;
  }

  // Before 8-bit text the filter passes on by itself.
  void narrow() {
    if (set_ != kNarrowCharset) use(kNarrowCharset);
  }
  // Whether the engine was last told of Unicode text.
  bool wide() const { return set_ != kNarrowCharset; }

 private:
  void use(uint32_t set) {
    if (set == set_) return;
    // The first set the engine is told becomes its default: that stays the
    // one it assumes when nothing is said.
    if (!told_ && set != kNarrowCharset) flt::addCall(f_, charset_, {kNarrowCharset});
    told_ = true;
    flt::addCall(f_, charset_, {set});
    set_ = set;
  }

  FILTERtag *f_;
  uint16_t charset_, stringA_, stringW_, special_;
  std::vector<uint16_t> run_;
  bool wide_ = false;      // the run holds characters from 0x80 up
  bool controls_ = false;  // the run holds controls
  uint32_t set_ = kNarrowCharset;
  bool told_ = false;
};

// Cuts text into lines and lines into calls, whatever the blocks it comes
// in.  UTF-8 is cut as bytes, its plain lines passed on as they stand; a
// text in another set is converted to 16-bit units first.
class LineCutter {
 public:
  LineCutter(FILTERtag *f, iconv_t converter)
      : f_(f),
        section_(flt::routineId("SOPutSectionInfo")),
        string_(flt::routineId("SOPutStringA")),
        break_(flt::routineId("SOPutBreak")),
        units_(f),
        converter_(converter) {}
  ~LineCutter() {
    if (converter_ != kNoConverter) iconv_close(converter_);
  }
  LineCutter(const LineCutter &) = delete;
  LineCutter &operator=(const LineCutter &) = delete;

  static const iconv_t kNoConverter;

  void start() { flt::addCall(f_, section_, {0, 0, 0}); }

  // Cuts bytes that stay as they are only during the call: they are copied.
  void feed(const char *bytes, size_t n) { feed(bytes, n, nullptr); }

  // Cuts bytes the calls may point into: they stay, and may be written, as
  // long as the calls of this portion (a block read for one portion).
  // bytes[n] must be 0: a line's scan needs no test of the block's end.
  void feedInPlace(char *bytes, size_t n) { feed(bytes, n, bytes); }

  // Goes on with the block fed in place where a line's break ended the read;
  // false when it had been cut to its end.
  bool resume() {
    if (rest_ == nullptr) return false;
    char *bytes = rest_;
    rest_ = nullptr;
#if defined(__x86_64__) && defined(__GNUC__)
    if (kAvx2) {
      lines<true, true>(bytes, restLength_, bytes);
      return true;
    }
#endif
    lines<false, true>(bytes, restLength_, bytes);
    return true;
  }

  // False once the text cannot be read on (the filter has failed).
  bool ok() const { return !failed_; }

  void finish() {
    if (failed_) return;
    if (converter_ != kNoConverter) {
      if (!carry_.empty()) return invalid("ends amid a character: " + hexBytes(carry_));
    } else if (need_ != 0) {
      return invalid("ends amid a UTF-8 sequence: " + hexBytes(sequence_));
    }
    if (!line_.empty() || open_ || decoding_) endLine();
    flt::addCall(f_, break_, 2, 0);
  }

 private:
  // writable: bytes itself when the calls may point into it, else null.
  void feed(const char *bytes, size_t n, char *writable) {
    if (failed_) return;
    if (first_) {
      first_ = false;
      if (!byteOrderMark(bytes, n)) return;
    }
    if (converter_ != kNoConverter) return convert(bytes, n);
    // A line decoded at the end of the last block goes on first.
    if (decoding_ && !decodeLine(bytes, n)) return;
    const bool ended = writable != nullptr;
#if defined(__x86_64__) && defined(__GNUC__)
    if (kAvx2) return ended ? lines<true, true>(bytes, n, writable) : lines<true, false>(bytes, n, writable);
#endif
    ended ? lines<false, true>(bytes, n, writable) : lines<false, false>(bytes, n, writable);
  }

  // The lines of a block, each found in one scan: the loop asks about
  // nothing else while the lines are plain.  kEnded: a 0 follows the bytes.
  template <bool kAvx, bool kEnded>
  void lines(const char *bytes, size_t n, char *writable) {
    while (n > 0) {
      size_t stop = kAvx ? plainBytesAvx(bytes, n) : plainBytesSse2(bytes, n);
      if ((kEnded || stop < n) && bytes[stop] == '\n' && line_.empty()) {
        // A whole line inside the block goes out without being staged; where
        // the block outlives the calls, without being copied either.
        if (writable == nullptr) {
          wholeLine(bytes, stop);
        } else if (!lineInPlace(writable + (bytes - writable), stop) && n > stop + 1) {
          // Its calls went to the engine at once and the read is over: the
          // rest of the block waits for the next one.
          rest_ = writable + (bytes - writable) + stop + 1;
          restLength_ = n - stop - 1;
          return;
        }
        bytes += stop + 1;
        n -= stop + 1;
        continue;
      }
      if (!otherLine(bytes, n, stop, writable)) return;
    }
  }

  // A line that is not plain up to its line feed, from bytes, its scan
  // having stopped at stop: staged across blocks, holding controls, or to be
  // decoded.  False when the block ends within it (or the text failed).
  bool otherLine(const char *&bytes, size_t &n, size_t stop, char *writable) {
    // Controls other than the tab stay in a plain line.
    while (stop < n && bytes[stop] != '\n' && bytes[stop] != '\t' && static_cast<signed char>(bytes[stop]) >= 0) {
      stop += 1 + plainBytes(bytes + stop + 1, n - stop - 1);
    }
    if (stop < n && bytes[stop] != '\n') {
      // A tab or a byte to decode: the rest of the line takes the slow way.
      for (char c : line_) units_.unit(static_cast<uint8_t>(c));
      column_ = sent_ + line_.size() + stop;
      line_.clear();
      for (size_t i = 0; i < stop; ++i) units_.unit(static_cast<uint8_t>(bytes[i]));
      decoding_ = true;
      bytes += stop;
      n -= stop;
      return decodeLine(bytes, n);
    }
    const bool ends = stop < n;
    if (ends && line_.empty()) {
      if (writable != nullptr) {
        lineInPlace(writable + (bytes - writable), stop);
      } else {
        wholeLine(bytes, stop);
      }
    } else {
      line_.append(bytes, stop);
      if (!ends) {
        // A piece may go once a byte follows it: only a line's last byte
        // can be the carriage return that is dropped.
        while (line_.size() > kPiece) {
          string(line_.data(), kPiece);
          line_.erase(0, kPiece);
        }
        return false;
      }
      endLine();
    }
    bytes += stop + 1;
    n -= stop + 1;
    return true;
  }

  // Decodes the line under way up to its line feed; false when the block
  // ends first (or the text failed).  Plain lines go as 8-bit text: when
  // the engine was told of Unicode text, it is told back before one.
  bool decodeLine(const char *&bytes, size_t &n) {
    const char *nl = static_cast<const char *>(std::memchr(bytes, '\n', n));
    size_t take = nl == nullptr ? n : static_cast<size_t>(nl - bytes);
    decode(bytes, take);
    if (nl == nullptr || failed_) return false;
    endLine();
    bytes += take + 1;
    n -= take + 1;
    if (units_.wide()) {
      // Unless the next line is decoded too, whose Unicode runs would
      // only be told again.
      size_t next = plainBytes(bytes, n);
      if (next >= n || bytes[next] == '\n' || bytes[next] == '\r') units_.narrow();
    }
    return true;
  }

  // Drops a byte-order mark at the start; one of UTF-16 switches to it
  // when the text's set was not given.  False when the text has failed.
  bool byteOrderMark(const char *&bytes, size_t &n) {
    const auto *b = reinterpret_cast<const uint8_t *>(bytes);
    if (converter_ == kNoConverter && n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
      bytes += 3;
      n -= 3;
    } else if (converter_ == kNoConverter && n >= 2 &&
               ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
      converter_ = iconv_open("UTF-16LE", b[0] == 0xFF ? "UTF-16LE" : "UTF-16BE");
      if (converter_ == kNoConverter) {
        invalid("is UTF-16, which the platform cannot convert here");
        return false;
      }
      bytes += 2;
      n -= 2;
    } else if (converter_ != kNoConverter) {
      dropMark_ = true;  // a mark the set keeps as a character
    }
    return true;
  }

  // UTF-8, checked as it goes: overlong forms, surrogates and values past
  // U+10FFFF are refused with the rest.
  void decode(const char *bytes, size_t n) {
    for (size_t i = 0; i < n && !failed_; ++i) {
      const uint8_t b = static_cast<uint8_t>(bytes[i]);
      ++column_;
      if (need_ == 0) {
        if (b < 0x80) {
          lineUnit(b);
          continue;
        }
        sequence_.assign(1, static_cast<char>(b));
        low_ = 0x80;
        high_ = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
          need_ = 1;
          code_ = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
          need_ = 2;
          code_ = b & 0x0F;
          if (b == 0xE0) low_ = 0xA0;
          if (b == 0xED) high_ = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
          need_ = 3;
          code_ = b & 0x07;
          if (b == 0xF0) low_ = 0x90;
          if (b == 0xF4) high_ = 0x8F;
        } else {
          return invalid("byte " + std::to_string(column_) + ": " + hexByte(b) + " is no UTF-8");
        }
        continue;
      }
      sequence_.push_back(static_cast<char>(b));
      if (b < low_ || b > high_) {
        return invalid("byte " + std::to_string(column_ - sequence_.size() + 1) + ": " + hexBytes(sequence_) +
                       " is no UTF-8");
      }
      code_ = (code_ << 6) | (b & 0x3F);
      low_ = 0x80;
      high_ = 0xBF;
      if (--need_ == 0) lineCodePoint(code_);
    }
  }

  // Text of another set: converted a block at a time; a character split
  // between blocks waits for the rest of its bytes.
  void convert(const char *bytes, size_t n) {
    std::string in = carry_;
    in.append(bytes, n);
    carry_.clear();
    char *from = &in[0];
    size_t left = in.size();
    uint16_t out[4096];
    while (left > 0 && !failed_) {
      char *to = reinterpret_cast<char *>(out);
      size_t room = sizeof out;
      size_t r = iconv(converter_, &from, &left, &to, &room);
      const int e = errno;
      const size_t made = (sizeof out - room) / 2;
      for (size_t i = 0; i < made && !failed_; ++i) convertedUnit(out[i]);
      if (r != static_cast<size_t>(-1) || e == E2BIG) continue;
      if (e == EINVAL) {
        carry_.assign(from, left);
        return;
      }
      return invalid("the bytes " + hexBytes(std::string(from, std::min<size_t>(left, 4))) +
                     " are no character of the text's set");
    }
  }

  void convertedUnit(uint16_t u) {
    if (dropMark_) {
      dropMark_ = false;
      if (u == 0xFEFF) return;
    }
    if (u == '\n') {
      endLine();
      return;
    }
    decoding_ = true;
    lineUnit(u);
  }

  // A unit of a line on the slow way.  A carriage return waits: the one
  // that ends its line is dropped.
  void lineUnit(uint16_t u) {
    if (cr_) units_.unit('\r');
    cr_ = u == '\r';
    if (!cr_) units_.unit(u);
  }

  void lineCodePoint(uint32_t c) {
    if (cr_) units_.unit('\r');
    cr_ = false;
    units_.codePoint(c);
  }

  void invalid(const std::string &why) {
    failed_ = true;
    flt::fail(f_, FLT_ERR_INPUT, "line " + std::to_string(lines_ + 1) + ": " + why);
  }

  static std::string hexBytes(const std::string &bytes) {
    std::string s;
    for (char c : bytes) s += (s.empty() ? "" : " ") + hexByte(static_cast<uint8_t>(c));
    return s;
  }

  void string(const char *p, size_t count) {
    uint8_t *copy = static_cast<uint8_t *>(flt::keep(f_, count + 1));
    std::memcpy(copy, p, count);
    flt::addCall(f_, string_, reinterpret_cast<uintptr_t>(copy), count);
    open_ = true;
    sent_ += count;
  }

  void endLine() {
    if (decoding_) {
      if (need_ != 0)
        return invalid("byte " + std::to_string(column_ - sequence_.size() + 1) + ": " + hexBytes(sequence_) +
                       " ends the line amid a UTF-8 sequence");
      units_.flush();
      cr_ = false;
      decoding_ = false;
      column_ = 0;
      sent_ = 0;
      flt::addCall(f_, break_, 1, 0);
      open_ = false;
      ++lines_;
      return;
    }
    wholeLine(line_.data(), line_.size());
    line_.clear();
  }

  // A line whose line feed (at p[take]) is in a block the calls may point
  // into: its string is passed where it stands, ended by a 0 written over the
  // line end as a copy would be.
  // False when its break ended the read (see flt::addCall).
  bool lineInPlace(char *p, size_t take) {
    size_t stop = take > 0 && p[take - 1] == '\r' ? take - 1 : take;
    if (stop > kPiece) {
      wholeLine(p, take);
      return true;
    }
    bool on;
    if (stop > 0) {
      p[stop] = 0;
      on = flt::addLine(f_, string_, p, stop, break_);
    } else {
      on = flt::addCall(f_, break_, 1, 0);
    }
    open_ = false;
    ++lines_;
    return on;
  }

  void wholeLine(const char *p, size_t stop) {
    if (stop > 0 && p[stop - 1] == '\r') --stop;
    for (size_t at = 0; at < stop; at += kPiece) string(p + at, std::min(kPiece, stop - at));
    flt::addCall(f_, break_, 1, 0);
    open_ = false;
    sent_ = 0;
    ++lines_;
  }

  FILTERtag *f_;
  uint16_t section_, string_, break_;
  UnitCalls units_;
  iconv_t converter_;
  std::string line_;       // the current line's plain bytes not yet passed on
  bool open_ = false;      // pieces of the current line were passed on already
  bool first_ = true;      // no byte seen yet: a byte-order mark may come
  bool decoding_ = false;  // the current line goes unit by unit
  bool cr_ = false;        // a carriage return waits
  bool dropMark_ = false;  // a converted text's first unit may be its mark
  bool failed_ = false;
  uint32_t lines_ = 0;  // lines ended so far
  char *rest_ = nullptr;  // the block fed in place, from where a break ended the read
  size_t restLength_ = 0;
  size_t column_ = 0;   // bytes of the current line read so far, on the slow way
  size_t sent_ = 0;     // bytes of the current line passed on in pieces
  // A UTF-8 sequence under way: its bytes, the value so far, the bytes it
  // still needs and the range the next one must lie in.
  std::string sequence_;
  uint32_t code_ = 0;
  int need_ = 0;
  uint8_t low_ = 0x80, high_ = 0xBF;
  std::string carry_;  // converted text: the bytes of a character not complete yet
};

const iconv_t LineCutter::kNoConverter = reinterpret_cast<iconv_t>(-1);

class FileText : public flt::CallSource {
 public:
  FileText(FILTERtag *f, HIOFILE file, iconv_t converter)
      : cutter_(f, converter), file_(file), block_(new char[kBlock + 1]) {}

  bool more(FILTERtag *) override {
    if (!started_) {
      cutter_.start();
      started_ = true;
    }
    if (cutter_.resume()) return cutter_.ok();
    uint32_t count = 0;
    uint32_t st = file_->read(file_, block_.get(), kBlock, &count);
    if (st != 0 || count == 0) {
      // The end of the file, or a read that fails: what came so far is the text.
      cutter_.finish();
      return false;
    }
    // The block is read again only for the next portion, once the calls of
    // this one are replayed.
    block_[count] = 0;
    cutter_.feedInPlace(block_.get(), count);
    return cutter_.ok();
  }

  // A line's calls point into the block or into kept bytes only while they
  // run.
  bool callsAtOnce() const override { return true; }

 private:
  LineCutter cutter_;
  HIOFILE file_;
  std::unique_ptr<char[]> block_;
  bool started_ = false;
};

bool isUtf8(const char *name) { return strcasecmp(name, "UTF-8") == 0 || strcasecmp(name, "UTF8") == 0; }

}  // namespace

PLAT_API FILTERtag *FLTCreatePlainText(const char *text, uint32_t length, uint32_t *status) {
  if (status != nullptr) *status = FLT_OK;
  if (text == nullptr && length != 0) {
    if (status != nullptr) *status = FLT_ERR_BADPARAM;
    return nullptr;
  }
  FILTERtag *f = flt::newRecord();
  LineCutter cutter(f, LineCutter::kNoConverter);
  cutter.start();
  if (length > 0) cutter.feed(text, length);
  cutter.finish();
  return f;
}

PLAT_API FILTERtag *FLTCreatePlainTextFile(HIOFILE file, uint32_t *status) {
  return FLTCreatePlainTextFileIn(file, nullptr, status);
}

PLAT_API FILTERtag *FLTCreatePlainTextFileIn(HIOFILE file, const char *charset, uint32_t *status) {
  if (status != nullptr) *status = FLT_OK;
  if (file == nullptr) {
    if (status != nullptr) *status = FLT_ERR_BADPARAM;
    return nullptr;
  }
  iconv_t converter = LineCutter::kNoConverter;
  if (charset != nullptr && *charset != 0 && !isUtf8(charset)) {
    converter = iconv_open("UTF-16LE", charset);
    if (converter == LineCutter::kNoConverter) {
      flt::fail(nullptr, FLT_ERR_CHARSET,
                "the platform maps no character set named \"" + std::string(charset) + "\" (iconv -l lists the names)");
      if (status != nullptr) *status = FLT_ERR_CHARSET;
      return nullptr;
    }
  }
  FILTERtag *f = flt::newRecord();
  flt::setSource(f, std::unique_ptr<flt::CallSource>(new FileText(f, file, converter)));
  return f;
}
