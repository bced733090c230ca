// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The stream box against QPlainTextEdit, at 1 and 10 million characters of digits, and of digits
// in groups of five, in a 433 x 161 box dressed like the window's:
//
//   build/bench/memo_bench                       (runs offscreen unless QT_QPA_PLATFORM is set)
//
// Each operation is timed as the user meets it, painting included where the screen changes: load
// (SetText / setPlainText), reading the text as code page 1252 bytes, one keystroke at the end and
// in the middle, a scroll to the end, one full repaint. The Load rows also count the heap the box
// holds per character of text.
//
// QPlainTextEdit needs seconds to minutes for some of these, so it runs in a child process of
// this program that measures each operation once, in order; an operation that takes over 60 s
// ends the child, and its row and the rows after it are reported as not measured.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <map>
#include <string>

#include "toolkit/core/cp1252.h"
#include "toolkit/memo/tmemo.h"

namespace {

enum class Kind { Digits, Groups };

const char* KindName(Kind kind) {
    return kind == Kind::Digits ? "Digits" : "Groups";
}

// Pseudo-random digits; in groups of five, every sixth character is a blank.
std::string Stream(Kind kind, std::int64_t size) {
    std::string text(static_cast<std::size_t>(size), '0');
    std::uint32_t state = 12345;
    for (char& c : text) {
        state = state * 1664525 + 1013904223;
        c = static_cast<char>('0' + (state >> 24) % 10);
    }
    if (kind == Kind::Groups) {
        for (std::size_t i = 5; i < text.size(); i += 6) {
            text[i] = ' ';
        }
    }
    return text;
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The window's dress for a box, shown and painted once, so that what it costs is not counted.
void Dress(QAbstractScrollArea& box) {
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(19);
    font.setBold(true);
    box.setFont(font);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Base, QColor(0, 0, 128));
    palette.setColor(QPalette::Text, QColor(255, 255, 0));
    box.setPalette(palette);
    box.resize(433, 161);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box)) {
        std::fprintf(stderr, "the box was never shown\n");
    }
    box.setFocus();
    box.viewport()->repaint();
}

// What the user sees after a key: the key handled, then the box painted.
void Keystroke(QAbstractScrollArea& box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(&box, &press);
    QApplication::sendEvent(&box, &release);
    QCoreApplication::sendPostedEvents();
    box.viewport()->repaint();
}

void ScrollToEnd(QAbstractScrollArea& box) {
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    box.viewport()->repaint();
}

void ScrollToTop(QAbstractScrollArea& box) {
    box.verticalScrollBar()->setValue(0);
    box.viewport()->repaint();
}

// ---- TMemo, in this process -----------------------------------------------------------------

struct MemoFixture {
    explicit MemoFixture(const benchmark::State& state, Kind kind)
        : text(Stream(kind, state.range(0))) {
        Dress(memo);
    }
    void Load() {
        memo.SetText(text);
        memo.viewport()->repaint();
    }
    std::string text;
    TMemo memo;
};

void TMemoLoad(benchmark::State& state, Kind kind) {
    MemoFixture box(state, kind);
    for (auto _ : state) {
        state.PauseTiming();
        box.memo.Clear();
        state.ResumeTiming();
        box.Load();
    }
    box.memo.Clear();
    const std::size_t before = HeapInUse();
    box.Load();
    state.counters["bytes_per_char"] =
        static_cast<double>(HeapInUse() - before) / static_cast<double>(state.range(0));
}

void TMemoText(benchmark::State& state, Kind kind) {
    MemoFixture box(state, kind);
    box.Load();
    for (auto _ : state) {
        std::string text = box.memo.Text();
        benchmark::DoNotOptimize(text.data());
    }
}

void TMemoKeystroke(benchmark::State& state, Kind kind, bool atEnd) {
    MemoFixture box(state, kind);
    box.Load();
    const std::int64_t at = atEnd ? box.memo.TextLength() : box.memo.TextLength() / 2;
    box.memo.Select(at, at);
    for (auto _ : state) {
        Keystroke(box.memo);
    }
}

void TMemoKeyEnd(benchmark::State& state, Kind kind) {
    TMemoKeystroke(state, kind, true);
}

void TMemoKeyMiddle(benchmark::State& state, Kind kind) {
    TMemoKeystroke(state, kind, false);
}

void TMemoScrollEnd(benchmark::State& state, Kind kind) {
    MemoFixture box(state, kind);
    box.Load();
    for (auto _ : state) {
        state.PauseTiming();
        ScrollToTop(box.memo);
        state.ResumeTiming();
        ScrollToEnd(box.memo);
    }
}

void TMemoRepaint(benchmark::State& state, Kind kind) {
    MemoFixture box(state, kind);
    box.Load();
    for (auto _ : state) {
        box.memo.viewport()->repaint();
    }
}

// ---- QPlainTextEdit, in a child process ------------------------------------------------------

const char* const kOperations[] = {"Load", "Text", "Repaint", "ScrollEnd", "KeyEnd", "KeyMiddle"};
constexpr int kLimitMs = 60'000;
const char kChildFlag[] = "--plaintextedit-child";

// The child: each operation once, in the order of kOperations, each reported as soon as done.
int RunPlainTextEditChild(Kind kind, std::int64_t size) {
    const std::string text = Stream(kind, size);
    QPlainTextEdit edit;
    Dress(edit);
    QElapsedTimer timer;
    const auto report = [&timer](const char* operation) {
        std::printf("%s %.9f\n", operation, static_cast<double>(timer.nsecsElapsed()) / 1e9);
        std::fflush(stdout);
    };

    const std::size_t before = HeapInUse();
    {
        const QString loaded = FromCp1252(text);
        timer.start();
        edit.setPlainText(loaded);
        QCoreApplication::sendPostedEvents();
        edit.viewport()->repaint();
        report("Load");
    }
    std::printf("Memory %.6f\n",
                static_cast<double>(HeapInUse() - before) / static_cast<double>(size));

    timer.start();
    const std::string read = ToCp1252(edit.toPlainText());
    report("Text");

    timer.start();
    edit.viewport()->repaint();
    report("Repaint");

    timer.start();
    ScrollToEnd(edit);
    report("ScrollEnd");

    edit.moveCursor(QTextCursor::End);
    timer.start();
    Keystroke(edit);
    report("KeyEnd");

    QTextCursor middle = edit.textCursor();
    middle.setPosition(static_cast<int>(size / 2));
    edit.setTextCursor(middle);
    timer.start();
    Keystroke(edit);
    report("KeyMiddle");
    return read.size() == text.size() ? 0 : 1;
}

struct ChildResults {
    std::map<std::string, double> seconds;
    double bytesPerChar = 0;
    std::string missing;  // why the operations not in `seconds` were not measured
};

const ChildResults& PlainTextEditResults(Kind kind, std::int64_t size) {
    static std::map<std::pair<Kind, std::int64_t>, ChildResults> cache;
    auto [entry, fresh] = cache.try_emplace({kind, size});
    ChildResults& results = entry->second;
    if (!fresh) {
        return results;
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QLatin1String(kChildFlag), QLatin1String(KindName(kind)), QString::number(size)});
    for (int next = 0; next < std::ssize(kOperations);) {
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(kLimitMs)) {
                results.missing = std::string("not measured: QPlainTextEdit took over 60 s for ") +
                                  kOperations[next];
                child.kill();
                child.waitForFinished();
                return results;
            }
        }
        char operation[32] = {};
        double value = 0;
        if (std::sscanf(child.readLine().constData(), "%31s %lf", operation, &value) != 2) {
            continue;
        }
        if (std::string(operation) == "Memory") {
            results.bytesPerChar = value;
        } else {
            results.seconds[operation] = value;
            ++next;
        }
    }
    child.waitForFinished();
    return results;
}

void PlainTextEdit(benchmark::State& state, Kind kind, const char* operation) {
    const ChildResults& results = PlainTextEditResults(kind, state.range(0));
    const auto measured = results.seconds.find(operation);
    if (measured == results.seconds.end()) {
        state.SkipWithError(results.missing.c_str());
        return;
    }
    for (auto _ : state) {
        state.SetIterationTime(measured->second);
    }
    if (std::string(operation) == "Load") {
        state.counters["bytes_per_char"] = results.bytesPerChar;
    }
}

// ---- Registration ----------------------------------------------------------------------------

using MemoBenchmark = void (*)(benchmark::State&, Kind);

void Register() {
    const std::map<std::string, MemoBenchmark> memo = {
        {"Load", TMemoLoad},           {"Text", TMemoText},     {"Repaint", TMemoRepaint},
        {"ScrollEnd", TMemoScrollEnd}, {"KeyEnd", TMemoKeyEnd}, {"KeyMiddle", TMemoKeyMiddle},
    };
    for (const char* operation : kOperations) {
        for (const Kind kind : {Kind::Digits, Kind::Groups}) {
            for (const std::int64_t size : {1'000'000, 10'000'000}) {
                const std::string suffix = std::string("_") + operation + "_" + KindName(kind);
                benchmark::RegisterBenchmark(("TMemo" + suffix).c_str(), memo.at(operation), kind)
                    ->Arg(size)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("QPlainTextEdit" + suffix).c_str(), PlainTextEdit,
                                             kind, operation)
                    ->Arg(size)
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(1);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    if (argc == 4 && std::string(argv[1]) == kChildFlag) {
        const Kind kind =
            std::string(argv[2]) == KindName(Kind::Digits) ? Kind::Digits : Kind::Groups;
        return RunPlainTextEditChild(kind, std::stoll(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
