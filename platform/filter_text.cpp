// The plain-text source filter: each line of the text becomes a paragraph
// of one word-processing section.  The text comes whole from memory, or from
// a host file read a block at a time as the engine asks for content.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/filter.h"
#include "platform/filter_internal.h"

namespace {

// The string routine takes a 16-bit count: long lines go in pieces.
constexpr size_t kPiece = 0xFFFF;
constexpr uint32_t kBlock = 64 * 1024;

// Cuts bytes into lines and lines into calls, whatever the blocks they come in.
class LineCutter {
 public:
  explicit LineCutter(FILTERtag *f)
      : f_(f),
        section_(flt::routineId("SOPutSectionInfo")),
        string_(flt::routineId("SOPutStringA")),
        break_(flt::routineId("SOPutBreak")) {}

  void start() { flt::addCall(f_, section_, {0, 0, 0}); }

  // Cuts bytes that stay as they are only during the call: they are copied.
  void feed(const char *bytes, size_t n) { feed(bytes, n, nullptr); }

  // Cuts bytes the calls may point into: they stay, and may be written, as
  // long as the calls of this portion (a block read for one portion).
  void feedInPlace(char *bytes, size_t n) { feed(bytes, n, bytes); }

  void finish() {
    if (!line_.empty() || open_) endLine();
    flt::addCall(f_, break_, 2, 0);
  }

 private:
  // writable: bytes itself when the calls may point into it, else null.
  void feed(const char *bytes, size_t n, char *writable) {
    while (n > 0) {
      const char *nl = static_cast<const char *>(std::memchr(bytes, '\n', n));
      size_t take = nl == nullptr ? n : static_cast<size_t>(nl - bytes);
      if (nl != nullptr && line_.empty()) {
        // A whole line inside the block goes out without being staged; where
        // the block outlives the calls, without being copied either.
        if (writable != nullptr) {
          lineInPlace(writable + (bytes - writable), take);
        } else {
          wholeLine(bytes, take);
        }
        bytes += take + 1;
        n -= take + 1;
        continue;
      }
      line_.append(bytes, take);
      if (nl == nullptr) {
        // A piece may go once a byte follows it: only a line's last byte
        // can be the carriage return that is dropped.
        while (line_.size() > kPiece) {
          string(line_.data(), kPiece);
          line_.erase(0, kPiece);
        }
        return;
      }
      endLine();
      bytes += take + 1;
      n -= take + 1;
    }
  }

  void string(const char *p, size_t count) {
    uint8_t *copy = static_cast<uint8_t *>(flt::keep(f_, count + 1));
    std::memcpy(copy, p, count);
    flt::addCall(f_, string_, reinterpret_cast<uintptr_t>(copy), count);
    open_ = true;
  }

  void endLine() {
    wholeLine(line_.data(), line_.size());
    line_.clear();
  }

  // A line whose line feed (at p[take]) is in a block the calls may point
  // into: its string is passed where it stands, ended by a 0 written over the
  // line end as a copy would be.
  void lineInPlace(char *p, size_t take) {
    size_t stop = take > 0 && p[take - 1] == '\r' ? take - 1 : take;
    if (stop > kPiece) {
      wholeLine(p, take);
      return;
    }
    if (stop > 0) {
      p[stop] = 0;
      flt::addCall(f_, string_, reinterpret_cast<uintptr_t>(p), stop);
    }
    flt::addCall(f_, break_, 1, 0);
    open_ = false;
  }

  void wholeLine(const char *p, size_t stop) {
    if (stop > 0 && p[stop - 1] == '\r') --stop;
    for (size_t at = 0; at < stop; at += kPiece) string(p + at, std::min(kPiece, stop - at));
    flt::addCall(f_, break_, 1, 0);
    open_ = false;
  }

  FILTERtag *f_;
  uint16_t section_, string_, break_;
  std::string line_;   // the current line's bytes not yet passed on
  bool open_ = false;  // pieces of the current line were passed on already
};

class FileText : public flt::CallSource {
 public:
  FileText(FILTERtag *f, HIOFILE file) : cutter_(f), file_(file), block_(new char[kBlock]) {}

  bool more(FILTERtag *) override {
    if (!started_) {
      cutter_.start();
      started_ = true;
    }
    uint32_t count = 0;
    uint32_t st = file_->read(file_, block_.get(), kBlock, &count);
    if (st != 0 || count == 0) {
      // The end of the file, or a read that fails: what came so far is the text.
      cutter_.finish();
      return false;
    }
    // The block is read again only for the next portion, once the calls of
    // this one are replayed.
    cutter_.feedInPlace(block_.get(), count);
    return true;
  }

 private:
  LineCutter cutter_;
  HIOFILE file_;
  std::unique_ptr<char[]> block_;
  bool started_ = false;
};

}  // namespace

PLAT_API FILTERtag *FLTCreatePlainText(const char *text, uint32_t length, uint32_t *status) {
  if (status != nullptr) *status = FLT_OK;
  if (text == nullptr && length != 0) {
    if (status != nullptr) *status = FLT_ERR_BADPARAM;
    return nullptr;
  }
  FILTERtag *f = flt::newRecord();
  LineCutter cutter(f);
  cutter.start();
  if (length > 0) cutter.feed(text, length);
  cutter.finish();
  return f;
}

PLAT_API FILTERtag *FLTCreatePlainTextFile(HIOFILE file, uint32_t *status) {
  if (status != nullptr) *status = FLT_OK;
  if (file == nullptr) {
    if (status != nullptr) *status = FLT_ERR_BADPARAM;
    return nullptr;
  }
  FILTERtag *f = flt::newRecord();
  flt::setSource(f, std::unique_ptr<flt::CallSource>(new FileText(f, file)));
  return f;
}
