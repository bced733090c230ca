// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The text loops of the portable level: eight bytes at a time in a machine word.

#include <bit>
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

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// The byte of the word, in memory order, that holds the first of the high bits.
std::size_t FirstHighByte(std::uint64_t high) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(high)) / 8;
    }
}

std::size_t AsciiPrefix(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    for (; n - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if ((word & kHighBits) != 0) {
            return i + FirstHighByte(word & kHighBits);
        }
    }
    while (i < n && p[i] < 0x80) {
        ++i;
    }
    return i;
}

std::size_t CopyAscii(const unsigned char* from, std::size_t n, char* to) {
    std::size_t i = 0;
    for (; n - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, from + i, 8);
        std::memcpy(to + i, &word, 8);
        if ((word & kHighBits) != 0) {
            return i + FirstHighByte(word & kHighBits);
        }
    }
    for (; i < n && from[i] < 0x80; ++i) {
        to[i] = static_cast<char>(from[i]);
    }
    return i;
}

}  // namespace

const kernels::TextLoops& kernels::PortableText() {
    static const TextLoops loops = {nullptr,    nullptr,     NarrowAscii,
                                    BlankLanes, AsciiPrefix, CopyAscii};
    return loops;
}
