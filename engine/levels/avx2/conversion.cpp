// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion loops of the AVX2 level: digits to text in blocks of 64 digits, whose codes'
// characters come from byte shuffles over the rows of the table, and text to digits 64 bytes at
// a time, whose classes come from compares and whose digits from the table's slots.

#include <immintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/levels/kernels.h"
#include "engine/levels/vector.h"

QUORVEL_TARGET_AVX2_BEGIN
// The code run's masks take BMI's bit instructions too (every AVX2 processor has them; the level
// asks for them).
// clang-format off
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#else
#pragma GCC target("bmi,bmi2")
#endif
// clang-format on

namespace level_avx2 {

#define QUORVEL_CODE_RUN_TARGET
#include "engine/levels/code_run.inc"
#undef QUORVEL_CODE_RUN_TARGET

std::uint64_t Mask(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// Lanes whose bit of `bits` is set, as bytes of all ones.
__m256i Spread(std::uint32_t bits) {
    const __m256i bytes =
        _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)),
                            _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2,
                                             2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
    const __m256i lanes = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
    return _mm256_cmpeq_epi8(_mm256_and_si256(bytes, lanes), lanes);
}

// AVX2's bytes for the shuffle block: vpshufb looks up in each half of sixteen lanes.
struct Avx2Bytes {
    using Vec = __m256i;
    static constexpr unsigned kWidth = 32;
    static Vec Load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const Vec*>(p)); }
    static Vec Splat(char c) { return _mm256_set1_epi8(c); }
    static __m128i Sixteen(Vec v, unsigned q) {
        return q == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1);
    }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static Vec Table(const char* sixteen) {
        return _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
    }
    static Vec Shuffle(Vec table, Vec v) { return _mm256_shuffle_epi8(table, v); }
    static Vec Add(Vec a, Vec b) { return _mm256_add_epi8(a, b); }
    static Vec Sub(Vec a, Vec b) { return _mm256_sub_epi8(a, b); }
    static Vec AddSaturated(Vec a, Vec b) { return _mm256_adds_epu8(a, b); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static Vec Equal(Vec a, Vec b) { return _mm256_cmpeq_epi8(a, b); }
    static Vec Select(Vec lanes, Vec a, Vec b) { return _mm256_blendv_epi8(a, b, lanes); }
    static std::uint64_t Bits(Vec v) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }
    static Vec Spread(std::uint64_t bits) {
        return level_avx2::Spread(static_cast<std::uint32_t>(bits));
    }
    static Vec Broadcast(std::uint64_t bits) {
        return _mm256_set1_epi64x(static_cast<long long>(bits));
    }
    static Vec Part(Vec broadcast, unsigned h) {
        // Each lane's byte of the 64 bits, and its bit in it.
        const Vec bytes = _mm256_shuffle_epi8(
            broadcast, h == 0 ? _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2,
                                                 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3)
                              : _mm256_setr_epi8(4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6,
                                                 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7));
        const Vec lanes = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201));
        return _mm256_cmpeq_epi8(_mm256_and_si256(bytes, lanes), lanes);
    }
};

#include "engine/levels/shuffle_block.inc"

kernels::CodeRun CodeRun(const char* digits, unsigned count, kernels::CodeState& state,
                         const kernels::CodeTables& tables, char* out) {
    return RunCodes<ShuffleBlock<Avx2Bytes>>(digits, count, state, tables, out);
}

// The lanes of x whose byte has no code, by the bitmap of TextTables::noCode: its entry by the
// low nibble, from the half the high bit chooses, and its bit by the high nibble.
std::uint32_t NoCodeLanes(__m256i x, __m256i low, __m256i high) {
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i bits =
        _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                         32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i row = _mm256_and_si256(x, nibble);
    const __m256i entry =
        _mm256_blendv_epi8(_mm256_shuffle_epi8(low, row), _mm256_shuffle_epi8(high, row), x);
    const __m256i bit =
        _mm256_shuffle_epi8(bits, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
    const __m256i coded = _mm256_cmpeq_epi8(_mm256_and_si256(entry, bit), _mm256_setzero_si256());
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(coded));
}

// Text to digits 64 bytes at a time: digits, CR and LF by compares, the marks between two digits
// one by one (they are rare), where numbers open and close by the masks' shifts, and each byte's
// slot by its index into the table. Stops before a span with a byte without a code (found by the
// bitmap before anything is written), or where fewer than kSpan + 1 bytes are left.
const unsigned char* TextSpans(const unsigned char* p, const unsigned char* end, char*& out,
                               kernels::TextState& state, const kernels::TextTables& tables) {
    constexpr std::size_t kSpan = 64;
    bool inFigures = state.inFigures;
    bool afterCr = state.afterCarriageReturn;
    char* o = out;
    const __m256i shift = _mm256_set1_epi8(static_cast<char>(0x80 - '0'));
    const __m256i limit = _mm256_set1_epi8(static_cast<char>(0x80 + 10));
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i noCodeLow = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.noCode.data())));
    const __m256i noCodeHigh = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.noCode.data() + 16)));
    alignas(32) std::uint16_t index[kSpan];
    for (; static_cast<std::size_t>(end - p) > kSpan; p += kSpan) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        if ((NoCodeLanes(x0, noCodeLow, noCodeHigh) | NoCodeLanes(x1, noCodeLow, noCodeHigh)) !=
            0) {
            break;  // a byte without a code
        }
        const std::uint64_t d = Mask(_mm256_cmpgt_epi8(limit, _mm256_add_epi8(x0, shift)),
                                     _mm256_cmpgt_epi8(limit, _mm256_add_epi8(x1, shift)));
        const std::uint64_t crs = Mask(_mm256_cmpeq_epi8(x0, cr), _mm256_cmpeq_epi8(x1, cr));
        const std::uint64_t lfs = Mask(_mm256_cmpeq_epi8(x0, lf), _mm256_cmpeq_epi8(x1, lf));
        const std::uint64_t digitBefore = d << 1 | static_cast<std::uint64_t>(inFigures);
        const std::uint64_t digitAfter =
            d >> 1 | static_cast<std::uint64_t>(static_cast<unsigned>(p[kSpan] - '0') < 10) << 63;
        std::uint64_t inNumber = d;
        for (std::uint64_t between = ~d & digitBefore & digitAfter; between != 0;
             between &= between - 1) {
            const int i = std::countr_zero(between);
            if (tables.mark[p[i]] != 0) {
                inNumber |= std::uint64_t{1} << i;
            }
        }
        const std::uint64_t opensOrCloses =
            inNumber ^ (inNumber << 1 | static_cast<std::uint64_t>(inFigures));
        const std::uint64_t lineFeeds = lfs & (crs << 1 | static_cast<std::uint64_t>(afterCr));
        for (unsigned h = 0; h < 2; ++h) {
            const unsigned at = 32 * h;
            const __m256i before = _mm256_or_si256(
                _mm256_and_si256(Spread(static_cast<std::uint32_t>(opensOrCloses >> at)),
                                 _mm256_set1_epi8(kernels::kFiguresBefore)),
                _mm256_and_si256(Spread(static_cast<std::uint32_t>(lineFeeds >> at)),
                                 _mm256_set1_epi8(kernels::kLineFeedAfterCr)));
            const __m256i bytes = h == 0 ? x0 : x1;
            // Bytes in order: the low sixteen lanes, then the high.
            const __m256i low = _mm256_permute4x64_epi64(bytes, 0x50);   // 0 0 1 1 (quads)
            const __m256i high = _mm256_permute4x64_epi64(bytes, 0xFA);  // 2 2 3 3
            const __m256i beforeLow = _mm256_permute4x64_epi64(before, 0x50);
            const __m256i beforeHigh = _mm256_permute4x64_epi64(before, 0xFA);
            _mm256_store_si256(reinterpret_cast<__m256i*>(index + at),
                               _mm256_unpacklo_epi8(low, beforeLow));
            _mm256_store_si256(reinterpret_cast<__m256i*>(index + at + 16),
                               _mm256_unpacklo_epi8(high, beforeHigh));
        }
        // Every byte has a code: each slot as it stands.
#pragma GCC unroll 16
        for (std::size_t i = 0; i < kSpan; ++i) {
            const std::uint64_t slot = tables.codeSlots[index[i]];
            std::memcpy(o, &slot, sizeof slot);
            o += slot >> 56;
        }
        inFigures = (inNumber >> 63) != 0;
        afterCr = (crs >> 63) != 0;
    }
    state = {inFigures, afterCr};
    out = o;
    return p;
}

}  // namespace level_avx2

#if defined(__clang__)
#pragma clang attribute pop
#endif
QUORVEL_TARGET_END
