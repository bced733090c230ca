// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// CleanStream and CleanStreamInto with each set of loops against the per-character reference.
//
// Input: one header byte, then the text. Bit 0 maps the text mostly onto stream digits, so that
// whole blocks are kept and the compaction sees every mix of kept and removed characters.

#include <cstdint>
#include <string>

#include "engine/prepare.h"
#include "input.h"
#include "tests/oracle/oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    std::string text(input.Rest());
    if (flags & 1) {
        text = MapOnto(text, "0123456789ABCDEF");
    }

    std::size_t removed = 0;
    const std::string expected = PlainClean(text, removed);

    AtEveryLevel([&](const kernels::Row& level) {
        const CleanedStream cleaned = CleanStream(text);
        if (cleaned.text != expected || cleaned.removed != removed) {
            Fail(level, "CleanStream differs from the per-character reference");
        }
        // A reused buffer, longer than the result, is replaced whole.
        std::string buffer(text.size() + 40, '#');
        if (CleanStreamInto(text, buffer) != removed || buffer != expected) {
            Fail(level, "CleanStreamInto differs from the per-character reference");
        }
    });
    return 0;
}
