// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving a stream box's text as a file of 100 million characters, against a memcpy
// of the same size in the same run:
//
//   build/bench/file_bench          (offscreen; the files go to the system's temporary folder)
//
// Load: the file read, decoded and put into a box that holds a short text, as one undo step.
// Save: the box's text written as UTF-8 to a new file beside the old one, which replaces it.
// The digits are ASCII, so UTF-8 and code page 1252 agree; a text with umlauts is a row too.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <random>
#include <string>

#include "bench/memcpy_row.h"
#include "toolkit/memo/tmemo.h"

namespace {

constexpr std::int64_t kCharacters = 100'000'000;

std::string Stream(std::size_t n, bool umlauts) {
    std::mt19937 rng(7);
    std::string s(n, '0');
    for (char& c : s) {
        c = static_cast<char>('0' + rng() % 10);
    }
    if (umlauts) {
        for (std::size_t i = 0; i < n; i += 10) {
            s[i] = '\xE4';  // one in ten characters takes two bytes in UTF-8
        }
    }
    return s;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void Load(benchmark::State& state, bool umlauts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stream.txt"));
    {
        TMemo writer;
        writer.SetText(Stream(static_cast<std::size_t>(state.range(0)), umlauts));
        writer.SaveToFile(path);
    }
    TMemo memo;
    memo.resize(433, 161);
    for (auto _ : state) {
        state.PauseTiming();
        memo.SetText("1234567890\r\n");  // forgets the last load and its undo step
        state.ResumeTiming();
        memo.LoadFromFile(path);
    }
    if (memo.TextLength() != state.range(0)) {
        state.SkipWithError("loaded the wrong length");
    }
    SetBytes(state);
}

void Save(benchmark::State& state, bool umlauts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stream.txt"));
    TMemo memo;
    memo.resize(433, 161);
    memo.SetText(Stream(static_cast<std::size_t>(state.range(0)), umlauts));
    for (auto _ : state) {
        memo.SaveToFile(path);
    }
    SetBytes(state);
}

}  // namespace

BENCHMARK(Memcpy)->Arg(kCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, Digits, false)->Arg(kCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, Digits, false)->Arg(kCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, Umlauts, true)->Arg(kCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Save, Umlauts, true)->Arg(kCharacters)->Unit(benchmark::kMillisecond);
