// CombineStreams against the per-character reference: the same outcome, the same characters
// appended, and the text that the result held before kept as it was.
//
// Input: six header bytes, then the data, cut into base and key.
//   byte 0    bits 0-1 format (3 reads as decimal), bit 2 subtraction, bit 3 data mapped onto
//             digits, bit 4 long streams, bit 5 a long base with the key as given, bit 6 a
//             result buffer that has room already and old bytes past its end
//   byte 1    length of the text already in the result
//   bytes 2-3 where the data is cut: base before, key after
//   byte 4    long streams: where the key ends, relative to the base's end (signed)
//   byte 5    long streams: how far the base reaches past the size that turns on streaming stores
// Long streams repeat base and key past 4 MiB, where the result is written with streaming
// stores from an aligned start. The per-character reference takes seconds there, so long streams
// are checked against its verdicts on single positions, put together in the order in which the
// computation visits them; short inputs check that this gives what the reference gives.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/combine.h"
#include "input.h"
#include "reference.h"

namespace {

constexpr std::size_t kStreamingSize = std::size_t{4} << 20;

std::string Repeat(std::string_view piece, std::size_t size) {
    if (piece.empty()) {
        return {};
    }
    std::string text(piece);
    text.reserve(size);
    while (text.size() < size) {
        text.append(text, 0, size - text.size());
    }
    text.resize(size);
    return text;
}

// The reference's outcome for one position: a base of one character and a key of that
// character, or an empty key where the key has ended. Kept once worked out.
struct Verdict {
    CombineOutcome outcome;
    char digit = 0;
};

class PositionReference {
  public:
    PositionReference(NumberFormat format, OperationDirection direction)
        : format_(format), direction_(direction) {}

    const Verdict& At(char a, std::optional<char> b) {
        const std::size_t index =
            static_cast<unsigned char>(a) * 257 + (b ? static_cast<unsigned char>(*b) : 256);
        std::optional<Verdict>& verdict = verdicts_[index];
        if (!verdict) {
            std::string digit;
            const std::string key = b ? std::string(1, *b) : std::string();
            verdict = Verdict{ReferenceCombine(std::string(1, a), key, format_, direction_, digit)};
            verdict->digit = digit.empty() ? '\0' : digit.front();
        }
        return *verdict;
    }

  private:
    NumberFormat format_;
    OperationDirection direction_;
    std::array<std::optional<Verdict>, 256 * 257> verdicts_;
};

// The positions from first to last, the base character before the key character; the binary
// check goes over every position before anything is appended, and the hexadecimal format
// computes nothing for a base longer than the key. Left out of the coverage counting: it is
// the oracle, and on long streams its comparisons would take most of the time.
__attribute__((no_sanitize("coverage"))) CombineOutcome PositionByPosition(
    std::string_view base, std::string_view key, NumberFormat format, OperationDirection direction,
    std::string& result) {
    static std::array<std::unique_ptr<PositionReference>, 6> references;
    auto& reference = references[static_cast<int>(format) * 2 + static_cast<int>(direction)];
    if (!reference) {
        reference = std::make_unique<PositionReference>(format, direction);
    }
    if (format == NumberFormat::Hexadecimal && base.size() > key.size()) {
        return {CombineOutcome::Kind::KeyTooShort, {}, key.size()};
    }
    const bool binary = format == NumberFormat::Binary;
    // Written through a plain pointer: a call per character would dominate a long stream.
    std::string digits(base.size(), '\0');
    char* out = digits.data();
    bool notBinary = false;
    for (std::size_t k = 0; k < base.size(); ++k) {
        const std::optional<char> b = k < key.size() ? std::optional<char>(key[k]) : std::nullopt;
        const Verdict& verdict = reference->At(base[k], b);
        switch (verdict.outcome.kind) {
            case CombineOutcome::Kind::Done:
                *out++ = verdict.digit;
                break;
            case CombineOutcome::Kind::NotBinary:
                notBinary = true;
                break;
            default: {
                if (!binary) {
                    result.append(digits.data(), out);
                }
                CombineOutcome failure = verdict.outcome;
                failure.position = k;
                return failure;
            }
        }
    }
    if (notBinary) {
        return {CombineOutcome::Kind::NotBinary, {}, 0};
    }
    result.append(digits.data(), out);
    return {};
}

std::string_view Digits(NumberFormat format) {
    switch (format) {
        case NumberFormat::Decimal:
            return "0123456789";
        case NumberFormat::Binary:
            return "01";
        case NumberFormat::Hexadecimal:
            return "0123456789ABCDEFabcdef";
    }
    return "0";
}

const char* KindName(CombineOutcome::Kind kind) {
    switch (kind) {
        case CombineOutcome::Kind::Done:
            return "Done";
        case CombineOutcome::Kind::NotBinary:
            return "NotBinary";
        case CombineOutcome::Kind::ConversionError:
            return "ConversionError";
        case CombineOutcome::Kind::KeyTooShort:
            return "KeyTooShort";
    }
    return "?";
}

void PrintOutcome(const char* who, const CombineOutcome& outcome, const std::string& result) {
    std::fprintf(stderr, "%s: %s at %zu, text of %zu bytes, result of %zu bytes\n", who,
                 KindName(outcome.kind), outcome.position, outcome.failingText.size(),
                 result.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const std::size_t prefixLength = input.Byte();
    const std::size_t cut = input.Word();
    const auto keyEnd = static_cast<std::int8_t>(input.Byte());
    const std::size_t baseReach = input.Byte();

    const NumberFormat format = static_cast<NumberFormat>((flags & 3) % 3);
    const OperationDirection direction =
        flags & 4 ? OperationDirection::Subtraction : OperationDirection::Addition;
    std::string streams(input.Rest());
    if (flags & 8) {
        streams = MapOnto(streams, Digits(format));
    }
    const std::size_t split = cut % (streams.size() + 1);
    std::string base = streams.substr(0, split);
    std::string key = streams.substr(split);
    if (flags & 16) {
        const std::size_t baseSize = kStreamingSize + baseReach;
        const std::size_t keySize =
            flags & 32 ? key.size()
                       : static_cast<std::size_t>(static_cast<std::int64_t>(baseSize) + keyEnd);
        base = Repeat(base, baseSize);
        key = Repeat(key, keySize);
    }

    std::string prefix;
    for (std::size_t i = 0; i < prefixLength; ++i) {
        prefix += static_cast<char>('a' + i % 26);
    }
    std::string expected = prefix;
    std::string actual = prefix;
    if (flags & 64) {
        // Room for the whole result and more, with stale bytes in it that must not show.
        actual.resize(prefix.size() + base.size() + 64, '#');
        actual.resize(prefix.size());
    }
    const bool isLong = flags & 16;
    const CombineOutcome want = isLong ? PositionByPosition(base, key, format, direction, expected)
                                       : ReferenceCombine(base, key, format, direction, expected);
    if (!isLong) {
        std::string pieced = prefix;
        if (PositionByPosition(base, key, format, direction, pieced) != want ||
            pieced != expected) {
            Fail("the reference put together by positions differs from the reference");
        }
    }
    const CombineOutcome got = CombineStreams(base, key, format, direction, actual);
    if (got == want && actual == expected) {
        return 0;
    }
    std::fprintf(stderr, "format %d, direction %d, base %zu bytes, key %zu bytes, prefix %zu\n",
                 static_cast<int>(format), static_cast<int>(direction), base.size(), key.size(),
                 prefix.size());
    PrintOutcome("reference", want, expected);
    PrintOutcome("engine   ", got, actual);
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        ++at;
    }
    std::fprintf(stderr, "results differ from byte %zu\n", at);
    Fail("CombineStreams differs from the per-character reference");
}
