// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion loop of the SSSE3 variant: digits to text in blocks of 64 digits, as four
// vectors of sixteen, whose codes' characters come from byte shuffles over the table's rows.

#include <emmintrin.h>
#include <tmmintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/levels/kernels.h"

// clang-format off
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif
// clang-format on

namespace level_sse2 {

#define QUORVEL_CODE_RUN_TARGET
#include "engine/levels/code_run.inc"
#undef QUORVEL_CODE_RUN_TARGET

// Supplies the sixteen-byte vector operations that ShuffleBlock is built from; CodeRunSsse3 hands
// that block to RunCodes and is itself the entry the SSSE3 level's table points to. Masks come in
// two forms, one bit a lane in an integer or a whole byte of ones or zeros a lane in a vector, and
// Bits, Spread and Part convert between them. All of it is compiled for SSSE3, so it may run only
// where the ssse3 row is supported.
struct Ssse3Bytes {
    using Vec = __m128i;
    static constexpr unsigned kWidth = 16;
    static Vec Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const Vec*>(p)); }
    // A vector here is just sixteen bytes, so there is no part to choose.
    static Vec Sixteen(Vec v, unsigned /*q*/) { return v; }
    static Vec Splat(char c) { return _mm_set1_epi8(c); }
    static Vec Zero() { return _mm_setzero_si128(); }
    static Vec Table(const char* sixteen) { return Load(sixteen); }
    // The low four bits of a lane pick the table byte, so 0x12 picks byte 2; a lane with bit 7 set
    // gives 0.
    static Vec Shuffle(Vec table, Vec v) { return _mm_shuffle_epi8(table, v); }
    static Vec Add(Vec a, Vec b) { return _mm_add_epi8(a, b); }
    static Vec Sub(Vec a, Vec b) { return _mm_sub_epi8(a, b); }
    static Vec AddSaturated(Vec a, Vec b) { return _mm_adds_epu8(a, b); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static Vec Equal(Vec a, Vec b) { return _mm_cmpeq_epi8(a, b); }
    // Takes b where the lane is all ones and a where it is zero; a partly set lane would mix the
    // bits of both.
    static Vec Select(Vec lanes, Vec a, Vec b) {
        return _mm_or_si128(_mm_andnot_si128(lanes, a), _mm_and_si128(lanes, b));
    }
    static std::uint64_t Bits(Vec v) { return static_cast<std::uint32_t>(_mm_movemask_epi8(v)); }
    // Bit k of the low sixteen becomes lane k: 0x0102 fills lanes 1 and 8.
    static Vec Spread(std::uint64_t bits) {
        const Vec bytes =
            _mm_shuffle_epi8(_mm_set1_epi16(static_cast<short>(bits)),
                             _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
        const Vec lanes = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201));
        // Compared with the lane's own bit, not with zero, so that a set bit gives all ones.
        return _mm_cmpeq_epi8(_mm_and_si128(bytes, lanes), lanes);
    }
    static Vec Broadcast(std::uint64_t bits) {
        return _mm_set1_epi64x(static_cast<long long>(bits));
    }
    // Part h covers bits 16h to 16h + 15 of the broadcast word: h = 2 reads bytes 4 and 5, bits 32
    // to 47.
    static Vec Part(Vec broadcast, unsigned h) {
        // Each lane's byte of the 64 bits, and its bit in it.
        const auto low = static_cast<char>(2 * h);
        const auto high = static_cast<char>(2 * h + 1);
        const Vec bytes =
            _mm_shuffle_epi8(broadcast, _mm_setr_epi8(low, low, low, low, low, low, low, low, high,
                                                      high, high, high, high, high, high, high));
        const Vec lanes = _mm_set1_epi64x(static_cast<long long>(0x8040201008040201));
        return _mm_cmpeq_epi8(_mm_and_si128(bytes, lanes), lanes);
    }
};

#include "engine/levels/shuffle_block.inc"

// The declaration in sse2.cpp repeats this signature, so the two must change together.
kernels::CodeRun CodeRunSsse3(const char* digits, unsigned count, kernels::CodeState& state,
                              const kernels::CodeTables& tables, char* out) {
    return RunCodes<ShuffleBlock<Ssse3Bytes>>(digits, count, state, tables, out);
}

}  // namespace level_sse2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
