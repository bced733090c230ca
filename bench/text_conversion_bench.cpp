// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// A box's text converted through the conversion table, as its menu entries do it: 100 million
// characters of text to digits, and 100 million digits back to text, beside a memcpy of 100
// million bytes in the same run. Each conversion starts from the box freshly set (untimed) and
// includes the replacement of the box's text and its undo step.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/memcpy_row.h"
#include "engine/conversion_table.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "window/text_conversion.h"
#include "window/unit1.h"

namespace {

constexpr std::size_t kCharacters = 100'000'000;

// Words of a message, a number or a mark now and then, in an order that does not repeat.
std::string NextWord(std::mt19937& rng) {
    static const char* const kWords[] = {"TREFFEN",  "um",  "10:30",   "am",    "Bahnhof,",
                                         "Gleis",    "3.",  "Kommen",  "Sie",   "allein",
                                         "Quittung", "bis", "Freitag", "(Ende)"};
    return std::string(kWords[rng() % std::size(kWords)]) + " ";
}

const std::string& Text() {
    static const std::string text = [] {
        std::mt19937 rng(7);
        std::string t;
        t.reserve(kCharacters + 16);
        while (t.size() < kCharacters) {
            t += NextWord(rng);
        }
        t.resize(kCharacters);
        return t;
    }();
    return text;
}

// Whole words only, so that every code is complete.
const std::string& Digits() {
    static const std::string digits = [] {
        std::mt19937 rng(8);
        std::string d;
        d.reserve(kCharacters + 64);
        while (d.size() < kCharacters) {
            EncodeText(NextWord(rng), d);
        }
        return d;
    }();
    return digits;
}

void Convert(benchmark::State& state, const std::string& input, TextConversion conversion) {
    MessageRecorder recorder;
    TForm1 form;
    form.show();
    TMemo& box = *form.Memo1;
    for (auto _ : state) {
        state.PauseTiming();
        box.SetText(input);
        state.ResumeTiming();
        ConvertBoxText(box, conversion);
    }
    if (!recorder.boxes.empty()) {
        state.SkipWithError("the conversion failed");
    }
    state.counters["characters"] = static_cast<double>(input.size());
    state.counters["result"] = static_cast<double>(box.TextLength());
}

void TextToDigits(benchmark::State& state) {
    Convert(state, Text(), TextConversion::ToDigits);
}

void DigitsToText(benchmark::State& state) {
    Convert(state, Digits(), TextConversion::ToText);
}

}  // namespace

BENCHMARK(Memcpy)->Arg(kCharacters)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TextToDigits)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(DigitsToText)->Unit(benchmark::kMillisecond)->Iterations(5);
