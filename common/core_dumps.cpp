// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

void DisableCoreDumps() {
    // Both limits: a soft limit of 0 alone could be raised again by the process itself.
    const rlimit none{.rlim_cur = 0, .rlim_max = 0};
    ::setrlimit(RLIMIT_CORE, &none);
    // Also covers what the limit does not: a core written through a pipe to a handler
    // (core_pattern "|..."), which ignores RLIMIT_CORE, and ptrace by the same user.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
