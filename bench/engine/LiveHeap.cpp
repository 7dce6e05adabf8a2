// Replaces the global allocation functions with counting ones over malloc.
#include "bench/engine/LiveHeap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_blocks{0}, g_bytes{0}, g_peakBlocks{0}, g_peakBytes{0};

void raise(std::atomic<int64_t> &peak, int64_t v) {
  int64_t p = peak.load(std::memory_order_relaxed);
  while (v > p && !peak.compare_exchange_weak(p, v, std::memory_order_relaxed)) {
  }
}

void *take(size_t n) {
  void *p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  int64_t size = static_cast<int64_t>(malloc_usable_size(p));
  raise(g_peakBlocks, g_blocks.fetch_add(1, std::memory_order_relaxed) + 1);
  raise(g_peakBytes, g_bytes.fetch_add(size, std::memory_order_relaxed) + size);
  return p;
}

void give(void *p) {
  if (p == nullptr) return;
  g_blocks.fetch_sub(1, std::memory_order_relaxed);
  g_bytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

}  // namespace

namespace quorbench {

HeapFigures heapNow() {
  return HeapFigures{g_blocks.load(), g_bytes.load(), g_peakBlocks.load(), g_peakBytes.load()};
}

void resetHeapPeak() {
  g_peakBlocks.store(g_blocks.load());
  g_peakBytes.store(g_bytes.load());
}

}  // namespace quorbench

void *operator new(size_t n) { return take(n); }
void *operator new[](size_t n) { return take(n); }
void *operator new(size_t n, const std::nothrow_t &) noexcept {
  try {
    return take(n);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](size_t n, const std::nothrow_t &) noexcept {
  try {
    return take(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void *p) noexcept { give(p); }
void operator delete[](void *p) noexcept { give(p); }
void operator delete(void *p, size_t) noexcept { give(p); }
void operator delete[](void *p, size_t) noexcept { give(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { give(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { give(p); }
