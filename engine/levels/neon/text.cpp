// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The text loops of the NEON level.

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/levels/text_loops.h"
#include "engine/levels/vector.h"

namespace {

// Returns a multiple of 16: the units before the first round that holds one from 0x80, or before a
// tail under 16. The caller does the rest.
std::size_t NarrowAscii(const char16_t* in, std::size_t n, char* to) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint16x8_t low = vld1q_u16(reinterpret_cast<const std::uint16_t*>(in + i));
        const uint16x8_t high = vld1q_u16(reinterpret_cast<const std::uint16_t*>(in + i + 8));
        // The or keeps every set bit, so one maximum over eight lanes tells whether any of the
        // sixteen units reaches 0x80.
        if (vmaxvq_u16(vorrq_u16(low, high)) >= 0x80) {
            break;
        }
        vst1q_u8(reinterpret_cast<std::uint8_t*>(to + i),
                 vcombine_u8(vmovn_u16(low), vmovn_u16(high)));
    }
    return i;
}

// Reads 64 bytes at `row`, whatever they hold; bit i of the result stands for byte i. Only the
// space counts, not tabs or line breaks.
std::uint64_t BlankLanes(const char* row) {
    using V = vec::Neon;
    std::uint64_t lanes = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const uint8x16_t blank = vceqq_u8(V::Load(row + 16 * k), V::Splat(' '));
        lanes |= std::uint64_t{V::Mask(blank)} << (16 * k);
    }
    return lanes;
}

// The first lane from 0x80 of sixteen, or 16 where there is none: each lane's high bit narrowed
// to four bits of a word.
unsigned FirstHighLane(uint8x16_t bytes) {
    // The arithmetic shift makes each byte 00 or FF, and the narrowing shift keeps four bits of
    // each in lane order. With lane 5 the first high one, the lowest set bit is 20, and 20 / 4
    // gives 5.
    const uint8x8_t nibbles =
        vshrn_n_u16(vreinterpretq_u16_s8(vshrq_n_s8(vreinterpretq_s8_u8(bytes), 7)), 4);
    const std::uint64_t bits = vget_lane_u64(vreinterpret_u64_u8(nibbles), 0);
    return bits == 0 ? 16 : static_cast<unsigned>(std::countr_zero(bits)) / 4;
}

std::size_t AsciiPrefix(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    // `i` never passes `n`, so the unsigned difference can't wrap.
    for (; n - i >= 16; i += 16) {
        const unsigned first = FirstHighLane(vld1q_u8(p + i));
        if (first < 16) {
            return i + first;
        }
    }
    // The last bytes, under 16, go one by one, so the count is exact and nothing past `n` is read.
    while (i < n && p[i] < 0x80) {
        ++i;
    }
    return i;
}

std::size_t CopyAscii(const unsigned char* from, std::size_t n, char* to) {
    std::size_t i = 0;
    for (; n - i >= 16; i += 16) {
        const uint8x16_t bytes = vld1q_u8(from + i);
        // Stored before the check, so up to 16 bytes of `to` from the returned position on may be
        // overwritten, though none past `n`.
        vst1q_u8(reinterpret_cast<std::uint8_t*>(to + i), bytes);
        const unsigned first = FirstHighLane(bytes);
        if (first < 16) {
            return i + first;
        }
    }
    for (; i < n && from[i] < 0x80; ++i) {
        to[i] = static_cast<char>(from[i]);
    }
    return i;
}

}  // namespace

kernels::Utf8Blocks NeonUtf8Blocks(const unsigned char* p, std::size_t n);  // neon/utf8.cpp

const kernels::TextLoops& kernels::NeonText() {
    // The null entry is the slot where the AVX-512 table has its Latin-1 loop; this level has
    // none, so it must be tested before a call.
    static const TextLoops loops = {NeonUtf8Blocks, nullptr,     NarrowAscii,
                                    BlankLanes,     AsciiPrefix, CopyAscii};
    return loops;
}
