// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/random_digits.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "common/wipe.h"
#include "engine/formats.h"

namespace {

// The kernel's generator gives about 150 MB/s here, which makes the random bytes the cost of a
// key; so each format takes as many digits from a byte as it can without bias.
constexpr std::size_t kPoolBytes = 64 * 1024;

// Reads random bytes from the kernel, retrying on interruption and short reads.
void FillRandom(unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = getrandom(data, size, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
}

// Decimal: a 64-bit word below 18 * 10^18 (kept with probability 0.976) is uniform over that
// range, so its remainder by 10^18 gives 18 uniform digits: 2.2 digits per random byte, where
// one digit per byte below 250 gives 0.98.
constexpr std::uint64_t kBlock = 1'000'000'000'000'000'000ull;  // 10^18
constexpr std::uint64_t kLimit = 18 * kBlock;
constexpr std::uint32_t kHalf = 1'000'000'000u;  // 10^9

struct DigitPairs {
    char pairs[200];
    constexpr DigitPairs() : pairs() {
        for (int i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs kPairs;

// The nine digits of v < 10^9, leading zeros included.
void NineDigits(std::uint32_t v, char* out) {
    out[8] = static_cast<char>('0' + v % 10);
    v /= 10;
    for (int i = 6; i >= 0; i -= 2) {
        std::memcpy(out + i, kPairs.pairs + 2 * (v % 100), 2);
        v /= 100;
    }
}

void WriteDecimal(char* dst, std::size_t count) {
    // The pool's random bytes are the key's digits in another form: wiped however this ends.
    std::array<std::uint64_t, kPoolBytes / 8> pool;
    const WipeBytesOnExit wipePool(pool.data(), sizeof pool);
    char digits[18];
    const WipeBytesOnExit wipeDigits(digits, sizeof digits);
    while (count > 0) {
        FillRandom(reinterpret_cast<unsigned char*>(pool.data()), sizeof pool);
        for (const std::uint64_t word : pool) {
            if (word >= kLimit) {
                continue;
            }
            const std::uint64_t block = word % kBlock;
            NineDigits(static_cast<std::uint32_t>(block / kHalf), digits);
            NineDigits(static_cast<std::uint32_t>(block % kHalf), digits + 9);
            const std::size_t take = count < 18 ? count : 18;
            std::memcpy(dst, digits, take);
            dst += take;
            count -= take;
            if (count == 0) {
                return;
            }
        }
    }
}

// Binary and hexadecimal use whole bits of each byte, which are uniform as they stand.
void WriteBits(NumberFormat format, char* dst, std::size_t count) {
    std::array<unsigned char, kPoolBytes> pool;
    const WipeBytesOnExit wipePool(pool.data(), sizeof pool);
    while (count > 0) {
        FillRandom(pool.data(), pool.size());
        for (const unsigned char byte : pool) {
            if (count == 0) {
                return;
            }
            if (format == NumberFormat::Binary) {
                for (int bit = 0; bit < 8 && count > 0; ++bit, --count) {
                    *dst++ = static_cast<char>('0' + ((byte >> bit) & 1));
                }
            } else {
                *dst++ = formats::kUpperHex[byte & 15];
                if (--count > 0) {
                    *dst++ = formats::kUpperHex[byte >> 4];
                    --count;
                }
            }
        }
    }
}

void WriteDigits(NumberFormat format, char* dst, std::size_t count) {
    if (format == NumberFormat::Decimal) {
        WriteDecimal(dst, count);
    } else {
        WriteBits(format, dst, count);
    }
}

}  // namespace

void AppendRandomDigits(NumberFormat format, std::size_t count, std::string& out) {
    const std::size_t oldSize = out.size();
    out.resize(oldSize + count);  // may throw; `out` is unchanged then
    try {
        WriteDigits(format, out.data() + oldSize, count);
    } catch (...) {
        Wipe(out.data() + oldSize, count);  // the digits made before the failure
        out.resize(oldSize);
        throw;
    }
}
