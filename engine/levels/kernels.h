// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The loops behind the operations, one set per instruction-set level and its variants, and the
// set in use. Each set's loops give exactly what the others give; they differ only in speed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "engine/levels/text_loops.h"
#include "engine/simd.h"
#include "engine/vocabulary.h"

namespace kernels {

// Vector rounds from position 0 for as long as no position of a round fails and a whole round is
// left; returns the positions done, a multiple of the level's round. The caller does the rest one
// by one. The round it stops at may have been written already.
using CombineKernel = std::size_t (*)(const char* base, const char* key, std::size_t n, char* out);
// By format, direction and whether the result is written with non-temporal stores (which take
// an `out` aligned to vec::kStreamingAlignment).
using CombineTable = std::array<std::array<std::array<CombineKernel, 2>, 2>, 3>;

// Writes every kept character of the n at `in`, in order, and returns the end of them. May write
// up to kCleanSlack bytes past that end, so `out` needs room for n + kCleanSlack.
inline constexpr std::size_t kCleanSlack = 64;
using CleanKernel = char* (*)(const char* in, std::size_t n, char* out);

// Writes the grouped text of the n characters at `in`: GroupedLength(n) characters.
using GroupKernel = void (*)(const char* in, std::size_t n, char* out);

// Of the kWindow bytes at `in`: the digits up to the first byte that is neither a digit nor a
// blank, tab or line break. They are written in order to `out`, whose kWindow bytes may all be
// written.
inline constexpr std::size_t kWindow = 64;
struct DigitWindow {
    std::uint64_t digits;  // the lanes of the digits written
    unsigned count;        // how many
    unsigned usable;       // lanes before the first other byte; kWindow when there is none
};

// Windows one after the other, up to `windows` of them or the first that has a byte that is
// neither a digit nor a blank, tab or line break: their digits in order to `out` (which takes
// windows * kWindow bytes), and for each window its digit lanes and the digits before it.
struct DigitSpan {
    std::size_t windows;  // looked at
    std::size_t bytes;    // before the first other byte; windows * kWindow when there is none
    unsigned count;       // digits

    // Takes the next window into the span, its digit lanes and the digits before it into the
    // lists.
    void Take(const DigitWindow& w, std::uint64_t* lanes, std::uint32_t* before) {
        lanes[windows] = w.digits;
        before[windows] = count;
        ++windows;
        count += w.count;
        bytes += w.usable;
    }
};
using DigitSpanKernel = DigitSpan (*)(const char* in, std::size_t windows, char* out,
                                      std::uint64_t* lanes, std::uint32_t* before);

template <DigitWindow (*kWindowOf)(const char*, char*)>
DigitSpan SpanOfWindows(const char* in, std::size_t windows, char* out, std::uint64_t* lanes,
                        std::uint32_t* before) {
    DigitSpan span{0, 0, 0};
    while (span.windows < windows) {
        const DigitWindow w = kWindowOf(in + span.bytes, out + span.count);
        span.Take(w, lanes, before);
        if (w.usable < kWindow) {
            break;
        }
    }
    return span;
}

// A table of up to 100 characters by first and second digit (10 * first + second), in the rows
// that byte shuffles of sixteen entries look up: the rows whose characters are all alike (the
// one-digit codes, the digits that start no code) as one row by the first digit, and each other
// row of its own; the first three of those also side by side, at 10 * their place. Made once with
// the table, as the loops would otherwise sort the rows each time they start.
struct PairRows {
    std::array<char, 16> uniform{};
    std::array<char, 16> tens{};  // 10 * the place of each of the first three other rows, 0x90 else
    std::array<char, 32> joined{};                // those rows side by side
    std::array<std::array<char, 16>, 10> rows{};  // every other row
    std::array<char, 10> digits{};                // and its first digit
    unsigned count = 0;                           // of other rows

    PairRows() = default;
    explicit PairRows(const std::array<char, 128>& table) {
        tens.fill(static_cast<char>(0x90));
        for (unsigned d0 = 0; d0 < 10; ++d0) {
            std::array<char, 16> row{};
            bool alike = true;
            for (unsigned d1 = 0; d1 < 10; ++d1) {
                row[d1] = table[10 * d0 + d1];
                alike = alike && row[d1] == row[0];
            }
            if (alike) {
                uniform[d0] = row[0];
                continue;
            }
            if (count < 3) {
                tens[d0] = static_cast<char>(10 * count);
                for (unsigned d1 = 0; d1 < 10; ++d1) {
                    joined[10 * count + d1] = row[d1];
                }
            }
            rows[count] = row;
            digits[count] = static_cast<char>(d0);
            ++count;
        }
    }
};

// What the run below needs of a conversion table, by digit value (0-9): ten times it, whether it
// starts a two-digit code outside figures, and the character of each code by its first and
// second digit value (10 * first + second; a one-digit code's character stands for every second
// digit), 0 where the code is none of a letter, a mark or the blank; the same in figures, where
// only the codes of `figurePairDigit` are taken (0xFF: none, and figures end the run).
struct CodeTables {
    alignas(64) std::array<std::uint8_t, 64> tens{};
    std::array<std::uint8_t, 64> pairStart{};
    std::array<char, 128> characters{};
    std::array<char, 128> figureCharacters{};
    std::uint8_t figurePairDigit = 0xFF;
    bool figurePairsAsOutside = false;  // the pair digit's codes are the same in figures
    std::uint8_t figures = 0xFF;   // the code that starts and ends figures, as 10 * first + second
    std::uint8_t brackets = 0xFF;  // the code of the two brackets, which alternate
    std::array<char, 2> bracketCharacters{};
    PairRows characterRows;        // `characters` for byte shuffles
    PairRows figureCharacterRows;  // and `figureCharacters`
};

// Decodes the `count` digits at `digits` from the start of a code, in or outside figures, up to
// the first code it leaves to the caller: one the digits cut off, a code group, a code that is
// none, or two equal digits in figures that the third does not match. Reads up to
// count + kWindow + 2 bytes at `digits` and writes up to kWindow bytes past the characters.
struct CodeRun {
    unsigned consumed;  // digits
    unsigned written;   // characters
};
// Where a run stands: in figures, and whether the next bracket closes.
struct CodeState {
    bool figures;
    bool open;
};
using CodeRunKernel = CodeRun (*)(const char* digits, unsigned count, CodeState& state,
                                  const CodeTables& tables, char* out);

// What the loop below needs of a conversion table, by text byte: up to four digits of its code
// (0 past the code, and where the byte has none), and whether it is a mark that may join digits
// into one number; and the two digits of the figures code.
//
// And by byte and what stands before its code (the byte plus 256 times kFiguresBefore or
// kLineFeedAfterCr), the slot of eight bytes it writes: the figures code where a number opens or
// closes before it, then its code's digits (none for the LF of a CR LF), in the low six bytes;
// kSlotNoCode where the byte has no code; the count of its digits in the top byte.
enum : unsigned {
    kNothingBefore = 0,
    kFiguresBefore = 1,    // a number opens or closes here
    kLineFeedAfterCr = 2,  // the LF of a CR LF: no code of its own
};
inline constexpr std::uint64_t kSlotNoCode = std::uint64_t{0x80} << 48;
struct TextTables {
    std::array<std::array<unsigned char, 256>, 4> code{};
    std::array<unsigned char, 256> mark{};
    std::array<char, 2> figures{};
    std::array<std::uint64_t, 3 * 256> codeSlots{};
    // The bytes without a code, for byte shuffles: bit (b >> 4) & 7 of entry b & 15, among the
    // first sixteen entries for b below 128 and the second sixteen from 128.
    std::array<std::uint8_t, 32> noCode{};
};

// The slots of 64 bytes one after the other from `out`, by their indexes into
// TextTables::codeSlots; returns their end. Whether one of them has no code is in the slots or'ed
// together, `seen`.
inline char* PutSlots(const std::uint16_t* index, const std::uint64_t* codeSlots, char* out,
                      std::uint64_t& seen) {
    std::uint64_t all = 0;
#pragma GCC unroll 16
    for (std::size_t i = 0; i < 64; ++i) {
        const std::uint64_t slot = codeSlots[index[i]];
        std::memcpy(out, &slot, sizeof slot);
        out += slot >> 56;
        all |= slot;
    }
    seen = all;
    return out;
}

// Where text to digits stands between spans: in a number, and after a CR (whose LF has no code).
struct TextState {
    bool inFigures;
    bool afterCarriageReturn;
};

// Encodes the text at `p` 64 bytes at a time, from a place where no mark waits for a digit, for
// as long as more than 64 bytes are left and every byte of a span has a code; each span looks at
// the byte after it. Returns where it stopped; `out` is advanced past the digits, of which it may
// be written up to 64 bytes beyond.
using TextSpanKernel = const unsigned char* (*)(const unsigned char* p, const unsigned char* end,
                                                char*& out, TextState& state,
                                                const TextTables& tables);

struct Level {
    std::size_t combineRound;
    CombineTable combine;
    CleanKernel clean;
    GroupKernel group;
    DigitSpanKernel digitSpan;
    CodeRunKernel codeRun;     // none below SSSE3: the decoder takes its codes one by one
    TextSpanKernel textSpans;  // none below AVX2: the encoder takes its own 64-byte spans
};

// The sets of loops, each only to be run on a processor that has what it takes. Each level's
// folder builds its own. The portable set is plain C++. On x86-64: SSE2 with SSSE3's byte shuffle
// for the cleaning; AVX-512 with the AVX2 cleaning and grouping, or with VBMI2's byte compress
// and VBMI's byte permute for them. The digit window takes SSSE3's byte shuffle from that level
// on, or VBMI2's byte compress. On arm64: NEON, with its table lookups as the byte shuffle.
const Level& Portable();
#if defined(__x86_64__)
const Level& Sse2();
const Level& Ssse3();
const Level& Avx2();
const Level& Avx512();
const Level& Avx512Vbmi();

// The digit spans of the SSSE3 variant, which the wider levels take too.
DigitSpan SpanSsse3(const char* in, std::size_t windows, char* out, std::uint64_t* lanes,
                    std::uint32_t* before);
#elif defined(__aarch64__)
const Level& Neon();
#endif

// One row per set: what the dispatch chooses from, and what the tests, fuzz targets and
// benchmarks run one by one. Rows go from the slowest to the fastest; a level is served by its
// last row that the processor supports.
struct Row {
    std::string_view name;
    SimdLevel level;
    bool supported;
    const Level* loops;
    const TextLoops* text;
};

// Every row, whether supported or not, in the order above.
std::span<const Row> Table();

// The operations use the row's loops from now on. False, and nothing changes, when the
// processor does not support it.
bool Use(const Row& row);

// The loops in use.
const Level& Active();

// One character at a time, for the ends that the vector loops leave.
inline char* CleanOneByOne(const char* in, std::size_t n, char* out) {
    for (std::size_t i = 0; i < n; ++i) {
        *out = in[i];
        out += IsStreamDigit(static_cast<unsigned char>(in[i]));
    }
    return out;
}

// Output positions [from, to) of the grouped text: every sixth is a blank, the others the
// characters in order.
inline void GroupOneByOne(const char* in, char* out, std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j) {
        const std::size_t group = j / 6;
        const std::size_t offset = j % 6;
        out[j] = offset == 5 ? ' ' : in[5 * group + offset];
    }
}

// For every mask of eight lanes, the byte shuffle that moves the kept lanes to the front.
struct Compaction {
    std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
    std::array<std::uint8_t, 256> count{};
    // The same orders in eight bytes each, for a loop whose loads take the mask as their index,
    // and those of the upper eight of sixteen lanes.
    std::array<std::array<std::uint8_t, 8>, 256> eight{};
    std::array<std::array<std::uint8_t, 8>, 256> upperEight{};

    constexpr Compaction() {
        for (unsigned mask = 0; mask < 256; ++mask) {
            unsigned n = 0;
            for (unsigned lane = 0; lane < 8; ++lane) {
                if (mask & (1u << lane)) {
                    eight[mask][n] = static_cast<std::uint8_t>(lane);
                    upperEight[mask][n] = static_cast<std::uint8_t>(8 + lane);
                    shuffle[mask][n++] = static_cast<std::uint8_t>(lane);
                }
            }
            count[mask] = static_cast<std::uint8_t>(n);
        }
    }
};

inline constexpr Compaction kCompaction;

// Byte shuffles that spread sixteen characters over sixteen output positions of the grouped
// text. Phase p is the output position's place in its group of six (5 is the blank); lane
// indexes count from the first character the sixteen positions take. Index 0x80 gives zero,
// where `blanks` puts the blank.
struct GroupLanes {
    std::array<std::array<std::uint8_t, 16>, 6> shuffle{};
    std::array<std::array<std::uint8_t, 16>, 6> blanks{};

    static constexpr std::size_t FirstTaken(std::size_t phase) { return phase < 5 ? phase : 5; }

    constexpr GroupLanes() {
        for (std::size_t phase = 0; phase < 6; ++phase) {
            for (std::size_t k = 0; k < 16; ++k) {
                const std::size_t t = phase + k;
                const bool blank = t % 6 == 5;
                shuffle[phase][k] =
                    blank ? 0x80
                          : static_cast<std::uint8_t>(5 * (t / 6) + t % 6 - FirstTaken(phase));
                blanks[phase][k] = blank ? ' ' : 0;
            }
        }
    }
};

inline constexpr GroupLanes kGroupLanes;

// The windows of digits in groups of five with one blank after each group, by the lane of the
// window's first blank (0-5): the blanks' lanes, and for each sixteen lanes the byte shuffle that
// moves their digits to the front (0x80 past them) and the digits before those sixteen.
struct GroupedWindows {
    std::array<std::uint64_t, 6> blanks{};
    std::array<std::array<std::array<std::uint8_t, 16>, 4>, 6> shuffle{};
    std::array<std::array<std::uint8_t, 4>, 6> before{};
    std::array<std::uint8_t, 6> count{};

    constexpr GroupedWindows() {
        for (unsigned first = 0; first < 6; ++first) {
            std::uint64_t lanes = 0;
            for (unsigned lane = first; lane < 64; lane += 6) {
                lanes |= std::uint64_t{1} << lane;
            }
            blanks[first] = lanes;
            unsigned n = 0;
            for (unsigned piece = 0; piece < 4; ++piece) {
                before[first][piece] = static_cast<std::uint8_t>(n);
                unsigned k = 0;
                for (unsigned lane = 0; lane < 16; ++lane) {
                    if (((lanes >> (16 * piece + lane)) & 1) == 0) {
                        shuffle[first][piece][k++] = static_cast<std::uint8_t>(lane);
                    }
                }
                n += k;
                for (; k < 16; ++k) {
                    shuffle[first][piece][k] = 0x80;
                }
            }
            count[first] = static_cast<std::uint8_t>(n);
        }
    }
};

inline constexpr GroupedWindows kGroupedWindows;

// For a window of groups of five by the lane of its first blank (0-5): xor-ed with `flip`, each
// byte the window should hold becomes a digit's value where a digit belongs and 0 where the
// blank does, at most `bound`.
struct GroupedBytes {
    std::array<std::array<std::uint8_t, 64>, 6> flip{};
    std::array<std::array<std::uint8_t, 64>, 6> bound{};

    constexpr GroupedBytes() {
        for (unsigned first = 0; first < 6; ++first) {
            for (unsigned lane = 0; lane < 64; ++lane) {
                const bool blank = lane % 6 == first;
                flip[first][lane] = blank ? ' ' : '0';
                bound[first][lane] = blank ? 0 : 9;
            }
        }
    }
};

inline constexpr GroupedBytes kGroupedBytes;

}  // namespace kernels
