// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// GroupInFives and GroupInFivesInto, at each instruction-set level, against the per-character
// reference, which inserts one blank at a time as the grouping loop does. Every byte is grouped
// alike, so the input is the text.

#include <cstdint>
#include <string>

#include "engine/group.h"
#include "input.h"
#include "tests/oracle/oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string expected = PlainGroup(text);
    if (expected.size() != GroupedLength(text.size())) {
        Fail("GroupedLength differs from the length of the reference's grouping");
    }
    AtEveryLevel([&](const kernels::Row& level) {
        if (GroupInFives(text) != expected) {
            Fail(level, "GroupInFives differs from the per-character reference");
        }
        // A reused buffer, shorter or longer than the result, is replaced whole.
        std::string buffer(size % 2 == 0 ? size / 2 : 2 * size + 7, '#');
        GroupInFivesInto(text, buffer);
        if (buffer != expected) {
            Fail(level, "GroupInFivesInto differs from the per-character reference");
        }
    });
    return 0;
}
