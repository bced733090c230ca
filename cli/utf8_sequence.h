#pragma once

// Single UTF-8 sequences, for the commands that read text byte by byte: encode and decode, and
// the stream commands that count characters.

#include <cstddef>
#include <cstdint>

namespace cli {

inline constexpr int kInvalid = -1;
inline constexpr int kCut = 0;  // a valid start whose end lies past the bytes at hand

// The length of the UTF-8 sequence that `lead` starts; 0 for a byte that starts none.
int Utf8Length(unsigned char lead);

// The UTF-8 sequence at p: its length, with its code point in `cp`, or kInvalid or kCut.
int Utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp);

// Whether the 8 bytes at p are all ASCII.
bool IsAscii8(const unsigned char* p);

}  // namespace cli
