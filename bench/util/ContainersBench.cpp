// The hash maps must keep put, get and remove near constant time per key as
// the map grows, also when removals free pool entries low in the pool; the
// indexed list must keep its memory to the live span of a sliding window.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "bench/util/Paired.h"

#include "util/DataBuffer.h"
#include "util/DwordHashMap.h"
#include "util/FastHashMap.h"
#include "util/IndexedList.h"
#include "util/wchar16.h"

static int g_value;

static void DwordPutGet(benchmark::State &state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        DwordHashMap<int *> map(127);
        for (uint32_t k = 0; k < n; ++k) map.put(k * 2654435761u, &g_value);
        for (uint32_t k = 0; k < n; ++k) benchmark::DoNotOptimize(map.get(k * 2654435761u));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DwordPutGet)->Range(64, 1 << 18);

// The same puts and gets against the standard library's map, in turn, so
// that the falloff with size can be told from the machine's.
static void DwordPutGetVsUnorderedMap(benchmark::State &state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    quorbench::Paired paired;
    for (auto _ : state) {
        paired.road([&] {
            DwordHashMap<int *> map(127);
            for (uint32_t k = 0; k < n; ++k) map.put(k * 2654435761u, &g_value);
            for (uint32_t k = 0; k < n; ++k) benchmark::DoNotOptimize(map.get(k * 2654435761u));
        });
        paired.peer([&] {
            std::unordered_map<uint32_t, int *> map;
            for (uint32_t k = 0; k < n; ++k) map[k * 2654435761u] = &g_value;
            for (uint32_t k = 0; k < n; ++k) benchmark::DoNotOptimize(map.find(k * 2654435761u));
        });
    }
    // Operations, not bytes: the MB/s figures read as millions of puts and gets a second.
    double ops = 2.0 * n;
    paired.report(state, ops, ops, "DwordHashMap put/get " + std::to_string(n) + " keys (M ops/s)",
                  "std::unordered_map");
}
BENCHMARK(DwordPutGetVsUnorderedMap)->Arg(64)->Arg(1 << 18);

// Steady churn on a full map: every removal frees a pool entry that the next
// put must find again.
static void DwordChurn(benchmark::State &state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    DwordHashMap<int *> map(127);
    for (uint32_t k = 0; k < n; ++k) map.put(k, &g_value);
    uint32_t next = n;
    for (auto _ : state) {
        map.remove(next - n);
        map.put(next++, &g_value);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DwordChurn)->Range(1 << 10, 1 << 18);

struct PenRecord {
    uint32_t style, width, height, colour;
};

static void FastStructPutGet(benchmark::State &state)
{
    typedef FastHashMap<PenRecord *, int *> Map;
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    std::vector<PenRecord> pens(n);
    for (uint32_t i = 0; i < n; ++i) pens[i] = PenRecord{i & 7, i >> 3, 1, i * 40503u};
    for (auto _ : state) {
        Map map(Map::StructHashCodeProc, Map::StructEqualsProc, 127);
        for (PenRecord &p : pens) map.put(&p, &g_value);
        for (PenRecord &p : pens) benchmark::DoNotOptimize(map.get(&p));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FastStructPutGet)->Range(64, 1 << 16);

// Children appended one by one and released 64 behind: the window stays small.
static void IndexedListSlidingAppend(benchmark::State &state)
{
    for (auto _ : state) {
        IndexedList<int *> list(32);
        for (int32_t i = 0; i < state.range(0); ++i) {
            list.set(i, &g_value);
            if (i >= 64) list.remove(i - 64);
        }
        state.counters["slots"] = list.getCapacity();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(IndexedListSlidingAppend)->Range(1 << 10, 1 << 20);

static void DataBufferAppend(benchmark::State &state)
{
    for (auto _ : state) {
        DataBuffer<wchar16> b;
        for (int32_t i = 0; i < state.range(0); ++i) b.append(static_cast<wchar16>(i));
        benchmark::DoNotOptimize(b.getData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DataBufferAppend)->Range(64, 1 << 20);
