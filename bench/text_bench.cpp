// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// Text to digits and back through the conversion table, 100 million characters, beside a memcpy
// of as many bytes in the same run. The texts are letters and blanks with a few numbers and
// marks; the digits are what encoding them gives, once plain and once in groups of five. Every
// row runs at each instruction-set level this processor has ("Encode/avx2").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/memcpy_row.h"
#include "engine/conversion_table.h"
#include "engine/simd.h"

namespace {

constexpr std::int64_t kCharacters = 100'000'000;

const std::string& Text() {
    static const std::string text = [] {
        // Letters about as often as in German prose, a blank between words, now and then a
        // number or a mark.
        const std::string letters = "EEEEEENNNNIIIISSSRRRAAATTTDDHHUULCGMOBWFKZPVJYXQ";
        std::mt19937 rng(5);
        std::string t;
        t.reserve(kCharacters);
        while (t.size() < static_cast<std::size_t>(kCharacters)) {
            const unsigned r = rng() % 64;
            if (r < 10) {
                t += ' ';
            } else if (r == 10) {
                t += "12.5";
            } else if (r == 11) {
                t += ", ";
            } else {
                t += letters[rng() % letters.size()];
            }
        }
        t.resize(kCharacters);
        return t;
    }();
    return text;
}

const std::string& Digits(bool grouped) {
    static const std::string digits = [] {
        std::string d;
        EncodeText(Text(), d);
        d.resize(kCharacters);
        // Cut where the cut leaves whole codes: just before a single-digit letter.
        while (d.back() < '1' || d.back() > '6' || d[d.size() - 2] >= '7') {
            d.pop_back();
        }
        return d;
    }();
    static const std::string inFives = [] {
        std::string g;
        g.reserve(kCharacters);
        for (std::size_t i = 0; g.size() < static_cast<std::size_t>(kCharacters); ++i) {
            g += i > 0 && i % 5 == 0 ? " " : "";
            g += digits[i % digits.size()];
        }
        g.resize(kCharacters / 6 * 6 - 1);
        return g;
    }();
    return grouped ? inFives : digits;
}

void Encode(benchmark::State& state) {
    const std::string& text = Text();
    std::string digits;
    EncodeText(text, digits);  // the target's first touch
    for (auto _ : state) {
        digits.clear();
        if (EncodeText(text, digits).kind != ConversionOutcome::Kind::Done) {
            state.SkipWithError("not done");
        }
        benchmark::DoNotOptimize(digits.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Decode(benchmark::State& state, bool grouped) {
    const std::string& digits = Digits(grouped);
    std::string text;
    DecodeDigits(digits, text);
    for (auto _ : state) {
        text.clear();
        const ConversionOutcome outcome = DecodeDigits(digits, text);
        if (outcome.kind != ConversionOutcome::Kind::Done) {
            state.SkipWithError("not done");
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * digits.size()));
}

// The digits of the text in 1 MiB blocks, as quorvel-stream reads them, into a reused buffer.
void DecodeInBlocks(benchmark::State& state) {
    const std::string& digits = Digits(false);
    std::string text;
    for (auto _ : state) {
        DigitDecoder decoder;
        for (std::size_t at = 0; at < digits.size(); at += std::size_t{1} << 20) {
            text.clear();
            decoder.Feed(std::string_view(digits).substr(at, std::size_t{1} << 20), text);
            benchmark::DoNotOptimize(text.data());
        }
        if (decoder.Finish(text).kind != ConversionOutcome::Kind::Done) {
            state.SkipWithError("not done");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * digits.size()));
}

void EncodeInBlocks(benchmark::State& state) {
    const std::string& text = Text();
    std::string digits;
    for (auto _ : state) {
        TextEncoder encoder;
        for (std::size_t at = 0; at < text.size(); at += std::size_t{1} << 20) {
            digits.clear();
            encoder.Feed(std::string_view(text).substr(at, std::size_t{1} << 20), digits);
            benchmark::DoNotOptimize(digits.data());
        }
        if (encoder.Finish(digits).kind != ConversionOutcome::Kind::Done) {
            state.SkipWithError("not done");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void Rows(benchmark::internal::Benchmark* b) {
    Fastest(b->Unit(benchmark::kMillisecond));
}

// Each row at one level: the level is forced while it runs.
template <auto kRow>
void AtLevel(benchmark::State& state, SimdLevel level) {
    ForceSimdLevel(level);
    kRow(state);
    ForceSimdLevel(BestSimdLevel());
}

void DecodePlain(benchmark::State& state) {
    Decode(state, false);
}

void DecodeInFives(benchmark::State& state) {
    Decode(state, true);
}

struct Row {
    const char* name;
    void (*run)(benchmark::State&, SimdLevel);
};

const Row kRows[] = {
    {"Encode", AtLevel<Encode>},
    {"Decode/plain", AtLevel<DecodePlain>},
    {"Decode/in_fives", AtLevel<DecodeInFives>},
    {"EncodeInBlocks", AtLevel<EncodeInBlocks>},
    {"DecodeInBlocks", AtLevel<DecodeInBlocks>},
};

}  // namespace

// Every row at each level this processor has, the best one first, beside the memcpy row.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Memcpy", Memcpy)->Arg(kCharacters)->Apply(Rows);
    std::vector<SimdLevel> levels = AvailableSimdLevels();
    std::reverse(levels.begin(), levels.end());
    for (const Row& row : kRows) {
        for (const SimdLevel level : levels) {
            const std::string name =
                std::string(row.name) + "/" + std::string(SimdLevelName(level));
            benchmark::RegisterBenchmark(name.c_str(), row.run, level)->Apply(Rows);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
