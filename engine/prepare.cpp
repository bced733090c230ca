// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/prepare.h"

#include <algorithm>
#include <array>

#include "common/stream_memory.h"
#include "common/wipe.h"
#include "engine/levels/kernels.h"

std::string ExtendKey(std::string_view key) {
    std::string extended;
    extended.reserve(2 * key.size());
    extended.append(key).append(key);
    return extended;
}

std::size_t CleanStreamInto(std::string_view text, std::string& cleaned) {
    const kernels::CleanKernel clean = kernels::Active().clean;
    std::size_t kept = 0;
    ReserveStream(cleaned, text.size() + kernels::kCleanSlack);
    // Room for the whole text and the overrun of the last store; trimmed to what is kept.
    cleaned.resize_and_overwrite(text.size() + kernels::kCleanSlack, [&](char* out, std::size_t) {
        kept = static_cast<std::size_t>(clean(text.data(), text.size(), out) - out);
        return kept;
    });
    return text.size() - kept;
}

CleanedStream CleanStream(std::string_view text) {
    CleanedStream result;
    result.removed = CleanStreamInto(text, result.text);
    return result;
}

bool HasOnlyStreamDigits(std::string_view text) {
    // The level's cleaning loop, a piece at a time into a buffer that stays in cache: a piece
    // that keeps every character has nothing to clean. Nothing of the text's size is written.
    constexpr std::size_t kPiece = 16 * 1024;
    std::array<char, kPiece + kernels::kCleanSlack> scratch;
    const WipeBytesOnExit wipe(scratch.data(), scratch.size());  // it may hold key digits
    const kernels::CleanKernel clean = kernels::Active().clean;
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
        const std::size_t n = std::min(kPiece, text.size() - at);
        if (clean(text.data() + at, n, scratch.data()) != scratch.data() + n) {
            return false;
        }
    }
    return true;
}
