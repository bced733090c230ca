// The loops of the SSE2 level, which every x86-64 processor has, and its variant whose cleaning
// takes SSSE3's byte shuffle.

#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstring>

#include "engine/formats.h"
#include "engine/kernels.h"
#include "engine/vector.h"

namespace level_sse2 {

using V = vec::Sse2;
#include "engine/combine_kernel.inc"

// All-ones in each lane that holds a stream digit.
__m128i StreamDigitLanes(__m128i chars) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i digits = _mm_subs_epu8(_mm_sub_epi8(chars, V::Splat('0')), V::Splat(9));
    const __m128i letters = _mm_subs_epu8(_mm_sub_epi8(chars, V::Splat('A')), V::Splat(5));
    return _mm_or_si128(_mm_cmpeq_epi8(digits, zero), _mm_cmpeq_epi8(letters, zero));
}

unsigned KeptLanes(const char* in) {
    return static_cast<unsigned>(_mm_movemask_epi8(StreamDigitLanes(V::Load(in))));
}

// Two groups at a time: sixteen characters are loaded and written, but only the first twelve
// written (two groups and their blanks) are kept; the next round overwrites the rest.
void Group(const char* in, std::size_t n, char* out) {
    const std::size_t size = GroupedLength(n);
    std::size_t i = 0;  // input position, always at the start of a group
    std::size_t o = 0;  // output position
    const __m128i firstGroup = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i secondGroup = _mm_setr_epi8(0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0);
    const __m128i blanks = _mm_setr_epi8(0, 0, 0, 0, 0, ' ', 0, 0, 0, 0, 0, ' ', 0, 0, 0, 0);
    while (i + 16 <= n && o + 16 <= size) {
        const __m128i chars = V::Load(in + i);
        const __m128i spread = _mm_or_si128(
            _mm_and_si128(chars, firstGroup),
            _mm_or_si128(_mm_and_si128(_mm_slli_si128(chars, 1), secondGroup), blanks));
        V::Store(out + o, spread);
        i += 10;
        o += 12;
    }
    kernels::GroupOneByOne(in, out, o, size);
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

// With SSSE3's byte shuffle each half of sixteen is compacted in one step.
__attribute__((target("ssse3"))) char* CleanSsse3(const char* in, std::size_t n, char* out) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const unsigned keep = KeptLanes(in + i);
        for (unsigned half = 0; half < 2; ++half) {
            const unsigned mask = (keep >> (8 * half)) & 0xFF;
            const __m128i chars =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i + 8 * half));
            const __m128i order = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(kernels::kCompaction.shuffle[mask].data()));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(chars, order));
            out += kernels::kCompaction.count[mask];
        }
    }
    return kernels::CleanOneByOne(in + i, n - i, out);
}

}  // namespace level_sse2

const kernels::Level& kernels::Sse2() {
    static const Level level = {
        2 * vec::Sse2::kWidth,
        level_sse2::kCombine,
        level_sse2::Clean,
        level_sse2::Group,
    };
    return level;
}

const kernels::Level& kernels::Ssse3() {
    static const Level level = {
        2 * vec::Sse2::kWidth,
        level_sse2::kCombine,
        level_sse2::CleanSsse3,
        level_sse2::Group,
    };
    return level;
}
