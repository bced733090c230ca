// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The text loops of the AVX2 level: the UTF-8 check, the Latin-1 translation and the ASCII
// runs; the others are SSE2's.

#include <immintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/levels/latin1_span.h"
#include "engine/levels/text_loops.h"
#include "engine/levels/utf8_tables.h"

namespace {

// A table of 16 bytes in both halves, for looking up nibbles.
__attribute__((target("avx2"))) __m256i NibbleTable(const std::array<std::uint8_t, 16>& t) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data())));
}

// Whole blocks of valid UTF-8, checked 32 bytes at a time by three table lookups on nibbles of
// each byte and the byte before it. Starts at the start of a character.
__attribute__((target("avx2,popcnt"))) kernels::Utf8Blocks CheckUtf8Blocks(const unsigned char* p,
                                                                           std::size_t n) {
    const __m256i firstHigh = NibbleTable(utf8_tables::kFirstHigh);
    const __m256i firstLow = NibbleTable(utf8_tables::kFirstLow);
    const __m256i secondHigh = NibbleTable(utf8_tables::kSecondHigh);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    kernels::Utf8Blocks blocks;
    __m256i previous = _mm256_setzero_si256();
    for (; n - blocks.length >= 32; blocks.length += 32) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + blocks.length));
        const __m256i joined = _mm256_permute2x128_si256(previous, in, 0x21);
        const __m256i prev1 = _mm256_alignr_epi8(in, joined, 15);
        const __m256i prev2 = _mm256_alignr_epi8(in, joined, 14);
        const __m256i prev3 = _mm256_alignr_epi8(in, joined, 13);
        const __m256i special = _mm256_and_si256(
            _mm256_and_si256(_mm256_shuffle_epi8(
                                 firstHigh, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble)),
                             _mm256_shuffle_epi8(firstLow, _mm256_and_si256(prev1, nibble))),
            _mm256_shuffle_epi8(secondHigh, _mm256_and_si256(_mm256_srli_epi16(in, 4), nibble)));
        // Where a three- or four-byte lead two or three bytes back asks for a continuation.
        const __m256i expected = _mm256_and_si256(
            _mm256_or_si256(_mm256_subs_epu8(prev2, _mm256_set1_epi8(0xE0 - 0x80)),
                            _mm256_subs_epu8(prev3, _mm256_set1_epi8(0xF0 - 0x80))),
            _mm256_set1_epi8(static_cast<char>(0x80)));
        const __m256i error = _mm256_xor_si256(expected, special);
        if (!_mm256_testz_si256(error, error)) {
            break;
        }
        const auto starts = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpgt_epi8(in, _mm256_set1_epi8(-65))));
        blocks.characters += static_cast<std::size_t>(std::popcount(starts));
        blocks.high += static_cast<std::size_t>(
            std::popcount(static_cast<unsigned>(_mm256_movemask_epi8(in))));
        previous = in;
    }
    return blocks;
}

__attribute__((target("avx2"))) std::size_t AsciiPrefix(const unsigned char* p, std::size_t n) {
    std::size_t i = 0;
    for (; n - i >= 32; i += 32) {
        const auto high = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i))));
        if (high != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(high));
        }
    }
    return i + kernels::AsciiPrefixSse2(p + i, n - i);
}

__attribute__((target("avx2"))) std::size_t CopyAscii(const unsigned char* from, std::size_t n,
                                                      char* to) {
    std::size_t i = 0;
    for (; n - i >= 32; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), bytes);
        const auto high = static_cast<unsigned>(_mm256_movemask_epi8(bytes));
        if (high != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(high));
        }
    }
    return i + kernels::CopyAsciiSse2(from + i, n - i, to + i);
}

__attribute__((target("avx2"))) std::uint64_t Bits(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

__attribute__((target("avx2"))) std::uint64_t Equal(__m256i x0, __m256i x1, char c) {
    return Bits(_mm256_cmpeq_epi8(x0, _mm256_set1_epi8(c)),
                _mm256_cmpeq_epi8(x1, _mm256_set1_epi8(c)));
}

// The lanes below c as signed bytes.
__attribute__((target("avx2"))) std::uint64_t Below(__m256i x0, __m256i x1, char c) {
    return Bits(_mm256_cmpgt_epi8(_mm256_set1_epi8(c), x0),
                _mm256_cmpgt_epi8(_mm256_set1_epi8(c), x1));
}

// UTF-8 of ASCII and Latin-1 letters into code page 1252, 64 bytes a round: the lanes classed by
// compares, the lead bytes squeezed out eight lanes at a time.
__attribute__((target("avx2,popcnt"))) std::size_t Latin1(const unsigned char* from, std::size_t n,
                                                          char* to, std::size_t& written) {
    std::size_t taken = 0;
    char* out = to;
    while (n - taken >= 64) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + taken));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + taken + 32));
        latin1_span::Masks m{};
        m.high = Bits(x0, x1);
        if (m.high == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), x0);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), x1);
            out += 64;
            taken += 64;
            continue;
        }
        m.c2 = Equal(x0, x1, static_cast<char>(0xC2));
        m.c3 = Equal(x0, x1, static_cast<char>(0xC3));
        // Signed, the bytes from 0x80 are the negative ones: 80..BF below C0, 80..9F below A0.
        m.continuations = Below(x0, x1, static_cast<char>(0xC0));
        m.below0xA0 = Below(x0, x1, static_cast<char>(0xA0));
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

const kernels::TextLoops& kernels::Avx2Text() {
    static const TextLoops loops = {CheckUtf8Blocks,       Latin1,      Sse2Text().narrowAscii,
                                    Sse2Text().blankLanes, AsciiPrefix, CopyAscii};
    return loops;
}
