// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program title: the program file's name without its folder and without everything from its
// first full stop on, every letter after the first in lower case. It titles the error box and
// the task bar entry.

#include <string>
#include <string_view>

std::string ProgramTitleFromPath(std::string_view programPath);

// From the running program's file.
std::string ProgramTitle();
