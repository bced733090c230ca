// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Project1: the program block. Creates the application object and the main window, runs the
// event loop until the window has closed, and ends with exit code 0.
int RunProgram(int& argc, char** argv);
