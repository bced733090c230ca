#pragma once

// The machine's memory copy speed, measured in the same run as the rows it is compared with:
// our figures are ratios to it, because the machines differ so much.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Copies state.range(0) bytes into a buffer touched before the first iteration.
inline void Memcpy(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<char> source(n, '7');
    std::vector<char> target(n, ' ');
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), n);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
