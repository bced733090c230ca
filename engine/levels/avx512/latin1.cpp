// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The text loops of the AVX-512 level with VBMI2: UTF-8 into code page 1252 by byte compress;
// the others are AVX2's.

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/levels/text_loops.h"

namespace {

// Each lead byte of a Latin-1 letter is dropped and its continuation byte made the character.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt"))) std::size_t WideLatin1(
    const unsigned char* from, std::size_t n, char* to, std::size_t& written) {
    std::size_t taken = 0;
    char* out = to;
    // The loop takes whole blocks of 64 bytes only. A shorter tail, or a block with anything it
    // can't translate, stays with the caller, who goes on from the returned count.
    while (n - taken >= 64) {
        const __m512i x = _mm512_loadu_si512(from + taken);
        std::uint64_t high = _mm512_movepi8_mask(x);
        if (high == 0) {
            _mm512_storeu_si512(out, x);
            out += 64;
            taken += 64;
            continue;
        }
        const std::uint64_t c2 =
            _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(static_cast<char>(0xC2)));
        const std::uint64_t c3 =
            _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(static_cast<char>(0xC3)));
        const std::uint64_t continuations =
            _mm512_cmplt_epu8_mask(x, _mm512_set1_epi8(static_cast<char>(0xC0))) & high;
        const std::uint64_t belowA0 =
            _mm512_cmplt_epu8_mask(x, _mm512_set1_epi8(static_cast<char>(0xA0)));
        std::uint64_t leads = c2 | c3;
        std::size_t width = 64;
        // A lead in lane 63 has its continuation in the next block. Only 63 bytes are taken, so
        // the next round starts at that lead; its bit leaves both masks so that the checks below
        // still match.
        if ((leads >> 63) != 0) {
            width = 63;
            leads &= ~(std::uint64_t{1} << 63);
            high &= ~(std::uint64_t{1} << 63);
        }
        // Each byte from 0x80 must be a lead or a continuation, and continuations must stand
        // exactly one lane after the leads. E2 82 AC fails, as E2 is neither. C2 80 to C2 9F stop
        // the loop too.
        if (high != (leads | continuations) || continuations != leads << 1 ||
            (c2 << 1 & belowA0) != 0) {
            break;
        }
        // After C3 the character is the continuation plus 0x40: C3 A9 gives E9. After C2 it is the
        // continuation itself.
        const __m512i bytes = _mm512_mask_add_epi8(x, c3 << 1, x, _mm512_set1_epi8(0x40));
        const std::uint64_t keep =
            ~leads & (width == 64 ? ~std::uint64_t{0} : ~(std::uint64_t{1} << 63));
        // All 64 bytes are stored though fewer may count. The output never gets ahead of the
        // input, so the store stays within n bytes of `to`.
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, bytes));
        out += std::popcount(keep);
        taken += width;
    }
    // Added to the caller's count, not assigned.
    written += static_cast<std::size_t>(out - to);
    return taken;
}

}  // namespace

const kernels::TextLoops& kernels::Avx512VbmiText() {
    static const TextLoops loops = {Avx2Text().utf8Blocks,  WideLatin1,
                                    Avx2Text().narrowAscii, Avx2Text().blankLanes,
                                    Avx2Text().asciiPrefix, Avx2Text().copyAscii};
    return loops;
}
