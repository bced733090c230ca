#include "engine/prepare.h"

#include "engine/clean_kernels.h"

#include <emmintrin.h>
#include <tmmintrin.h>

#include <array>
#include <cstdint>
#include <cstring>

std::string ExtendKey(std::string_view key) {
    std::string extended;
    extended.reserve(2 * key.size());
    extended.append(key).append(key);
    return extended;
}

namespace {

// How far ahead of the loop the input is fetched into the cache.
constexpr std::size_t kPrefetch = 1024;

// All-ones in each lane that holds a stream digit.
__m128i StreamDigitLanes(__m128i chars) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i digits = _mm_subs_epu8(_mm_sub_epi8(chars, _mm_set1_epi8('0')), _mm_set1_epi8(9));
    const __m128i letters =
        _mm_subs_epu8(_mm_sub_epi8(chars, _mm_set1_epi8('A')), _mm_set1_epi8(5));
    return _mm_or_si128(_mm_cmpeq_epi8(digits, zero), _mm_cmpeq_epi8(letters, zero));
}

unsigned KeptLanes(const char* in) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    return static_cast<unsigned>(_mm_movemask_epi8(StreamDigitLanes(chars)));
}

// For every mask of eight lanes, the byte shuffle that moves the kept lanes to the front.
struct Compaction {
    std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
    std::array<std::uint8_t, 256> count{};

    constexpr Compaction() {
        for (unsigned mask = 0; mask < 256; ++mask) {
            unsigned n = 0;
            for (unsigned lane = 0; lane < 8; ++lane) {
                if (mask & (1u << lane)) {
                    shuffle[mask][n++] = static_cast<std::uint8_t>(lane);
                }
            }
            count[mask] = static_cast<std::uint8_t>(n);
        }
    }
};

constexpr Compaction kCompaction;

// Every character is written and the target advances only past the ones that stay; `out` may
// run up to 16 bytes past what is kept, so the caller leaves that room.
using Cleaner = char* (*)(const char* in, std::size_t n, char* out);

char* CleanOneByOne(const char* in, std::size_t n, char* out) {
    for (std::size_t i = 0; i < n; ++i) {
        *out = in[i];
        out += IsStreamDigit(static_cast<unsigned char>(in[i]));
    }
    return out;
}

}  // namespace

namespace clean_kernels {

char* CleanSse2(const char* in, std::size_t n, char* out) {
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
    return CleanOneByOne(in + i, n - i, out);
}

// With SSSE3's byte shuffle each half of sixteen is compacted in one step.
__attribute__((target("ssse3"))) char* CleanSsse3(const char* in, std::size_t n, char* out) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        _mm_prefetch(in + i + kPrefetch, _MM_HINT_T0);
        const unsigned keep = KeptLanes(in + i);
        for (unsigned half = 0; half < 2; ++half) {
            const unsigned mask = (keep >> (8 * half)) & 0xFF;
            const __m128i chars =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i + 8 * half));
            const __m128i order =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCompaction.shuffle[mask].data()));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(chars, order));
            out += kCompaction.count[mask];
        }
    }
    return CleanOneByOne(in + i, n - i, out);
}

bool HasSsse3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

}  // namespace clean_kernels

namespace {

Cleaner ChooseCleaner() {
    return clean_kernels::HasSsse3() ? clean_kernels::CleanSsse3 : clean_kernels::CleanSse2;
}

}  // namespace

std::size_t CleanStreamInto(std::string_view text, std::string& cleaned) {
    static const Cleaner clean = ChooseCleaner();
    std::size_t kept = 0;
    // Room for the whole text and the overrun of the last store; trimmed to what is kept.
    cleaned.resize_and_overwrite(text.size() + 16, [&](char* out, std::size_t) {
        kept = static_cast<std::size_t>(clean(text.data(), text.size(), out) - out);
        return kept;
    });
    return text.size() - kept;
}

CleanedStream CleanStream(std::string_view text) {
    CleanedStream result;
    result.removed = CleanStreamInto(text, result.text);
    return result;
}
