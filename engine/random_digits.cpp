#include "engine/random_digits.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Reads random bytes from the kernel, retrying on interruption and short reads.
void FillRandom(unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = getrandom(data, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
}

// Writes `count` digits into `dst`. Binary and hexadecimal use whole bits of each byte, which
// are uniform as they stand; decimal drops the bytes 250-255 so that byte % 10 is uniform.
void WriteDigits(NumberFormat format, char* dst, std::size_t count) {
    std::array<unsigned char, 64 * 1024> pool;
    while (count > 0) {
        FillRandom(pool.data(), pool.size());
        for (const unsigned char byte : pool) {
            if (count == 0)
                break;
            switch (format) {
                case NumberFormat::Decimal:
                    if (byte < 250) {
                        *dst++ = static_cast<char>('0' + byte % 10);
                        --count;
                    }
                    break;
                case NumberFormat::Binary:
                    for (int bit = 0; bit < 8 && count > 0; ++bit, --count)
                        *dst++ = static_cast<char>('0' + ((byte >> bit) & 1));
                    break;
                case NumberFormat::Hexadecimal:
                    *dst++ = kHexDigits[byte & 15];
                    if (--count > 0) {
                        *dst++ = kHexDigits[byte >> 4];
                        --count;
                    }
                    break;
            }
        }
    }
}

}  // namespace

void AppendRandomDigits(NumberFormat format, std::size_t count, std::string& out) {
    const std::size_t oldSize = out.size();
    out.resize(oldSize + count);  // may throw; `out` is unchanged then
    try {
        WriteDigits(format, out.data() + oldSize, count);
    } catch (...) {
        out.resize(oldSize);
        throw;
    }
}
