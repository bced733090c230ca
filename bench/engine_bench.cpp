// The engine's operations against a plain memcpy of the same size, in one run. Every operation
// writes into a buffer that it reuses across iterations, as memcpy does, so that all rows
// measure the work and none the page faults of fresh memory.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/combine.h"
#include "engine/group.h"
#include "engine/prepare.h"
#include "engine/random_digits.h"

namespace {

std::string Digits(std::size_t n, std::string_view alphabet, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '0');
    for (char& c : s) {
        c = alphabet[rng() % alphabet.size()];
    }
    return s;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void Memcpy(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string source = Digits(n, "0123456789", 1);
    std::string target(n, ' ');
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), n);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

template <NumberFormat format, OperationDirection direction>
void CombineStreamsBench(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string_view alphabet = format == NumberFormat::Decimal  ? "0123456789"
                                      : format == NumberFormat::Binary ? "01"
                                                                       : "0123456789ABCDEFabcdef";
    const std::string base = Digits(n, alphabet, 2);
    const std::string key = Digits(n, alphabet, 3);
    std::string result;
    result.reserve(n);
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
    std::string text = Digits(n, "0123456789", 4);
    for (std::size_t i = 5; i < n; i += 6) {
        text[i] = ' ';  // one blank in six, as in a stream grouped in fives
    }
    std::string cleaned;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CleanStreamInto(text, cleaned));
    }
    SetBytes(state);
}

void GroupInFivesBench(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string text = Digits(n, "0123456789", 5);
    std::string grouped;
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
    b->Arg(1 << 10)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(Memcpy)->Apply(Sizes);
BENCHMARK(CombineStreamsBench<NumberFormat::Decimal, OperationDirection::Addition>)
    ->Name("CombineStreams/Decimal/Addition")
    ->Apply(Sizes);
BENCHMARK(CombineStreamsBench<NumberFormat::Decimal, OperationDirection::Subtraction>)
    ->Name("CombineStreams/Decimal/Subtraction")
    ->Apply(Sizes);
BENCHMARK(CombineStreamsBench<NumberFormat::Binary, OperationDirection::Addition>)
    ->Name("CombineStreams/Binary/Addition")
    ->Apply(Sizes);
BENCHMARK(CombineStreamsBench<NumberFormat::Binary, OperationDirection::Subtraction>)
    ->Name("CombineStreams/Binary/Subtraction")
    ->Apply(Sizes);
BENCHMARK(CombineStreamsBench<NumberFormat::Hexadecimal, OperationDirection::Addition>)
    ->Name("CombineStreams/Hexadecimal/Addition")
    ->Apply(Sizes);
BENCHMARK(CombineStreamsBench<NumberFormat::Hexadecimal, OperationDirection::Subtraction>)
    ->Name("CombineStreams/Hexadecimal/Subtraction")
    ->Apply(Sizes);
BENCHMARK(CleanStreamBench)->Name("CleanStream")->Apply(Sizes);
BENCHMARK(GroupInFivesBench)->Name("GroupInFives")->Apply(Sizes);

// A hundred million digits, the length of the largest streams the window is measured with.
BENCHMARK(Memcpy)->Arg(100'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(RandomKeyBench<NumberFormat::Decimal>)
    ->Name("RandomKey/Decimal")
    ->Iterations(5)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RandomKeyBench<NumberFormat::Binary>)
    ->Name("RandomKey/Binary")
    ->Iterations(5)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RandomKeyBench<NumberFormat::Hexadecimal>)
    ->Name("RandomKey/Hexadecimal")
    ->Iterations(5)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
