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

namespace level_avx2 {

#define QUORVEL_CODE_RUN_TARGET
#include "engine/levels/code_run.inc"
#undef QUORVEL_CODE_RUN_TARGET

// A table of up to 100 bytes by first and second digit (10 * first + second), as byte shuffles:
// the rows whose bytes are all alike (the one-digit codes, the digits that start no code) in one
// shuffle by the first digit, each other row in a shuffle by the second digit of its own.
class DigitPairLookup {
  public:
    explicit DigitPairLookup(const char* table) {
        alignas(16) std::array<char, 16> uniform{};
        for (unsigned d0 = 0; d0 < 10; ++d0) {
            alignas(16) std::array<char, 16> row{};
            bool alike = true;
            for (unsigned d1 = 0; d1 < 10; ++d1) {
                row[d1] = table[10 * d0 + d1];
                alike = alike && row[d1] == row[0];
            }
            if (alike) {
                uniform[d0] = row[0];
                continue;
            }
            rows_[count_] = Broadcast(row.data());
            digits_[count_] = _mm256_set1_epi8(static_cast<char>(d0));
            ++count_;
        }
        uniform_ = Broadcast(uniform.data());
    }

    __m256i At(__m256i first, __m256i second) const {
        __m256i bytes = _mm256_shuffle_epi8(uniform_, first);
        for (unsigned r = 0; r < count_; ++r) {
            bytes = _mm256_or_si256(bytes, _mm256_and_si256(_mm256_shuffle_epi8(rows_[r], second),
                                                            _mm256_cmpeq_epi8(first, digits_[r])));
        }
        return bytes;
    }

    static __m256i Broadcast(const char* sixteen) {
        return _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
    }

  private:
    __m256i uniform_;
    __m256i rows_[10];
    __m256i digits_[10];
    unsigned count_ = 0;
};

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

// A block's 64 lanes as two halves of 32.
class Avx2Block {
  public:
    explicit Avx2Block(const kernels::CodeTables& tables)
        : tables_(tables),
          characters_(tables.characters.data()),
          figureCharacters_(tables.figureCharacters.data()),
          pairStart_(
              DigitPairLookup::Broadcast(reinterpret_cast<const char*>(tables.pairStart.data()))) {}

    CodeMasks Masks(const char* block, unsigned left) {
        const std::uint64_t valid = FirstLanes(left);
        const std::uint64_t hasNext = FirstLanes(left - 1);
        const std::uint64_t hasThird = left >= 2 ? FirstLanes(left - 2) : 0;
        const __m256i zeroChar = _mm256_set1_epi8('0');
        const __m256i zero = _mm256_setzero_si256();
        const __m256i nine = _mm256_set1_epi8(static_cast<char>(tables_.figurePairDigit));
        const __m256i figures0 = _mm256_set1_epi8(static_cast<char>(tables_.figures / 10));
        const __m256i figures1 = _mm256_set1_epi8(static_cast<char>(tables_.figures % 10));
        const __m256i brackets0 = _mm256_set1_epi8(static_cast<char>(tables_.brackets / 10));
        const __m256i brackets1 = _mm256_set1_epi8(static_cast<char>(tables_.brackets % 10));
        __m256i prefix[2];
        __m256i noChar[2];
        __m256i noFigureChar[2];
        __m256i nines[2];
        __m256i nextNine[2];
        __m256i triple[2];
        __m256i figureCodes[2];
        __m256i bracketCodes[2];
        __m256i zeros[2];
        for (unsigned h = 0; h < 2; ++h) {
            const char* const at = block + 32 * h;
            __m256i first =
                _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), zeroChar);
            __m256i second = _mm256_sub_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1)), zeroChar);
            if (left < 66) {  // the last block: nothing past the digits
                first =
                    _mm256_and_si256(first, Spread(static_cast<std::uint32_t>(valid >> (32 * h))));
                second = _mm256_and_si256(second,
                                          Spread(static_cast<std::uint32_t>(hasNext >> (32 * h))));
            }
            const __m256i third = _mm256_sub_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2)), zeroChar);
            first_[h] = first;
            chars_[h] = characters_.At(first, second);
            prefix[h] = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(pairStart_, first), zero);
            noChar[h] = _mm256_cmpeq_epi8(chars_[h], zero);
            noFigureChar[h] = tables_.figurePairsAsOutside
                                  ? noChar[h]
                                  : _mm256_cmpeq_epi8(figureCharacters_.At(first, second), zero);
            nines[h] = _mm256_cmpeq_epi8(first, nine);
            nextNine[h] = _mm256_cmpeq_epi8(second, nine);
            triple[h] =
                _mm256_and_si256(_mm256_cmpeq_epi8(first, second), _mm256_cmpeq_epi8(first, third));
            figureCodes[h] = _mm256_and_si256(_mm256_cmpeq_epi8(first, figures0),
                                              _mm256_cmpeq_epi8(second, figures1));
            bracketCodes[h] = _mm256_and_si256(_mm256_cmpeq_epi8(first, brackets0),
                                               _mm256_cmpeq_epi8(second, brackets1));
            zeros[h] = _mm256_cmpeq_epi8(first, zero);
        }
        CodeMasks m{};
        m.valid = valid;
        m.hasNext = hasNext;
        m.prefix = ~Mask(prefix[0], prefix[1]) & valid;
        m.noChar = Mask(noChar[0], noChar[1]);
        m.noFigureChar = Mask(noFigureChar[0], noFigureChar[1]);
        m.nines = Mask(nines[0], nines[1]) & valid;
        m.nextNine = Mask(nextNine[0], nextNine[1]) & hasNext;
        m.triple = Mask(triple[0], triple[1]) & hasThird;
        m.figureCodes =
            tables_.figurePairDigit == 0xFF ? 0 : Mask(figureCodes[0], figureCodes[1]) & hasNext;
        m.bracketCodes =
            tables_.brackets == 0xFF ? 0 : Mask(bracketCodes[0], bracketCodes[1]) & hasNext;
        m.zeroAfterNine = Mask(zeros[0], zeros[1]) & (m.nines << 1) & valid;
        return m;
    }

    char* Put(char* out, const CodeLanes& lanes, std::uint64_t closes) const {
        const __m256i opening = _mm256_set1_epi8(tables_.bracketCharacters[0]);
        const __m256i closing = _mm256_set1_epi8(tables_.bracketCharacters[1]);
        alignas(32) char result[64];
        for (unsigned h = 0; h < 2; ++h) {
            const unsigned shift = 32 * h;
            if ((lanes.digits | lanes.brackets) == 0) {  // letters and marks outside figures
                _mm256_store_si256(reinterpret_cast<__m256i*>(result + 32 * h), chars_[h]);
                continue;
            }
            __m256i r =
                _mm256_blendv_epi8(chars_[h], _mm256_add_epi8(first_[h], _mm256_set1_epi8('0')),
                                   Spread(static_cast<std::uint32_t>(lanes.digits >> shift)));
            r = _mm256_blendv_epi8(
                r, opening,
                Spread(static_cast<std::uint32_t>((lanes.brackets & ~closes) >> shift)));
            r = _mm256_blendv_epi8(r, closing, Spread(static_cast<std::uint32_t>(closes >> shift)));
            _mm256_store_si256(reinterpret_cast<__m256i*>(result + 32 * h), r);
        }
        // The lanes taken of each eight to the front with one byte shuffle, stored together.
        const std::uint64_t taken = lanes.taken;
        for (unsigned piece = 0; piece < 8; ++piece) {
            const unsigned mask = (taken >> (8 * piece)) & 0xFF;
            const auto before = static_cast<unsigned>(std::popcount(taken & FirstLanes(8 * piece)));
            const __m128i eight =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(result + 8 * piece));
            const __m128i order = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(kernels::kCompaction.shuffle[mask].data()));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + before),
                             _mm_shuffle_epi8(eight, order));
        }
        return out + std::popcount(taken);
    }

  private:
    const kernels::CodeTables& tables_;
    DigitPairLookup characters_;
    DigitPairLookup figureCharacters_;
    __m256i pairStart_;
    __m256i first_[2];  // of the block last looked at: digit values, 0 past the digits
    __m256i chars_[2];  // and their codes' characters
};

kernels::CodeRun CodeRun(const char* digits, unsigned count, kernels::CodeState& state,
                         const kernels::CodeTables& tables, char* out) {
    return RunCodes<Avx2Block>(digits, count, state, tables, out);
}

// Text to digits 64 bytes at a time: digits, CR and LF by compares, the marks between two digits
// one by one (they are rare), where numbers open and close by the masks' shifts, and each byte's
// slot by its index into the table. Stops before a span with a byte without a code, or where
// fewer than kSpan + 1 bytes are left.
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
    alignas(32) std::uint16_t index[kSpan];
    for (; static_cast<std::size_t>(end - p) > kSpan; p += kSpan) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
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
        std::uint64_t seen = 0;
        char* const next = kernels::PutSlots(index, tables.slots.data(), o, seen);
        if ((seen & kernels::kSlotNoCode) != 0) {
            break;  // a byte without a code
        }
        o = next;
        inFigures = (inNumber >> 63) != 0;
        afterCr = (crs >> 63) != 0;
    }
    state = {inFigures, afterCr};
    out = o;
    return p;
}

}  // namespace level_avx2

QUORVEL_TARGET_END
