#include "xtree/NodePool.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block stays poisoned, so that a use after its release is still
// reported.  The sanitizer build keeps and hands out every block here.
#define NODEPOOL_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define NODEPOOL_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define NODEPOOL_POISON(block, size) ((void)(block), (void)(size))
#define NODEPOOL_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace nodepool {
namespace detail {

__thread FreeLists *threadLists __attribute__((tls_model("initial-exec"))) = nullptr;

}  // namespace detail

namespace {

using detail::Block;
using detail::CLASSES;
using detail::classOf;
using detail::FreeLists;
using detail::GRANULE;
using detail::threadLists;

static_assert(KEPT_PER_CLASS < 255, "counts are bytes");

// What a thread uses once its end has given its blocks back: it holds no
// block and counts every class full, so that whatever is freed later goes
// straight to the heap.  Nobody writes to it.
constexpr FreeLists makeClosed() {
  FreeLists closed{};
  for (size_t c = 0; c < CLASSES; ++c) closed.counts[c] = 255;
  return closed;
}
FreeLists closedLists = makeClosed();

inline size_t classBytes(size_t index) { return (index + 1) * GRANULE; }

// Gives the thread's blocks and lists back when the thread ends.
struct Reaper {
  ~Reaper() {
    FreeLists *lists = threadLists;
    threadLists = &closedLists;
    if (lists == nullptr || lists == &closedLists) return;
    for (size_t c = 0; c < CLASSES; ++c) {
      Block *block = lists->heads[c];
      while (block != nullptr) {
        NODEPOOL_UNPOISON(block, classBytes(c));
        Block *next = block->next;
        ::operator delete(block);
        block = next;
      }
    }
    delete lists;
  }
};

// The thread's lists, made on first use; null when they cannot be made.
FreeLists *openLists() noexcept {
  try {
    // Constructing the thread's reaper registers its destructor for the end
    // of the thread.
    static thread_local Reaper reaper;
    (void)&reaper;
    threadLists = new FreeLists{};
  } catch (...) {
    return nullptr;
  }
  return threadLists;
}

}  // namespace

namespace detail {

void *allocateElsewhere(size_t size) {
  if (size == 0) size = 1;
  if (size > LARGEST_BLOCK) return ::operator new(size);
  const size_t c = classOf(size);
  FreeLists *lists = threadLists;
  Block *block = lists != nullptr ? lists->heads[c] : nullptr;
  if (block == nullptr) return ::operator new(classBytes(c));
  // Only the sanitizer build takes kept blocks here.
  NODEPOOL_UNPOISON(block, classBytes(c));
  lists->heads[c] = block->next;
  --lists->counts[c];
  return block;
}

void releaseElsewhere(void *memory, size_t size) noexcept {
  if (memory == nullptr) return;
  if (size == 0) size = 1;
  FreeLists *lists = threadLists;
  if (lists == nullptr) lists = openLists();
  const size_t c = classOf(size);
  if (size > LARGEST_BLOCK || lists == nullptr || lists->counts[c] >= KEPT_PER_CLASS) {
    ::operator delete(memory);
    return;
  }
  Block *block = static_cast<Block *>(memory);
  block->next = lists->heads[c];
  lists->heads[c] = block;
  ++lists->counts[c];
  NODEPOOL_POISON(block, classBytes(c));
}

}  // namespace detail

int keptBlocks(size_t size) noexcept {
  if (size == 0) size = 1;
  FreeLists *lists = threadLists;
  if (size > LARGEST_BLOCK || lists == nullptr || lists == &closedLists) return 0;
  return lists->counts[classOf(size)];
}

}  // namespace nodepool
