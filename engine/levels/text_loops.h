// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The vector loops of the text model, the CLI's translation and the stream box: rows of the
// level table like the engine's, so that QUORVEL_SIMD lowers them too and the tests run each.
// A loop a level lacks is none: the caller then takes its bytes one by one.

#include <cstddef>
#include <cstdint>

namespace kernels {

// Whole blocks of UTF-8 from the start of a character with no wrong sequence in them or across
// their starts, up to the first block with one; the last character may go on past them, and is
// the caller's to check. Their length (a multiple of the level's block), the bytes among them
// that start a character, and the bytes among them from 0x80.
struct Utf8Blocks {
    std::size_t length = 0;
    std::size_t characters = 0;
    std::size_t high = 0;
};
using Utf8BlocksKernel = Utf8Blocks (*)(const unsigned char* p, std::size_t n);

// UTF-8 into code page 1252 64 bytes at a time, for as long as the text is ASCII and the letters
// of Latin-1's upper half (C2 A0..BF, C3 80..BF), whose code point is their byte. Stops before
// the first 64 bytes with anything else, and where fewer than 64 are left; a lead byte that ends
// a window goes with the next. Returns the bytes taken from `from`, and adds the characters
// written to `to` to `written`; writes up to 64 bytes past them.
using Latin1Kernel = std::size_t (*)(const unsigned char* from, std::size_t n, char* to,
                                     std::size_t& written);

// UTF-16 into code page 1252 sixteen characters at a time, for as long as they are ASCII: the
// characters narrowed, a multiple of sixteen.
using NarrowAsciiKernel = std::size_t (*)(const char16_t* in, std::size_t n, char* to);

// Bit k is set when row[k] is a blank, for k below 64.
using BlankLanesKernel = std::uint64_t (*)(const char* row);

// How many of the n bytes at `p` are ASCII before the first that is not.
using AsciiPrefixKernel = std::size_t (*)(const unsigned char* p, std::size_t n);

// The same, with those bytes copied to `to`; may write bytes past them, never past `to + n`.
using CopyAsciiKernel = std::size_t (*)(const unsigned char* from, std::size_t n, char* to);

struct TextLoops {
    Utf8BlocksKernel utf8Blocks;  // none: one character at a time
    Latin1Kernel latin1;          // none: one character at a time
    NarrowAsciiKernel narrowAscii;
    BlankLanesKernel blankLanes;
    AsciiPrefixKernel asciiPrefix;
    CopyAsciiKernel copyAscii;
};

const TextLoops& PortableText();
#if defined(__x86_64__)
// SSE2's ASCII loops, which the wider levels finish their ends with.
std::size_t AsciiPrefixSse2(const unsigned char* p, std::size_t n);
std::size_t CopyAsciiSse2(const unsigned char* from, std::size_t n, char* to);

const TextLoops& Sse2Text();
const TextLoops& Ssse3Text();
const TextLoops& Avx2Text();
const TextLoops& Avx512VbmiText();
#elif defined(__aarch64__)
const TextLoops& NeonText();
#endif

// The text loops in use, of the same row as the engine's.
const TextLoops& ActiveText();

}  // namespace kernels
