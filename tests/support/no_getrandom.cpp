// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Preloaded (LD_PRELOAD) in front of a program, this getrandom fails as on a kernel without the
// call, so that the tests see what the programs say when no random digits can be made.

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

extern "C" ssize_t getrandom(void* /*buffer*/, std::size_t /*length*/, unsigned int /*flags*/) {
    errno = ENOSYS;
    return -1;
}
