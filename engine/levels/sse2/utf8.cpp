// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The UTF-8 check of the SSE2 level's SSSE3 variant: the AVX2 level's lookups by SSSE3's byte
// shuffle, sixteen bytes a block; the other text loops are SSE2's.

#include <tmmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/levels/latin1_span.h"
#include "engine/levels/text_loops.h"
#include "engine/levels/utf8_tables.h"

namespace {

__m128i Table(const std::array<std::uint8_t, 16>& t) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data()));
}

// Adds the sixteen byte lanes of `lanes` to `sum`, and empties them.
void AddLanes(__m128i& lanes, std::size_t& sum) {
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    sum += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    lanes = _mm_setzero_si128();
}

__attribute__((target("ssse3"))) kernels::Utf8Blocks CheckUtf8Blocks(const unsigned char* p,
                                                                     std::size_t n) {
    const __m128i firstHigh = Table(utf8_tables::kFirstHigh);
    const __m128i firstLow = Table(utf8_tables::kFirstLow);
    const __m128i secondHigh = Table(utf8_tables::kSecondHigh);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    kernels::Utf8Blocks blocks;
    __m128i previous = _mm_setzero_si128();
    __m128i starts = _mm_setzero_si128();  // of characters, by lane
    __m128i high = _mm_setzero_si128();    // bytes from 0x80, by lane
    unsigned counted = 0;                  // blocks in them, at most 255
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
        // Counted in byte lanes: SSSE3 has no popcnt, and the library's count is a call.
        starts = _mm_sub_epi8(starts, _mm_cmpgt_epi8(in, _mm_set1_epi8(-65)));
        high = _mm_sub_epi8(high, _mm_cmplt_epi8(in, _mm_setzero_si128()));
        if (++counted == 255) {
            AddLanes(starts, blocks.characters);
            AddLanes(high, blocks.high);
            counted = 0;
        }
        previous = in;
    }
    AddLanes(starts, blocks.characters);
    AddLanes(high, blocks.high);
    return blocks;
}

std::uint64_t Bits(const __m128i (&lanes)[4]) {
    std::uint64_t bits = 0;
    for (unsigned k = 0; k < 4; ++k) {
        bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lanes[k]))} << (16 * k);
    }
    return bits;
}

// UTF-8 of ASCII and Latin-1 letters into code page 1252, 64 bytes a round as the AVX2 level
// does it, in four rounds of sixteen lanes.
__attribute__((target("ssse3,popcnt"))) std::size_t Latin1(const unsigned char* from, std::size_t n,
                                                           char* to, std::size_t& written) {
    std::size_t taken = 0;
    char* out = to;
    while (n - taken >= 64) {
        __m128i x[4];
        for (unsigned k = 0; k < 4; ++k) {
            x[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + taken + 16 * k));
        }
        const auto classed = [&](auto test) {
            const __m128i lanes[4] = {test(x[0]), test(x[1]), test(x[2]), test(x[3])};
            return Bits(lanes);
        };
        latin1_span::Masks m{};
        m.high = classed([](__m128i v) { return v; });
        if (m.high == 0) {
            for (unsigned k = 0; k < 4; ++k) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), x[k]);
            }
            out += 64;
            taken += 64;
            continue;
        }
        m.c2 = classed(
            [](__m128i v) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC2))); });
        m.c3 = classed(
            [](__m128i v) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xC3))); });
        // Signed, the bytes from 0x80 are the negative ones: 80..BF below C0, 80..9F below A0.
        m.continuations = classed(
            [](__m128i v) { return _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC0))); });
        m.below0xA0 = classed(
            [](__m128i v) { return _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(0xA0))); });
        const unsigned width = latin1_span::Take(from + taken, n - taken, m, out);
        if (width == 0) {
            break;
        }
        taken += width;
    }
    written += static_cast<std::size_t>(out - to);
    return taken;
}

}  // namespace

const kernels::TextLoops& kernels::Ssse3Text() {
    static const TextLoops loops = {CheckUtf8Blocks,       Latin1,          Sse2Text().narrowAscii,
                                    Sse2Text().blankLanes, AsciiPrefixSse2, CopyAsciiSse2};
    return loops;
}
