#include "cli/utf8_sequence.h"

#include <cstring>

namespace cli {

// The length of the UTF-8 sequence that `lead` starts; 0 for a byte that starts none.
int Utf8Length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

// The UTF-8 sequence at p: its length, with its code point in `cp`, or kInvalid or kCut.
int Utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp) {
    const int length = Utf8Length(p[0]);
    if (length == 0) {
        return kInvalid;
    }
    if (length == 1) {
        cp = p[0];
        return 1;
    }
    constexpr char32_t kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    cp = p[0] & kLeadBits[length];
    for (int i = 1; i < length; ++i) {
        if (p + i == end) {
            return kCut;
        }
        if ((p[i] & 0xC0) != 0x80) {
            return kInvalid;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return kInvalid;
    }
    return length;
}

bool IsAscii8(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ull) == 0;
}

}  // namespace cli
