// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The loops of the portable level, in plain C++ for every processor: the floor below the vector
// levels, and the only level where there is none. Each works on eight or sixteen bytes a round
// with whole-word loads and stores, and leaves the lanes to the compiler.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/formats.h"
#include "engine/levels/kernels.h"
#include "engine/levels/vector.h"

namespace level_portable {

using V = vec::Portable;
#include "engine/levels/combine_kernel.inc"

// Bit k is set when byte k of the sixteen at `in` is a stream digit.
unsigned KeptLanes(const char* in) {
    unsigned keep = 0;
    for (unsigned lane = 0; lane < 16; ++lane) {
        keep |= unsigned{IsStreamDigit(static_cast<unsigned char>(in[lane]))} << lane;
    }
    return keep;
}

char* Clean(const char* in, std::size_t n, char* out) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const unsigned keep = KeptLanes(in + i);
        if (keep == 0xFFFF) {
            std::memcpy(out, in + i, 16);
            out += 16;
            continue;
        }
        for (unsigned lane = 0; lane < 16; ++lane) {
            *out = in[i + lane];
            out += (keep >> lane) & 1;
        }
    }
    return kernels::CleanOneByOne(in + i, n - i, out);
}

// A group a round: eight characters are copied, of which the group's five and its blank are
// kept; the next round overwrites the other two.
void Group(const char* in, std::size_t n, char* out) {
    const std::size_t size = GroupedLength(n);
    std::size_t i = 0;  // input position, always at the start of a group
    std::size_t o = 0;  // output position
    while (i + 8 <= n && o + 8 <= size) {
        std::memcpy(out + o, in + i, 8);
        out[o + 5] = ' ';
        i += 5;
        o += 6;
    }
    kernels::GroupOneByOne(in, out, o, size);
}

// The digit and other lanes of a window; the digits after the first other byte are dropped.
kernels::DigitWindow Window(const char* in, char* out) {
    std::uint64_t digits = 0;
    std::uint64_t others = 0;
    for (unsigned lane = 0; lane < kernels::kWindow; ++lane) {
        const auto c = static_cast<unsigned char>(in[lane]);
        const bool digit = c - unsigned{'0'} <= 9;
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        digits |= std::uint64_t{digit} << lane;
        others |= std::uint64_t{!digit && !blank} << lane;
    }
    kernels::DigitWindow w{digits, 0, static_cast<unsigned>(kernels::kWindow)};
    if (others != 0) {
        w.usable = static_cast<unsigned>(std::countr_zero(others));
        w.digits &= (std::uint64_t{1} << w.usable) - 1;
    }
    for (unsigned lane = 0; lane < w.usable; ++lane) {
        out[w.count] = in[lane];
        w.count += (w.digits >> lane) & 1;
    }
    return w;
}

}  // namespace level_portable

const kernels::Level& kernels::Portable() {
    static const Level level = {
        2 * vec::Portable::kWidth,
        level_portable::kCombine,
        level_portable::Clean,
        level_portable::Group,
        kernels::SpanOfWindows<level_portable::Window>,
        nullptr,
        nullptr,
    };
    return level;
}
