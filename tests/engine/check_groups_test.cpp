// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/check_groups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// The check value as its four rules read, digit by digit, multiplying by doubling and adding
// (no 128-bit product), so that it shares no shortcut with the engine.
std::uint64_t PlainMulMod(std::uint64_t a, std::uint64_t b, std::uint64_t p) {
    // The callers pass a and b already reduced below p, which is just under 10^15, so product + a
    // and a + a stay below 2p and cannot overflow 64 bits. For b = 5, binary 101, the loop adds a
    // and then 4a.
    std::uint64_t product = 0;
    for (; b > 0; b >>= 1) {
        if ((b & 1) != 0) {
            product = (product + a) % p;
        }
        a = (a + a) % p;
    }
    return product;
}

std::uint64_t PlainNumber(const std::string& digits, std::uint64_t p) {
    // Reducing after each digit keeps value * 10 + 9 below 10^16. Fifteen nines come out as 10,
    // since they are 10 above p.
    std::uint64_t value = 0;
    for (const char c : digits) {
        value = (value * 10 + static_cast<std::uint64_t>(c - '0')) % p;
    }
    return value;
}

std::string PlainCheckValue(const std::string& cipher, const std::string& key) {
    const std::uint64_t p = 1'000'000'000'000'000 - 11;
    const std::uint64_t r = PlainNumber(key.substr(0, 15), p);
    const std::uint64_t s = PlainNumber(key.substr(15, 15), p);
    // For the cipher "0123456789" and a key of nines, r and s are both 10: the one block makes acc
    // 123456789, the length step 1234567900, and the last step 12345679010, padded to 15 digits.
    std::uint64_t acc = 0;
    std::size_t at = 0;
    while (at < cipher.size()) {
        std::string block;
        while (block.size() < 14 && at < cipher.size()) {
            block += cipher[at++];
        }
        // A block has at most 14 digits and so is below p. A shorter last block counts with the
        // digits it has, without padding.
        acc = (PlainMulMod(acc, r, p) + PlainNumber(block, p)) % p;
    }
    acc = (PlainMulMod(acc, r, p) + cipher.size() % p) % p;
    std::string text = std::to_string((PlainMulMod(acc, r, p) + s) % p);
    // The sum is below p and has at most 15 digits, so the padding length cannot go negative.
    return std::string(15 - text.size(), '0') + text;
}

std::string RandomDigits(std::mt19937_64& random, std::size_t count) {
    std::string digits;
    for (std::size_t i = 0; i < count; ++i) {
        digits += static_cast<char>('0' + random() % 10);
    }
    return digits;
}

TEST(CheckValue, FixedSheetsAndMessages) {
    struct Case {
        const char* cipher;
        const char* key;
        const char* value;
    };
    // Values worked out apart from both implementations; among them keys of r = 0, a key whose
    // 15 digits are above p, and a cipher of exactly three full blocks.
    const Case cases[] = {
        {"7", "000000000000000000000000000000", "000000000000000"},
        {"7", "111111111111111111111111111111", "753086419753089"},
        {"0123456789", "999999999999999999999999999999", "000012345679010"},
        {"12345678901234567890123456789", "314159265358979323846264338327", "571397009486303"},
        {"00000000000000", "999999999999990999999999999995", "000000000000020"},
        {"999999999999999999999999999999999999999999", "271828182845904523536028747135",
         "000185096056843"},
    };
    // In the case of fourteen zeros r reduces to 1 and s to 6; the block adds 0 and the length 14,
    // which gives 14 + 6 = 20.
    for (const Case& c : cases) {
        EXPECT_EQ(CheckValue(c.cipher, c.key), c.value) << c.cipher << " / " << c.key;
        EXPECT_EQ(PlainCheckValue(c.cipher, c.key), c.value) << c.cipher << " / " << c.key;
    }
}

TEST(CheckValue, AgreesWithThePlainRulesOnRandomMessages) {
    std::mt19937_64 random(26);
    for (int round = 0; round < 2000; ++round) {
        const std::string key = RandomDigits(random, 30);
        // Lengths around the block size and far beyond it.
        const std::size_t length = 1 + random() % (round % 10 == 0 ? 2000 : 60);
        const std::string cipher = RandomDigits(random, length);
        ASSERT_EQ(CheckValue(cipher, key), PlainCheckValue(cipher, key))
            << "cipher " << cipher << " key " << key;
    }
}

TEST(CheckValue, TheLengthCountsSoLeadingZerosAreNotLost) {
    // Both ciphers read as the number 5. Their lengths 1 and 2 differ by one before the last
    // multiplication, so the check values differ by r modulo p.
    const std::string key = "123456789012345678901234567890";
    EXPECT_NE(CheckValue("5", key), CheckValue("05", key));
}

TEST(CheckValue, RefusesWhatIsNotDigits) {
    EXPECT_THROW(CheckValue("123", "12345"), std::invalid_argument);
    EXPECT_THROW(CheckValue("12a", std::string(30, '1')), std::invalid_argument);
    EXPECT_THROW(CheckValue("123", std::string(29, '1') + "x"), std::invalid_argument);
}

}  // namespace
