// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// A hundred million digits per box, through the real window: pasted with Ctrl+V into both
// boxes, prepared, computed, and the result switched to groups of five. The steps run in this
// order on one window, once each ("cold": the first time, fresh memory included), and then each
// once more on the same window ("warm"); QUORVEL_HUGE_DIGITS changes the size. The Memcpy row,
// a copy of as many bytes into a buffer used before, is what the warm steps are compared with,
// the FirstTouch row, a write of as many bytes into fresh memory, what the cold ones are.
//
// To run a warm step again, the bench does untimed what the window would not let a user do
// without starting over: it enables the preparation and compute buttons again, and switches the
// result back to the block view first. The warm paste selects all (Ctrl+A) before Ctrl+V.
//
// Besides the time, each step reports memory as bytes per character held in the three boxes:
//   rss_per_char        resident memory now, over the characters in the boxes
//   peak_rss_per_char   the process's peak resident memory so far (ru_maxrss), over the same
//   box_bytes_per_char  (after the paste) what the boxes added to resident memory, over the
//                       characters pasted; the stream box allows at most 3
//   fresh_mb            memory the step touched for the first time (page faults), in MB
// The whole process also holds the saved streams and, while pasting, the clipboard's copy, so
// the first two are above what the boxes alone take.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "bench/memcpy_row.h"
#include "common/stream_memory.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "window/unit1.h"

namespace {

std::size_t Digits() {
    const char* value = std::getenv("QUORVEL_HUGE_DIGITS");
    return value != nullptr ? std::strtoull(value, nullptr, 10) : 100'000'000;
}

double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Bytes of memory the process touched for the first time so far: one minor fault per page (a
// huge page counts as one fault, so where the kernel gives huge pages this is below the truth).
double FreshBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// The same write into fresh memory given the streams' buffers' advice (huge pages only where the
// kernel's defrag setting lets a fault take them without compacting first): once, as a cold step
// is, since the first huge pages of a process may wait for the kernel, and later ones reuse them.
void FirstTouchHugePages(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        const std::unique_ptr<char[]> fresh(new char[n]);
        AdviseHugePages(fresh.get(), n);
        std::memset(fresh.get(), '7', n);
        benchmark::DoNotOptimize(fresh.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

class Scene {
  public:
    Scene() {
        form_.show();
        QTest::mouseClick(form_.BitBtn3, Qt::LeftButton);  // the boxes' start texts go
        QCoreApplication::processEvents();
    }
    TForm1& Form() { return form_; }
    const MessageRecorder& Recorder() const { return recorder_; }
    double CharsInBoxes() const {
        return static_cast<double>(form_.Memo1->TextLength() + form_.Memo2->TextLength() +
                                   form_.Memo3->TextLength());
    }
    void Report(benchmark::State& state) const {
        const double chars = std::max(1.0, CharsInBoxes());
        state.counters["chars_in_boxes"] = chars;
        state.counters["rss_per_char"] = ResidentBytes() / chars;
        state.counters["peak_rss_per_char"] = PeakResidentBytes() / chars;
        state.counters["warnings"] = static_cast<double>(recorder_.boxes.size());
    }

  private:
    MessageRecorder recorder_;
    TForm1 form_;
};

std::unique_ptr<Scene> scene;

// A window still open when the benchmarks end (a filter left out the last step) is left to the
// end of the process: the application object is gone by the time statics are destroyed.
struct LeaveOpenWindow {
    ~LeaveOpenWindow() { static_cast<void>(scene.release()); }
} leaveOpenWindow;

// Digits from a pattern that does not repeat within a row, so that nothing is short-cut.
QString DigitText(std::size_t n, unsigned seed) {
    QString text(static_cast<qsizetype>(n), QLatin1Char('0'));
    std::uint32_t x = seed;
    for (QChar& c : text) {
        x = x * 1664525u + 1013904223u;
        c = QLatin1Char(static_cast<char>('0' + (x >> 24) % 10));
    }
    return text;
}

bool Ready(benchmark::State& state) {
    if (!scene) {
        state.SkipWithError("runs only after PasteBothBoxes");
        return false;
    }
    return true;
}

void Click(TButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

bool Warm(benchmark::State& state) {
    return state.range(0) == 1;
}

void PasteBothBoxes(benchmark::State& state) {
    if (!Warm(state)) {
        scene = std::make_unique<Scene>();
    } else if (!Ready(state)) {
        return;
    }
    TForm1& form = scene->Form();
    const std::size_t n = Digits();
    double added = 0;
    for (auto _ : state) {
        for (TMemo* box : {form.Memo1, form.Memo2}) {
            state.PauseTiming();
            const double before = ResidentBytes();  // before the clipboard holds its copy
            QApplication::clipboard()->setText(DigitText(n, box == form.Memo1 ? 1 : 2));
            box->setFocus();
            if (Warm(state)) {
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            }
            state.ResumeTiming();
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            state.PauseTiming();
            QApplication::clipboard()->clear();  // its copy is not the box's
            added += ResidentBytes() - before;
            state.ResumeTiming();
        }
    }
    if (!Warm(state)) {
        state.counters["box_bytes_per_char"] = added / std::max(1.0, scene->CharsInBoxes());
    }
    scene->Report(state);
}

// Clicks a command button, enabled first (untimed) for the warm run.
void ClickStep(benchmark::State& state, TButton* button) {
    if (!Ready(state)) {
        return;
    }
    double fresh = 0;
    for (auto _ : state) {
        state.PauseTiming();
        button->setEnabled(true);
        const double before = FreshBytes();
        state.ResumeTiming();
        Click(button);
        fresh += FreshBytes() - before;
    }
    state.counters["fresh_mb"] = fresh / 1e6;
    scene->Report(state);
}

void Prepare(benchmark::State& state) {
    ClickStep(state, scene ? scene->Form().BitBtn5 : nullptr);
}

void Compute(benchmark::State& state) {
    ClickStep(state, scene ? scene->Form().Button1 : nullptr);
    if (scene) {
        state.counters["result_chars"] = static_cast<double>(scene->Form().Memo3->TextLength());
    }
}

void GroupResult(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    double fresh = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (Warm(state)) {
            Click(scene->Form().BitBtn8);  // back to the block view
        }
        const double before = FreshBytes();
        state.ResumeTiming();
        Click(scene->Form().BitBtn8);
        fresh += FreshBytes() - before;
    }
    state.counters["fresh_mb"] = fresh / 1e6;
    state.counters["result_chars"] = static_cast<double>(scene->Form().Memo3->TextLength());
    scene->Report(state);
    if (Warm(state)) {
        scene.reset();
    }
}

void Steps(void (*step)(benchmark::State&), const char* name, int warm) {
    benchmark::RegisterBenchmark(name, step)
        ->Arg(warm)
        ->ArgName(warm == 1 ? "warm" : "cold")
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

// One window goes through all steps, so each runs once and in this order.
const bool kRegistered = [] {
    benchmark::RegisterBenchmark("Memcpy", Memcpy)
        ->Arg(static_cast<std::int64_t>(Digits()))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstTouch", FirstTouch)
        ->Arg(static_cast<std::int64_t>(Digits()))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstTouchHugePages", FirstTouchHugePages)
        ->Arg(static_cast<std::int64_t>(Digits()))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (int warm : {0, 1}) {
        Steps(PasteBothBoxes, "PasteBothBoxes", warm);
        Steps(Prepare, "Prepare", warm);
        Steps(Compute, "Compute", warm);
        Steps(GroupResult, "GroupResult", warm);
    }
    return true;
}();

}  // namespace
