// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// CombineStreams and CombineByPosition with each set of loops against the per-character
// references: the same outcome, the same characters appended, and the text that the result held
// before kept as it was.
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
#include "tests/oracle/oracle.h"

#define QUORVEL_ORACLE __attribute__((no_sanitize("coverage", "address", "undefined")))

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
// character, or an empty key where the key has ended. Worked out when first met.
class PositionReference {
  public:
    static constexpr unsigned kKeyEnded = 256;
    static constexpr std::uint8_t kUnknown = 0xFF;

    PositionReference(NumberFormat format, OperationDirection direction)
        : format_(format), direction_(direction) {
        kinds_.fill(kUnknown);
    }

    std::uint8_t* Kinds() { return kinds_.data(); }
    char* Digits() { return digits_.data(); }

    static std::size_t Index(unsigned a, unsigned b) { return a * 257 + b; }

    CombineOutcome Outcome(unsigned a, unsigned b, char& digit) const {
        std::string result;
        const std::string key = b == kKeyEnded ? std::string() : std::string(1, char(b));
        const CombineOutcome outcome =
            PlainCombineByPosition(std::string(1, char(a)), key, format_, direction_, result);
        digit = result.empty() ? '\0' : result.front();
        return outcome;
    }

    void Learn(unsigned a, unsigned b) {
        const std::size_t index = Index(a, b);
        kinds_[index] = static_cast<std::uint8_t>(Outcome(a, b, digits_[index]).kind);
    }

  private:
    NumberFormat format_;
    OperationDirection direction_;
    std::array<std::uint8_t, 256 * 257> kinds_;
    std::array<char, 256 * 257> digits_{};
};

struct Scan {
    std::size_t written = 0;
    std::size_t failedAt = 0;  // the base's size when no position failed
    bool notBinary = false;
};

// Visits the positions from first to last and writes the digit of each that is done. Plain
// pointers only: it is the oracle's hot loop, kept out of the coverage counting and the
// sanitizers, which on long streams would take most of the time.
QUORVEL_ORACLE Scan ScanPositions(const char* base, std::size_t baseSize, const char* key,
                                  std::size_t keySize, bool notBinaryEnds,
                                  PositionReference& reference, char* out) {
    const std::uint8_t* kinds = reference.Kinds();
    const char* digits = reference.Digits();
    Scan scan;
    for (std::size_t k = 0; k < baseSize; ++k) {
        const unsigned a = static_cast<unsigned char>(base[k]);
        const unsigned b =
            k < keySize ? static_cast<unsigned char>(key[k]) : PositionReference::kKeyEnded;
        const std::size_t index = PositionReference::Index(a, b);
        if (kinds[index] == PositionReference::kUnknown) {
            reference.Learn(a, b);
        }
        switch (static_cast<CombineOutcome::Kind>(kinds[index])) {
            case CombineOutcome::Kind::Done:
                out[scan.written++] = digits[index];
                break;
            case CombineOutcome::Kind::NotBinary:
                if (notBinaryEnds) {
                    scan.failedAt = k;
                    return scan;
                }
                scan.notBinary = true;
                break;
            default:
                scan.failedAt = k;
                return scan;
        }
    }
    scan.failedAt = baseSize;
    return scan;
}

// The reference's verdicts on single positions put together: the first failing position ends
// the run, the base character before the key character. With the rules of whole texts, the
// binary check goes over every position before anything is appended, and the hexadecimal format
// computes nothing for a base longer than the key; without them, a binary digit above 1 ends the
// run at its position like any other failure.
CombineOutcome PositionByPosition(std::string_view base, std::string_view key, NumberFormat format,
                                  OperationDirection direction, bool wholeTexts,
                                  std::string& result) {
    static std::array<std::unique_ptr<PositionReference>, 6> references;
    auto& reference = references[static_cast<int>(format) * 2 + static_cast<int>(direction)];
    if (!reference) {
        reference = std::make_unique<PositionReference>(format, direction);
    }
    if (wholeTexts && format == NumberFormat::Hexadecimal && base.size() > key.size()) {
        return {CombineOutcome::Kind::KeyTooShort, {}, key.size()};
    }
    std::string digits(base.size(), '\0');
    const Scan scan = ScanPositions(base.data(), base.size(), key.data(), key.size(), !wholeTexts,
                                    *reference, digits.data());
    const bool appendsNothing = wholeTexts && format == NumberFormat::Binary;
    if (scan.failedAt < base.size()) {
        if (!appendsNothing) {
            result.append(digits, 0, scan.written);
        }
        const std::size_t k = scan.failedAt;
        char unused;
        CombineOutcome failure = reference->Outcome(
            static_cast<unsigned char>(base[k]),
            k < key.size() ? static_cast<unsigned char>(key[k]) : PositionReference::kKeyEnded,
            unused);
        failure.position = k;
        return failure;
    }
    if (scan.notBinary) {
        return {CombineOutcome::Kind::NotBinary, {}, 0};
    }
    result.append(digits, 0, scan.written);
    return {};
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

// One computation as the input describes it.
struct Case {
    NumberFormat format = NumberFormat::Decimal;
    OperationDirection direction = OperationDirection::Addition;
    std::string base;
    std::string key;
    std::string prefix;        // the text already in the result
    bool isLong = false;       // past the size that turns on streaming stores
    bool roomyResult = false;  // the result has room already, with old bytes past its end
};

Case ReadCase(FuzzInput& input) {
    const std::uint8_t flags = input.Byte();
    const std::size_t prefixLength = input.Byte();
    const std::size_t cut = input.Word();
    const auto keyEnd = static_cast<std::int8_t>(input.Byte());
    const std::size_t baseReach = input.Byte();

    Case c;
    c.format = static_cast<NumberFormat>((flags & 3) % 3);
    c.direction = flags & 4 ? OperationDirection::Subtraction : OperationDirection::Addition;
    std::string streams(input.Rest());
    if (flags & 8) {
        streams = MapOnto(streams, PlainDigits(c.format));
    }
    const std::size_t split = cut % (streams.size() + 1);
    c.base = streams.substr(0, split);
    c.key = streams.substr(split);
    c.isLong = flags & 16;
    if (c.isLong) {
        const std::size_t baseSize = kStreamingSize + baseReach;
        const std::size_t keySize =
            flags & 32 ? c.key.size()
                       : static_cast<std::size_t>(static_cast<std::int64_t>(baseSize) + keyEnd);
        c.base = Repeat(c.base, baseSize);
        c.key = Repeat(c.key, keySize);
    }
    for (std::size_t i = 0; i < prefixLength; ++i) {
        c.prefix += static_cast<char>('a' + i % 26);
    }
    c.roomyResult = flags & 64;
    return c;
}

void PrintDifference(const Case& c, const CombineOutcome& want, const std::string& expected,
                     const CombineOutcome& got, const std::string& actual) {
    std::fprintf(stderr, "format %d, direction %d, base %zu bytes, key %zu bytes, prefix %zu\n",
                 static_cast<int>(c.format), static_cast<int>(c.direction), c.base.size(),
                 c.key.size(), c.prefix.size());
    PrintOutcome("reference", want, expected);
    PrintOutcome("engine   ", got, actual);
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        ++at;
    }
    std::fprintf(stderr, "results differ from byte %zu\n", at);
}

// CombineStreams (whole texts) or CombineByPosition at every level against the reference.
void Check(const Case& c, bool wholeTexts) {
    const auto engine = wholeTexts ? CombineStreams : CombineByPosition;
    const auto plain = wholeTexts ? PlainCombine : PlainCombineByPosition;
    std::string expected = c.prefix;
    const CombineOutcome want =
        c.isLong ? PositionByPosition(c.base, c.key, c.format, c.direction, wholeTexts, expected)
                 : plain(c.base, c.key, c.format, c.direction, expected);
    if (!c.isLong) {
        std::string pieced = c.prefix;
        if (PositionByPosition(c.base, c.key, c.format, c.direction, wholeTexts, pieced) != want ||
            pieced != expected) {
            Fail("the reference put together by positions differs from the reference");
        }
    }
    AtEveryLevel([&](const kernels::Row& level) {
        std::string actual = c.prefix;
        if (c.roomyResult) {
            // Room for the whole result and more, with stale bytes in it that must not show.
            actual.resize(c.prefix.size() + c.base.size() + 64, '#');
            actual.resize(c.prefix.size());
        }
        const CombineOutcome got = engine(c.base, c.key, c.format, c.direction, actual);
        if (got == want && actual == expected) {
            return;
        }
        PrintDifference(c, want, expected, got, actual);
        Fail(level, wholeTexts ? "CombineStreams differs from the per-character reference"
                               : "CombineByPosition differs from the per-character reference");
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const Case c = ReadCase(input);
    for (const bool wholeTexts : {true, false}) {
        Check(c, wholeTexts);
    }
    return 0;
}
