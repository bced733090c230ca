// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The text loops of the portable level: eight bytes at a time in a machine word.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/levels/text_loops.h"

namespace {

std::size_t NarrowAscii(const char16_t* in, std::size_t n, char* to) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        char16_t any = 0;
        for (std::size_t k = 0; k < 16; ++k) {
            any |= in[i + k];
        }
        if (any >= 0x80) {
            break;
        }
        for (std::size_t k = 0; k < 16; ++k) {
            to[i + k] = static_cast<char>(in[i + k]);
        }
    }
    return i;
}

// A byte of the word is zero exactly where the row has a blank; the high bit of each byte of
// `found` marks those zero bytes (no borrow runs into a byte from below, as every byte's low
// seven bits are cleared first).
std::uint64_t BlankLanes(const char* row) {
    constexpr std::uint64_t kLow = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t lanes = 0;
    for (unsigned k = 0; k < 8; ++k) {
        std::uint64_t word;
        std::memcpy(&word, row + 8 * k, 8);
        const std::uint64_t x = word ^ (kLow * ' ');
        const std::uint64_t found = ~(((x & ~kHigh) + ~kHigh) | x) & kHigh;
        // Gather the eight marks into a byte: bit 7 of byte j goes to bit j.
        const std::uint64_t byte = ((found >> 7) * 0x0102040810204080ull) >> 56;
        lanes |= byte << (8 * k);
    }
    return lanes;
}

}  // namespace

const kernels::TextLoops& kernels::PortableText() {
    static const TextLoops loops = {nullptr, nullptr, NarrowAscii, BlankLanes};
    return loops;
}
