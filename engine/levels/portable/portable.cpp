// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The loops of the portable level, in plain C++ for every processor: the floor below the vector
// levels, and the only level where there is none. Each takes a round of bytes at a time and
// leaves the lanes to the compiler.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/formats.h"
#include "engine/levels/kernels.h"

namespace level_portable {

// The positions of a round of CombineStreams. Each position is plain byte arithmetic without a
// branch or a table, which the compiler runs many lanes at a time; whether a position of the
// round fails is gathered over the whole round and looked at once. That look gathers the lanes
// too, once for every test: at 64 positions a round it cost the decimal loop a sixth of its
// time, and the four tests of the hexadecimal subtraction a tenth at 256.
inline constexpr std::size_t kRound = 1024;

// A hexadecimal digit's value, from two pieces of one operation and of three, each a digit's
// value for one kind of digit, and the round's tests on them. Every test costs a character one
// operation, where a piece that leaves out its last wrong bytes itself costs two.
//
// The value 0 to 15, the smaller piece (the base's, and the key's of an addition): "0" to "9"
// less 0x30 are 0 to 9, and so are ":" to "?" as 10 to 15; "A" to "F" and "a" to "f", one less
// and with bit 5 set, are 0x60 to 0x65, which no other byte becomes, and less 0x56 they are 10
// to 15. Every other byte gives a value above 15. ":" to "?" give a letter piece of 0xE3 to 0xE8
// and the digits 0xD9 to 0xE2, and a letter's is below 16: a letter piece above 0xE2 turns them
// away.
inline std::uint8_t LowLetterPiece(std::uint8_t c) {
    return static_cast<std::uint8_t>(((c - 1) | 0x20) - 0x56);
}

inline std::uint8_t LowHexValue(std::uint8_t c, std::uint8_t letterPiece) {
    return std::min(static_cast<std::uint8_t>(c - '0'), letterPiece);
}

// The value as 0xF0 plus it, the larger piece (the key's of a subtraction): the same pieces 0x10
// lower, each at least 0xF0 for its kind of digit, the digit piece of ":" to "?" too (0xFA to
// 0xFF), and every other byte below 0xF0. The digits' digit pieces are 0xF0 to 0xF9 and the
// letters' 0x01 to 0x26: a digit piece above 0xF9 turns ":" to "?" away.
inline std::uint8_t HighDigitPiece(std::uint8_t c) {
    return static_cast<std::uint8_t>(c - 0x40);
}

inline std::uint8_t HighHexValue(std::uint8_t c, std::uint8_t digitPiece) {
    return std::max(digitPiece, static_cast<std::uint8_t>(((c - 1) | 0x20) - 0x66));
}

// The character of a sum or difference whose value modulo 16 is in the low four bits and whose
// high four are 0 to 3: the sum of two values 0 to 15 (0 to 30), or a value 0 to 15 less another
// as 0xF0 plus it (the difference plus 16, 1 to 31). With those four bits set to 3 it is "0"
// plus the value, and "A" follows "9" at a distance of seven.
inline char HexChar(std::uint8_t r) {
    const auto c = static_cast<std::uint8_t>(r | '0');
    const auto letter =
        static_cast<std::uint8_t>(-static_cast<int>(static_cast<std::int8_t>(c) > '9'));
    return static_cast<char>(static_cast<std::uint8_t>(c + (letter & ('A' - '9' - 1))));
}

template <class F, OperationDirection direction>
char Digit(std::uint8_t a, std::uint8_t b) {
    constexpr auto base = static_cast<std::uint8_t>(F::kBase);
    std::uint8_t r;
    if constexpr (direction == OperationDirection::Addition) {
        r = static_cast<std::uint8_t>(a + b);
        r = std::min<std::uint8_t>(r, static_cast<std::uint8_t>(r - base));
    } else {
        r = static_cast<std::uint8_t>(a - b);
        r = std::min<std::uint8_t>(r, static_cast<std::uint8_t>(r + base));
    }
    return static_cast<char>(r + '0');
}

// A round is written before it is checked: the caller writes the positions of a failing round
// again, up to the failure, and the result ends there.
template <class F, OperationDirection direction>
std::size_t Combine(const char* __restrict base, const char* __restrict key, std::size_t n,
                    char* __restrict out) {
    constexpr bool kSubtraction = direction == OperationDirection::Subtraction;
    std::size_t p = 0;
    for (; p + kRound <= n; p += kRound) {
        // Decimal and binary: the largest value. Hexadecimal: every bit of the smaller values
        // and the largest letter piece; for the key of a subtraction the bits that every larger
        // value has and the largest digit piece.
        std::uint8_t largest = 0;
        std::uint8_t lowBits = 0;
        std::uint8_t highBits = 0xFF;
        std::uint8_t largestDigitPiece = 0;
        for (std::size_t k = 0; k < kRound; ++k) {
            const auto c = static_cast<std::uint8_t>(base[p + k]);
            const auto d = static_cast<std::uint8_t>(key[p + k]);
            if constexpr (F::kLetters) {
                const std::uint8_t letterA = LowLetterPiece(c);
                const std::uint8_t a = LowHexValue(c, letterA);
                lowBits |= a;
                if constexpr (kSubtraction) {
                    const std::uint8_t digitB = HighDigitPiece(d);
                    const std::uint8_t b = HighHexValue(d, digitB);
                    highBits &= b;
                    largest = std::max(largest, letterA);
                    largestDigitPiece = std::max(largestDigitPiece, digitB);
                    out[p + k] = HexChar(static_cast<std::uint8_t>(a - b));
                } else {
                    const std::uint8_t letterB = LowLetterPiece(d);
                    const std::uint8_t b = LowHexValue(d, letterB);
                    lowBits |= b;
                    largest = std::max(largest, std::max(letterA, letterB));
                    out[p + k] = HexChar(static_cast<std::uint8_t>(a + b));
                }
            } else {
                const auto a = static_cast<std::uint8_t>(c - '0');
                const auto b = static_cast<std::uint8_t>(d - '0');
                largest = std::max(largest, std::max(a, b));
                out[p + k] = Digit<F, direction>(a, b);
            }
        }
        const bool failed =
            F::kLetters ? lowBits > 0x0F || largest > 0xE2 ||
                              (kSubtraction && (highBits < 0xF0 || largestDigitPiece > 0xF9))
                        : largest > F::kBase - 1;
        if (failed) {
            break;
        }
    }
    return p;
}

// Plain stores only: the streaming entries are the same loops.
template <class F>
constexpr std::array<std::array<kernels::CombineKernel, 2>, 2> CombineFormat() {
    return {{{&Combine<F, OperationDirection::Addition>, &Combine<F, OperationDirection::Addition>},
             {&Combine<F, OperationDirection::Subtraction>,
              &Combine<F, OperationDirection::Subtraction>}}};
}

inline constexpr kernels::CombineTable kCombine = {CombineFormat<formats::Decimal>(),
                                                   CombineFormat<formats::Binary>(),
                                                   CombineFormat<formats::Hexadecimal>()};

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

// Bit 7 of byte k is set when byte k of the eight at `in` is a stream digit. Each byte's low
// seven bits plus a constant below 0x51 carry into its bit 7 only, never into the next byte:
// bit 7 then tells whether the byte is at least a bound.
std::uint64_t KeptBits8(const char* in) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    const std::uint64_t low = word & ~kHigh;
    const auto atLeast = [low](unsigned bound) { return (low + kOnes * (0x80 - bound)) & kHigh; };
    const std::uint64_t digits = atLeast('0') & ~atLeast('9' + 1);
    const std::uint64_t letters = atLeast('A') & ~atLeast('F' + 1);
    return (digits | letters) & ~word;
}

// Bit k is set when byte k of the eight at `in` is a stream digit.
unsigned KeptLanes8(const char* in) {
    // Bit 7 of byte j to bit j.
    return static_cast<unsigned>(((KeptBits8(in) >> 7) * 0x0102040810204080ull) >> 56);
}

// Eight characters a round, their mask found in one word: a round that keeps everything is
// copied, the others store every character and move on past the kept ones. (Storing each at
// its place from the compaction table measured no faster.) After a round that keeps
// everything, as in a stream of digits alone, the rounds go 32 characters at a time, with one
// test and no masks gathered, until one has something to take out.
char* Clean(const char* in, std::size_t n, char* out) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const unsigned keep = KeptLanes8(in + i);
        if (keep != 0xFF) {
            for (unsigned k = 0; k < 8; ++k) {
                *out = in[i + k];
                out += (keep >> k) & 1;
            }
            continue;
        }
        std::memcpy(out, in + i, 8);
        out += 8;
        while (i + 40 <= n && (KeptBits8(in + i + 8) & KeptBits8(in + i + 16) &
                               KeptBits8(in + i + 24) & KeptBits8(in + i + 32)) == kHigh) {
            std::memcpy(out, in + i + 8, 32);
            out += 32;
            i += 32;
        }
    }
    return kernels::CleanOneByOne(in + i, n - i, out);
}

// Four groups a round, in three words of output: each word is the eight characters from
// where it starts, with the characters behind its blank moved up one byte and the blank put in.
// Three stores where a group a round takes eight.
std::size_t GroupWords(const char* in, std::size_t n, char* out) {
    constexpr std::uint64_t kBlank = ' ';
    std::size_t i = 0;
    for (; i + 22 <= n; i += 20, out += 24) {
        std::uint64_t w0;
        std::uint64_t w1;
        std::uint64_t w2;
        std::memcpy(&w0, in + i, 8);
        std::memcpy(&w1, in + i + 7, 8);
        std::memcpy(&w2, in + i + 14, 8);
        // Output 0-7: "ccccc cc"; 8-15: "ccc cccc"; 16-23: "c ccccc ".
        w0 = (w0 & 0x000000FFFFFFFFFFULL) | kBlank << 40 | ((w0 << 8) & 0xFFFF000000000000ULL);
        w1 = (w1 & 0x0000000000FFFFFFULL) | kBlank << 24 | ((w1 << 8) & 0xFFFFFFFF00000000ULL);
        w2 = (w2 & 0x00000000000000FFULL) | kBlank << 8 | ((w2 << 8) & 0x00FFFFFFFFFF0000ULL) |
             kBlank << 56;
        std::memcpy(out, &w0, 8);
        std::memcpy(out + 8, &w1, 8);
        std::memcpy(out + 16, &w2, 8);
    }
    return i;
}

// A group a round: eight characters are copied, of which the group's five and its blank are
// kept; the next round overwrites the other two.
void Group(const char* in, std::size_t n, char* out) {
    const std::size_t size = GroupedLength(n);
    std::size_t i = 0;  // input position, always at the start of a group
    if constexpr (std::endian::native == std::endian::little) {
        i = GroupWords(in, n, out);
    }
    std::size_t o = i / 5 * 6;  // output position
    while (i + 8 <= n && o + 8 <= size) {
        std::memcpy(out + o, in + i, 8);
        out[o + 5] = ' ';
        i += 5;
        o += 6;
    }
    kernels::GroupOneByOne(in, out, o, size);
}

// Bit 7 of each byte of `word` that equals `c`. The low seven bits of a byte that differs carry
// into its bit 7, never into the next byte.
std::uint64_t Equal(std::uint64_t word, unsigned char c) {
    const std::uint64_t x = word ^ (kOnes * c);
    return ~(((x & ~kHigh) + ~kHigh) | x) & kHigh;
}

// The digit and other lanes of a window; the digits after the first other byte are dropped.
// Eight lanes a word: their classes by word arithmetic, the digits moved together in the word
// and stored at once (faster than storing them one by one in the compaction table's order, and
// than a fixed network of shifts).
// For a window of digits and single blanks, by the lane of its first blank (0-5, 6 for none),
// each word's bytes to compare with: a word xor-ed with `flip` has a digit's value where it should
// hold a digit and 0 where it should hold a blank; adding `bound` to its low seven bits carries
// into bit 7 of exactly the bytes beyond that.
struct PlainWords {
    std::array<std::array<std::uint64_t, 8>, 7> flip{};
    std::array<std::array<std::uint64_t, 8>, 7> bound{};

    constexpr PlainWords() {
        for (unsigned first = 0; first < 7; ++first) {
            const std::uint64_t blanks = first < 6 ? kernels::kGroupedWindows.blanks[first] : 0;
            for (unsigned lane = 0; lane < kernels::kWindow; ++lane) {
                const bool blank = ((blanks >> lane) & 1) != 0;
                const unsigned shift = 8 * (lane % 8);
                flip[first][lane / 8] |= std::uint64_t{blank ? 0x20u : 0x30u} << shift;
                bound[first][lane / 8] |= std::uint64_t{blank ? 0x7Fu : 0x76u} << shift;
            }
        }
    }
};

constexpr PlainWords kPlainWords;

// A window of digits and single blanks only: of digits only, copied; of groups of five, their
// runs copied eight bytes at a time, each next run stored over what lies past the one before.
// False, and nothing written, for any other window.
[[gnu::always_inline]] inline bool PlainWindow(const char* in, char* out, kernels::DigitWindow& w) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    const std::uint64_t firstBlanks = Equal(word, ' ');
    const unsigned first =
        firstBlanks == 0 ? 6 : static_cast<unsigned>(std::countr_zero(firstBlanks)) / 8;
    if (firstBlanks != 0 && first >= 6) {
        return false;
    }
    std::uint64_t wrong = 0;
    for (unsigned k = 0; k < kernels::kWindow / 8; ++k) {
        std::memcpy(&word, in + 8 * k, 8);
        const std::uint64_t x = word ^ kPlainWords.flip[first][k];
        wrong |= ((x & ~kHigh) + kPlainWords.bound[first][k]) | x;
    }
    if ((wrong & kHigh) != 0) {
        return false;
    }
    if (first == 6) {  // digits only
        std::memcpy(out, in, kernels::kWindow);
        w = {~std::uint64_t{0}, static_cast<unsigned>(kernels::kWindow),
             static_cast<unsigned>(kernels::kWindow)};
        return true;
    }
    const std::uint64_t blanks = kernels::kGroupedWindows.blanks[first];
    std::memcpy(out, in, 8);  // the digits before the first blank
    unsigned o = first;
    unsigned lane = first + 1;
    for (; lane + 8 <= kernels::kWindow; lane += 6, o += 5) {
        std::memcpy(out + o, in + lane, 8);
    }
    for (; lane < kernels::kWindow; ++lane) {  // the last lanes, up to the window's end
        out[o] = in[lane];
        o += static_cast<unsigned>(((blanks >> lane) & 1) == 0);
    }
    w = {~blanks, kernels::kGroupedWindows.count[first], static_cast<unsigned>(kernels::kWindow)};
    return true;
}

kernels::DigitWindow Window(const char* in, char* out) {
    kernels::DigitWindow w{0, 0, static_cast<unsigned>(kernels::kWindow)};
    if (PlainWindow(in, out, w)) {
        return w;
    }
    for (unsigned lane = 0; lane < kernels::kWindow; lane += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + lane, 8);
        const std::uint64_t low = word & ~kHigh;
        const auto atLeast = [low](unsigned bound) {
            return (low + kOnes * (0x80 - bound)) & kHigh;
        };
        std::uint64_t digit = atLeast('0') & ~atLeast('9' + 1) & ~word;
        // Most words hold only digits and blanks; tabs and line breaks are looked for after.
        std::uint64_t other = ~(digit | Equal(word, ' ')) & kHigh;
        if (other != 0) {
            other &= ~(Equal(word, '\n') | Equal(word, '\r') | Equal(word, '\t'));
        }
        if (other != 0) {
            // Only the digits before the first other byte.
            const auto first = static_cast<unsigned>(std::countr_zero(other));
            digit &= (std::uint64_t{1} << first) - 1;
            w.usable = lane + first / 8;
        }
        const auto bits = static_cast<unsigned>(((digit >> 7) * 0x0102040810204080ULL) >> 56);
        // The dropped bytes taken out one by one from the top, as words hold one or two blanks.
        std::uint64_t packed = word;
        for (std::uint64_t drop = ~digit & kHigh; drop != 0;) {
            const auto top = static_cast<unsigned>(std::bit_width(drop)) - 1;
            const std::uint64_t below = (std::uint64_t{1} << (top - 7)) - 1;
            packed = (packed & below) | ((packed >> 8) & ~below);
            drop &= ~(std::uint64_t{1} << top);
        }
        std::memcpy(out + w.count, &packed, 8);
        w.digits |= std::uint64_t{bits} << lane;
        w.count += static_cast<unsigned>(((digit >> 7) * kOnes) >> 56);
        if (other != 0) {
            break;
        }
    }
    return w;
}

}  // namespace level_portable

const kernels::Level& kernels::Portable() {
    static const Level level = {
        level_portable::kRound,
        level_portable::kCombine,
        level_portable::Clean,
        level_portable::Group,
        kernels::SpanOfWindows<level_portable::Window>,
        nullptr,
        nullptr,
    };
    return level;
}
