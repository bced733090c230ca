// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vector helpers of the engine's loops, one type per instruction-set level with the same
// members, so that a loop written once over `V` serves every level (the portable level writes
// its loops in plain C++ instead). The x86 types exist on x86-64 only, NEON's on arm64; the members
// of the AVX2 and AVX-512 types are compiled for those instruction sets only (target regions
// below); a loop that uses them must sit in the same region, and is only ever called once the
// processor is known to have it. Nothing here is compiled for more than the x86-64 baseline outside
// those regions.

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
// Code between BEGIN and END is compiled for the named instruction sets. Standard headers must be
// included before a region, so that none of their inline functions is compiled for it. Lambdas
// are not covered by GCC's region: loops in a region take none that pass vectors.
// clang-format off
#if defined(__clang__)
#define QUORVEL_TARGET_SSSE3_BEGIN _Pragma("clang attribute push(__attribute__((target(\"ssse3\"))), apply_to = function)")
#define QUORVEL_TARGET_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2,popcnt\"))), apply_to = function)")
#define QUORVEL_TARGET_AVX512_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx512f,avx512bw,avx512vl,avx2,bmi,bmi2,popcnt\"))), apply_to = function)")
#define QUORVEL_TARGET_END _Pragma("clang attribute pop")
#else
#define QUORVEL_TARGET_SSSE3_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"ssse3\")")
#define QUORVEL_TARGET_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,popcnt\")")
#define QUORVEL_TARGET_AVX512_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx512f,avx512bw,avx512vl,avx2,bmi,bmi2,popcnt\")")
#define QUORVEL_TARGET_END _Pragma("GCC pop_options")
#endif
// clang-format on
#endif

namespace vec {

// Whether a loop writes a result of `size` bytes with non-temporal stores, which skip reading the
// target lines first: past 4 MiB, where the result no longer fits the caches that matter. They
// need targets aligned to kStreamingAlignment, and a StoreFence once the loop is done. Levels
// without such stores take plain ones.
inline bool StreamingStores(std::size_t size) {
    return size >= (std::size_t{4} << 20);
}
inline constexpr std::size_t kStreamingAlignment = 64;

// Orders the non-temporal stores before whatever the caller writes or reads next.
inline void StoreFence() {
#if defined(__x86_64__)
    _mm_sfence();
#else
    std::atomic_thread_fence(std::memory_order_release);
#endif
}

// How far ahead of their reads the loops over whole streams fetch the input themselves, in bytes;
// 0 where that does not pay. At 64 MiB it took CombineStreams at the AVX2 level from up to 1.9
// to 1.45 times a memcpy on an Intel Xeon, and made the same loop a third slower on an AMD EPYC,
// whose hardware prefetcher keeps up with two streams alone.
inline std::size_t FetchAhead() {
#if defined(__x86_64__)
    static const std::size_t ahead = [] {
        __builtin_cpu_init();
        return __builtin_cpu_is("intel") ? std::size_t{512} : std::size_t{0};
    }();
    return ahead;
#else
    return 0;
#endif
}

inline void Fetch(const char* p) {
    __builtin_prefetch(p);
}

#if defined(__x86_64__)

struct Sse2 {
    using Vec = __m128i;
    static constexpr std::size_t kWidth = 16;
    static constexpr bool kByteLookup = false;

    static Vec Load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const Vec*>(p)); }
    static void Store(char* p, Vec v) { _mm_storeu_si128(reinterpret_cast<Vec*>(p), v); }
    static void Stream(char* p, Vec v) { _mm_stream_si128(reinterpret_cast<Vec*>(p), v); }
    static Vec Splat(char c) { return _mm_set1_epi8(c); }
    static Vec Zero() { return _mm_setzero_si128(); }
    static bool AllZero(Vec v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
    }
    static bool NoneZero(Vec v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0;
    }
    static Vec Add(Vec a, Vec b) { return _mm_add_epi8(a, b); }
    static Vec Sub(Vec a, Vec b) { return _mm_sub_epi8(a, b); }
    static Vec SubSaturated(Vec a, Vec b) { return _mm_subs_epu8(a, b); }
    static Vec Min(Vec a, Vec b) { return _mm_min_epu8(a, b); }
    static Vec Max(Vec a, Vec b) { return _mm_max_epu8(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
    static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
    // The characters of values 0 to 15; without a byte lookup, letters are digits moved up.
    static Vec HexChars(Vec v) {
        const Vec gap = _mm_and_si128(_mm_cmpgt_epi8(v, Splat(9)), Splat('A' - '9' - 1));
        return _mm_add_epi8(_mm_add_epi8(v, Splat('0')), gap);
    }
};

// The levels from SSSE3 on have a byte lookup (kByteLookup): Lookup gives, in each lane, the byte
// of `table` (sixteen bytes, repeated in every 128-bit lane) at the index's low four bits, and
// zero where the index has bit 7 set.

QUORVEL_TARGET_SSSE3_BEGIN

struct Ssse3 : Sse2 {
    static constexpr bool kByteLookup = true;
    static Vec Table(const std::uint8_t* bytes) {
        return Load(reinterpret_cast<const char*>(bytes));
    }
    static Vec Lookup(Vec table, Vec index) { return _mm_shuffle_epi8(table, index); }
    static Vec HighNibbles(Vec v) { return _mm_and_si128(_mm_srli_epi16(v, 4), Splat(0x0F)); }
};

QUORVEL_TARGET_END

QUORVEL_TARGET_AVX2_BEGIN

struct Avx2 {
    using Vec = __m256i;
    static constexpr std::size_t kWidth = 32;

    static Vec Load(const char* p) { return _mm256_loadu_si256(reinterpret_cast<const Vec*>(p)); }
    static void Store(char* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<Vec*>(p), v); }
    static void Stream(char* p, Vec v) { _mm256_stream_si256(reinterpret_cast<Vec*>(p), v); }
    static Vec Splat(char c) { return _mm256_set1_epi8(c); }
    static Vec Zero() { return _mm256_setzero_si256(); }
    static bool AllZero(Vec v) { return _mm256_testz_si256(v, v) != 0; }
    static Vec Add(Vec a, Vec b) { return _mm256_add_epi8(a, b); }
    static Vec Sub(Vec a, Vec b) { return _mm256_sub_epi8(a, b); }
    static Vec SubSaturated(Vec a, Vec b) { return _mm256_subs_epu8(a, b); }
    static Vec Min(Vec a, Vec b) { return _mm256_min_epu8(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
    static constexpr bool kByteLookup = true;
    static Vec Table(const std::uint8_t* bytes) {
        return _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
    }
    static Vec Lookup(Vec table, Vec index) { return _mm256_shuffle_epi8(table, index); }
    static Vec HighNibbles(Vec v) { return _mm256_and_si256(_mm256_srli_epi16(v, 4), Splat(0x0F)); }
    static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
    static bool NoneZero(Vec v) {
        return _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())) == 0;
    }
};

QUORVEL_TARGET_END

QUORVEL_TARGET_AVX512_BEGIN

struct Avx512 {
    using Vec = __m512i;
    static constexpr std::size_t kWidth = 64;

    static Vec Load(const char* p) { return _mm512_loadu_si512(p); }
    static void Store(char* p, Vec v) { _mm512_storeu_si512(p, v); }
    static void Stream(char* p, Vec v) { _mm512_stream_si512(reinterpret_cast<Vec*>(p), v); }
    static Vec Splat(char c) { return _mm512_set1_epi8(c); }
    static Vec Zero() { return _mm512_setzero_si512(); }
    static bool AllZero(Vec v) { return _mm512_test_epi8_mask(v, v) == 0; }
    static Vec Add(Vec a, Vec b) { return _mm512_add_epi8(a, b); }
    static Vec Sub(Vec a, Vec b) { return _mm512_sub_epi8(a, b); }
    static Vec SubSaturated(Vec a, Vec b) { return _mm512_subs_epu8(a, b); }
    static Vec Min(Vec a, Vec b) { return _mm512_min_epu8(a, b); }
    static Vec Or(Vec a, Vec b) { return _mm512_or_si512(a, b); }
    static constexpr bool kByteLookup = true;
    static Vec Table(const std::uint8_t* bytes) {
        return _mm512_maskz_broadcast_i32x4(
            0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
    }
    static Vec Lookup(Vec table, Vec index) { return _mm512_shuffle_epi8(table, index); }
    static Vec HighNibbles(Vec v) { return _mm512_and_si512(_mm512_srli_epi16(v, 4), Splat(0x0F)); }
    static Vec And(Vec a, Vec b) { return _mm512_and_si512(a, b); }
    static bool NoneZero(Vec v) { return _mm512_testn_epi8_mask(v, v) == 0; }
};

QUORVEL_TARGET_END

#elif defined(__aarch64__)

// Every arm64 processor has NEON, so its loops need no target region. It has no non-temporal
// store of a single vector: Stream is a plain store.
struct Neon {
    using Vec = uint8x16_t;
    static constexpr std::size_t kWidth = 16;

    static Vec Load(const char* p) { return vld1q_u8(reinterpret_cast<const std::uint8_t*>(p)); }
    static void Store(char* p, Vec v) { vst1q_u8(reinterpret_cast<std::uint8_t*>(p), v); }
    static void Stream(char* p, Vec v) { Store(p, v); }
    static Vec Splat(char c) { return vdupq_n_u8(static_cast<std::uint8_t>(c)); }
    static Vec Zero() { return vdupq_n_u8(0); }
    static bool AllZero(Vec v) { return vmaxvq_u8(v) == 0; }
    static Vec Add(Vec a, Vec b) { return vaddq_u8(a, b); }
    static Vec Sub(Vec a, Vec b) { return vsubq_u8(a, b); }
    static Vec SubSaturated(Vec a, Vec b) { return vqsubq_u8(a, b); }
    static Vec Min(Vec a, Vec b) { return vminq_u8(a, b); }
    static Vec Or(Vec a, Vec b) { return vorrq_u8(a, b); }
    static constexpr bool kByteLookup = true;
    static Vec Table(const std::uint8_t* bytes) { return vld1q_u8(bytes); }
    // TBL gives zero for an index past the table; bit 7 is kept so that such lanes give zero as
    // on x86.
    static Vec Lookup(Vec table, Vec index) {
        return vqtbl1q_u8(table, vandq_u8(index, vdupq_n_u8(0x8F)));
    }
    static Vec HighNibbles(Vec v) { return vshrq_n_u8(v, 4); }
    static Vec And(Vec a, Vec b) { return vandq_u8(a, b); }
    static bool NoneZero(Vec v) { return vminvq_u8(v) != 0; }
    // Bit k is set when lane k is all ones (each lane all ones or zero).
    static unsigned Mask(Vec lanes) {
        static constexpr std::uint8_t kBits[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                   1, 2, 4, 8, 16, 32, 64, 128};
        const Vec bits = vandq_u8(lanes, vld1q_u8(kBits));
        return vaddv_u8(vget_low_u8(bits)) | unsigned{vaddv_u8(vget_high_u8(bits))} << 8;
    }
};

#endif

}  // namespace vec
