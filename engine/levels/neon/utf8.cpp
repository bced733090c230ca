// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The UTF-8 check of the NEON level: the AVX2 level's lookups, sixteen bytes a block.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "engine/levels/text_loops.h"
#include "engine/levels/utf8_tables.h"

kernels::Utf8Blocks NeonUtf8Blocks(const unsigned char* p, std::size_t n) {
    const uint8x16_t firstHigh = vld1q_u8(utf8_tables::kFirstHigh.data());
    const uint8x16_t firstLow = vld1q_u8(utf8_tables::kFirstLow.data());
    const uint8x16_t secondHigh = vld1q_u8(utf8_tables::kSecondHigh.data());
    const uint8x16_t nibble = vdupq_n_u8(0x0F);
    kernels::Utf8Blocks blocks;
    uint8x16_t previous = vdupq_n_u8(0);
    for (; n - blocks.length >= 16; blocks.length += 16) {
        const uint8x16_t in = vld1q_u8(p + blocks.length);
        const uint8x16_t prev1 = vextq_u8(previous, in, 15);
        const uint8x16_t prev2 = vextq_u8(previous, in, 14);
        const uint8x16_t prev3 = vextq_u8(previous, in, 13);
        const uint8x16_t special = vandq_u8(vandq_u8(vqtbl1q_u8(firstHigh, vshrq_n_u8(prev1, 4)),
                                                     vqtbl1q_u8(firstLow, vandq_u8(prev1, nibble))),
                                            vqtbl1q_u8(secondHigh, vshrq_n_u8(in, 4)));
        // Where a three- or four-byte lead two or three bytes back asks for a continuation.
        const uint8x16_t expected = vandq_u8(vorrq_u8(vqsubq_u8(prev2, vdupq_n_u8(0xE0 - 0x80)),
                                                      vqsubq_u8(prev3, vdupq_n_u8(0xF0 - 0x80))),
                                             vdupq_n_u8(0x80));
        if (vmaxvq_u8(veorq_u8(expected, special)) != 0) {
            break;
        }
        // Bytes that start a character are no continuation byte (80..BF).
        const uint8x16_t starts = vcgtq_s8(vreinterpretq_s8_u8(in), vdupq_n_s8(-65));
        blocks.characters += vaddvq_u8(vandq_u8(starts, vdupq_n_u8(1)));
        blocks.high += vaddvq_u8(vshrq_n_u8(in, 7));
        previous = in;
    }
    return blocks;
}
