// Appending one unit at a time must stay amortised linear: the time per
// unit should not grow with the length reached.
#include <benchmark/benchmark.h>

#include "util/String.h"
#include "util/Tokenizer.h"
#include "util/WString.h"

static void WStringAppendUnit(benchmark::State &state)
{
    for (auto _ : state) {
        WString w;
        for (int64_t i = 0; i < state.range(0); ++i)
            w.append(static_cast<wchar16>('a' + (i & 15)));
        benchmark::DoNotOptimize(w.value());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WStringAppendUnit)->Range(64, 1 << 20);

static void StringAppendText(benchmark::State &state)
{
    for (auto _ : state) {
        String s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s.append("abcd");
        benchmark::DoNotOptimize(s.value());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StringAppendText)->Range(64, 1 << 18);

static void AttributeLexing(benchmark::State &state)
{
    WString text("rgb(255, 128, 0) 12.5pt -1.5in 50% 1e-3pt");
    for (auto _ : state) {
        WAttributeTokenizer t(text);
        int tokens = 0;
        while (t.hasMoreTokens()) {
            benchmark::DoNotOptimize(t.nextToken());
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
}
BENCHMARK(AttributeLexing);
