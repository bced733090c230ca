// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Qt's raster painter splits a large fill among the threads of Qt's global thread pool and waits
// until every share is done. A pool thread that cannot be created (memory or the system's threads
// exhausted) takes its share with it, and the painter waits for ever: the window hangs. So the
// application object starts all of the pool's threads at once, while there is room, and keeps
// them; painting then never has to start one.

// Starts the pool's threads and keeps them; returns how many of them are running.
int StartPaintThreads();

// What StartPaintThreads found, after the application object has called it.
struct PaintThreads {
    int wanted = 0;
    int running = 0;
};
PaintThreads StartedPaintThreads();

// When not all of the threads could be started, says so and ends the program at once: the
// application object's end would wait for ever for the threads that never started. The error
// box says it while some threads run, as they can paint it; standard error when none runs.
void EndUnlessPaintThreadsRun();

// The texts of the two cases, the box's in code page 1252, the other UTF-8.
extern const char kSomePaintThreadsMissing[];
extern const char kNoPaintThread[];
