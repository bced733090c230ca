// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's operations against a plain memcpy of the same size, in one run, at each
// instruction-set level this processor has ("CombineStreams/Decimal/Addition/avx2/..."). Every
// operation writes into a buffer that it touched before the timing and reuses across iterations,
// as memcpy does, so that all rows measure the work and none the page faults of fresh memory.

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <tuple>

#include "bench/memcpy_row.h"
#include "engine/combine.h"
#include "engine/group.h"
#include "engine/prepare.h"
#include "engine/random_digits.h"
#include "engine/simd.h"

namespace {

// Random digits of the alphabet; each stream is made once per run, as every repetition of a row
// reads the same input and making 64 MiB of it costs more than the row itself.
const std::string& Digits(std::size_t n, std::string_view alphabet, unsigned seed) {
    static std::map<std::tuple<std::size_t, std::string, unsigned>, std::string> made;
    std::string& s = made[{n, std::string(alphabet), seed}];
    if (s.size() != n) {
        std::mt19937 rng(seed);
        s.assign(n, '0');
        for (char& c : s) {
            c = alphabet[rng() % alphabet.size()];
        }
    }
    return s;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

template <NumberFormat format, OperationDirection direction>
void CombineStreamsBench(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string_view alphabet = format == NumberFormat::Decimal  ? "0123456789"
                                      : format == NumberFormat::Binary ? "01"
                                                                       : "0123456789ABCDEFabcdef";
    const std::string& base = Digits(n, alphabet, 2);
    const std::string& key = Digits(n, alphabet, 3);
    std::string result;
    CombineStreams(base, key, format, direction, result);  // the target's first touch
    for (auto _ : state) {
        result.clear();
        const CombineOutcome outcome = CombineStreams(base, key, format, direction, result);
        if (outcome.kind != CombineOutcome::Kind::Done) {
            state.SkipWithError("not done");
        }
        benchmark::DoNotOptimize(result.data());
    }
    SetBytes(state);
}

void CleanStreamBench(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::string text = Digits(n, "0123456789", 4);  // a copy: it gets blanks
    for (std::size_t i = 5; i < n; i += 6) {
        text[i] = ' ';  // one blank in six, as in a stream grouped in fives
    }
    std::string cleaned;
    CleanStreamInto(text, cleaned);  // the target's first touch
    for (auto _ : state) {
        benchmark::DoNotOptimize(CleanStreamInto(text, cleaned));
    }
    SetBytes(state);
}

void GroupInFivesBench(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string& text = Digits(n, "0123456789", 5);
    std::string grouped;
    GroupInFivesInto(text, grouped);  // the target's first touch
    for (auto _ : state) {
        GroupInFivesInto(text, grouped);
        benchmark::DoNotOptimize(grouped.data());
    }
    SetBytes(state);
}

// A random key of the given length, into a buffer kept across iterations; the kernel's generator
// is the cost here.
template <NumberFormat format>
void RandomKeyBench(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::string key;
    key.reserve(n);
    for (auto _ : state) {
        key.clear();
        AppendRandomDigits(format, n, key);
        benchmark::DoNotOptimize(key.data());
    }
    SetBytes(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
    Fastest(b->Arg(1 << 10)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond));
}

// Each operation's rows at one level: the level is forced while they run.
template <auto kOperation>
void AtLevel(benchmark::State& state, SimdLevel level) {
    ForceSimdLevel(level);
    kOperation(state);
    ForceSimdLevel(BestSimdLevel());
}

struct Operation {
    const char* name;
    void (*run)(benchmark::State&, SimdLevel);
};

const Operation kOperations[] = {
    {"CombineStreams/Decimal/Addition",
     AtLevel<CombineStreamsBench<NumberFormat::Decimal, OperationDirection::Addition>>},
    {"CombineStreams/Decimal/Subtraction",
     AtLevel<CombineStreamsBench<NumberFormat::Decimal, OperationDirection::Subtraction>>},
    {"CombineStreams/Binary/Addition",
     AtLevel<CombineStreamsBench<NumberFormat::Binary, OperationDirection::Addition>>},
    {"CombineStreams/Binary/Subtraction",
     AtLevel<CombineStreamsBench<NumberFormat::Binary, OperationDirection::Subtraction>>},
    {"CombineStreams/Hexadecimal/Addition",
     AtLevel<CombineStreamsBench<NumberFormat::Hexadecimal, OperationDirection::Addition>>},
    {"CombineStreams/Hexadecimal/Subtraction",
     AtLevel<CombineStreamsBench<NumberFormat::Hexadecimal, OperationDirection::Subtraction>>},
    {"CleanStream", AtLevel<CleanStreamBench>},
    {"GroupInFives", AtLevel<GroupInFivesBench>},
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Memcpy", Memcpy)->Apply(Sizes);
    for (const Operation& operation : kOperations) {
        for (SimdLevel level : AvailableSimdLevels()) {
            const std::string name =
                std::string(operation.name) + "/" + std::string(SimdLevelName(level));
            benchmark::RegisterBenchmark(name.c_str(), operation.run, level)->Apply(Sizes);
        }
    }
    // A hundred million digits, the length of the largest streams the window is measured with.
    benchmark::RegisterBenchmark("Memcpy", Memcpy)->Arg(100'000'000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RandomKey/Decimal", RandomKeyBench<NumberFormat::Decimal>)
        ->Iterations(5)
        ->Arg(100'000'000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RandomKey/Binary", RandomKeyBench<NumberFormat::Binary>)
        ->Iterations(5)
        ->Arg(100'000'000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RandomKey/Hexadecimal", RandomKeyBench<NumberFormat::Hexadecimal>)
        ->Iterations(5)
        ->Arg(100'000'000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
