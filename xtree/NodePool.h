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

namespace nodepool {

// The largest block the free lists keep.
constexpr size_t LARGEST_BLOCK = 512;
// Blocks kept per size class at most.
constexpr int KEPT_PER_CLASS = 64;

// A block of at least size bytes, aligned for any fundamental type.
void *allocate(size_t size);
// Gives back a block from allocate, with the size it was asked with.
void release(void *block, size_t size) noexcept;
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
