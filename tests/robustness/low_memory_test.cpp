// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// Running out of memory: a paste, a computation and a conversion that cannot get their memory end
// in the error box, and every box keeps what it held before that step.
//
// The limit (RLIMIT_AS) is set in a child process, this same binary started again with
// QUORVEL_LOW_MEMORY_CHILD naming the step, so that the test process itself keeps its memory.
// The child reports what it saw on stdout, one "name=value" per line.
//
// The headroom must mean the same on every machine: the child has one malloc arena (each thread
// that allocates would otherwise reserve one of its own, 64 MiB of address space, and there are
// more threads the more cores) and the painter's four threads, all started before the limit.

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QProcess>
#include <QTest>
#include <QThreadPool>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "toolkit/accessibility.h"
#include "toolkit/core/application.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "window/unit1.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUORVEL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVEL_ASAN 1
#endif
#endif

namespace {

constexpr const char* kChildVariable = "QUORVEL_LOW_MEMORY_CHILD";
constexpr const char* kHeadroomVariable = "QUORVEL_LOW_MEMORY_HEADROOM_MB";

// The address space in use now, from the kernel's own count.
long long AddressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) {
            return std::stoll(line.substr(7)) * 1024;
        }
    }
    return -1;
}

// Leaves room for what the window needs to go on (events, painting, the error box), but not for
// another copy of a stream.
bool LimitAddressSpace() {
    const char* megabytes = std::getenv(kHeadroomVariable);
    const long long kHeadroom = (megabytes != nullptr ? std::atoll(megabytes) : 48LL) << 20;
    const long long now = AddressSpaceBytes();
    if (now < 0) {
        return false;
    }
    const rlimit limit{static_cast<rlim_t>(now + kHeadroom), static_cast<rlim_t>(now + kHeadroom)};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

std::string Digits(std::size_t length, char first) {
    std::string text(length, '0');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>('0' + (first - '0' + i) % 10);
    }
    return text;
}

constexpr std::size_t kStream = 40'000'000;

// What the boxes hold before the step, and the clipboard for the paste.
void FillBoxes(const std::string& step, TForm1& form) {
    if (step == "prepare") {
        // A blank in the key, so that the cleaning rewrites the key box.
        form.Memo1->SetText(Digits(kStream, '1'));
        std::string key = Digits(kStream, '5');
        key[100] = ' ';
        form.Memo2->SetText(key);
    } else if (step == "convert") {
        form.Memo1->SetText(std::string(kStream, 'B'));
    } else if (step == "paste") {
        form.Memo1->SetText("12345");
        form.Memo2->SetText("67890");
        form.Memo1->Select(2, 2);
        QApplication::clipboard()->setText(QString(150'000'000, QLatin1Char('7')));
    } else {
        form.Memo1->SetText(Digits(kStream, '1'));
        form.Memo2->SetText(Digits(kStream, '5'));
        form.Memo3->SetText("old result");
        QTest::mouseClick(form.BitBtn5, Qt::LeftButton);
        BaseStream.shrink_to_fit();
        KeyStream.shrink_to_fit();
        if (step == "group") {
            QTest::mouseClick(form.Button1, Qt::LeftButton);  // the result to group
        }
    }
}

// A box by its length and a few characters at each end, since a full copy of it would need the
// memory that is not there.
std::string Fingerprint(TMemo* box) {
    std::ostringstream out;
    const std::int64_t n = box->TextLength();
    try {
        box->Select(0, std::min<std::int64_t>(n, 8));
        out << n << ":" << box->SelText();
        box->Select(std::max<std::int64_t>(0, n - 8), n);
        out << ":" << box->SelText();
    } catch (const std::bad_alloc&) {
        out << n << ": selecting ran out of memory";  // the box is broken; say so
    }
    std::string text = out.str();
    for (char& c : text) {
        c = static_cast<unsigned char>(c) < 32 ? '.' : c;  // one report line per box
    }
    return text;
}

void TakeStep(const std::string& step, TForm1& form) {
    if (step == "prepare") {
        QTest::mouseClick(form.BitBtn5, Qt::LeftButton);
    } else if (step == "paste") {
        QTest::keyClick(form.Memo1, Qt::Key_V, Qt::ControlModifier);
    } else if (step == "convert") {
        const std::unique_ptr<QMenu> menu(form.Memo1->CreateContextMenu(nullptr));
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Text in Ziffern umwandeln")) {
                action->trigger();
            }
        }
    } else if (step == "group") {
        QTest::mouseClick(form.BitBtn8, Qt::LeftButton);
    } else {
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
}

// The window takes more input after the error, under the same limit.
void ReportTyping(TForm1& form) {
    const std::int64_t length = form.Memo3->TextLength();
    try {
        form.Memo3->setFocus();
        form.Memo3->Select(length, length);
        QTest::keyClicks(form.Memo3, QStringLiteral("7"));
        std::cout << "typed=" << form.Memo3->TextLength() - length << "\n";
    } catch (const std::bad_alloc&) {
        std::cout << "typed=out of memory\n";
    }
}

// The child: one step under the limit.
int RunChild(const std::string& step) {
    mallopt(M_ARENA_MAX, 1);
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    int argc = 1;
    char name[] = "low_memory_child";
    char* argv[] = {name, nullptr};
    Application application(argc, argv);
    InstallAccessibleInterfaces();
    MessageRecorder recorder;
    TForm1 form;
    form.show();

    FillBoxes(step, form);
    const std::string before[] = {Fingerprint(form.Memo1), Fingerprint(form.Memo2),
                                  Fingerprint(form.Memo3)};
    const auto toggles = [&form] {
        return form.BitBtn6->Caption() + "|" + form.BitBtn7->Caption() + "|" +
               form.BitBtn8->Caption();
    };
    const std::string togglesBefore = toggles();
    if (step == "paste") {
        form.Memo1->setFocus();
        form.Memo1->Select(2, 2);
    }
    QCoreApplication::processEvents();
    if (!LimitAddressSpace()) {
        std::cout << "error=no limit\n";
        return 1;
    }
    TakeStep(step, form);

    std::cout << "boxes=" << recorder.boxes.size() << "\n";
    bool outOfMemory = false;
    for (const MessageBox& box : recorder.boxes) {
        outOfMemory = outOfMemory || box.text == "Zu wenig Arbeitsspeicher.";
        std::cout << "text=" << box.text << "\n";
        std::cout << "stop=" << (box.icon == MessageIcon::Stop) << "\n";
    }
    const std::string after[] = {Fingerprint(form.Memo1), Fingerprint(form.Memo2),
                                 Fingerprint(form.Memo3)};
    for (int i = 0; i < 3; ++i) {
        std::cout << "Memo" << i + 1 << (before[i] == after[i] ? "=kept" : "=changed") << " "
                  << before[i] << " -> " << after[i] << "\n";
    }
    std::cout << "toggles=" << (toggles() == togglesBefore ? "kept" : "changed") << "\n";
    std::cout << "out_of_memory=" << outOfMemory << "\n";
    ReportTyping(form);
    std::cout << "end=1" << std::endl;
    return 0;
}

// Unused where AddressSanitizer is on.
[[maybe_unused]] std::map<std::string, std::string> RunStep(const char* step,
                                                            int headroomMegabytes = 48) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildVariable, step);
    environment.insert(kHeadroomVariable, QString::number(headroomMegabytes));
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral("/proc/self/exe"), {});
    child.waitForFinished(120'000);
    std::map<std::string, std::string> report;
    std::istringstream lines(child.readAllStandardOutput().toStdString());
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos) {
            const std::string key = line.substr(0, equals);
            // Only the first of each, except the memo lines which carry a description.
            report.emplace(key, line.substr(equals + 1));
        }
    }
    report["exit"] = child.exitStatus() == QProcess::NormalExit ? std::to_string(child.exitCode())
                                                                : std::string("crashed");
    return report;
}

class LowMemory : public testing::TestWithParam<const char*> {};

TEST_P(LowMemory, EndsInTheErrorBoxAndKeepsEveryBox) {
#ifdef QUORVEL_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory, so an address-space "
                    "limit cannot be set under it";
#else
    auto report = RunStep(GetParam());
    ASSERT_EQ(report["exit"], "0") << report["error"];
    ASSERT_EQ(report["end"], "1");
    EXPECT_EQ(report["boxes"], "1");
    EXPECT_EQ(report["text"], "Zu wenig Arbeitsspeicher.");
    EXPECT_EQ(report["stop"], "1");
    EXPECT_EQ(report["typed"], "1");
    for (const char* box : {"Memo1", "Memo2", "Memo3"}) {
        EXPECT_EQ(report[box].substr(0, 4), "kept") << box << " " << report[box];
    }
    EXPECT_EQ(report["toggles"], "kept");
#endif
}

// Wherever the memory runs out in a step that rewrites a box, the boxes are either what the step
// makes of them or what they were before, never something in between, and the error box comes
// only when the step did not happen. The headrooms step over the step's allocations: for the
// preparation and the computation, two boxes of 40 million digits; for the grouping, their
// result in groups of five; for the paste, 150 million characters.
struct Sweep {
    const char* step;
    int fromMegabytes;
    int toMegabytes;
    int byMegabytes;
    const char* box;   // the box the step rewrites
    const char* done;  // how that box's report reads when the step happened
};

void PrintTo(const Sweep& sweep, std::ostream* os) {
    *os << sweep.step;
}

class LowMemoryAnywhere : public testing::TestWithParam<Sweep> {};

TEST_P(LowMemoryAnywhere, NeverLeavesABoxHalfDone) {
#ifdef QUORVEL_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory, so an address-space "
                    "limit cannot be set under it";
#else
    const Sweep& sweep = GetParam();
    for (int megabytes = sweep.fromMegabytes; megabytes <= sweep.toMegabytes;
         megabytes += sweep.byMegabytes) {
        auto report = RunStep(sweep.step, megabytes);
        SCOPED_TRACE(testing::Message() << "headroom " << megabytes << " MiB");
        EXPECT_EQ(report["exit"], "0") << report["error"];
        EXPECT_EQ(report["end"], "1");
        EXPECT_EQ(report["typed"], "1");
        if (report["out_of_memory"] == "1") {
            for (const char* box : {"Memo1", "Memo2", "Memo3"}) {
                EXPECT_EQ(report[box].substr(0, 4), "kept") << box << " " << report[box];
            }
            EXPECT_EQ(report["toggles"], "kept");
        } else {
            EXPECT_NE(report[sweep.box].find(sweep.done), std::string::npos) << report[sweep.box];
        }
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LowMemoryAnywhere,
    testing::Values(Sweep{"prepare", 84, 156, 6, "Memo2", "-> 39999999:56789012"},
                    Sweep{"paste", 260, 380, 15, "Memo1", "-> 150000005:12777777:77777345"},
                    Sweep{"compute", 40, 130, 15, "Memo3", "-> 40000000:68024680:02468024"},
                    Sweep{"group", 10, 100, 15, "Memo3", "-> 47999999:68024 68:24 68024"},
                    Sweep{"convert", 20, 260, 20, "Memo1", "-> 80000000:70707070:70707070"}),
    [](const auto& row) { return std::string(row.param.step); });

INSTANTIATE_TEST_SUITE_P(Steps, LowMemory, testing::Values("paste", "compute", "group", "convert"),
                         [](const auto& row) { return std::string(row.param); });

}  // namespace

int main(int argc, char** argv) {
    if (const char* step = std::getenv(kChildVariable); step != nullptr) {
        return RunChild(step);
    }
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
