// Recycled storage for the tree's small, short-lived blocks: the nodes
// themselves, their child arrays and their text.  A streamed document
// creates and frees a few of them for every paragraph; taking them from a
// free list instead of the heap saves the allocator's work every time.
//
// The free lists belong to the thread (a tree may live on any thread, and a
// block may be freed on another thread than the one that took it) and are
// bounded: each size class keeps at most a few dozen blocks and gives any
// beyond to the heap, so what they hold never grows with the document.
// Blocks above the largest class go to the heap directly.
#pragma once
#include <cstddef>
#include <cstdint>

namespace nodepool {

// The largest block the free lists keep.
constexpr size_t LARGEST_BLOCK = 512;
// Blocks kept per size class at most.
constexpr int KEPT_PER_CLASS = 64;

namespace detail {

constexpr size_t GRANULE = 16;
constexpr size_t CLASSES = LARGEST_BLOCK / GRANULE;

struct Block {
  Block *next;
};

struct FreeLists {
  Block *heads[CLASSES];
  uint8_t counts[CLASSES];
};

// The thread's lists, made on the first block it keeps.  Only the pointer
// is thread-local, reached in the initial-exec model: one load instead of a
// call into the dynamic loader for every block (the library is opened at
// run time, and a pointer fits the room the loader keeps for that).
extern __thread FreeLists *threadLists __attribute__((tls_model("initial-exec")));

// Sizes 1..LARGEST_BLOCK in classes of GRANULE bytes.
inline size_t classOf(size_t size) { return (size - 1) / GRANULE; }

// Everything the inline paths below leave: other sizes, empty lists, full
// lists, a thread without lists.
void *allocateElsewhere(size_t size);
void releaseElsewhere(void *block, size_t size) noexcept;

}  // namespace detail

// A block of at least size bytes, aligned for any fundamental type.  The
// common case, a kept block of a class, is inline: every node takes one.
inline void *allocate(size_t size) {
#if !defined(__SANITIZE_ADDRESS__)
  detail::FreeLists *lists = detail::threadLists;
  if (size - 1 < LARGEST_BLOCK && lists != nullptr) {
    const size_t c = detail::classOf(size);
    detail::Block *block = lists->heads[c];
    if (block != nullptr) {
      lists->heads[c] = block->next;
      --lists->counts[c];
      return block;
    }
  }
#endif
  return detail::allocateElsewhere(size);
}

// Gives back a block from allocate, with the size it was asked with.
inline void release(void *block, size_t size) noexcept {
#if !defined(__SANITIZE_ADDRESS__)
  detail::FreeLists *lists = detail::threadLists;
  if (block != nullptr && size - 1 < LARGEST_BLOCK && lists != nullptr) {
    const size_t c = detail::classOf(size);
    if (lists->counts[c] < KEPT_PER_CLASS) {
      auto *kept = static_cast<detail::Block *>(block);
      kept->next = lists->heads[c];
      lists->heads[c] = kept;
      ++lists->counts[c];
      return;
    }
  }
#endif
  detail::releaseElsewhere(block, size);
}
// Blocks of that size the calling thread's free list holds now.
int keptBlocks(size_t size) noexcept;

// Storage of an IndexedList kept in the pool: zero-filled arrays.
struct SlotStorage {
  template <class T>
  static T *allocate(size_t count) {
    T *slots = static_cast<T *>(nodepool::allocate(count * sizeof(T)));
    for (size_t i = 0; i < count; ++i) slots[i] = T();
    return slots;
  }
  template <class T>
  static void release(T *slots, size_t count) noexcept {
    if (slots != nullptr) nodepool::release(slots, count * sizeof(T));
  }
};

}  // namespace nodepool
