// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/group.h"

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

void GroupInFivesTo(std::string_view text, char* out) {
    kernels::Active().group(text.data(), text.size(), out);
}

std::string GroupInFives(std::string_view text) {
    std::string grouped;
    GroupInFivesInto(text, grouped);
    return grouped;
}
