// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The tables of the UTF-8 check that the vector levels share (the method of Keiser and Lemire,
// "Validating UTF-8 in less than one instruction per byte"): three lookups of 16 bytes, by the
// high and low nibble of the byte before and the high nibble of the byte itself, whose AND is
// what the pair can be wrong in. Where a three- or four-byte lead two or three bytes back asks
// for a continuation, bit 7 of the result is expected and no error.

#include <array>
#include <cstdint>

namespace utf8_tables {

// What a pair of bytes can be wrong in, one bit each.
enum : std::uint8_t {
    kTooShort = 1 << 0,      // a lead byte not followed by a continuation
    kTooLong = 1 << 1,       // a continuation after an ASCII byte
    kOverlong3 = 1 << 2,     // E0 followed by 80..9F
    kTooLarge = 1 << 3,      // past U+10FFFF
    kSurrogate = 1 << 4,     // ED followed by A0..BF
    kOverlong2 = 1 << 5,     // C0, C1
    kTooLarge1000 = 1 << 6,  // F5.. followed by 80..8F
    kOverlong4 = 1 << 6,     // F0 followed by 80..8F
    kTwoConts = 1 << 7,      // a continuation after a continuation (allowed where expected)
    kCarry = kTooShort | kTooLong | kTwoConts,
};

inline constexpr std::uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
inline constexpr std::uint8_t kCont = kTooLong | kOverlong2 | kTwoConts;

// By the high nibble of the byte before.
inline constexpr std::array<std::uint8_t, 16> kFirstHigh = {
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTwoConts,
    kTwoConts,
    kTwoConts,
    kTwoConts,
    kTooShort | kOverlong2,
    kTooShort,
    kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};

// By the low nibble of the byte before.
inline constexpr std::array<std::uint8_t, 16> kFirstLow = {
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,
    kCarry | kOverlong2,
    kCarry,
    kCarry,
    kCarry | kTooLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge | kSurrogate,
    kLarge,
    kLarge};

// By the high nibble of the byte itself.
inline constexpr std::array<std::uint8_t, 16> kSecondHigh = {
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kCont | kOverlong3 | kTooLarge1000 | kOverlong4,
    kCont | kOverlong3 | kTooLarge,
    kCont | kSurrogate | kTooLarge,
    kCont | kSurrogate | kTooLarge,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort};

}  // namespace utf8_tables
