// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/group.h"

#include <algorithm>

#include "common/stream_memory.h"
#include "engine/levels/kernels.h"

void GroupInFivesInto(std::string_view text, std::string& grouped) {
    // The size handed to the writer can be the new capacity rather than the size asked for
    // (libstdc++ 12), so it is not used.
    const std::size_t size = GroupedLength(text.size());
    const kernels::GroupKernel group = kernels::Active().group;
    ReserveStream(grouped, size);
    grouped.resize_and_overwrite(size, [&](char* out, std::size_t) {
        group(text.data(), text.size(), out);
        return size;
    });
}

std::size_t GroupInFivesPiece(std::string_view text, char* out, std::size_t from, std::size_t to) {
    const std::size_t size = GroupedLength(text.size());
    if (from >= size) {
        return size;
    }
    const kernels::GroupKernel group = kernels::Active().group;
    const std::size_t first = from / 6;  // groups written before
    const std::size_t last = std::max(first + 1, (to + 5) / 6);
    if (6 * last >= size) {
        group(text.data() + 5 * first, text.size() - 5 * first, out + 6 * first);
        return size;
    }
    // The level ends on the last group of the piece; the blank after it ends the piece.
    group(text.data() + 5 * first, 5 * (last - first), out + 6 * first);
    out[6 * last - 1] = ' ';
    return 6 * last;
}

std::string GroupInFives(std::string_view text) {
    std::string grouped;
    GroupInFivesInto(text, grouped);
    return grouped;
}
