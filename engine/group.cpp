#include "engine/group.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// How far ahead of the loop the input is fetched into the cache.
constexpr std::size_t kPrefetch = 1024;

void Group(std::string_view text, char* out, std::size_t outSize) {
    const std::size_t n = text.size();
    const char* in = text.data();
    std::size_t i = 0;  // input position, always at the start of a group
    std::size_t o = 0;  // output position
    // Two groups at a time: sixteen characters are loaded and written, but only the first
    // twelve written (two groups and their blanks) are kept; the next round overwrites the rest.
    const __m128i firstGroup = _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i secondGroup = _mm_setr_epi8(0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0);
    const __m128i blanks = _mm_setr_epi8(0, 0, 0, 0, 0, ' ', 0, 0, 0, 0, 0, ' ', 0, 0, 0, 0);
    while (i + 16 <= n && o + 16 <= outSize) {
        _mm_prefetch(in + i + kPrefetch, _MM_HINT_T0);
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i spread = _mm_or_si128(
            _mm_and_si128(chars, firstGroup),
            _mm_or_si128(_mm_and_si128(_mm_slli_si128(chars, 1), secondGroup), blanks));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), spread);
        i += 10;
        o += 12;
    }
    while (i < n) {
        const std::size_t take = n - i < 5 ? n - i : 5;
        std::memcpy(out + o, in + i, take);
        i += take;
        o += take;
        if (i < n) {
            out[o++] = ' ';
        }
    }
}

}  // namespace

void GroupInFivesInto(std::string_view text, std::string& grouped) {
    // The size handed to the writer can be the new capacity rather than the size asked for
    // (libstdc++ 12), so it is not used.
    const std::size_t size = GroupedLength(text.size());
    grouped.resize_and_overwrite(size, [&](char* out, std::size_t) {
        Group(text, out, size);
        return size;
    });
}

std::string GroupInFives(std::string_view text) {
    std::string grouped;
    GroupInFivesInto(text, grouped);
    return grouped;
}
