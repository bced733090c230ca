// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Check groups: an information-theoretic authentication code for a one-time-pad cipher
// (Wegman-Carter), so that a cipher changed on its way fails instead of decrypting to a forged
// text.
//
// The first 30 key digits of a message are the code's one-time key: r = the first 15 as a
// number modulo p, s = the next 15 modulo p, with p = 10^15 - 11 (a prime). The cipher digits
// are split from their start into blocks of 14 (the last may be shorter), each the number its
// digits write, and the cipher's length n is one block more. With acc = 0, each block b in turn
// gives acc = (acc * r + b) mod p; the check value is (acc * r + s) mod p, as 15 decimal digits
// with leading zeros. A forger who does not know r and s hits the right value with a chance
// of about (blocks) / p, however much computing power they have.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint64_t kCheckPrime = 999'999'999'999'989;  // 10^15 - 11
inline constexpr std::size_t kCheckKeyDigits = 30;                 // r and s
inline constexpr std::size_t kCheckDigits = 15;                    // the check value
inline constexpr std::size_t kCheckBlockDigits = 14;               // below p, so never reduced

// The check value of `cipher` (decimal digits "0"-"9") under the code key `codeKey`, the
// message's first kCheckKeyDigits key digits. Throws std::invalid_argument when `codeKey` is not
// kCheckKeyDigits decimal digits or `cipher` holds anything else than decimal digits.
std::string CheckValue(std::string_view cipher, std::string_view codeKey);
