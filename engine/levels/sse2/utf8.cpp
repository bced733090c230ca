// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The UTF-8 check of the SSE2 level's SSSE3 variant: the AVX2 level's lookups by SSSE3's byte
// shuffle, sixteen bytes a block; the other text loops are SSE2's.

#include <tmmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/levels/text_loops.h"
#include "engine/levels/utf8_tables.h"

namespace {

__m128i Table(const std::array<std::uint8_t, 16>& t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
}

__attribute__((target("ssse3"))) kernels::Utf8Blocks CheckUtf8Blocks(const unsigned char* p,
                                                                     std::size_t n) {
    const __m128i firstHigh = Table(utf8_tables::kFirstHigh);
    const __m128i firstLow = Table(utf8_tables::kFirstLow);
    const __m128i secondHigh = Table(utf8_tables::kSecondHigh);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    kernels::Utf8Blocks blocks;
    __m128i previous = _mm_setzero_si128();
    for (; n - blocks.length >= 16; blocks.length += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + blocks.length));
        const __m128i prev1 = _mm_alignr_epi8(in, previous, 15);
        const __m128i prev2 = _mm_alignr_epi8(in, previous, 14);
        const __m128i prev3 = _mm_alignr_epi8(in, previous, 13);
        const __m128i special = _mm_and_si128(
            _mm_and_si128(
                _mm_shuffle_epi8(firstHigh, _mm_and_si128(_mm_srli_epi16(prev1, 4), nibble)),
                _mm_shuffle_epi8(firstLow, _mm_and_si128(prev1, nibble))),
            _mm_shuffle_epi8(secondHigh, _mm_and_si128(_mm_srli_epi16(in, 4), nibble)));
        // Where a three- or four-byte lead two or three bytes back asks for a continuation.
        const __m128i expected =
            _mm_and_si128(_mm_or_si128(_mm_subs_epu8(prev2, _mm_set1_epi8(0xE0 - 0x80)),
                                       _mm_subs_epu8(prev3, _mm_set1_epi8(0xF0 - 0x80))),
                          _mm_set1_epi8(static_cast<char>(0x80)));
        const __m128i error = _mm_xor_si128(expected, special);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) != 0xFFFF) {
            break;
        }
        const auto starts =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(in, _mm_set1_epi8(-65))));
        blocks.characters += static_cast<std::size_t>(std::popcount(starts));
        blocks.high +=
            static_cast<std::size_t>(std::popcount(static_cast<unsigned>(_mm_movemask_epi8(in))));
        previous = in;
    }
    return blocks;
}

}  // namespace

const kernels::TextLoops& kernels::Ssse3Text() {
    static const TextLoops loops = {CheckUtf8Blocks, nullptr, Sse2Text().narrowAscii,
                                    Sse2Text().blankLanes};
    return loops;
}
