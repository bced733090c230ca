// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Both programs hold key digits in memory: the keys they make, the pads they read, the key box.
// A core file would carry all of them to the disk, readable by whoever gets the file, and a
// process that another program of the same user may attach to (ptrace, /proc/PID/mem) leaks
// them the same way. So the first thing each program does is to turn both off.

// Sets the core file limit to nothing and marks the process as not dumpable. Cannot fail in a
// way that matters: lowering one's own limit and one's own dumpable flag is always allowed.
void DisableCoreDumps();
