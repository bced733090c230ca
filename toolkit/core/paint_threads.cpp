// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/core/paint_threads.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "toolkit/core/messagebox.h"

const char kSomePaintThreadsMissing[] =
    "Das Programm konnte nicht alle Threads starten, mit denen es das Fenster zeichnet: "
    "Arbeitsspeicher oder Threads des Systems sind ersch\xF6pft. Das Programm wird beendet.";
const char kNoPaintThread[] =
    "Das Programm kann keinen Thread starten, mit dem es das Fenster zeichnet: Arbeitsspeicher "
    "oder Threads des Systems sind erschöpft. Das Programm wird beendet.\n";

namespace {

PaintThreads started;

// QThread::start says only this when a thread cannot be created; the pool goes on as if it ran.
std::atomic<int> failedStarts{0};
QtMessageHandler previousHandler = nullptr;

void CountFailedStarts(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
        ++failedStarts;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

}  // namespace

int StartPaintThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    // Each task holds its thread until every started one has arrived, so that the pool has to
    // create a thread for each rather than hand the next task to one that is done.
    struct Gate {
        QSemaphore arrived;
        QSemaphore leave;
    };
    const auto gate = std::make_shared<Gate>();
    const int wanted = pool->maxThreadCount();
    failedStarts = 0;
    previousHandler = qInstallMessageHandler(CountFailedStarts);
    for (int i = 0; i < wanted; ++i) {
        pool->start([gate] {
            gate->arrived.release();
            gate->leave.acquire();
        });
    }
    qInstallMessageHandler(previousHandler);
    const int running = wanted - failedStarts.load();
    gate->arrived.acquire(running);
    gate->leave.release(wanted);
    started = {wanted, running};
    return running;
}

PaintThreads StartedPaintThreads() {
    return started;
}

void EndUnlessPaintThreadsRun() {
    if (started.running == started.wanted) {
        return;
    }
    if (started.running > 0) {
        ShowErrorBox(kSomePaintThreadsMissing);
    } else {
        std::fputs(kNoPaintThread, stderr);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}
