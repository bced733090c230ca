// A hundred million digits per box, through the real window: pasted with Ctrl+V into both
// boxes, prepared, computed, and the result switched to groups of five. The steps run in this
// order on one window, once each (QUORVEL_HUGE_DIGITS changes the size).
//
// Besides the time, each step reports memory as bytes per character held in the three boxes:
//   rss_per_char        resident memory now, over the characters in the boxes
//   peak_rss_per_char   the process's peak resident memory so far (ru_maxrss), over the same
//   box_bytes_per_char  (after the paste) what the boxes added to resident memory, over the
//                       characters pasted; the stream box allows at most 3
// The whole process also holds the saved streams and, while pasting, the clipboard's copy, so
// the first two are above what the boxes alone take.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "toolkit/messagebox.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tmemo.h"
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

double PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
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

void PasteBothBoxes(benchmark::State& state) {
    scene = std::make_unique<Scene>();
    TForm1& form = scene->Form();
    const std::size_t n = Digits();
    double added = 0;
    for (auto _ : state) {
        for (TMemo* box : {form.Memo1, form.Memo2}) {
            state.PauseTiming();
            const double before = ResidentBytes();  // before the clipboard holds its copy
            QApplication::clipboard()->setText(DigitText(n, box == form.Memo1 ? 1 : 2));
            box->setFocus();
            state.ResumeTiming();
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            state.PauseTiming();
            QApplication::clipboard()->clear();  // its copy is not the box's
            added += ResidentBytes() - before;
            state.ResumeTiming();
        }
    }
    state.counters["box_bytes_per_char"] = added / std::max(1.0, scene->CharsInBoxes());
    scene->Report(state);
}

void Prepare(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    for (auto _ : state) {
        Click(scene->Form().BitBtn5);
    }
    scene->Report(state);
}

void Compute(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    for (auto _ : state) {
        Click(scene->Form().Button1);
    }
    state.counters["result_chars"] = static_cast<double>(scene->Form().Memo3->TextLength());
    scene->Report(state);
}

void GroupResult(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    for (auto _ : state) {
        Click(scene->Form().BitBtn8);
    }
    scene->Report(state);
    scene.reset();
}

}  // namespace

// One window goes through all four steps, so each runs once and in this order.
BENCHMARK(PasteBothBoxes)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(Prepare)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(Compute)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(GroupResult)->Unit(benchmark::kSecond)->Iterations(1);
