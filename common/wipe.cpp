// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/wipe.h"

#include <string.h>

void Wipe(void* data, std::size_t size) noexcept {
    if (size > 0) {
        ::explicit_bzero(data, size);
    }
}

void Wipe(std::string& text) noexcept {
    // The bytes past size() up to capacity() may hold digits of a longer text written before.
    Wipe(text.data(), text.capacity());
    text.clear();
}
