// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/project1.h"
#include "common/core_dumps.h"

int main(int argc, char** argv) {
    // Before anything else: the window makes and reads keys, and a core file would keep them.
    DisableCoreDumps();
    return RunProgram(argc, argv);
}
