// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The part of the Latin-1 translation (text_loops.h, Latin1Kernel) that the levels with a byte
// shuffle but no byte compress share: given the lane masks of 64 bytes, whether they are ASCII
// and Latin-1 letters only, and their code page 1252 bytes written eight lanes at a time.

#include <tmmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/levels/kernels.h"

namespace latin1_span {

// Of 64 bytes, by lane: from 0x80, equal to C2 and C3, from 0x80 to BF, and from 0x80 to 9F.
struct Masks {
    std::uint64_t high;
    std::uint64_t c2;
    std::uint64_t c3;
    std::uint64_t continuations;
    std::uint64_t below0xA0;
};

// The lanes the span takes (64, or 63 where a lead byte ends it, which then goes with the next
// span), and 0 where it holds anything but ASCII and the letters C2 A0..BF, C3 80..BF.
inline unsigned Width(Masks m) {
    std::uint64_t leads = m.c2 | m.c3;
    unsigned width = 64;
    if ((leads >> 63) != 0) {
        width = 63;
        leads &= ~(std::uint64_t{1} << 63);
        m.high &= ~(std::uint64_t{1} << 63);
    }
    if (m.high != (leads | m.continuations) || m.continuations != leads << 1 ||
        (m.c2 << 1 & m.below0xA0) != 0) {
        return 0;
    }
    return width;
}

// Writes the code page 1252 bytes of the lanes at `from` that Width takes to `out` and returns
// their end; writes up to eight bytes past it. A letter's byte is its continuation byte, 0x40
// more after C3; its lead is dropped (a lead that ends the span too).
__attribute__((target("ssse3"))) inline char* Put(const unsigned char* from, const Masks& m,
                                                  char* out) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kLaneBits = 0x8040201008040201ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t keep = ~(m.c2 | m.c3);
    const std::uint64_t afterC3 = m.c3 << 1;
    for (unsigned g = 0; g < 8; ++g) {
        std::uint64_t word;
        std::memcpy(&word, from + 8 * g, 8);
        // 0x40 in each byte whose bit is set.
        const std::uint64_t lanes = (afterC3 >> (8 * g) & 0xFF) * kOnes & kLaneBits;
        word += ((lanes + (kOnes * 0x7F)) & kHigh) >> 1;
        const auto kept = static_cast<unsigned>(keep >> (8 * g) & 0xFF);
        const __m128i order = _mm_loadl_epi64(
            reinterpret_cast<const __m128i*>(kernels::kCompaction.shuffle[kept].data()));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                         _mm_shuffle_epi8(_mm_cvtsi64_si128(static_cast<long long>(word)), order));
        out += kernels::kCompaction.count[kept];
    }
    return out;
}

// The same where 128 bytes at `from` may be read, writing up to 64 bytes past the end: the runs
// between the lead bytes copied as they stand, each continuation after C3 raised by 0x40 where it
// landed. Leads are few in a text (a letter or two in 64 bytes), so this takes fewer steps than the
// eight lanes at a time of Put.
inline char* PutRuns(const unsigned char* from, const Masks& m, unsigned width, char* out) {
    std::uint64_t leads = m.c2 | m.c3;
    if (width < 64) {
        leads &= (std::uint64_t{1} << width) - 1;
    }
    unsigned start = 0;
    bool raise = false;
    const auto copy = [&](unsigned end) {
        std::memcpy(out, from + start, 64);
        if (raise) {
            out[0] = static_cast<char>(out[0] + 0x40);
        }
        out += end - start;
    };
    for (; leads != 0; leads &= leads - 1) {
        const auto lead = static_cast<unsigned>(std::countr_zero(leads));
        copy(lead);
        raise = (m.c3 >> lead & 1) != 0;
        start = lead + 1;
    }
    copy(width);
    return out;
}

// Takes the span the masks give of the bytes at `from`, `left` of them before the input's end:
// its code page 1252 bytes written at `out`, which moves past them. Gives the lanes it took, 0
// where it takes nothing.
inline unsigned Take(const unsigned char* from, std::size_t left, const Masks& m, char*& out) {
    const unsigned width = Width(m);
    if (width != 0) {
        // Where 128 bytes are left, the runs between the leads as they stand.
        out = left >= 128 ? PutRuns(from, m, width, out) : Put(from, m, out);
    }
    return width;
}

}  // namespace latin1_span
