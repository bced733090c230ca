// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The text loops of the SSE2 level.

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/levels/text_loops.h"

namespace {

// A pasted stream is plain ASCII: sixteen characters a round while it stays so, packed to bytes.
std::size_t NarrowAscii(const char16_t* in, std::size_t n, char* to) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        // -0x80 is 0xFF80 in each 16-bit lane, so a lane stays zero only for a character below
        // 0x80: U+00E9 leaves 0x0080. The pack below saturates, so it keeps values exact only
        // after this test.
        const __m128i above = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(-0x80));
        // One other character drops its whole block, so the count returned stays a multiple of
        // sixteen and the rest is the caller's.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF) {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(low, high));
    }
    return i;
}

// Reads all 64 bytes of the row, whatever its text; block i fills bits 16 * i to 16 * i + 15.
std::uint64_t BlankLanes(const char* row) {
    const __m128i blank = _mm_set1_epi8(' ');
    std::uint64_t lanes = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16 * i));
        const auto mask =
            static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, blank)));
        lanes |= std::uint64_t{mask} << (16 * i);
    }
    return lanes;
}

}  // namespace

std::size_t kernels::AsciiPrefixSse2(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    // i never passes n, so the unsigned difference cannot wrap.
    for (; n - i >= 16; i += 16) {
        const auto high = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        if (high != 0) {
            // Bit k stands for byte k: a mask of 0x0028 has three trailing zeros, so the prefix
            // ends at i + 3.
            return i + static_cast<std::size_t>(std::countr_zero(high));
        }
    }
    while (i < n && p[i] < 0x80) {
        ++i;
    }
    return i;
}

std::size_t kernels::CopyAsciiSse2(const unsigned char* from, std::size_t n, char* to) {
    std::size_t i = 0;
    for (; n - i >= 16; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // Stored before the test, so bytes after the prefix may land in `to`, but sixteen remain
        // here and none goes past to + n.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), bytes);
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (high != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(high));
        }
    }
    for (; i < n && from[i] < 0x80; ++i) {
        to[i] = static_cast<char>(from[i]);
    }
    return i;
}

const kernels::TextLoops& kernels::Sse2Text() {
    // In the order of TextLoops' fields: utf8Blocks and latin1 are none. Ssse3Text takes
    // narrowAscii and blankLanes from this table.
    static const TextLoops loops = {nullptr,    nullptr,         NarrowAscii,
                                    BlankLanes, AsciiPrefixSse2, CopyAsciiSse2};
    return loops;
}
