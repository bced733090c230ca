// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The loops of the NEON level, which every arm64 processor has. Its table lookups (TBL) serve
// as the byte shuffle of the x86 levels: an index past the table gives zero, as 0x80 does there.

#include <arm_neon.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/formats.h"
#include "engine/levels/kernels.h"
#include "engine/levels/vector.h"

namespace level_neon {

using V = vec::Neon;
#include "engine/levels/combine_kernel.inc"

uint8x16_t Lanes(const std::array<std::uint8_t, 16>& bytes) {
    return vld1q_u8(bytes.data());
}

// Eight characters to the front of eight output bytes: the kept lanes of `mask`, in order.
void Compact8(const char* in, unsigned mask, char* out) {
    const uint8x8_t chars = vld1_u8(reinterpret_cast<const std::uint8_t*>(in));
    const uint8x8_t order = vld1_u8(kernels::kCompaction.shuffle[mask].data());
    vst1_u8(reinterpret_cast<std::uint8_t*>(out), vtbl1_u8(chars, order));
}

// Sixteen characters a round; a round that keeps everything is copied.
char* Clean(const char* in, std::size_t n, char* out) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint8x16_t chars = V::Load(in + i);
        const uint8x16_t digits = vqsubq_u8(vsubq_u8(chars, V::Splat('0')), V::Splat(9));
        const uint8x16_t letters = vqsubq_u8(vsubq_u8(chars, V::Splat('A')), V::Splat(5));
        const uint8x16_t kept = vceqzq_u8(vminq_u8(digits, letters));
        if (vminvq_u8(kept) == 0xFF) {
            V::Store(out, chars);
            out += 16;
            continue;
        }
        const unsigned keep = V::Mask(kept);
        const unsigned low = keep & 0xFF;
        Compact8(in + i, low, out);
        out += kernels::kCompaction.count[low];
        Compact8(in + i + 8, keep >> 8, out);
        out += kernels::kCompaction.count[keep >> 8];
    }
    return kernels::CleanOneByOne(in + i, n - i, out);
}

// Sixteen output positions a round: the sixteen characters from the first one they take,
// spread by the lookup of their phase.
void Group(const char* in, std::size_t n, char* out) {
    const std::size_t size = GroupedLength(n);
    using kernels::GroupLanes;
    uint8x16_t orders[6], blanks[6];
    for (std::size_t p = 0; p < 6; ++p) {
        orders[p] = Lanes(kernels::kGroupLanes.shuffle[p]);
        blanks[p] = Lanes(kernels::kGroupLanes.blanks[p]);
    }
    std::size_t o = 0;
    std::size_t group = 0;
    std::size_t phase = 0;
    while (o + 16 <= size) {
        const std::size_t from = 5 * group + GroupLanes::FirstTaken(phase);
        if (from + 16 > n) {
            break;
        }
        const uint8x16_t chars = V::Load(in + from);
        V::Store(out + o, vorrq_u8(vqtbl1q_u8(chars, orders[phase]), blanks[phase]));
        o += 16;  // two groups of six and four positions
        group += 2;
        phase += 4;
        if (phase >= 6) {
            phase -= 6;
            ++group;
        }
    }
    kernels::GroupOneByOne(in, out, o, size);
}

// The digits of a window, eight lanes a step; the digits after the first other byte are dropped.
kernels::DigitWindow Window(const char* in, char* out) {
    std::uint64_t digits = 0;
    std::uint64_t others = 0;
    for (unsigned k = 0; k < kernels::kWindow / 16; ++k) {
        const uint8x16_t chars = V::Load(in + 16 * k);
        const uint8x16_t digit = vcleq_u8(vsubq_u8(chars, V::Splat('0')), V::Splat(9));
        const uint8x16_t blank =
            vorrq_u8(vorrq_u8(vceqq_u8(chars, V::Splat(' ')), vceqq_u8(chars, V::Splat('\t'))),
                     vorrq_u8(vceqq_u8(chars, V::Splat('\r')), vceqq_u8(chars, V::Splat('\n'))));
        digits |= std::uint64_t{V::Mask(digit)} << (16 * k);
        others |= std::uint64_t{V::Mask(vmvnq_u8(vorrq_u8(digit, blank)))} << (16 * k);
    }
    kernels::DigitWindow w{digits, 0, static_cast<unsigned>(kernels::kWindow)};
    if (others != 0) {
        w.usable = static_cast<unsigned>(std::countr_zero(others));
        w.digits &= (std::uint64_t{1} << w.usable) - 1;
    }
    for (unsigned k = 0; k < kernels::kWindow / 8; ++k) {
        const unsigned mask = (w.digits >> (8 * k)) & 0xFF;
        Compact8(in + 8 * k, mask, out + w.count);
        w.count += kernels::kCompaction.count[mask];
    }
    return w;
}

}  // namespace level_neon

const kernels::Level& kernels::Neon() {
    static const Level level = {
        2 * vec::Neon::kWidth,
        level_neon::kCombine,
        level_neon::Clean,
        level_neon::Group,
        kernels::SpanOfWindows<level_neon::Window>,
        nullptr,
        nullptr,
    };
    return level;
}
