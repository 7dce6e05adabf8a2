// Storage of the XO tree that grows in chunks: a growing document never
// has its nodes or text copied to a block twice the size with both alive
// (the peak memory of doubling arrays is about three times their content).
// Internal to the platform library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace xo {

// Maps the pages of a block just allocated, which its owner is about to
// fill, in one call instead of one page fault per page (a fault costs
// several times the writing of its page).  Only a hint: where the system
// has no such call the pages come in as they are written.
inline void prefault(void *p, size_t bytes) {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
  static const uintptr_t kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~(kPage - 1);
  uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes + kPage - 1) & ~(kPage - 1);
  madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}

// Records by index, in chunks of a fixed count.  Appending writes through a
// pointer into the last chunk: a document appends millions of records.
template <typename T, uint32_t kShift = 12>
class ChunkedArray {
 public:
  static constexpr uint32_t kChunk = 1u << kShift;
  size_t size() const { return size_; }
  T &operator[](size_t i) { return chunks_[i >> kShift][i & (kChunk - 1)]; }
  const T &operator[](size_t i) const { return chunks_[i >> kShift][i & (kChunk - 1)]; }
  void push_back(const T &v) {
    if (next_ == end_) addChunk();
    *next_++ = v;
    ++size_;
  }
  // Whether the last chunk has room for one more record, which then goes
  // in with pushInRoom: for callers that keep the rare growing out of line.
  bool hasRoom() const { return next_ != end_; }
  void pushInRoom(const T &v) {
    *next_++ = v;
    ++size_;
  }

  ChunkedArray() = default;
  ChunkedArray(ChunkedArray &&other) noexcept { *this = std::move(other); }
  ChunkedArray &operator=(ChunkedArray &&other) noexcept {
    chunks_ = std::move(other.chunks_);
    next_ = other.next_;
    end_ = other.end_;
    size_ = other.size_;
    other.chunks_.clear();
    other.next_ = other.end_ = nullptr;
    other.size_ = 0;
    return *this;
  }
  // A copy holds the same records at the same indexes.
  ChunkedArray(const ChunkedArray &other) : size_(other.size_) {
    chunks_.reserve(other.chunks_.size());
    for (size_t k = 0; k < other.chunks_.size(); ++k) {
      chunks_.emplace_back(new T[kChunk]);
      size_t used = std::min<size_t>(kChunk, size_ - (k << kShift));
      std::copy(other.chunks_[k].get(), other.chunks_[k].get() + used, chunks_.back().get());
    }
    if (!chunks_.empty()) {
      next_ = chunks_.back().get() + (size_ - ((chunks_.size() - 1) << kShift));
      end_ = chunks_.back().get() + kChunk;
    }
  }
  ChunkedArray &operator=(const ChunkedArray &other) {
    if (this != &other) *this = ChunkedArray(other);
    return *this;
  }

 private:
  // Once every kChunk records: out of line, so that push_back stays short.
  [[gnu::noinline]] void addChunk() {
    chunks_.emplace_back(new T[kChunk]);
    prefault(chunks_.back().get(), kChunk * sizeof(T));
    next_ = chunks_.back().get();
    end_ = next_ + kChunk;
  }

  std::vector<std::unique_ptr<T[]>> chunks_;
  T *next_ = nullptr;  // where the next record goes, in the last chunk
  T *end_ = nullptr;
  size_t size_ = 0;
};

// Runs of units (text, attribute bytes), each run contiguous, addressed by
// a 32-bit offset.  Short runs share chunks; a long one gets a block of its
// own that spans as many offset chunks as it needs, so the offset of a run
// stays a plain number whatever block holds it.
template <typename T, uint32_t kShift = 15>
class ChunkedRuns {
 public:
  static constexpr uint32_t kChunk = 1u << kShift;
  // Appends n units; false when the offsets would pass 32 bits.
  bool append(const T *p, uint32_t n, uint32_t *off) {
    T *dst = space(n, off);
    if (dst == nullptr) return n == 0;
    std::memcpy(dst, p, n * sizeof(T));
    return true;
  }
  // Room for a run of n units, to be filled by the caller: where it starts,
  // or null when n is 0 (*off is then 0) or the offsets would pass 32 bits.
  T *space(uint32_t n, uint32_t *off) {
    // Nearly every run is short and fits the shared chunk: where it goes and
    // its offset are kept at hand (n - 1 also sends n == 0 the long way).
    if (n - 1 < kChunk / 4 && n <= left_) return take(n, off);
    *off = 0;
    if (n == 0) return nullptr;
    if (n <= kChunk / 4) {
      if (!newSlots(kChunk, 1)) return nullptr;
      Block &c = blocks_.back();
      left_ = kChunk;
      fill_ = c.units.get();
      fillOff_ = static_cast<uint32_t>((slots_.size() - 1) << kShift);
      fillUsed_ = &c.used;
      return take(n, off);
    }
    uint32_t spans = (n + kChunk - 1) >> kShift;
    if (!newSlots(n, spans)) return nullptr;
    left_ = 0;
    *off = static_cast<uint32_t>((slots_.size() - spans) << kShift);
    blocks_.back().used = n;
    return blocks_.back().units.get();
  }
  // The free room of the shared chunk when it holds at least n units
  // (0 < n <= kChunk / 4), else null; nothing is taken yet.  For a caller
  // that fills room for the most a run may need, learns its size while
  // filling it and then takes only that (takeTop), leaving the rest free.
  T *top(uint32_t n) const { return n <= left_ ? fill_ : nullptr; }
  // Takes the first n units of the room top answered; answers their offset.
  uint32_t takeTop(uint32_t n) {
    uint32_t off;
    take(n, &off);
    return off;
  }
  // Hands back the last n units of the latest run, which must have come
  // from a shared chunk (at most kChunk / 4 units): for a caller that takes
  // room for the most a run may need and learns its size while filling it.
  void giveBack(uint32_t n) {
    *fillUsed_ -= n;
    left_ += n;
    fill_ -= n;
    fillOff_ -= n;
  }
  const T *at(uint32_t off) const {
    // An empty run has offset 0 and may be asked for before any run exists.
    static const T kNone[1] = {};
    size_t k = off >> kShift;
    if (k >= slots_.size()) return kNone;
    const Slot &s = slots_[k];
    return blocks_[s.block].units.get() + s.base + (off & (kChunk - 1));
  }

  ChunkedRuns() = default;
  // The shared chunk's place moves along with its block (a moved vector
  // keeps its elements where they are); the emptied side has no chunk.
  ChunkedRuns(ChunkedRuns &&other) noexcept { *this = std::move(other); }
  ChunkedRuns &operator=(ChunkedRuns &&other) noexcept {
    blocks_ = std::move(other.blocks_);
    slots_ = std::move(other.slots_);
    left_ = other.left_;
    fill_ = other.fill_;
    fillOff_ = other.fillOff_;
    fillUsed_ = other.fillUsed_;
    other.blocks_.clear();
    other.slots_.clear();
    other.left_ = 0;
    other.fill_ = nullptr;
    other.fillOff_ = 0;
    other.fillUsed_ = nullptr;
    return *this;
  }
  // A copy holds the same runs at the same offsets.
  ChunkedRuns(const ChunkedRuns &other) : slots_(other.slots_), left_(other.left_) {
    blocks_.reserve(other.blocks_.size());
    for (const Block &b : other.blocks_) {
      blocks_.push_back(Block{std::unique_ptr<T[]>(new T[b.capacity]), b.capacity, b.used});
      std::copy(b.units.get(), b.units.get() + b.used, blocks_.back().units.get());
    }
    if (left_ > 0) {
      Block &c = blocks_[slots_.back().block];
      fill_ = c.units.get() + c.used;
      fillOff_ = other.fillOff_;
      fillUsed_ = &c.used;
    }
  }
  ChunkedRuns &operator=(const ChunkedRuns &other) {
    if (this != &other) *this = ChunkedRuns(other);
    return *this;
  }

 private:
  struct Slot {
    uint32_t block;  // index into blocks_
    uint32_t base;   // units of the block before this offset chunk
  };
  // Units are filled by the caller, never cleared first.
  struct Block {
    std::unique_ptr<T[]> units;
    size_t capacity;
    size_t used;
  };
  T *take(uint32_t n, uint32_t *off) {
    *off = fillOff_;
    T *at = fill_;
    fill_ += n;
    fillOff_ += n;
    *fillUsed_ += n;
    left_ -= n;
    return at;
  }
  // Once a chunk or a long run: out of line, so that space stays short.
  [[gnu::noinline]] bool newSlots(uint32_t capacity, uint32_t spans) {
    if (((static_cast<uint64_t>(slots_.size()) + spans) << kShift) > 0xFFFFFFFFull) return false;
    blocks_.push_back(Block{std::unique_ptr<T[]>(new T[capacity]), capacity, 0});
    prefault(blocks_.back().units.get(), capacity * sizeof(T));
    for (uint32_t j = 0; j < spans; ++j)
      slots_.push_back(Slot{static_cast<uint32_t>(blocks_.size() - 1), j << kShift});
    return true;
  }

  std::vector<Block> blocks_;
  std::vector<Slot> slots_;
  uint32_t left_ = 0;  // units still free in the last shared chunk
  // Of that chunk (while left_ is not 0): where the next run goes, its
  // offset, and the chunk's count of units used.
  T *fill_ = nullptr;
  uint32_t fillOff_ = 0;
  size_t *fillUsed_ = nullptr;
};

}  // namespace xo
