// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading a fuzz input: a few header bytes, then data. Digit streams of random bytes fail at
// their first position, which leaves the fast paths untouched; so a target may map the data onto
// digits, with a few bytes left over for the characters that must fail.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/levels/kernels.h"
#include "engine/simd.h"

class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : rest_(reinterpret_cast<const char*>(data), size) {}

    // The next header byte; 0 once the input has run out.
    std::uint8_t Byte() {
        if (rest_.empty()) {
            return 0;
        }
        const auto b = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return b;
    }

    std::uint16_t Word() {
        const std::uint16_t high = Byte();
        return static_cast<std::uint16_t>(high << 8 | Byte());
    }

    std::string_view Rest() const { return rest_; }

  private:
    std::string_view rest_;
};

// Characters just outside the digit ranges and the ones a box really holds between digits.
inline char NearMiss(std::uint8_t b) {
    static constexpr char kNearMisses[16] = {'\0', ' ', '\r', '\n', '/', ':', '@', 'G',
                                             '`',  'g', '$',  'x',  '+', '-', 'a', '\xFC'};
    return kNearMisses[b % 16];
}

// Mostly characters of `digits`; bytes from 0xE0 give any decimal digit (so that binary streams
// get digits above 1), from 0xF0 a near miss.
inline std::string MapOnto(std::string_view data, std::string_view digits) {
    std::string mapped(data.size(), '\0');
    std::transform(data.begin(), data.end(), mapped.begin(), [&](char c) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b >= 0xF0) {
            return NearMiss(b);
        }
        if (b >= 0xE0) {
            return static_cast<char>('0' + b % 10);
        }
        return digits[b % digits.size()];
    });
    return mapped;
}

// Ends the run as a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "FUZZ FAILURE: %s\n", what);
    std::abort();
}

// Runs `check` once with each set of loops this processor supports (each row of the engine's
// table), and gives the best level back afterwards.
template <class Check>
void AtEveryLevel(Check check) {
    for (const kernels::Row& row : kernels::Table()) {
        if (kernels::Use(row)) {
            check(row);
        }
    }
    ForceSimdLevel(BestSimdLevel());
}

// A failure with one set of loops: the set is named before the run ends.
[[noreturn]] inline void Fail(const kernels::Row& row, const char* what) {
    std::fprintf(stderr, "with the loops %s:\n", std::string(row.name).c_str());
    Fail(what);
}
