// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The machine's memory copy speed, measured in the same run as the rows it is compared with:
// our figures are ratios to it, because the machines differ so much.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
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

// Writes state.range(0) bytes into memory fresh for each iteration (a block this large is mapped
// and given back whole): the least a step pays for a text it creates in memory never used before.
inline void FirstTouch(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const std::unique_ptr<char[]> fresh(new char[n]);
        std::memset(fresh.get(), '7', n);
        benchmark::DoNotOptimize(fresh.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

// Our machines are shared, and a neighbour's burst shows as a slow iteration: rows that are
// compared by ratio repeat, and the fastest repetition ("_min") is the figure to compare.
inline benchmark::internal::Benchmark* Fastest(benchmark::internal::Benchmark* b) {
    return b->Repetitions(5)->MinTime(0.1)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}
