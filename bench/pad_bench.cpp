// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The largest pad (10,000 sheets of 50 groups, 2.5 million key digits) made, written, read, and
// one sheet taken from its text and written back, beside a memcpy of as many bytes as the pad's
// text has, in one run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/memcpy_row.h"
#include "engine/pad.h"

namespace {

constexpr std::size_t kSheets = kPadMaxSheets;
constexpr std::size_t kGroups = 50;

const std::string& PadText() {
    static const std::string text = [] {
        std::string made;
        WritePadText(MakePad(kSheets, kGroups), made);
        return made;
    }();
    return text;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(PadText().size()));
}

void PadMake(benchmark::State& state) {
    for (auto _ : state) {
        Pad pad = MakePad(kSheets, kGroups);
        benchmark::DoNotOptimize(pad.sheets.data());
    }
    SetBytes(state);
}

void PadWrite(benchmark::State& state) {
    Pad pad;
    ParsePad(PadText(), pad);
    std::string text;
    WritePadText(pad, text);  // the buffer's first touch
    for (auto _ : state) {
        WritePadText(pad, text);
        benchmark::DoNotOptimize(text.data());
    }
    SetBytes(state);
}

void PadParse(benchmark::State& state) {
    for (auto _ : state) {
        Pad pad;
        if (ParsePad(PadText(), pad).kind != PadReadOutcome::Kind::Read) {
            state.SkipWithError("not a pad");
        }
        benchmark::DoNotOptimize(pad.sheets.data());
    }
    SetBytes(state);
}

// What one message costs the pad: read its text, take the first unused sheet's key, burn the
// sheet, and write the text back.
void PadTakeOneSheet(benchmark::State& state) {
    std::string text;
    for (auto _ : state) {
        Pad pad;
        ParsePad(PadText(), pad);
        const PadSelection selection = SelectSheetsToEncrypt(pad, kGroups * kPadGroupLength);
        if (selection.kind != PadSelection::Kind::Taken) {
            state.SkipWithError("no sheet taken");
        }
        std::string key;
        AppendKeyDigits(pad, selection, key);
        MarkSheetsUsed(pad, selection);
        WritePadText(pad, text);
        benchmark::DoNotOptimize(key.data());
        benchmark::DoNotOptimize(text.data());
    }
    SetBytes(state);
}

struct Row {
    const char* name;
    void (*run)(benchmark::State&);
};

constexpr Row kRows[] = {
    {"PadMake", PadMake},
    {"PadWrite", PadWrite},
    {"PadParse", PadParse},
    {"PadTakeOneSheet", PadTakeOneSheet},
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const auto bytes = static_cast<std::int64_t>(PadText().size());
    Fastest(benchmark::RegisterBenchmark("Memcpy", Memcpy)->Arg(bytes))
        ->Unit(benchmark::kMillisecond);
    for (const Row& row : kRows) {
        Fastest(benchmark::RegisterBenchmark(row.name, row.run))->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
