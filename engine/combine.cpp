#include "engine/combine.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <optional>

// Each format has a scalar rule per position and an SSE2 kernel that does sixteen positions at
// once while they are all digits. The kernels stop before the first block of sixteen that holds
// a character that is no digit; the scalar loop takes over there, so a failure is always found
// at its exact position, with every position before it appended.

namespace {

constexpr std::size_t kVector = 16;
// Results are built in a small buffer and appended block by block: it keeps the hot loop free
// of string bookkeeping and the output in the cache until it is appended.
constexpr std::size_t kBlock = 4096;

constexpr std::array<char, 16> kUpperHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

char CombineDigits(NumberFormat format, OperationDirection direction, int a, int b) {
    const bool add = direction == OperationDirection::Addition;
    switch (format) {
        case NumberFormat::Decimal:
            return static_cast<char>('0' + (add ? a + b : a - b + 10) % 10);
        case NumberFormat::Binary:
            // Only 0 and 1 pass the binary check: sum and difference modulo 2 are both a XOR b.
            return static_cast<char>('0' + (a ^ b));
        case NumberFormat::Hexadecimal:
            return kUpperHex[(add ? a + b : a - b) & 15];
    }
    return '?';
}

__m128i Splat(char c) {
    return _mm_set1_epi8(c);
}

// All-ones in each lane whose unsigned value is at most `max`.
__m128i AtMost(__m128i v, char max) {
    return _mm_cmpeq_epi8(_mm_subs_epu8(v, Splat(max)), _mm_setzero_si128());
}

bool AllSet(__m128i mask) {
    return _mm_movemask_epi8(mask) == 0xFFFF;
}

__m128i Load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void Store(char* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Decimal digit values of sixteen characters; `valid` tells which lanes were digits.
__m128i DecimalValues(__m128i chars, __m128i& valid) {
    const __m128i values = _mm_sub_epi8(chars, Splat('0'));
    valid = AtMost(values, 9);
    return values;
}

__m128i HexValues(__m128i chars, __m128i& valid) {
    const __m128i digits = _mm_sub_epi8(chars, Splat('0'));
    const __m128i isDigit = AtMost(digits, 9);
    const __m128i letters = _mm_sub_epi8(_mm_or_si128(chars, Splat(0x20)), Splat('a'));
    const __m128i isLetter = AtMost(letters, 5);
    valid = _mm_or_si128(isDigit, isLetter);
    return _mm_or_si128(_mm_and_si128(isDigit, digits),
                        _mm_and_si128(isLetter, _mm_add_epi8(letters, Splat(10))));
}

// Decimal, sixteen positions: returns false, writing nothing, when any lane is no digit.
bool DecimalKernel(const char* base, const char* key, OperationDirection direction, char* out) {
    __m128i validA, validB;
    const __m128i a = DecimalValues(Load(base), validA);
    const __m128i b = DecimalValues(Load(key), validB);
    if (!AllSet(_mm_and_si128(validA, validB))) {
        return false;
    }
    __m128i r;
    if (direction == OperationDirection::Addition) {
        r = _mm_add_epi8(a, b);
        r = _mm_sub_epi8(r, _mm_and_si128(_mm_cmpgt_epi8(r, Splat(9)), Splat(10)));
    } else {
        r = _mm_sub_epi8(a, b);
        r = _mm_add_epi8(r, _mm_and_si128(_mm_cmplt_epi8(r, _mm_setzero_si128()), Splat(10)));
    }
    Store(out, _mm_add_epi8(r, Splat('0')));
    return true;
}

bool HexKernel(const char* base, const char* key, OperationDirection direction, char* out) {
    __m128i validA, validB;
    const __m128i a = HexValues(Load(base), validA);
    const __m128i b = HexValues(Load(key), validB);
    if (!AllSet(_mm_and_si128(validA, validB))) {
        return false;
    }
    const __m128i sum =
        direction == OperationDirection::Addition ? _mm_add_epi8(a, b) : _mm_sub_epi8(a, b);
    const __m128i r = _mm_and_si128(sum, Splat(15));
    // 0..9 -> '0'..'9', 10..15 -> 'A'..'F'
    const __m128i letterGap = _mm_and_si128(_mm_cmpgt_epi8(r, Splat(9)), Splat('A' - '9' - 1));
    Store(out, _mm_add_epi8(_mm_add_epi8(r, Splat('0')), letterGap));
    return true;
}

// Binary, after the check: both streams hold only "0" and "1".
void BinaryKernel(const char* base, const char* key, char* out) {
    Store(out, _mm_or_si128(_mm_xor_si128(Load(base), Load(key)), Splat('0')));
}

// The binary check of sixteen positions: false when any lane is no decimal digit; `above1`
// collects the lanes whose digit is above 1.
bool BinaryCheckKernel(const char* base, const char* key, __m128i& above1) {
    __m128i validA, validB;
    const __m128i a = DecimalValues(Load(base), validA);
    const __m128i b = DecimalValues(Load(key), validB);
    if (!AllSet(_mm_and_si128(validA, validB))) {
        return false;
    }
    above1 = _mm_or_si128(above1, _mm_subs_epu8(_mm_or_si128(a, b), Splat(1)));
    return true;
}

CombineOutcome ConversionError(NumberFormat format, char c, std::size_t position) {
    return {CombineOutcome::Kind::ConversionError, DigitConversionText(format, c), position};
}

CombineOutcome KeyTooShort(std::size_t position) {
    return {CombineOutcome::Kind::KeyTooShort, {}, position};
}

// The failure at `position`, converting the base character before the key character; nothing
// when both are digits. A key that has ended counts as failing there.
std::optional<CombineOutcome> FailureAt(NumberFormat format, std::string_view base,
                                        std::string_view key, std::size_t position) {
    if (DigitValue(format, static_cast<unsigned char>(base[position])) == kNoDigit) {
        return ConversionError(format, base[position], position);
    }
    if (position >= key.size()) {
        return KeyTooShort(position);
    }
    if (DigitValue(format, static_cast<unsigned char>(key[position])) == kNoDigit) {
        return ConversionError(format, key[position], position);
    }
    return std::nullopt;
}

// Sixteen positions by the format's kernel: false, with nothing written, when one of them is no
// digit.
bool Kernel(NumberFormat format, OperationDirection direction, const char* base, const char* key,
            char* out) {
    switch (format) {
        case NumberFormat::Decimal:
            return DecimalKernel(base, key, direction, out);
        case NumberFormat::Hexadecimal:
            return HexKernel(base, key, direction, out);
        case NumberFormat::Binary:
            BinaryKernel(base, key, out);
            return true;
    }
    return false;
}

// Decimal, hexadecimal, and the second pass of binary: one position after the other,
// appending as it goes, until the base ends or a position fails.
CombineOutcome Compute(std::string_view base, std::string_view key, NumberFormat format,
                       OperationDirection direction, std::string& result) {
    const std::size_t paired = std::min(base.size(), key.size());
    std::array<char, kBlock> out;
    std::size_t position = 0;
    while (position < paired) {
        const std::size_t blockStart = position;
        const std::size_t blockEnd = std::min(paired, position + kBlock);
        char* o = out.data();
        while (position + kVector <= blockEnd &&
               Kernel(format, direction, base.data() + position, key.data() + position, o)) {
            position += kVector;
            o += kVector;
        }
        // The tail of the block, or the sixteen positions that hold a failure, one by one.
        for (const std::size_t end = std::min(blockEnd, position + kVector); position < end;
             ++position, ++o) {
            if (auto failure = FailureAt(format, base, key, position)) {
                result.append(out.data(), position - blockStart);
                return *failure;
            }
            *o = CombineDigits(format, direction,
                               DigitValue(format, static_cast<unsigned char>(base[position])),
                               DigitValue(format, static_cast<unsigned char>(key[position])));
        }
        result.append(out.data(), position - blockStart);
    }
    if (paired < base.size()) {
        return *FailureAt(format, base, key, paired);  // the key has ended here
    }
    return {};
}

// The first pass of binary: converts every position of the base, and remembers whether a digit
// above 1 was seen without stopping there.
CombineOutcome CheckBinary(std::string_view base, std::string_view key) {
    const std::size_t paired = std::min(base.size(), key.size());
    __m128i above1 = _mm_setzero_si128();
    bool notBinary = false;
    std::size_t position = 0;
    while (position < paired) {
        while (position + kVector <= paired &&
               BinaryCheckKernel(base.data() + position, key.data() + position, above1)) {
            position += kVector;
        }
        for (const std::size_t end = std::min(paired, position + kVector); position < end;
             ++position) {
            if (auto failure = FailureAt(NumberFormat::Binary, base, key, position)) {
                return *failure;
            }
            notBinary |= base[position] > '1' || key[position] > '1';
        }
    }
    if (paired < base.size()) {
        return *FailureAt(NumberFormat::Binary, base, key, paired);  // the key has ended here
    }
    notBinary |= !AllSet(_mm_cmpeq_epi8(above1, _mm_setzero_si128()));
    return {notBinary ? CombineOutcome::Kind::NotBinary : CombineOutcome::Kind::Done, {}, 0};
}

}  // namespace

CombineOutcome CombineStreams(std::string_view base, std::string_view key, NumberFormat format,
                              OperationDirection direction, std::string& result) {
    switch (format) {
        case NumberFormat::Decimal:
            break;
        case NumberFormat::Binary:
            if (auto check = CheckBinary(base, key); check.kind != CombineOutcome::Kind::Done) {
                return check;
            }
            break;
        case NumberFormat::Hexadecimal:
            if (base.size() > key.size()) {
                return KeyTooShort(key.size());
            }
            break;
    }
    result.reserve(result.size() + base.size());
    return Compute(base, key, format, direction, result);
}
