// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The loops of the SSE2 level, which every x86-64 processor has, and its variant whose cleaning,
// digit windows and hexadecimal combining take SSSE3's byte shuffle.

#include <emmintrin.h>
#include <tmmintrin.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/formats.h"
#include "engine/levels/kernels.h"
#include "engine/levels/vector.h"

namespace level_sse2 {

using V = vec::Sse2;
#include "engine/levels/combine_kernel.inc"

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

// The digit and other lanes of a window; the digits after the first other byte are dropped.
kernels::DigitWindow SortWindow(const char* in) {
    std::uint64_t digits = 0;
    std::uint64_t others = 0;
    for (unsigned k = 0; k < kernels::kWindow / 16; ++k) {
        const __m128i chars = V::Load(in + 16 * k);
        const __m128i digit = _mm_cmpeq_epi8(
            _mm_subs_epu8(_mm_sub_epi8(chars, V::Splat('0')), V::Splat(9)), _mm_setzero_si128());
        const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chars, V::Splat(' ')),
                                                        _mm_cmpeq_epi8(chars, V::Splat('\t'))),
                                           _mm_or_si128(_mm_cmpeq_epi8(chars, V::Splat('\r')),
                                                        _mm_cmpeq_epi8(chars, V::Splat('\n'))));
        const auto d = static_cast<unsigned>(_mm_movemask_epi8(digit));
        const auto kept = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(digit, blank)));
        digits |= std::uint64_t{d} << (16 * k);
        others |= std::uint64_t{~kept & 0xFFFFu} << (16 * k);
    }
    kernels::DigitWindow w{digits, 0, static_cast<unsigned>(kernels::kWindow)};
    if (others != 0) {
        w.usable = static_cast<unsigned>(std::countr_zero(others));
        w.digits &= (std::uint64_t{1} << w.usable) - 1;
    }
    return w;
}

kernels::DigitWindow Window(const char* in, char* out) {
    kernels::DigitWindow w = SortWindow(in);
    for (unsigned lane = 0; lane < w.usable; ++lane) {
        out[w.count] = in[lane];
        w.count += (w.digits >> lane) & 1;
    }
    return w;
}

}  // namespace level_sse2

// With SSSE3's byte shuffle hexadecimal digits are classified and written by lookups.
QUORVEL_TARGET_SSSE3_BEGIN

namespace level_ssse3 {

using V = vec::Ssse3;
#include "engine/levels/combine_kernel.inc"

}  // namespace level_ssse3

QUORVEL_TARGET_END

namespace level_sse2 {

// The lanes of sixteen characters that hold a digit: '0' to '9' moved to the ten lowest signed
// bytes.
__attribute__((target("ssse3"))) inline __m128i DigitLanes(__m128i chars) {
    return _mm_cmpgt_epi8(V::Splat(static_cast<char>(0x80 + 10)),
                          _mm_add_epi8(chars, V::Splat(static_cast<char>(0x80 - '0'))));
}

// The lanes of sixteen characters that hold a blank, a tab, a CR or an LF: each is the one
// byte its low four bits look up (the others look up a byte they cannot equal).
__attribute__((target("ssse3"))) inline __m128i BlankLanes(__m128i chars) {
    const __m128i blanks = _mm_setr_epi8(' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', 0, 0, '\r', 0, 0);
    return _mm_cmpeq_epi8(_mm_shuffle_epi8(blanks, chars), chars);
}

// A window of groups of five whose first blank is at lane `first`: each sixteen lanes' digits by
// one byte shuffle, the next sixteen's stored over what lies past them.
__attribute__((target("ssse3"))) inline void PutGrouped(const char* in, unsigned first, char* out) {
    for (unsigned piece = 0; piece < 4; ++piece) {
        const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
            kernels::kGroupedWindows.shuffle[first][piece].data()));
        V::Store(out + kernels::kGroupedWindows.before[first][piece],
                 _mm_shuffle_epi8(V::Load(in + 16 * piece), order));
    }
}

// Eight lanes a step, each moved to the front by a byte shuffle. A window of digits only is
// told by its digit lanes alone and copied; blanks and the rest are looked for after.
__attribute__((target("ssse3"))) kernels::DigitWindow WindowSsse3(const char* in, char* out) {
    __m128i chars[4];
    __m128i digit[4];
    std::uint64_t digits = 0;
    for (unsigned k = 0; k < 4; ++k) {
        chars[k] = V::Load(in + 16 * k);
        digit[k] = DigitLanes(chars[k]);
        digits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(digit[k]))}
                  << (16 * k);
    }
    kernels::DigitWindow w{digits, 0, static_cast<unsigned>(kernels::kWindow)};
    if (~digits == 0) {  // digits only
        for (unsigned k = 0; k < 4; ++k) {
            V::Store(out + 16 * k, chars[k]);
        }
        w.count = static_cast<unsigned>(kernels::kWindow);
        return w;
    }
    std::uint64_t others = 0;
    for (unsigned k = 0; k < 4; ++k) {
        const auto kept = static_cast<std::uint16_t>(
            _mm_movemask_epi8(_mm_or_si128(digit[k], BlankLanes(chars[k]))));
        others |= std::uint64_t{static_cast<std::uint16_t>(~kept)} << (16 * k);
    }
    if (others != 0) {
        w.usable = static_cast<unsigned>(std::countr_zero(others));
        w.digits &= (std::uint64_t{1} << w.usable) - 1;
    } else if (const auto first = static_cast<unsigned>(std::countr_zero(~digits));
               first < 6 && ~digits == kernels::kGroupedWindows.blanks[first]) {
        PutGrouped(in, first, out);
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

}  // namespace level_sse2

// Windows one after the other. Once a window was groups of five, the next is checked against
// the groups at its place (64 lanes on, its first blank two lanes later) by xor and subtract
// with saturation, and its digits taken by the fixed shuffles; any other window goes through
// WindowSsse3.
__attribute__((target("ssse3"), flatten)) kernels::DigitSpan kernels::SpanSsse3(
    const char* in, std::size_t windows, char* out, std::uint64_t* lanes, std::uint32_t* before) {
    using level_sse2::V;
    DigitSpan span{0, 0, 0};
    unsigned first = 6;  // the lane of the next window's first blank; 6 where it is not known
    while (span.windows < windows) {
        const char* const at = in + span.bytes;
        char* const to = out + span.count;
        if (first < 6) {
            const auto* const flip =
                reinterpret_cast<const char*>(kGroupedBytes.flip[first].data());
            const auto* const bound =
                reinterpret_cast<const char*>(kGroupedBytes.bound[first].data());
            __m128i over = _mm_setzero_si128();
            for (unsigned piece = 0; piece < 4; ++piece) {
                const unsigned k = 16 * piece;
                over = _mm_or_si128(over,
                                    _mm_subs_epu8(_mm_xor_si128(V::Load(at + k), V::Load(flip + k)),
                                                  V::Load(bound + k)));
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xFFFF) {
                level_sse2::PutGrouped(at, first, to);
                span.Take({~kGroupedWindows.blanks[first], kGroupedWindows.count[first],
                           static_cast<unsigned>(kWindow)},
                          lanes, before);
                first = first >= 4 ? first - 4 : first + 2;  // (first + 2) % 6, without a division
                continue;
            }
        }
        const DigitWindow w = level_sse2::WindowSsse3(at, to);
        span.Take(w, lanes, before);
        if (w.usable < kWindow) {
            break;
        }
        const std::uint64_t blanks = ~w.digits;
        const auto blank = static_cast<unsigned>(std::countr_zero(blanks));
        first = blank < 6 && blanks == kGroupedWindows.blanks[blank] ? (blank + 2) % 6 : 6;
    }
    return span;
}

const kernels::Level& kernels::Sse2() {
    static const Level level = {
        2 * vec::Sse2::kWidth,
        level_sse2::kCombine,
        level_sse2::Clean,
        level_sse2::Group,
        kernels::SpanOfWindows<level_sse2::Window>,
        nullptr,
        nullptr,
    };
    return level;
}

namespace level_sse2 {
// In conversion.cpp.
__attribute__((target("ssse3"))) kernels::CodeRun CodeRunSsse3(const char* digits, unsigned count,
                                                               kernels::CodeState& state,
                                                               const kernels::CodeTables& tables,
                                                               char* out);
}  // namespace level_sse2

const kernels::Level& kernels::Ssse3() {
    static const Level level = {
        2 * vec::Sse2::kWidth,
        level_ssse3::kCombine,
        level_sse2::CleanSsse3,
        level_sse2::Group,
        SpanSsse3,
        level_sse2::CodeRunSsse3,
        nullptr,
    };
    return level;
}
