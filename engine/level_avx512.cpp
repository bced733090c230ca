// The loops of the AVX-512 level (BW and VL): with the AVX2 level's cleaning and grouping, or with
// VBMI2's byte compress for the cleaning and VBMI's byte permute for the grouping.

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/formats.h"
#include "engine/kernels.h"
#include "engine/vector.h"

QUORVEL_TARGET_AVX512_BEGIN

namespace level_avx512 {

using V = vec::Avx512;
#include "engine/combine_kernel.inc"

}  // namespace level_avx512

QUORVEL_TARGET_END

namespace level_avx512 {

#define QUORVEL_VBMI_TARGETS "avx512f,avx512bw,avx512vl,avx512vbmi,avx2,bmi,bmi2,popcnt"
#define QUORVEL_VBMI2_TARGETS "avx512f,avx512bw,avx512vl,avx512vbmi2,avx2,bmi,bmi2,popcnt"

// Sixty-four characters a round: the kept ones are compressed to the front of a vector, which
// is stored whole; the target advances past the kept ones only. The masked loads get no help
// from the hardware prefetcher, so the loop fetches ahead itself (twice as fast at 64 MiB).
constexpr std::size_t kFetchAhead = 1024;

__attribute__((target(QUORVEL_VBMI2_TARGETS))) char* CleanVbmi2(const char* in, std::size_t n,
                                                                char* out) {
    const __m512i zero = _mm512_set1_epi8('0');
    const __m512i nine = _mm512_set1_epi8(9);
    const __m512i a = _mm512_set1_epi8('A');
    const __m512i five = _mm512_set1_epi8(5);
    std::size_t i = 0;
    for (; i < n; i += 64) {
        _mm_prefetch(in + i + kFetchAhead, _MM_HINT_T0);
        // The last round loads only what is left.
        const __mmask64 present = n - i >= 64
                                      ? ~__mmask64{0}
                                      : _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(n - i));
        const __m512i chars = _mm512_maskz_loadu_epi8(present, in + i);
        const __mmask64 keep =
            present & (_mm512_cmple_epu8_mask(_mm512_sub_epi8(chars, zero), nine) |
                       _mm512_cmple_epu8_mask(_mm512_sub_epi8(chars, a), five));
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, chars));
        out += _mm_popcnt_u64(keep);
    }
    return out;
}

// The window's lanes sorted by two byte compares and a range check; its digits compressed.
__attribute__((target(QUORVEL_VBMI2_TARGETS))) kernels::DigitWindow WindowVbmi2(const char* in,
                                                                                char* out) {
    const __m512i chars = _mm512_loadu_si512(in);
    const __mmask64 digits =
        _mm512_cmple_epu8_mask(_mm512_sub_epi8(chars, _mm512_set1_epi8('0')), _mm512_set1_epi8(9));
    const __mmask64 blanks = _mm512_cmpeq_epi8_mask(chars, _mm512_set1_epi8(' ')) |
                             _mm512_cmpeq_epi8_mask(chars, _mm512_set1_epi8('\t')) |
                             _mm512_cmpeq_epi8_mask(chars, _mm512_set1_epi8('\r')) |
                             _mm512_cmpeq_epi8_mask(chars, _mm512_set1_epi8('\n'));
    const std::uint64_t others = ~(digits | blanks);
    kernels::DigitWindow w{digits, 0, static_cast<unsigned>(kernels::kWindow)};
    if (others != 0) {
        w.usable = static_cast<unsigned>(_tzcnt_u64(others));
        w.digits = _bzhi_u64(digits, w.usable);
    }
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(w.digits, chars));
    w.count = static_cast<unsigned>(_mm_popcnt_u64(w.digits));
    return w;
}

// Where the codes start follows from the runs of digits that start a two-digit code: the first of
// a run starts one, and every second after it; a code's character is found by a byte permute
// over the table of 100, and the characters of the starts are compressed to the front.
__attribute__((target(QUORVEL_VBMI_TARGETS ",avx512vbmi2"))) kernels::PlainRun PlainRunVbmi(
    const char* digits, unsigned count, const kernels::CodeTables& tables, char* out) {
    const std::uint64_t valid = _bzhi_u64(~std::uint64_t{0}, count);
    const __m512i zero = _mm512_set1_epi8('0');
    const __m512i first = _mm512_maskz_sub_epi8(valid, _mm512_loadu_si512(digits), zero);
    const __m512i second = _mm512_maskz_sub_epi8(valid >> 1, _mm512_loadu_si512(digits + 1), zero);
    const __m512i index = _mm512_add_epi8(
        _mm512_maskz_permutexvar_epi8(valid, first, _mm512_load_si512(tables.tens.data())), second);
    const __m512i chars =
        _mm512_permutex2var_epi8(_mm512_loadu_si512(tables.characters.data()), index,
                                 _mm512_loadu_si512(tables.characters.data() + 64));
    const __m512i startsPair =
        _mm512_maskz_permutexvar_epi8(valid, first, _mm512_loadu_si512(tables.pairStart.data()));
    const std::uint64_t prefix = _mm512_test_epi8_mask(startsPair, startsPair) & valid;
    // A run that starts at an even lane is carried away by the addition; one at an odd lane stays.
    constexpr std::uint64_t kEven = 0x5555555555555555;
    const std::uint64_t runStarts = prefix & ~(prefix << 1);
    const std::uint64_t carried = prefix + (runStarts & kEven);
    const std::uint64_t pairs = (prefix & ~carried & kEven) | (prefix & carried & ~kEven);
    const std::uint64_t starts = valid & ~(pairs << 1);
    const std::uint64_t stops =
        starts & (_mm512_testn_epi8_mask(chars, chars) | (pairs & ~(valid >> 1)));
    const unsigned stop = stops != 0 ? static_cast<unsigned>(_tzcnt_u64(stops)) : count;
    const std::uint64_t taken = _bzhi_u64(starts, stop);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(taken, chars));
    return {stop, static_cast<unsigned>(_mm_popcnt_u64(taken))};
}

// For each phase of the first output position (its place in its group of six), the byte
// permute that spreads the characters from the start of its group over sixty-four output
// positions, and the positions that are blanks.
struct GroupPermutes {
    std::array<std::array<std::uint8_t, 64>, 6> order{};
    std::array<std::uint64_t, 6> blanks{};

    constexpr GroupPermutes() {
        for (std::size_t phase = 0; phase < 6; ++phase) {
            for (std::size_t k = 0; k < 64; ++k) {
                const std::size_t t = phase + k;
                if (t % 6 == 5) {
                    blanks[phase] |= std::uint64_t{1} << k;
                } else {
                    order[phase][k] = static_cast<std::uint8_t>(5 * (t / 6) + t % 6);
                }
            }
        }
    }
};

inline constexpr GroupPermutes kGroupPermutes;

template <bool kStreaming>
__attribute__((target(QUORVEL_VBMI_TARGETS))) void GroupVbmiAs(const char* in, std::size_t n,
                                                               char* out) {
    const std::size_t size = GroupedLength(n);
    std::size_t o = (64 - reinterpret_cast<std::uintptr_t>(out) % 64) % 64;
    o = o < size ? o : size;
    kernels::GroupOneByOne(in, out, 0, o);
    std::size_t group = o / 6;
    std::size_t phase = o % 6;
    const __m512i blank = _mm512_set1_epi8(' ');
    while (o + 64 <= size && 5 * group + 64 <= n) {
        const char* from = in + 5 * group;
        const __m512i order = _mm512_loadu_si512(kGroupPermutes.order[phase].data());
        // The blanks' lanes keep the blank; the others take their character.
        const __m512i grouped = _mm512_mask_permutexvar_epi8(blank, ~kGroupPermutes.blanks[phase],
                                                             order, _mm512_loadu_si512(from));
        if constexpr (kStreaming) {
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + o), grouped);
        } else {
            _mm512_storeu_si512(out + o, grouped);
        }
        o += 64;  // ten groups of six and four positions
        group += 10;
        phase += 4;
        if (phase >= 6) {
            phase -= 6;
            ++group;
        }
    }
    kernels::GroupOneByOne(in, out, o, size);
    if constexpr (kStreaming) {
        vec::StoreFence();
    }
}

void GroupVbmi(const char* in, std::size_t n, char* out) {
    if (vec::StreamingStores(GroupedLength(n))) {
        GroupVbmiAs<true>(in, n, out);
    } else {
        GroupVbmiAs<false>(in, n, out);
    }
}

#undef QUORVEL_VBMI_TARGETS
#undef QUORVEL_VBMI2_TARGETS

}  // namespace level_avx512

const kernels::Level& kernels::Avx512() {
    static const Level level = {
        2 * vec::Avx512::kWidth,
        level_avx512::kCombine,
        Avx2().clean,
        Avx2().group,
        WindowSsse3,
        nullptr,
    };
    return level;
}

const kernels::Level& kernels::Avx512Vbmi() {
    static const Level level = {
        2 * vec::Avx512::kWidth, level_avx512::kCombine,    level_avx512::CleanVbmi2,
        level_avx512::GroupVbmi, level_avx512::WindowVbmi2, level_avx512::PlainRunVbmi,
    };
    return level;
}
