// Storage of the XO tree that grows in chunks: a growing document never
// has its nodes or text copied to a block twice the size with both alive
// (the peak memory of doubling arrays is about three times their content).
//
// Every chunk belongs to a lane, one per fragment of the document, so that
// the records and text of one fragment stay together: a fragment that stays
// open for the whole document (the style tables) then holds only its own
// chunks, and the chunks of the content around it can be let go once they
// have been read.  Indexes and offsets are global all the same: chunk
// numbers go up across lanes, and a two-level table that never moves maps
// them to memory, so that a reader on another thread can look a chunk up
// while the producer adds others.
// Internal to the platform library.
#pragma once
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace xo {

constexpr uint32_t NO_CHUNK = 0xFFFFFFFFu;

// Blocks from this size up are prefaulted.
constexpr size_t kPrefaultBytes = 256 * 1024;

// Maps the pages of a block just allocated, which its owner is about to
// fill, in one call instead of one page fault per page (a fault costs
// several times the writing of its page).  Only a hint: where the system
// has no such call the pages come in as they are written.
inline void prefault(void *p, size_t bytes) {
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
  static const uintptr_t kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~(kPage - 1);
  uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes + kPage - 1) & ~(kPage - 1);
  madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
}

// Entries by number in one block of address space reserved whole and
// never moved: one thread may read an entry that exists while another adds
// entries.  Only the pages holding entries come to memory (a few pages for
// a large document); entries start zeroed.  Up to kCapacity of them.
template <typename T, uint32_t kCapacity = (1u << 20)>
class StableTable {
 public:
  StableTable() {
    void *p = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    entries_ = static_cast<T *>(p);
  }
  StableTable(const StableTable &) = delete;
  StableTable &operator=(const StableTable &) = delete;
  ~StableTable() { munmap(entries_, kBytes); }

  static constexpr uint32_t capacity() { return kCapacity; }
  T &operator[](uint32_t i) { return entries_[i]; }
  const T &operator[](uint32_t i) const { return entries_[i]; }

 private:
  static constexpr size_t kBytes = static_cast<size_t>(kCapacity) * sizeof(T);
  T *entries_;
};

// Lets go of a lane's pieces (chunks or blocks, chained from its oldest)
// while `done` says a piece is no longer needed, never the piece `keep`;
// answers the oldest piece kept.
template <typename Done, typename Free>
inline uint32_t dropOldest(uint32_t first, uint32_t keep, Done done, Free free) {
  while (first != NO_CHUNK && first != keep && done(first)) first = free(first);
  return first;
}

// Whether a piece whose highest user is `user` (NO_CHUNK: none) serves only
// records below `below`.
inline bool usedOnlyBelow(uint32_t user, uint32_t below) { return user == NO_CHUNK || user < below; }

// What the tree's containers share: the bytes their chunks hold now, and
// all they ever took (a producer's measure of the work since it last let a
// consumer see it).
struct ChunkBytes {
  int64_t live = 0;
  uint64_t taken = 0;
  void add(size_t n) {
    live += static_cast<int64_t>(n);
    taken += n;
  }
  void drop(size_t n) { live -= static_cast<int64_t>(n); }
};

// The lanes of a store: each lane's pieces (chunks of records, blocks of
// runs) chained from its oldest.  The store keeps what it needs of the lane
// it appends to at hand and saves it here when it turns to another; each
// piece names the highest record it serves, so that the store can let go
// of what a reader has passed.
template <typename Store, typename Lane>
class LaneSet {
 public:
  // The lane appends go to.
  uint32_t lane() const { return lane_; }
  void setLane(uint32_t lane) {
    if (lane == lane_) return;
    store().saveLane();
    lane_ = lane;
    grow(lane);
    store().loadLane();
  }
  // Lets go of the lane's pieces that serve only records below `below`,
  // oldest first, up to the first that does not (never the piece still
  // being filled).
  void releaseUsedBelow(uint32_t lane, uint32_t below) {
    withLane(lane, [&](Lane &l) {
      l.first = dropOldest(l.first, l.filling(), [&](uint32_t p) { return usedOnlyBelow(store().lastUserOf(p), below); },
                           [&](uint32_t p) { return store().freePiece(p); });
    });
  }
  // Lets go of every piece of a lane that nothing will be appended to.
  void releaseLane(uint32_t lane) {
    withLane(lane, [&](Lane &l) {
      dropOldest(l.first, NO_CHUNK, [](uint32_t) { return true; }, [&](uint32_t p) { return store().freePiece(p); });
      l = Lane{};
    });
  }

 protected:
  template <typename F>
  void withLane(uint32_t lane, F f) {
    if (lane >= lanes_.size()) return;
    store().saveLane();
    f(lanes_[lane]);
    store().loadLane();
  }
  void grow(uint32_t lane) {
    if (lane >= lanes_.size()) lanes_.resize(lane + 1);
  }
  Lane &current() {
    grow(lane_);
    return lanes_[lane_];
  }
  std::vector<Lane> lanes_;
  uint32_t lane_ = 0;

 private:
  Store &store() { return static_cast<Store &>(*this); }
};

// Records by a global index, in chunks of a fixed count, each chunk in one
// lane.  Appending writes through a pointer into the current lane's last
// chunk: a document appends millions of records.
template <typename T, uint32_t kShift = 10>
class LanedArray;

template <typename T>
struct ChunkLane {
  uint32_t first = NO_CHUNK;  // oldest chunk still kept
  uint32_t last = NO_CHUNK;   // the chunk being filled
  uint32_t nextIndex = 0;
  T *next = nullptr;
  T *end = nullptr;
  uint32_t filling() const { return last; }
};

template <typename T, uint32_t kShift>
class LanedArray : public LaneSet<LanedArray<T, kShift>, ChunkLane<T>> {
  using Base = LaneSet<LanedArray<T, kShift>, ChunkLane<T>>;
  friend Base;
  using Lane = ChunkLane<T>;
  using Base::lanes_;
  using Base::lane_;

 public:
  static constexpr uint32_t kChunk = 1u << kShift;
  static constexpr uint32_t kMask = kChunk - 1;

  // What is known of a chunk besides where its records are (data_).
  struct Chunk {
    uint32_t lane;
    uint32_t next;  // the lane's next chunk; NO_CHUNK while this is its last
    // The highest record index of another array that a record here belongs
    // to (attributes: their element); NO_CHUNK: none.
    uint32_t lastUser;
  };

  explicit LanedArray(ChunkBytes *bytes) : bytes_(bytes) {}
  LanedArray(const LanedArray &) = delete;
  LanedArray &operator=(const LanedArray &) = delete;
  ~LanedArray() {
    for (uint32_t c = 0; c < chunkCount_; ++c) delete[] data_[c];
  }
  // A copy holds the same records at the same indexes, in the same lanes.
  void copyFrom(const LanedArray &other) {
    saveLane();
    const_cast<LanedArray &>(other).saveLane();
    chunkCount_ = other.chunkCount_;
    for (uint32_t c = 0; c < chunkCount_; ++c) {
      const Chunk &from = other.chunks_[c];
      chunks_[c] = from;
      const T *records = other.data_[c];
      if (records == nullptr) continue;
      data_[c] = new T[kChunk];
      bytes_->add(kChunk * sizeof(T));
      uint32_t used = c == other.lastChunkOf(from.lane) ? other.laneEnd(from.lane) - (c << kShift) : kChunk;
      std::copy(records, records + used, data_[c]);
    }
    lanes_ = other.lanes_;
    for (Lane &l : lanes_) {
      if (l.last != NO_CHUNK && data_[l.last] != nullptr) {
        T *records = data_[l.last];
        l.next = records + (l.nextIndex - (l.last << kShift));
        l.end = records + kChunk;
      } else {
        l.next = l.end = nullptr;
      }
    }
    lane_ = other.lane_;
    loadLane();
  }

  T &operator[](uint32_t i) { return data_[i >> kShift][i & kMask]; }
  const T &operator[](uint32_t i) const { return data_[i >> kShift][i & kMask]; }
  // Whether chunk c still holds its records.
  bool kept(uint32_t c) const { return data_[c] != nullptr; }
  const Chunk &chunk(uint32_t c) const { return chunks_[c]; }
  uint32_t chunkCount() const { return chunkCount_; }
  // Whether index i holds a record that is still kept (the producer's
  // question: a reader knows what it has been shown).
  bool holds(uint32_t i) const {
    // Most questions are about a record of the chunk being filled.
    if (inFillingChunk(i)) return true;
    return holdsAway(i);
  }
  // Whether i is a record of the chunk the current lane is filling.
  bool inFillingChunk(uint32_t i) const { return i - base_ < nextIndex_ - base_; }
  bool holdsAway(uint32_t i) const {
    uint32_t c = i >> kShift;
    if (c >= chunkCount_) return false;
    if (data_[c] == nullptr) return false;
    const Chunk &k = chunks_[c];
    // Only a lane's last chunk is partly filled.
    return k.next != NO_CHUNK || i < laneEnd(k.lane);
  }
  // The record after i in its lane, if it is there (i must be held).
  uint32_t after(uint32_t i) const {
    const Chunk &k = chunks_[i >> kShift];
    uint32_t j = i + 1;
    if ((j & kMask) != 0) return k.next != NO_CHUNK || j < laneEnd(k.lane) ? j : 0xFFFFFFFFu;
    return k.next != NO_CHUNK ? k.next << kShift : 0xFFFFFFFFu;
  }

  using Base::lane;
  using Base::setLane;
  // The index the next record of the current lane gets; NONE-like
  // (0xFFFFFFFF) when the lane has no room left before its next chunk.
  uint32_t nextIndex() const { return next_ != end_ ? nextIndex_ : 0xFFFFFFFFu; }
  // The index after the last record of a lane (what a reader may be shown).
  uint32_t laneEnd(uint32_t lane) const {
    if (lane == lane_) return nextIndex_;
    return lane < lanes_.size() ? lanes_[lane].nextIndex : 0;
  }
  // The lane's oldest chunk still kept.
  uint32_t firstChunkOf(uint32_t lane) const { return lane < lanes_.size() ? lanes_[lane].first : NO_CHUNK; }
  bool hasRoom() const { return next_ != end_; }
  // Room for the next record of the current lane; false when the indexes
  // are used up.
  bool makeRoom() { return next_ != end_ || addChunk(); }
  // Appends to the current lane; answers the record's index, or
  // 0xFFFFFFFF when the indexes are used up.
  uint32_t push(const T &v) {
    if (next_ == end_ && !addChunk()) return 0xFFFFFFFFu;
    *next_++ = v;
    return nextIndex_++;
  }
  uint32_t pushInRoom(const T &v) {
    *next_++ = v;
    return nextIndex_++;
  }
  // The same, answering where the record is (it stays there as long as
  // its chunk).
  T *pushInRoom(const T &v, uint32_t *index) {
    *index = nextIndex_++;
    T *at = next_++;
    *at = v;
    return at;
  }
  // Appends to another lane (attributes go to their element's); the record
  // belongs to record `user` of another array (NO_CHUNK: none).
  uint32_t pushTo(uint32_t lane, const T &v, uint32_t user = NO_CHUNK) {
    uint32_t was = lane_;
    setLane(lane);
    uint32_t i = push(v);
    if (i != 0xFFFFFFFFu && user != NO_CHUNK) usedBy(user);
    setLane(was);
    return i;
  }

  // Lets go of the lane's chunks that lie wholly below index `below`
  // (never the one still being filled); answers whether the lane holds no
  // chunk any more.
  void releaseBelow(uint32_t lane, uint32_t below) {
    this->withLane(lane, [&](Lane &l) {
      l.first = dropOldest(l.first, l.last, [&](uint32_t c) { return ((static_cast<uint64_t>(c) + 1) << kShift) <= below; },
                           [&](uint32_t c) { return freePiece(c); });
    });
  }
  // The latest record of the current lane belongs to record `user` of
  // another array.
  void usedBy(uint32_t user) {
    uint32_t &u = *lastUser_;
    if (u == NO_CHUNK || user > u) u = user;
  }
  using Base::releaseLane;
  using Base::releaseUsedBelow;

 private:
  uint32_t lastUserOf(uint32_t c) const { return chunks_[c].lastUser; }
  uint32_t lastChunkOf(uint32_t lane) const { return lane < lanes_.size() ? lanes_[lane].last : NO_CHUNK; }
  void saveLane() {
    Lane &l = this->current();
    l.next = next_;
    l.end = end_;
    l.nextIndex = nextIndex_;
  }
  void loadLane() {
    Lane &l = this->current();
    next_ = l.next;
    end_ = l.end;
    nextIndex_ = l.nextIndex;
    lastUser_ = l.last != NO_CHUNK ? &chunks_[l.last].lastUser : &spareUser_;
    base_ = l.last != NO_CHUNK && data_[l.last] != nullptr ? l.last << kShift : nextIndex_;
  }
  uint32_t freePiece(uint32_t c) {
    delete[] data_[c];
    data_[c] = nullptr;
    bytes_->drop(kChunk * sizeof(T));
    return chunks_[c].next;
  }
  // Once every kChunk records: out of line, so that push stays short.
  [[gnu::noinline]] bool addChunk() {
    if (chunkCount_ >= StableTable<Chunk>::capacity() ||
        (static_cast<uint64_t>(chunkCount_) + 1) << kShift > 0xFFFFFFFFull)
      return false;
    uint32_t c = chunkCount_;
    T *data = new T[kChunk];
    bytes_->add(kChunk * sizeof(T));
    chunks_[c] = Chunk{lane_, NO_CHUNK, NO_CHUNK};
    data_[c] = data;
    Lane &l = this->current();
    if (l.last != NO_CHUNK) chunks_[l.last].next = c;
    if (l.first == NO_CHUNK) l.first = c;
    l.last = c;
    // Published last: a reader on another thread learns of the chunk only
    // through an index it is shown afterwards.
    chunkCount_ = c + 1;
    next_ = data;
    end_ = data + kChunk;
    nextIndex_ = c << kShift;
    base_ = nextIndex_;
    lastUser_ = &chunks_[c].lastUser;
    return true;
  }

  ChunkBytes *bytes_;
  StableTable<T *> data_;
  StableTable<Chunk> chunks_;
  uint32_t chunkCount_ = 0;
  // Of the current lane, kept at hand.
  T *next_ = nullptr;
  T *end_ = nullptr;
  uint32_t nextIndex_ = 0;
  uint32_t base_ = 0;  // the first index of the chunk being filled
  uint32_t *lastUser_ = &spareUser_;
  uint32_t spareUser_ = NO_CHUNK;  // where a lane without chunks notes its users
};

// Runs of units (text, attribute bytes), each run contiguous, addressed by
// a 32-bit offset.  Short runs share the chunk their lane is filling; a long
// one gets a block of its own that spans as many offset slots as it needs,
// so the offset of a run stays a plain number whatever block holds it.
// Every block remembers the highest record index that named a run in it,
// so that it can be let go once a reader has gone past that record.
template <typename T>
struct RunLane {
  uint32_t first = NO_CHUNK;  // oldest block kept
  uint32_t last = NO_CHUNK;   // newest block
  uint32_t fill = NO_CHUNK;   // the shared chunk being filled
  uint32_t left = 0;
  uint32_t fillOff = 0;
  T *fillAt = nullptr;
  uint32_t filling() const { return fill; }
};

template <typename T, uint32_t kShift = 14>
class LanedRuns : public LaneSet<LanedRuns<T, kShift>, RunLane<T>> {
  using Base = LaneSet<LanedRuns<T, kShift>, RunLane<T>>;
  friend Base;
  using Lane = RunLane<T>;
  using Base::lanes_;
  using Base::lane_;

 public:
  static constexpr uint32_t kChunk = 1u << kShift;

  explicit LanedRuns(ChunkBytes *bytes) : bytes_(bytes) {}
  LanedRuns(const LanedRuns &) = delete;
  LanedRuns &operator=(const LanedRuns &) = delete;
  ~LanedRuns() {
    for (Block &b : blocks_) delete[] b.units;
  }
  // A copy holds the same runs at the same offsets.
  void copyFrom(const LanedRuns &other) {
    const_cast<LanedRuns &>(other).saveLane();
    slotCount_ = other.slotCount_;
    blocks_ = other.blocks_;
    for (Block &b : blocks_) {
      if (b.units == nullptr) continue;
      const T *from = b.units;
      b.units = new T[b.capacity];
      bytes_->add(b.capacity * sizeof(T));
      std::copy(from, from + b.used, b.units);
    }
    for (uint32_t s = 0; s < slotCount_; ++s) {
      const Slot &from = other.slots_[s];
      const Block &b = blocks_[from.block];
      slots_[s] = Slot{from.data == nullptr ? nullptr : b.units + (s - b.firstSlot) * static_cast<size_t>(kChunk),
                       from.block};
    }
    freeBlocks_ = other.freeBlocks_;
    freeSlots_ = other.freeSlots_;
    lanes_ = other.lanes_;
    for (Lane &l : lanes_) {
      if (l.fill != NO_CHUNK && blocks_[l.fill].units != nullptr) {
        l.fillAt = blocks_[l.fill].units + blocks_[l.fill].used;
      } else {
        l.fill = NO_CHUNK;
        l.left = 0;
        l.fillAt = nullptr;
      }
    }
    lane_ = other.lane_;
    latest_ = other.latest_;
    loadLane();
  }

  // Appends n units to the current lane; false when the offsets would pass
  // 32 bits.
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
    return spaceAway(n, off);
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
  // from a shared chunk (at most kChunk / 4 units).
  void giveBack(uint32_t n) {
    blocks_[fillBlock_].used -= n;
    left_ += n;
    fill_ -= n;
    fillOff_ -= n;
  }
  // The latest run was named by record `user`.
  void usedBy(uint32_t user) {
    uint32_t &u = blocks_[latest_].lastUser;
    if (u == NO_CHUNK || user > u) u = user;
  }
  // A run that is there (a reader on another thread asks only for runs it
  // has been shown; nobody asks for an empty one, which names no slot).
  const T *at(uint32_t off) const { return slots_[off >> kShift].data + (off & (kChunk - 1)); }

  using Base::lane;
  using Base::releaseLane;
  using Base::releaseUsedBelow;
  using Base::setLane;

 private:
  struct Slot {
    T *data;         // the slot's first unit; null once let go
    uint32_t block;  // index into blocks_
  };
  // Units are filled by the caller, never cleared first.
  struct Block {
    T *units;
    size_t capacity;
    size_t used;
    uint32_t firstSlot;
    uint32_t spans;  // offset slots the block covers
    uint32_t lastUser;
    uint32_t next;  // the lane's next block, NO_CHUNK: none yet
  };
  uint32_t lastUserOf(uint32_t b) const { return blocks_[b].lastUser; }
  void saveLane() {
    Lane &l = this->current();
    l.fill = fillBlock_;
    l.left = left_;
    l.fillOff = fillOff_;
    l.fillAt = fill_;
  }
  void loadLane() {
    const Lane &l = this->current();
    fillBlock_ = l.fill;
    left_ = l.left;
    fillOff_ = l.fillOff;
    fill_ = l.fillAt;
  }
  T *take(uint32_t n, uint32_t *off) {
    *off = fillOff_;
    T *at = fill_;
    fill_ += n;
    fillOff_ += n;
    blocks_[fillBlock_].used += n;
    latest_ = fillBlock_;
    left_ -= n;
    return at;
  }
  // A new shared chunk or a long run: out of line, so that space stays short.
  [[gnu::noinline]] T *spaceAway(uint32_t n, uint32_t *off) {
    *off = 0;
    if (n == 0) return nullptr;
    if (n <= kChunk / 4) {
      if (!newBlock(kChunk, 1)) return nullptr;
      fillBlock_ = latest_;
      left_ = kChunk;
      fill_ = blocks_[latest_].units;
      fillOff_ = blocks_[latest_].firstSlot << kShift;
      return take(n, off);
    }
    uint32_t spans = (n + kChunk - 1) >> kShift;
    if (!newBlock(n, spans)) return nullptr;
    Block &b = blocks_[latest_];
    b.used = n;
    *off = b.firstSlot << kShift;
    return b.units;
  }
  bool newBlock(size_t capacity, uint32_t spans) {
    // The offsets of runs let go of serve again (no record names them any
    // more), so that a document streamed through the tree never runs out
    // of them; a long run takes new ones.
    uint32_t first = slotCount_;
    if (spans == 1 && !freeSlots_.empty()) {
      first = freeSlots_.back();
    } else if (((static_cast<uint64_t>(slotCount_) + spans) << kShift) > 0xFFFFFFFFull ||
               slotCount_ + spans > StableTable<Slot, (1u << (32 - kShift))>::capacity()) {
      return false;
    }
    T *units = new T[capacity];
    // Chunks are small enough to come from memory the heap already has;
    // a long run's block is not.
    if (capacity * sizeof(T) >= kPrefaultBytes) prefault(units, capacity * sizeof(T));
    bytes_->add(capacity * sizeof(T));
    if (first == slotCount_) {
      slotCount_ += spans;
    } else {
      freeSlots_.pop_back();
    }
    Block block{units, capacity, 0, first, spans, NO_CHUNK, NO_CHUNK};
    uint32_t index;
    if (!freeBlocks_.empty()) {
      index = freeBlocks_.back();
      freeBlocks_.pop_back();
      blocks_[index] = block;
    } else {
      index = static_cast<uint32_t>(blocks_.size());
      blocks_.push_back(block);
    }
    Lane &l = this->current();
    if (l.last != NO_CHUNK) blocks_[l.last].next = index;
    if (l.first == NO_CHUNK) l.first = index;
    l.last = index;
    for (uint32_t j = 0; j < spans; ++j) slots_[first + j] = Slot{units + static_cast<size_t>(j) * kChunk, index};
    latest_ = index;
    return true;
  }
  uint32_t freePiece(uint32_t index) {
    Block &b = blocks_[index];
    for (uint32_t j = 0; j < b.spans; ++j) slots_[b.firstSlot + j].data = nullptr;
    delete[] b.units;
    b.units = nullptr;
    bytes_->drop(b.capacity * sizeof(T));
    if (index == fillBlock_) {
      left_ = 0;
      fill_ = nullptr;
    }
    uint32_t next = b.next;
    if (b.spans == 1) freeSlots_.push_back(b.firstSlot);
    freeBlocks_.push_back(index);
    return next;
  }

  ChunkBytes *bytes_;
  StableTable<Slot, (1u << (32 - kShift))> slots_;
  uint32_t slotCount_ = 0;
  std::vector<Block> blocks_;  // the producer's own: a reader goes through slots_
  std::vector<uint32_t> freeBlocks_;  // records of blocks let go, to serve again
  std::vector<uint32_t> freeSlots_;   // single slots let go, to serve again
  // Of the current lane's shared chunk (while left_ is not 0): the block,
  // where the next run goes and its offset.
  uint32_t fillBlock_ = NO_CHUNK;
  uint32_t left_ = 0;
  uint32_t fillOff_ = 0;
  T *fill_ = nullptr;
  uint32_t latest_ = NO_CHUNK;  // the block of the latest run
};

}  // namespace xo
