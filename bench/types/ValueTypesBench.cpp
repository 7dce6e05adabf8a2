// Enumeration names resolve by binary search without allocating (at most 8
// comparisons for the 136 language codes) and values by one index; the
// number formatter and a length's reader and writer sit on every attribute
// the XML source reads or the writer writes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "types/Enumerations.h"
#include "types/Lengths.h"
#include "types/QuorlandocType.h"

namespace {

std::vector<wchar16> wide(const char *s)
{
    std::vector<wchar16> w;
    for (; *s; ++s)
        w.push_back(static_cast<unsigned char>(*s));
    w.push_back(0);
    return w;
}

void EnumFromString(benchmark::State &state)
{
    std::vector<std::vector<wchar16>> names;
    for (uint16_t v = 0; v < ELanguage::VALUE_COUNT; ++v)
        names.push_back(std::vector<wchar16>(ELanguage::VALUES[v]->value(),
                                             ELanguage::VALUES[v]->value() + ELanguage::VALUES[v]->length() + 1));
    uint32_t out = 0;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDquorlandoc_ELanguageFromString(names[i].data(), &out));
        i = (i + 1) % names.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EnumFromString);

void EnumToString(benchmark::State &state)
{
    XOSIZEDSTRINGtag out = {0, nullptr};
    uintptr_t v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDquorlandoc_ELanguageToString(reinterpret_cast<const void *>(v), &out));
        v = (v + 1) % ELanguage::VALUE_COUNT;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(EnumToString);

void FormatNumber(benchmark::State &state)
{
    const std::vector<wchar16> pt = wide("pt");
    wchar16 buffer[64];
    float v = 0.00012345f;
    for (auto _ : state) {
        QuorlandocType::formatNumber(v, pt.data(), 4, buffer);
        benchmark::DoNotOptimize(buffer);
        v += 1.25f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FormatNumber);

void LengthRoundTrip(benchmark::State &state)
{
    const std::vector<wchar16> text = wide("12.5 pt");
    PackedPhysicalLength packed;
    wchar16 buffer[64];
    for (auto _ : state) {
        SDSIZEDVALUEtag value = {sizeof packed, &packed};
        SDquorlandoc_PhysicalLengthFromString(text.data(), &value);
        XOSIZEDSTRINGtag out = {64, buffer};
        benchmark::DoNotOptimize(SDquorlandoc_PhysicalLengthToString(&value, &out));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LengthRoundTrip);

// The round trip beside the number formatting inside it, timed in the same
// run: round_trip_ns / format_ns says what the conversion costs beyond the
// digits themselves.
void LengthRoundTripAgainstFormat(benchmark::State &state)
{
    const std::vector<wchar16> text = wide("12.5 pt");
    const std::vector<wchar16> pt = wide("pt");
    PackedPhysicalLength packed;
    wchar16 buffer[64];
    constexpr int kBatch = 1000;
    double tripSeconds = 0, formatSeconds = 0;
    float v = 12.5f;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            SDSIZEDVALUEtag value = {sizeof packed, &packed};
            SDquorlandoc_PhysicalLengthFromString(text.data(), &value);
            XOSIZEDSTRINGtag out = {64, buffer};
            benchmark::DoNotOptimize(SDquorlandoc_PhysicalLengthToString(&value, &out));
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            QuorlandocType::formatNumber(v, pt.data(), 4, buffer);
            benchmark::DoNotOptimize(buffer);
        }
        auto t2 = std::chrono::steady_clock::now();
        tripSeconds += std::chrono::duration<double>(t1 - t0).count();
        formatSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    double n = static_cast<double>(state.iterations()) * kBatch;
    state.counters["round_trip_ns"] = tripSeconds * 1e9 / n;
    state.counters["format_ns"] = formatSeconds * 1e9 / n;
    state.counters["ratio"] = tripSeconds / formatSeconds;
}
BENCHMARK(LengthRoundTripAgainstFormat);

}  // namespace
