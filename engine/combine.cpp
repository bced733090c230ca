#include "engine/combine.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

// Each format has a scalar rule per position and an SSE2 kernel that does sixteen positions at
// once while they are all digits. A kernel refuses a block of sixteen that holds a character
// that is no digit; the scalar loop takes that block over, so a failure is always found at its
// exact position, with every position before it written.

namespace {

// How far ahead of the loop the inputs are fetched into the cache: the hardware alone does not
// keep two input streams and the arithmetic busy at once.
constexpr std::size_t kPrefetch = 1024;
constexpr std::size_t kVector = 32;  // positions per round of a kernel

// Past this size the result no longer fits the caches that matter, so it is written with
// non-temporal stores that skip reading the target lines first.
constexpr std::size_t kStreamingSize = std::size_t{4} << 20;

constexpr std::array<char, 16> kUpperHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

char CombineDigits(NumberFormat format, OperationDirection direction, int a, int b) {
    const bool add = direction == OperationDirection::Addition;
    switch (format) {
        case NumberFormat::Decimal:
            return static_cast<char>('0' + (add ? a + b : a - b + 10) % 10);
        case NumberFormat::Binary:
            // Only 0 and 1 pass the binary check: sum and difference modulo 2 are both a XOR b.
            return static_cast<char>('0' + ((a ^ b) & 1));
        case NumberFormat::Hexadecimal:
            return kUpperHex[(add ? a + b : a - b) & 15];
    }
    return '?';
}

__m128i Splat(char c) {
    return _mm_set1_epi8(c);
}

bool AllZero(__m128i v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
}

__m128i Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Digit values of sixteen characters. `bad` is zero in the lanes that were digits; the values
// of the other lanes are of no use.
__m128i DecimalValues(__m128i chars, __m128i& bad) {
    const __m128i values = _mm_sub_epi8(chars, Splat('0'));
    bad = _mm_subs_epu8(values, Splat(9));
    return values;
}

__m128i HexValues(__m128i chars, __m128i& bad) {
    const __m128i digits = _mm_sub_epi8(chars, Splat('0'));
    // Setting bit 5 folds "A" to "F" onto "a" to "f" and leaves "0" to "9" alone.
    const __m128i letters = _mm_sub_epi8(_mm_or_si128(chars, Splat(0x20)), Splat('a'));
    bad = _mm_min_epu8(_mm_subs_epu8(digits, Splat(9)), _mm_subs_epu8(letters, Splat(5)));
    // A digit's letter value wraps past 15 and a letter's digit value lies above 15: the smaller
    // one is the value.
    return _mm_min_epu8(digits, _mm_add_epi8(letters, Splat(10)));
}

template <OperationDirection direction>
__m128i DecimalDigits(__m128i a, __m128i b) {
    __m128i r;
    if constexpr (direction == OperationDirection::Addition) {
        r = _mm_add_epi8(a, b);
        r = _mm_sub_epi8(r, _mm_and_si128(_mm_cmpgt_epi8(r, Splat(9)), Splat(10)));
    } else {
        r = _mm_sub_epi8(a, b);
        r = _mm_add_epi8(r, _mm_and_si128(_mm_cmplt_epi8(r, _mm_setzero_si128()), Splat(10)));
    }
    return _mm_add_epi8(r, Splat('0'));
}

template <OperationDirection direction>
__m128i HexDigits(__m128i a, __m128i b) {
    const __m128i sum =
        direction == OperationDirection::Addition ? _mm_add_epi8(a, b) : _mm_sub_epi8(a, b);
    const __m128i r = _mm_and_si128(sum, Splat(15));
    // 0..9 -> '0'..'9', 10..15 -> 'A'..'F'
    const __m128i letterGap = _mm_and_si128(_mm_cmpgt_epi8(r, Splat(9)), Splat('A' - '9' - 1));
    return _mm_add_epi8(_mm_add_epi8(r, Splat('0')), letterGap);
}

// The binary check runs in the same pass as the computation: the digits above 1 are collected
// here, and the caller throws the written result away when there was one.
struct BinaryMarks {
    __m128i above1 = _mm_setzero_si128();
    bool scalarAbove1 = false;

    bool Any() const { return scalarAbove1 || !AllZero(above1); }
};

// The results of sixteen positions; `bad` is zero when all of them were digits.
template <NumberFormat format, OperationDirection direction>
__m128i Lanes(const char* base, const char* key, BinaryMarks& marks, __m128i& bad) {
    __m128i badA, badB, out;
    if constexpr (format == NumberFormat::Hexadecimal) {
        const __m128i a = HexValues(Load(base), badA);
        const __m128i b = HexValues(Load(key), badB);
        out = HexDigits<direction>(a, b);
    } else {
        const __m128i a = DecimalValues(Load(base), badA);
        const __m128i b = DecimalValues(Load(key), badB);
        if constexpr (format == NumberFormat::Binary) {
            marks.above1 = _mm_or_si128(marks.above1, _mm_subs_epu8(_mm_or_si128(a, b), Splat(1)));
            out = _mm_or_si128(_mm_and_si128(_mm_xor_si128(a, b), Splat(1)), Splat('0'));
        } else {
            out = DecimalDigits<direction>(a, b);
        }
    }
    bad = _mm_or_si128(badA, badB);
    return out;
}

// Thirty-two positions, as two independent halves: false, with nothing written, when any of
// them is no digit of the format.
template <NumberFormat format, OperationDirection direction, bool kStreaming>
bool Kernel(const char* base, const char* key, BinaryMarks& marks, char* out) {
    _mm_prefetch(base + kPrefetch, _MM_HINT_T0);
    _mm_prefetch(key + kPrefetch, _MM_HINT_T0);
    __m128i bad0, bad1;
    const __m128i r0 = Lanes<format, direction>(base, key, marks, bad0);
    const __m128i r1 = Lanes<format, direction>(base + 16, key + 16, marks, bad1);
    if (!AllZero(_mm_or_si128(bad0, bad1))) {
        return false;
    }
    auto* target = reinterpret_cast<__m128i*>(out);
    if constexpr (kStreaming) {
        _mm_stream_si128(target, r0);
        _mm_stream_si128(target + 1, r1);
    } else {
        _mm_storeu_si128(target, r0);
        _mm_storeu_si128(target + 1, r1);
    }
    return true;
}

CombineOutcome ConversionError(NumberFormat format, char c, std::size_t position) {
    return {CombineOutcome::Kind::ConversionError, DigitConversionText(format, c), position};
}

// The failure at `position`, converting the base character before the key character; nothing
// when both are digits. A key that has ended counts as failing there.
std::optional<CombineOutcome> FailureAt(NumberFormat format, std::string_view base,
                                        std::string_view key, std::size_t position) {
    if (DigitValue(format, static_cast<unsigned char>(base[position])) == kNoDigit) {
        return ConversionError(format, base[position], position);
    }
    if (position >= key.size()) {
        return CombineOutcome{CombineOutcome::Kind::KeyTooShort, {}, position};
    }
    if (DigitValue(format, static_cast<unsigned char>(key[position])) == kNoDigit) {
        return ConversionError(format, key[position], position);
    }
    return std::nullopt;
}

struct Progress {
    CombineOutcome outcome;
    std::size_t written = 0;
};

// Writes the result of every position into `out`, in order, until the base ends or a position
// fails; `written` counts the positions before the failure.
template <NumberFormat format, OperationDirection direction, bool kStreaming>
Progress Compute(std::string_view base, std::string_view key, BinaryMarks& marks, char* out) {
    const std::size_t paired = std::min(base.size(), key.size());
    std::size_t position = 0;
    auto oneByOne = [&](std::size_t end) -> std::optional<CombineOutcome> {
        for (; position < end; ++position) {
            if (auto failure = FailureAt(format, base, key, position)) {
                return failure;
            }
            const int a = DigitValue(format, static_cast<unsigned char>(base[position]));
            const int b = DigitValue(format, static_cast<unsigned char>(key[position]));
            marks.scalarAbove1 |= a > 1 || b > 1;
            out[position] = CombineDigits(format, direction, a, b);
        }
        return std::nullopt;
    };
    auto finish = [&](CombineOutcome outcome) {
        if constexpr (kStreaming) {
            _mm_sfence();
        }
        return Progress{std::move(outcome), position};
    };
    if constexpr (kStreaming) {
        // Non-temporal stores need aligned targets: the first few positions go one by one.
        const auto misalignment = reinterpret_cast<std::uintptr_t>(out) % kVector;
        const std::size_t head = misalignment == 0 ? 0 : kVector - misalignment;
        if (auto failure = oneByOne(std::min(paired, head))) {
            return finish(*failure);
        }
    }
    while (position < paired) {
        while (position + kVector <= paired &&
               Kernel<format, direction, kStreaming>(base.data() + position, key.data() + position,
                                                     marks, out + position)) {
            position += kVector;
        }
        // The tail, or the positions of the kernel's round that hold a failure.
        if (auto failure = oneByOne(std::min(paired, position + kVector))) {
            return finish(*failure);
        }
    }
    if (paired < base.size()) {
        return finish(*FailureAt(format, base, key, paired));  // the key has ended here
    }
    return finish({});
}

// One loop for each format, direction and way of storing, so that no choice is made per round.
template <NumberFormat format, OperationDirection direction>
Progress ComputeAs(std::string_view base, std::string_view key, BinaryMarks& marks, char* out) {
    return base.size() >= kStreamingSize ? Compute<format, direction, true>(base, key, marks, out)
                                         : Compute<format, direction, false>(base, key, marks, out);
}

template <NumberFormat format>
Progress ComputeAs(std::string_view base, std::string_view key, OperationDirection direction,
                   BinaryMarks& marks, char* out) {
    return direction == OperationDirection::Addition
               ? ComputeAs<format, OperationDirection::Addition>(base, key, marks, out)
               : ComputeAs<format, OperationDirection::Subtraction>(base, key, marks, out);
}

Progress Compute(std::string_view base, std::string_view key, NumberFormat format,
                 OperationDirection direction, BinaryMarks& marks, char* out) {
    switch (format) {
        case NumberFormat::Decimal:
            return ComputeAs<NumberFormat::Decimal>(base, key, direction, marks, out);
        case NumberFormat::Binary:
            return ComputeAs<NumberFormat::Binary>(base, key, direction, marks, out);
        case NumberFormat::Hexadecimal:
            return ComputeAs<NumberFormat::Hexadecimal>(base, key, direction, marks, out);
    }
    return {};
}

}  // namespace

CombineOutcome CombineStreams(std::string_view base, std::string_view key, NumberFormat format,
                              OperationDirection direction, std::string& result) {
    if (format == NumberFormat::Hexadecimal && base.size() > key.size()) {
        return {CombineOutcome::Kind::KeyTooShort, {}, key.size()};
    }
    CombineOutcome outcome;
    const std::size_t kept = result.size();
    result.resize_and_overwrite(kept + base.size(), [&](char* data, std::size_t) {
        BinaryMarks marks;
        Progress progress = Compute(base, key, format, direction, marks, data + kept);
        if (format == NumberFormat::Binary) {
            // The check converts every position before anything is computed: a failure or a
            // digit above 1 leaves nothing appended.
            if (progress.outcome.kind == CombineOutcome::Kind::Done && marks.Any()) {
                progress.outcome.kind = CombineOutcome::Kind::NotBinary;
            }
            if (progress.outcome.kind != CombineOutcome::Kind::Done) {
                progress.written = 0;
            }
        }
        outcome = std::move(progress.outcome);
        return kept + progress.written;
    });
    return outcome;
}
