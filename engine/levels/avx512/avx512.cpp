// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The loops of the AVX-512 level (BW and VL): with the AVX2 level's cleaning and grouping, or with
// VBMI2's byte compress for the cleaning and VBMI's byte permute for the grouping.

#include <immintrin.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/formats.h"
#include "engine/levels/kernels.h"
#include "engine/levels/vector.h"

QUORVEL_TARGET_AVX512_BEGIN

namespace level_avx512 {

using V = vec::Avx512;
#include "engine/levels/combine_kernel.inc"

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

__attribute__((target(QUORVEL_VBMI2_TARGETS), flatten)) kernels::DigitSpan SpanVbmi2(
    const char* in, std::size_t windows, char* out, std::uint64_t* lanes, std::uint32_t* before) {
    return kernels::SpanOfWindows<WindowVbmi2>(in, windows, out, lanes, before);
}

#define QUORVEL_CODE_RUN_TARGET __attribute__((target(QUORVEL_VBMI_TARGETS ",avx512vbmi2")))
#include "engine/levels/code_run.inc"

// A block's lanes by byte permutes: each code's character from the table of 100, the digits'
// masks by compares; the characters of the lanes taken compressed to the front.
class VbmiBlock {
  public:
    QUORVEL_CODE_RUN_TARGET explicit VbmiBlock(const kernels::CodeTables& tables)
        : tables_(tables),
          tens_(_mm512_load_si512(tables.tens.data())),
          pairStart_(_mm512_loadu_si512(tables.pairStart.data())),
          charsLow_(_mm512_loadu_si512(tables.characters.data())),
          charsHigh_(_mm512_loadu_si512(tables.characters.data() + 64)),
          figureLow_(_mm512_loadu_si512(tables.figureCharacters.data())),
          figureHigh_(_mm512_loadu_si512(tables.figureCharacters.data() + 64)) {}

    QUORVEL_CODE_RUN_TARGET CodeMasks Masks(const char* block, unsigned left) {
        const __m512i zero = _mm512_set1_epi8('0');
        const std::uint64_t valid = FirstLanes(left);
        const std::uint64_t hasNext = FirstLanes(left - 1);
        const std::uint64_t hasThird = left >= 2 ? FirstLanes(left - 2) : 0;
        first_ = _mm512_maskz_sub_epi8(valid, _mm512_loadu_si512(block), zero);
        const __m512i second = _mm512_maskz_sub_epi8(hasNext, _mm512_loadu_si512(block + 1), zero);
        const __m512i third = _mm512_maskz_sub_epi8(hasThird, _mm512_loadu_si512(block + 2), zero);
        const __m512i index =
            _mm512_add_epi8(_mm512_maskz_permutexvar_epi8(valid, first_, tens_), second);
        chars_ = _mm512_permutex2var_epi8(charsLow_, index, charsHigh_);
        const __m512i startsPair = _mm512_maskz_permutexvar_epi8(valid, first_, pairStart_);
        CodeMasks m{};
        m.valid = valid;
        m.hasNext = hasNext;
        m.prefix = _mm512_test_epi8_mask(startsPair, startsPair) & valid;
        m.noChar = _mm512_testn_epi8_mask(chars_, chars_);
        // In figures a pair is taken where it is outside, unless the pair digit starts letters.
        m.noFigureChar = m.noChar;
        if (!tables_.figurePairsAsOutside) {
            const __m512i figureChars = _mm512_permutex2var_epi8(figureLow_, index, figureHigh_);
            m.noFigureChar = _mm512_testn_epi8_mask(figureChars, figureChars);
        }
        const __m512i nine = _mm512_set1_epi8(static_cast<char>(tables_.figurePairDigit));
        m.nines = _mm512_cmpeq_epi8_mask(first_, nine) & valid;
        m.nextNine = _mm512_cmpeq_epi8_mask(second, nine) & hasNext;
        m.triple = _mm512_cmpeq_epi8_mask(first_, second) & _mm512_cmpeq_epi8_mask(first_, third) &
                   hasThird;
        m.figureCodes = tables_.figurePairDigit == 0xFF
                            ? 0
                            : _mm512_cmpeq_epi8_mask(
                                  index, _mm512_set1_epi8(static_cast<char>(tables_.figures))) &
                                  hasNext;
        m.bracketCodes =
            _mm512_cmpeq_epi8_mask(index, _mm512_set1_epi8(static_cast<char>(tables_.brackets))) &
            hasNext;
        m.zeroAfterNine =
            _mm512_cmpeq_epi8_mask(first_, _mm512_setzero_si512()) & (m.nines << 1) & valid;
        return m;
    }

    QUORVEL_CODE_RUN_TARGET char* Put(char* out, const CodeLanes& lanes) {
        const __m512i result =
            _mm512_mask_add_epi8(chars_, lanes.digits, first_, _mm512_set1_epi8('0'));
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(lanes.taken, result));
        return out + _mm_popcnt_u64(lanes.taken);
    }

  private:
    const kernels::CodeTables& tables_;
    __m512i tens_;
    __m512i pairStart_;
    __m512i charsLow_;
    __m512i charsHigh_;
    __m512i figureLow_;
    __m512i figureHigh_;
    __m512i first_;  // of the block last looked at: digit values, 0 past the digits
    __m512i chars_;  // and their codes' characters
};

QUORVEL_CODE_RUN_TARGET kernels::CodeRun CodeRunVbmi(const char* digits, unsigned count,
                                                     kernels::CodeState& state,
                                                     const kernels::CodeTables& tables, char* out) {
    return RunCodes<VbmiBlock>(digits, count, state, tables, out);
}

#undef QUORVEL_CODE_RUN_TARGET

// The 256-byte table t (four registers) at each byte of x; `high` marks the bytes of x from 128.
__attribute__((target(QUORVEL_VBMI_TARGETS ",avx512vbmi2"))) inline __m512i Lookup(
    __m512i x, __mmask64 high, const __m512i* t) {
    return _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(t[0], x, t[1]),
                                  _mm512_permutex2var_epi8(t[2], x, t[3]));
}

// Writes the nonzero bytes of v at out; returns their end.
__attribute__((target(QUORVEL_VBMI_TARGETS ",avx512vbmi2"))) inline char* PutSlots(__m512i v,
                                                                                   char* out) {
    const __mmask64 kept = _mm512_test_epi8_mask(v, v);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(kept, v));
    return out + std::popcount(static_cast<std::uint64_t>(kept));
}

// Where each byte goes before the interleaving below, so that its slots come out in order: the
// interleaving puts byte 16L + 2v + t into slot 2L + t of output register v.
constexpr std::array<unsigned char, 64> MakeSlotOrder() {
    std::array<unsigned char, 64> order{};
    for (unsigned lane = 0; lane < 4; ++lane) {
        for (unsigned v = 0; v < 8; ++v) {
            for (unsigned t = 0; t < 2; ++t) {
                order[16 * lane + 2 * v + t] = static_cast<unsigned char>(8 * v + 2 * lane + t);
            }
        }
    }
    return order;
}

constexpr std::array<unsigned char, 64> kSlotOrder = MakeSlotOrder();

// Text to digits 64 bytes at a time with AVX-512's byte permutes and byte compress: each byte gets
// an eight-byte slot (figures code, up to four digits, zeros), and the zeros are squeezed out.
// Stops before a span with a byte without a code, or where fewer than kSpan + 1 bytes are left.
__attribute__((target(QUORVEL_VBMI_TARGETS ",avx512vbmi2"))) const unsigned char* TextSpansVbmi(
    const unsigned char* p, const unsigned char* end, char*& out, kernels::TextState& state,
    const kernels::TextTables& tables) {
    constexpr std::size_t kSpan = 64;
    __m512i code[4][4];
    __m512i mark[4];
    for (int t = 0; t < 4; ++t) {
        for (int j = 0; j < 4; ++j) {
            code[j][t] = _mm512_loadu_si512(tables.code[j].data() + 64 * t);
        }
        mark[t] = _mm512_loadu_si512(tables.mark.data() + 64 * t);
    }
    const __m512i order = _mm512_loadu_si512(kSlotOrder.data());
    // The zero-masking forms with every lane kept: the plain ones start from an undefined value,
    // which GCC 12 warns about.
    constexpr __mmask64 kAll = ~__mmask64{0};
    const __m512i zero = _mm512_setzero_si512();
    const __m512i figures0 = _mm512_set1_epi8(tables.figures[0]);
    const __m512i figures1 = _mm512_set1_epi8(tables.figures[1]);
    bool inFigures = state.inFigures;
    bool afterCr = state.afterCarriageReturn;
    char* o = out;
    for (; static_cast<std::size_t>(end - p) > kSpan; p += kSpan) {
        const __m512i x = _mm512_loadu_si512(p);
        const __mmask64 high = _mm512_movepi8_mask(x);
        const std::uint64_t d =
            _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, _mm512_set1_epi8('0')), _mm512_set1_epi8(10));
        const std::uint64_t m = _mm512_test_epi8_mask(Lookup(x, high, mark), _mm512_set1_epi8(1));
        const std::uint64_t cr = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\r'));
        const std::uint64_t lf = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\n'));
        const std::uint64_t digitBefore = d << 1 | static_cast<std::uint64_t>(inFigures);
        const std::uint64_t digitAfter =
            d >> 1 | static_cast<std::uint64_t>(static_cast<unsigned>(p[kSpan] - '0') < 10) << 63;
        const std::uint64_t inNumber = d | (m & digitBefore & digitAfter);
        const std::uint64_t opensOrCloses =
            inNumber ^ (inNumber << 1 | static_cast<std::uint64_t>(inFigures));
        const std::uint64_t lineFeeds = lf & (cr << 1 | static_cast<std::uint64_t>(afterCr));

        // In slot order from here on.
        const __m512i xs = _mm512_maskz_permutexvar_epi8(kAll, order, x);
        const __mmask64 highs = _mm512_movepi8_mask(xs);
        const __mmask64 before = _mm512_movepi8_mask(
            _mm512_maskz_permutexvar_epi8(kAll, order, _mm512_movm_epi8(opensOrCloses)));
        const __mmask64 coded = ~_mm512_movepi8_mask(
            _mm512_maskz_permutexvar_epi8(kAll, order, _mm512_movm_epi8(lineFeeds)));
        const __m512i c0 = _mm512_maskz_mov_epi8(coded, Lookup(xs, highs, code[0]));
        if (_mm512_mask_testn_epi8_mask(coded, c0, c0) != 0) {
            break;  // a byte without a code
        }
        const __m512i c1 = _mm512_maskz_mov_epi8(coded, Lookup(xs, highs, code[1]));
        const __m512i c2 = _mm512_maskz_mov_epi8(coded, Lookup(xs, highs, code[2]));
        const __m512i c3 = _mm512_maskz_mov_epi8(coded, Lookup(xs, highs, code[3]));
        const __m512i f0 = _mm512_maskz_mov_epi8(before, figures0);
        const __m512i f1 = _mm512_maskz_mov_epi8(before, figures1);

        // Slots: figures code (two bytes), digits (four), zeros (two).
        const __m512i fLow = _mm512_unpacklo_epi8(f0, f1);
        const __m512i fHigh = _mm512_unpackhi_epi8(f0, f1);
        const __m512i aLow = _mm512_unpacklo_epi8(c0, c1);
        const __m512i aHigh = _mm512_unpackhi_epi8(c0, c1);
        const __m512i bLow = _mm512_unpacklo_epi8(c2, c3);
        const __m512i bHigh = _mm512_unpackhi_epi8(c2, c3);
        const __m512i front[4] = {
            _mm512_unpacklo_epi16(fLow, aLow), _mm512_unpackhi_epi16(fLow, aLow),
            _mm512_unpacklo_epi16(fHigh, aHigh), _mm512_unpackhi_epi16(fHigh, aHigh)};
        const __m512i back[4] = {
            _mm512_unpacklo_epi16(bLow, zero), _mm512_unpackhi_epi16(bLow, zero),
            _mm512_unpacklo_epi16(bHigh, zero), _mm512_unpackhi_epi16(bHigh, zero)};
        for (int g = 0; g < 4; ++g) {
            o = PutSlots(_mm512_maskz_unpacklo_epi32(0xFFFF, front[g], back[g]), o);
            o = PutSlots(_mm512_maskz_unpackhi_epi32(0xFFFF, front[g], back[g]), o);
        }
        inFigures = (inNumber >> 63) != 0;
        afterCr = (cr >> 63) != 0;
    }
    state = {inFigures, afterCr};
    out = o;
    return p;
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

// Plain stores, not streaming ones: the grouped text is read again right after (the box lays
// out its rows, the command writes it out), and into fresh memory, as a window's first grouping
// writes, a streaming store comes after the kernel has zeroed the page into the cache
// (100 M digits: 143 ms against 111 ms).
__attribute__((target(QUORVEL_VBMI_TARGETS))) void GroupVbmi(const char* in, std::size_t n,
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
        _mm512_storeu_si512(out + o, grouped);
        o += 64;  // ten groups of six and four positions
        group += 10;
        phase += 4;
        if (phase >= 6) {
            phase -= 6;
            ++group;
        }
    }
    kernels::GroupOneByOne(in, out, o, size);
}

#undef QUORVEL_VBMI_TARGETS
#undef QUORVEL_VBMI2_TARGETS

}  // namespace level_avx512

const kernels::Level& kernels::Avx512() {
    static const Level level = {
        2 * vec::Avx512::kWidth, level_avx512::kCombine, Avx2().clean, Avx2().group, SpanSsse3,
        Avx2().codeRun,          Avx2().textSpans,
    };
    return level;
}

const kernels::Level& kernels::Avx512Vbmi() {
    static const Level level = {
        2 * vec::Avx512::kWidth,     level_avx512::kCombine,  level_avx512::CleanVbmi2,
        level_avx512::GroupVbmi,     level_avx512::SpanVbmi2, level_avx512::CodeRunVbmi,
        level_avx512::TextSpansVbmi,
    };
    return level;
}
