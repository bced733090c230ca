// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The text loops of the NEON level.

#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "engine/levels/text_loops.h"
#include "engine/levels/vector.h"

namespace {

std::size_t NarrowAscii(const char16_t* in, std::size_t n, char* to) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint16x8_t low = vld1q_u16(reinterpret_cast<const std::uint16_t*>(in + i));
        const uint16x8_t high = vld1q_u16(reinterpret_cast<const std::uint16_t*>(in + i + 8));
        if (vmaxvq_u16(vorrq_u16(low, high)) >= 0x80) {
            break;
        }
        vst1q_u8(reinterpret_cast<std::uint8_t*>(to + i),
                 vcombine_u8(vmovn_u16(low), vmovn_u16(high)));
    }
    return i;
}

std::uint64_t BlankLanes(const char* row) {
    using V = vec::Neon;
    std::uint64_t lanes = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const uint8x16_t blank = vceqq_u8(V::Load(row + 16 * k), V::Splat(' '));
        lanes |= std::uint64_t{V::Mask(blank)} << (16 * k);
    }
    return lanes;
}

}  // namespace

kernels::Utf8Blocks NeonUtf8Blocks(const unsigned char* p, std::size_t n);  // neon/utf8.cpp

const kernels::TextLoops& kernels::NeonText() {
    static const TextLoops loops = {NeonUtf8Blocks, nullptr, NarrowAscii, BlankLanes};
    return loops;
}
