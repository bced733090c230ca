#include "engine/prepare.h"

#include <emmintrin.h>

std::string ExtendKey(std::string_view key) {
    std::string extended;
    extended.reserve(2 * key.size());
    extended.append(key).append(key);
    return extended;
}

namespace {

// All-ones in each lane that holds a stream digit.
__m128i StreamDigitLanes(__m128i chars) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i digits = _mm_subs_epu8(_mm_sub_epi8(chars, _mm_set1_epi8('0')), _mm_set1_epi8(9));
    const __m128i letters =
        _mm_subs_epu8(_mm_sub_epi8(chars, _mm_set1_epi8('A')), _mm_set1_epi8(5));
    return _mm_or_si128(_mm_cmpeq_epi8(digits, zero), _mm_cmpeq_epi8(letters, zero));
}

}  // namespace

std::size_t CleanStreamInto(std::string_view text, std::string& cleaned) {
    cleaned.resize(text.size());  // the cleaned text is never longer; trimmed below
    const char* in = text.data();
    char* out = cleaned.data();
    char* o = out;
    std::size_t i = 0;
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const unsigned keep = static_cast<unsigned>(_mm_movemask_epi8(StreamDigitLanes(chars)));
        if (keep == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), chars);
            o += 16;
            continue;
        }
        // Mixed block: write every character, advance only past the ones that stay.
        for (unsigned lane = 0; lane < 16; ++lane) {
            *o = in[i + lane];
            o += (keep >> lane) & 1;
        }
    }
    for (; i < text.size(); ++i) {
        *o = in[i];
        o += IsStreamDigit(static_cast<unsigned char>(in[i]));
    }
    const auto kept = static_cast<std::size_t>(o - out);
    cleaned.resize(kept);
    return text.size() - kept;
}

CleanedStream CleanStream(std::string_view text) {
    CleanedStream result;
    result.removed = CleanStreamInto(text, result.text);
    return result;
}
