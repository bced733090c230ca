// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/check_groups.h"

#include <stdexcept>

namespace {

// The number that decimal digits write; every digit is checked.
std::uint64_t NumberOf(std::string_view digits) {
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            throw std::invalid_argument("CheckValue: not a decimal digit");
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// (acc * r + b) mod p; acc and r below p, b below 2^64. The product needs 100 bits.
std::uint64_t Step(std::uint64_t acc, std::uint64_t r, std::uint64_t b) {
    const unsigned __int128 next = static_cast<unsigned __int128>(acc) * r + b;
    return static_cast<std::uint64_t>(next % kCheckPrime);
}

}  // namespace

std::string CheckValue(std::string_view cipher, std::string_view codeKey) {
    if (codeKey.size() != kCheckKeyDigits) {
        throw std::invalid_argument("CheckValue: the code key is not 30 digits");
    }
    // Fifteen digits write at most 10^15 - 1, which is at most p + 10: one subtraction reduces.
    const std::uint64_t r = NumberOf(codeKey.substr(0, kCheckDigits)) % kCheckPrime;
    const std::uint64_t s = NumberOf(codeKey.substr(kCheckDigits)) % kCheckPrime;
    std::uint64_t acc = 0;
    for (std::size_t at = 0; at < cipher.size(); at += kCheckBlockDigits) {
        acc = Step(acc, r, NumberOf(cipher.substr(at, kCheckBlockDigits)));
    }
    acc = Step(acc, r, cipher.size());
    std::uint64_t value = Step(acc, r, s);
    std::string text(kCheckDigits, '0');
    for (std::size_t i = kCheckDigits; i-- > 0; value /= 10) {
        text[i] = static_cast<char>('0' + value % 10);
    }
    return text;
}
