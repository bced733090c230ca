// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The real window with ten million digits in both boxes: preparation, computation, and the
// result switched to groups of five and back, each through a click on its button.

#include <benchmark/benchmark.h>
#include <QTest>

#include <random>
#include <string>

#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "window/unit1.h"

namespace {

std::string Digits(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '0');
    for (char& c : s) {
        c = static_cast<char>('0' + rng() % 10);
    }
    return s;
}

class Scene {
  public:
    explicit Scene(std::size_t n) : base_(Digits(n, 1)), key_(Digits(n, 2)) { form_.show(); }

    // Back to a freshly prepared window, outside the timing.
    void Reset() {
        Click(form_.BitBtn3);
        form_.Memo1->SetText(base_);
        form_.Memo2->SetText(key_);
    }
    void Click(TButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    TForm1& Form() { return form_; }

  private:
    MessageRecorder recorder_;
    std::string base_;
    std::string key_;
    TForm1 form_;
};

void Prepare(benchmark::State& state) {
    Scene scene(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        scene.Reset();
        state.ResumeTiming();
        scene.Click(scene.Form().BitBtn5);
    }
}

void Compute(benchmark::State& state) {
    Scene scene(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        scene.Reset();
        scene.Click(scene.Form().BitBtn5);
        state.ResumeTiming();
        scene.Click(scene.Form().Button1);
    }
}

void GroupResultAndBack(benchmark::State& state) {
    Scene scene(static_cast<std::size_t>(state.range(0)));
    scene.Reset();
    scene.Click(scene.Form().BitBtn5);
    scene.Click(scene.Form().Button1);
    for (auto _ : state) {
        scene.Click(scene.Form().BitBtn8);
        scene.Click(scene.Form().BitBtn8);
    }
}

}  // namespace

BENCHMARK(Prepare)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Compute)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GroupResultAndBack)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(5);
