// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A window whose painter's threads cannot all be started: Qt's raster painter hands shares of a
// large fill to the threads of its pool and waits for them, and a thread that could not be
// created never does its share. The program says so, in the error box while some threads run
// (they paint it) or on standard error when none does, and ends; it never hangs.
//
// The child is this binary started again with QUORVEL_PAINT_THREADS_CHILD, with a pthread_create
// preloaded that starts only QUORVEL_THREADS_ALLOWED threads. It reports on stdout, one
// "name=value" per line.

#include <gtest/gtest.h>

#include <QProcess>
#include <QThreadPool>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "toolkit/core/application.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/core/paint_threads.h"
#include "window/unit1.h"

namespace {

constexpr const char* kChildVariable = "QUORVEL_PAINT_THREADS_CHILD";

int RunChild() {
    // As many threads as a machine of four cores wants, whatever this one has.
    QThreadPool::globalInstance()->setMaxThreadCount(4);
    int argc = 1;
    char name[] = "paint_threads_child";
    char* argv[] = {name, nullptr};
    Application application(argc, argv);
    MessageRecorder recorder;
    // The program ends right after the box, so the box is reported as it opens.
    recorder.onOpen = [](const MessageBox& box) {
        std::cout << "text=" << box.text << "\n";
        std::cout << "stop=" << (box.icon == MessageIcon::Stop) << "\n";
    };
    EndUnlessPaintThreadsRun();
    TForm1 form;
    form.show();
    // The whole window painted at once: its large fills go to the pool.
    const QPixmap painted = form.grab();
    std::cout << "painted=" << (painted.width() >= form.width()) << "\n";
    std::cout << "end=1" << std::endl;
    return 0;
}

struct Child {
    std::map<std::string, std::string> report;
    std::string errors;
    std::string exit;
};

Child RunWithThreads(int allowed) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildVariable, QStringLiteral("1"));
    environment.insert(QStringLiteral("QUORVEL_THREADS_ALLOWED"), QString::number(allowed));
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUORVEL_FEW_THREADS));
    // Under AddressSanitizer, which wants its runtime loaded first, the preloaded library is let
    // in front of it: it only counts threads.
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizer + (sanitizer.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("/proc/self/exe"), {});
    // A hang shows as a child that did not finish; the limit only keeps the run from waiting for
    // ever.
    child.waitForFinished(300'000);
    Child result;
    std::istringstream lines(child.readAllStandardOutput().toStdString());
    std::string line;
    while (std::getline(lines, line)) {
        if (const auto equals = line.find('='); equals != std::string::npos) {
            result.report.emplace(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    result.errors = child.readAllStandardError().toStdString();
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
        result.exit = "hung";
    } else {
        result.exit = child.exitStatus() == QProcess::NormalExit ? std::to_string(child.exitCode())
                                                                 : std::string("crashed");
    }
    return result;
}

// The window of the tests' own machine, whatever its cores: all four threads start.
TEST(PaintThreads, AllStartedPaintTheWindow) {
    Child child = RunWithThreads(1000);
    ASSERT_EQ(child.exit, "0") << child.errors;
    EXPECT_EQ(child.report["painted"], "1");
    EXPECT_EQ(child.report.count("text"), 0U) << child.report["text"];
    EXPECT_EQ(child.report["end"], "1");
}

// Where painting would start the threads on demand, the third would hang the first large fill.
TEST(PaintThreads, SomeMissingIsSaidInTheErrorBoxAndTheProgramEnds) {
    Child child = RunWithThreads(2);
    EXPECT_EQ(child.exit, "1") << child.errors;
    EXPECT_EQ(child.report["text"], ErrorBoxText(kSomePaintThreadsMissing));
    EXPECT_EQ(child.report["stop"], "1");
    EXPECT_EQ(child.report.count("end"), 0U);
}

TEST(PaintThreads, NoneIsSaidOnStandardErrorAndTheProgramEnds) {
    Child child = RunWithThreads(0);
    EXPECT_EQ(child.exit, "1") << child.errors;
    EXPECT_EQ(child.report.count("text"), 0U);
    EXPECT_NE(child.errors.find(kNoPaintThread), std::string::npos) << child.errors;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv(kChildVariable) != nullptr) {
        return RunChild();
    }
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
