// Live heap accounting for the engine benchmarks: every operator new and
// delete of the process is counted (LiveHeap.cpp replaces them), so that a
// benchmark can show what a conversion keeps alive at its peak, apart from
// the memory the process holds for other reasons.
#pragma once
#include <cstddef>
#include <cstdint>

namespace quorbench {

struct HeapFigures {
  int64_t blocks;     // live blocks
  int64_t bytes;      // live bytes
  int64_t peakBlocks; // highest live blocks since the last reset
  int64_t peakBytes;
};

HeapFigures heapNow();
// Starts a new peak at the present live figures.
void resetHeapPeak();

}  // namespace quorbench
