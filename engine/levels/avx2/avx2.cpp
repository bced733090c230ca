// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The loops of the AVX2 level.

#include <immintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/formats.h"
#include "engine/levels/kernels.h"
#include "engine/levels/vector.h"

QUORVEL_TARGET_AVX2_BEGIN

namespace level_avx2 {

using V = vec::Avx2;
#include "engine/levels/combine_kernel.inc"

// In conversion.cpp.
kernels::CodeRun CodeRun(const char* digits, unsigned count, kernels::CodeState& state,
                         const kernels::CodeTables& tables, char* out);
const unsigned char* TextSpans(const unsigned char* p, const unsigned char* end, char*& out,
                               kernels::TextState& state, const kernels::TextTables& tables);

// Thirty-two characters a round: the kept lanes of each eight are moved to the front with one
// byte shuffle and stored together; a round that keeps everything is copied.
char* Clean(const char* in, std::size_t n, char* out) {
    const std::size_t ahead = vec::FetchAhead();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        if (ahead != 0) {
            vec::Fetch(in + i + ahead);
        }
        const __m256i chars = V::Load(in + i);
        const __m256i digits = V::SubSaturated(V::Sub(chars, V::Splat('0')), V::Splat(9));
        const __m256i letters = V::SubSaturated(V::Sub(chars, V::Splat('A')), V::Splat(5));
        const auto keep = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(V::Min(digits, letters), V::Zero())));
        if (keep == 0xFFFFFFFFu) {
            V::Store(out, chars);
            out += 32;
            continue;
        }
        // Where each eight's kept lanes go is counted from the mask, so that the four stores
        // do not wait on one another.
        for (unsigned piece = 0; piece < 4; ++piece) {
            const unsigned mask = (keep >> (8 * piece)) & 0xFF;
            const unsigned before =
                piece == 0 ? 0 : _mm_popcnt_u32(keep & ((1u << (8 * piece)) - 1));
            const __m128i eight =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i + 8 * piece));
            const __m128i order = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(kernels::kCompaction.shuffle[mask].data()));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + before),
                             _mm_shuffle_epi8(eight, order));
        }
        out += _mm_popcnt_u32(keep);
    }
    return kernels::CleanOneByOne(in + i, n - i, out);
}

__m128i Lane(const std::array<std::uint8_t, 16>& bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data()));
}

// Thirty-two output positions a round, from an aligned target on: each half takes the sixteen
// characters from the first one it needs and spreads them with the shuffle of its phase. The
// stores are plain ones: 32-byte non-temporal stores measured slower here at 64 MiB.
void Group(const char* in, std::size_t n, char* out) {
    const std::size_t size = GroupedLength(n);
    std::size_t o = (32 - reinterpret_cast<std::uintptr_t>(out) % 32) % 32;
    o = o < size ? o : size;
    kernels::GroupOneByOne(in, out, 0, o);
    std::size_t group = o / 6;
    std::size_t phase = o % 6;
    using kernels::GroupLanes;
    // The shuffle and blanks of a round by the phase of its first half; the second half is four
    // phases on.
    __m256i orders[6], blankLanes[6];
    for (std::size_t p = 0; p < 6; ++p) {
        orders[p] =
            _mm256_inserti128_si256(_mm256_castsi128_si256(Lane(kernels::kGroupLanes.shuffle[p])),
                                    Lane(kernels::kGroupLanes.shuffle[(p + 4) % 6]), 1);
        blankLanes[p] =
            _mm256_inserti128_si256(_mm256_castsi128_si256(Lane(kernels::kGroupLanes.blanks[p])),
                                    Lane(kernels::kGroupLanes.blanks[(p + 4) % 6]), 1);
    }
    while (o + 32 <= size) {
        std::size_t group1 = group + 2;  // of output position o + 16
        std::size_t phase1 = phase + 4;
        if (phase1 >= 6) {
            phase1 -= 6;
            ++group1;
        }
        const std::size_t from0 = 5 * group + GroupLanes::FirstTaken(phase);
        const std::size_t from1 = 5 * group1 + GroupLanes::FirstTaken(phase1);
        if (from1 + 16 > n) {
            break;
        }
        const __m256i chars = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from0))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + from1)), 1);
        const __m256i grouped = V::Or(_mm256_shuffle_epi8(chars, orders[phase]), blankLanes[phase]);
        V::Store(out + o, grouped);
        o += 32;  // five groups of six and two positions
        group += 5;
        phase += 2;
        if (phase >= 6) {
            phase -= 6;
            ++group;
        }
    }
    kernels::GroupOneByOne(in, out, o, size);
}

// The digit and other lanes of a window in two rounds of 32; the digits of each eight moved to
// the front with one byte shuffle. The digits after the first other byte are dropped. A window of
// digits only is told by its digit lanes alone; blanks, tabs and line breaks are looked up after,
// each by the byte its low four bits choose (the others choose a byte they cannot equal).
kernels::DigitWindow Window(const char* in, char* out) {
    __m256i chars[2];
    __m256i digit[2];
    std::uint64_t digits = 0;
    for (unsigned k = 0; k < 2; ++k) {
        chars[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32 * k));
        digit[k] = _mm256_cmpgt_epi8(
            _mm256_set1_epi8(static_cast<char>(0x80 + 10)),
            _mm256_add_epi8(chars[k], _mm256_set1_epi8(static_cast<char>(0x80 - '0'))));
        digits |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(digit[k]))}
                  << (32 * k);
    }
    kernels::DigitWindow w{digits, 0, static_cast<unsigned>(kernels::kWindow)};
    if (~digits == 0) {  // digits only
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), chars[0]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), chars[1]);
        w.count = static_cast<unsigned>(kernels::kWindow);
        return w;
    }
    const __m256i blanks =
        _mm256_setr_epi8(' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', 0, 0, '\r', 0, 0, ' ', 0, 0, 0, 0,
                         0, 0, 0, 0, '\t', '\n', 0, 0, '\r', 0, 0);
    std::uint64_t others = 0;
    for (unsigned k = 0; k < 2; ++k) {
        const __m256i blank = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(blanks, chars[k]), chars[k]);
        const auto kept =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(digit[k], blank)));
        others |= std::uint64_t{~kept} << (32 * k);
    }
    if (others != 0) {
        w.usable = static_cast<unsigned>(std::countr_zero(others));
        w.digits &= (std::uint64_t{1} << w.usable) - 1;
    } else if (const auto first = static_cast<unsigned>(std::countr_zero(~digits));
               first < 6 && ~digits == kernels::kGroupedWindows.blanks[first]) {
        // Groups of five: each sixteen lanes' digits by one byte shuffle, the next sixteen's
        // stored over what lies past them.
        for (unsigned piece = 0; piece < 4; ++piece) {
            const __m128i sixteen =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * piece));
            const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                kernels::kGroupedWindows.shuffle[first][piece].data()));
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(out + kernels::kGroupedWindows.before[first][piece]),
                _mm_shuffle_epi8(sixteen, order));
        }
        w.count = kernels::kGroupedWindows.count[first];
        return w;
    }
    for (unsigned k = 0; k < kernels::kWindow / 8; ++k) {
        const unsigned mask = (w.digits >> (8 * k)) & 0xFF;
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 8 * k));
        const __m128i order = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(kernels::kCompaction.shuffle[mask].data()));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + w.count), _mm_shuffle_epi8(eight, order));
        w.count += kernels::kCompaction.count[mask];
    }
    return w;
}

__m256i Load32(const void* p) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// Windows one after the other. Once a window was groups of five, the next is checked against
// the groups at its place (64 lanes on, its first blank two lanes later) with two compares, and
// its digits taken by the fixed shuffles; any other window goes through Window.
__attribute__((flatten)) kernels::DigitSpan Span(const char* in, std::size_t windows, char* out,
                                                 std::uint64_t* lanes, std::uint32_t* before) {
    kernels::DigitSpan span{0, 0, 0};
    unsigned first = 6;  // the lane of the next window's first blank; 6 where it is not known
    while (span.windows < windows) {
        const char* const at = in + span.bytes;
        char* const to = out + span.count;
        if (first < 6) {
            const std::uint8_t* const flip = kernels::kGroupedBytes.flip[first].data();
            const std::uint8_t* const bound = kernels::kGroupedBytes.bound[first].data();
            const __m256i over = _mm256_or_si256(
                _mm256_subs_epu8(_mm256_xor_si256(Load32(at), Load32(flip)), Load32(bound)),
                _mm256_subs_epu8(_mm256_xor_si256(Load32(at + 32), Load32(flip + 32)),
                                 Load32(bound + 32)));
            if (_mm256_testz_si256(over, over) != 0) {
                for (unsigned piece = 0; piece < 4; ++piece) {
                    const __m128i sixteen =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * piece));
                    const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                        kernels::kGroupedWindows.shuffle[first][piece].data()));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(
                                         to + kernels::kGroupedWindows.before[first][piece]),
                                     _mm_shuffle_epi8(sixteen, order));
                }
                span.Take(
                    {~kernels::kGroupedWindows.blanks[first], kernels::kGroupedWindows.count[first],
                     static_cast<unsigned>(kernels::kWindow)},
                    lanes, before);
                first = first >= 4 ? first - 4 : first + 2;  // (first + 2) % 6, without a division
                continue;
            }
        }
        const kernels::DigitWindow w = Window(at, to);
        span.Take(w, lanes, before);
        if (w.usable < kernels::kWindow) {
            break;
        }
        const std::uint64_t blanks = ~w.digits;
        const auto blank = static_cast<unsigned>(std::countr_zero(blanks));
        first = blank < 6 && blanks == kernels::kGroupedWindows.blanks[blank] ? (blank + 2) % 6 : 6;
    }
    return span;
}

}  // namespace level_avx2

QUORVEL_TARGET_END

const kernels::Level& kernels::Avx2() {
    static const Level level = {
        2 * vec::Avx2::kWidth, level_avx2::kCombine, level_avx2::Clean,     level_avx2::Group,
        level_avx2::Span,      level_avx2::CodeRun,  level_avx2::TextSpans,
    };
    return level;
}
