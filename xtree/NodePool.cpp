#include "xtree/NodePool.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block stays poisoned, so that a use after its release is still
// reported; only its link is opened while the list reads or writes it.
#define NODEPOOL_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define NODEPOOL_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define NODEPOOL_POISON(block, size) ((void)(block), (void)(size))
#define NODEPOOL_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace nodepool {
namespace {

constexpr size_t GRANULE = 16;
constexpr size_t CLASSES = LARGEST_BLOCK / GRANULE;

struct Block {
  Block *next;
};

// Plain data, so that reaching it costs no guard; the Reaper below gives
// the blocks back when the thread ends.
struct FreeLists {
  Block *heads[CLASSES];
  uint8_t counts[CLASSES];
  // UNARMED until the first block is kept, CLOSED once the thread's end
  // has given the blocks back: whatever is freed later goes to the heap.
  uint8_t state;
};
constexpr uint8_t UNARMED = 0, ARMED = 1, CLOSED = 2;
static_assert(KEPT_PER_CLASS <= 255, "counts are bytes");

thread_local FreeLists lists;

// The thread's lists, looked up once per call.  Each look-up is a call into
// the dynamic loader (the library is loaded at run time), and the compiler
// would repeat it at every use; the empty asm keeps the address it got.
inline FreeLists &threadLists() {
  FreeLists *own = &lists;
  asm("" : "+r"(own));
  return *own;
}

inline size_t classOf(size_t size) { return (size + GRANULE - 1) / GRANULE - 1; }
inline size_t classBytes(size_t index) { return (index + 1) * GRANULE; }

void drain() noexcept {
  for (size_t c = 0; c < CLASSES; ++c) {
    Block *block = lists.heads[c];
    while (block != nullptr) {
      NODEPOOL_UNPOISON(block, classBytes(c));
      Block *next = block->next;
      ::operator delete(block);
      block = next;
    }
    lists.heads[c] = nullptr;
    lists.counts[c] = 0;
  }
}

struct Reaper {
  ~Reaper() {
    lists.state = CLOSED;
    drain();
  }
};

void armReaper() {
  // Constructing the thread's reaper registers its destructor for the end
  // of the thread; it is done once, on the first block kept.
  static thread_local Reaper reaper;
  (void)&reaper;
  lists.state = ARMED;
}

}  // namespace

void *allocate(size_t size) {
  if (size == 0) size = 1;
  if (size > LARGEST_BLOCK) return ::operator new(size);
  const size_t c = classOf(size);
  FreeLists &own = threadLists();
  Block *block = own.heads[c];
  if (block == nullptr) return ::operator new(classBytes(c));
  NODEPOOL_UNPOISON(block, classBytes(c));
  own.heads[c] = block->next;
  --own.counts[c];
  return block;
}

void release(void *memory, size_t size) noexcept {
  if (memory == nullptr) return;
  if (size == 0) size = 1;
  if (size > LARGEST_BLOCK) {
    ::operator delete(memory);
    return;
  }
  const size_t c = classOf(size);
  FreeLists &own = threadLists();
  if (own.counts[c] >= KEPT_PER_CLASS || own.state == CLOSED) {
    ::operator delete(memory);
    return;
  }
  if (own.state == UNARMED) {
    try {
      armReaper();
    } catch (...) {
      // Without a reaper a kept block would outlive the thread.
      ::operator delete(memory);
      return;
    }
  }
  Block *block = static_cast<Block *>(memory);
  block->next = own.heads[c];
  own.heads[c] = block;
  ++own.counts[c];
  NODEPOOL_POISON(block, classBytes(c));
}

int keptBlocks(size_t size) noexcept {
  if (size == 0) size = 1;
  if (size > LARGEST_BLOCK) return 0;
  return lists.counts[classOf(size)];
}

}  // namespace nodepool
