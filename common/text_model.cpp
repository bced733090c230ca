// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/text_model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/levels/text_loops.h"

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

bool IsAscii8(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ull) == 0;
}

int Utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp) {
    const unsigned char b = p[0];
    int length;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return kInvalid;
    }
    for (int i = 1; i < length; ++i) {
        if (p + i == end) {
            return kCut;
        }
        if ((p[i] & 0xC0) != 0x80) {
            return kInvalid;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return kInvalid;
    }
    return length;
}

namespace {

bool IsAscii8(const char* p) {
    return ::IsAscii8(reinterpret_cast<const unsigned char*>(p));
}

constexpr char32_t kByteOrderMark = 0xFEFF;

}  // namespace

char HighUnicodeToCp1252(char32_t codePoint) {
    // The capital sharp s spells as the small one, which the code page holds: "STRAẞE" is
    // "STRASSE" in the conversion table, not "STRA?E".
    if (codePoint == 0x1E9E) {
        return '\xDF';
    }
    for (std::size_t i = 0; i < kCp1252HighControls.size(); ++i) {
        if (kCp1252HighControls[i] == codePoint) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

// ---- UTF-8 ----------------------------------------------------------------------------------

std::size_t AsciiPrefixLength(std::string_view bytes) {
    return kernels::ActiveText().asciiPrefix(reinterpret_cast<const unsigned char*>(bytes.data()),
                                             bytes.size());
}

std::size_t Utf8Decoder::Decode(std::string_view piece, char* out) {
    return Run<true>(piece, out);
}

std::size_t Utf8Decoder::Check(std::string_view piece) {
    return Run<false>(piece, nullptr);
}

void Utf8Decoder::Finish() {
    if (!failed_ && cutCount_ > 0) {
        Fail(consumed_ - cutCount_);
    }
}

void Utf8Decoder::Fail(std::uint64_t at) {
    failed_ = true;
    invalidAt_ = at;
    cutCount_ = 0;
}

template <bool kWrite>
void Utf8Decoder::Put(std::uint64_t start, char32_t cp, char* out, std::size_t& o) {
    allAscii_ = allAscii_ && cp < 0x80;
    if (cp == kByteOrderMark && start == 0) {
        return;
    }
    if constexpr (kWrite) {
        out[o] = UnicodeToCp1252(cp);
    }
    ++o;
}

template <bool kWrite>
std::size_t Utf8Decoder::FinishCut(std::string_view piece, char* out, std::size_t& o) {
    const std::size_t taken = std::min<std::size_t>(4 - cutCount_, piece.size());
    std::memcpy(cut_ + cutCount_, piece.data(), taken);
    char32_t cp;
    const int length = Utf8Sequence(cut_, cut_ + cutCount_ + taken, cp);
    const std::uint64_t start = consumed_ - cutCount_;
    if (length == kInvalid) {
        Fail(start);
        return 0;
    }
    if (length == kCut) {
        cutCount_ += taken;
        return 0;
    }
    const std::size_t used = static_cast<std::size_t>(length) - cutCount_;
    cutCount_ = 0;
    Put<kWrite>(start, cp, out, o);
    return used;
}

namespace {

// The blocks that the vector check finds valid at p, less their last character where it may go
// on past them, or be wrong only with the byte after them: that one is left for what follows.
kernels::Utf8Blocks WholeCharacterBlocks(kernels::Utf8BlocksKernel check, const unsigned char* p,
                                         std::size_t n) {
    kernels::Utf8Blocks blocks = check(p, n);
    if (blocks.length == 0) {
        return blocks;
    }
    std::size_t back = 0;
    while (back < 3 && (p[blocks.length - 1 - back] & 0xC0) == 0x80) {
        ++back;
    }
    const unsigned char lead = p[blocks.length - 1 - back];
    if (lead >= 0xC0 && static_cast<std::size_t>(Utf8Length(lead)) != back + 1) {
        blocks.length -= back + 1;
        blocks.characters -= 1;
        blocks.high -= back + 1;
    }
    return blocks;
}

}  // namespace

template <bool kWrite>
std::size_t Utf8Decoder::Run(std::string_view piece, char* out) {
    if (failed_ || piece.empty()) {
        return 0;
    }
    const auto* const begin = reinterpret_cast<const unsigned char*>(piece.data());
    const auto* const end = begin + piece.size();
    const auto* p = begin;
    std::size_t o = 0;
    const kernels::Utf8BlocksKernel checkBlocks = kernels::ActiveText().utf8Blocks;
    const kernels::AsciiPrefixKernel asciiPrefix = kernels::ActiveText().asciiPrefix;
    if (cutCount_ > 0) {
        p += FinishCut<kWrite>(piece, out, o);
        if (failed_ || cutCount_ > 0) {
            consumed_ += piece.size();
            return o;
        }
    }
    while (p < end) {
        // Counting only: long stretches go through the block check. Not at the very start, where
        // a byte order mark is no character.
        if (!kWrite && checkBlocks != nullptr && end - p >= 64 &&
            consumed_ + static_cast<std::uint64_t>(p - begin) > 0) {
            const kernels::Utf8Blocks blocks =
                WholeCharacterBlocks(checkBlocks, p, static_cast<std::size_t>(end - p));
            if (blocks.length > 0) {
                o += blocks.characters;
                allAscii_ = allAscii_ && blocks.high == 0;
                p += blocks.length;
                continue;
            }
        }
        if (*p < 0x80) {
            const std::size_t ascii = asciiPrefix(p, static_cast<std::size_t>(end - p));
            if constexpr (kWrite) {
                std::memcpy(out + o, p, ascii);
            }
            o += ascii;
            p += ascii;
            continue;
        }
        char32_t cp;
        const int length = Utf8Sequence(p, end, cp);
        if (length == kInvalid) {
            Fail(consumed_ + static_cast<std::uint64_t>(p - begin));
            break;
        }
        if (length == kCut) {
            cutCount_ = static_cast<std::size_t>(end - p);
            std::memcpy(cut_, p, cutCount_);
            break;
        }
        Put<kWrite>(consumed_ + static_cast<std::uint64_t>(p - begin), cp, out, o);
        p += length;
    }
    consumed_ += piece.size();
    return o;
}

namespace {

// UTF-8 of each code page 1252 byte: up to three bytes, and their count in the fourth.
struct Utf8Table {
    std::array<std::array<char, 4>, 256> bytes{};
    Utf8Table() {
        for (int b = 0; b < 256; ++b) {
            const char16_t c = Cp1252ToUnicode(static_cast<unsigned char>(b));
            auto& out = bytes[b];
            if (c < 0x80) {
                out = {static_cast<char>(c), 0, 0, 1};
            } else if (c < 0x800) {
                out = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0,
                       2};
            } else {
                out = {static_cast<char>(0xE0 | (c >> 12)),
                       static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (c & 0x3F)), 3};
            }
        }
    }
};

}  // namespace

std::size_t Cp1252ToUtf8(std::string_view text, char* out) {
    static const Utf8Table table;
    char* const start = out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text.size() - pos >= 8 && IsAscii8(text.data() + pos)) {
            std::memcpy(out, text.data() + pos, 8);
            out += 8;
            pos += 8;
            continue;
        }
        const auto& utf8 = table.bytes[static_cast<unsigned char>(text[pos++])];
        std::memcpy(out, utf8.data(), 3);
        out += utf8[3];
    }
    return static_cast<std::size_t>(out - start);
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.resize_and_overwrite(text.size() * kMaxUtf8PerCharacter,
                             [text](char* to, std::size_t) { return Cp1252ToUtf8(text, to); });
    return out;
}

// ---- Line breaks ----------------------------------------------------------------------------

namespace {

// Whether the 16 bytes at p hold a CR or an LF. Texts are mostly long runs without line breaks,
// which go sixteen bytes at a time.
bool HasLineBreak16(const char* p) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    return _mm_movemask_epi8(breaks) != 0;
#else
    for (int i = 0; i < 16; ++i) {
        if (p[i] == '\r' || p[i] == '\n') {
            return true;
        }
    }
    return false;
#endif
}

// Goes through a piece: a CR gives CR LF and takes the LF right after it in (also at the start
// of the next piece), a bare LF gives CR LF. Writes unless kWrite is off; gives the count.
template <bool kWrite>
std::size_t BreakLines(std::string_view piece, bool& afterCr, char* out) {
    const char* const begin = piece.data();
    const std::size_t n = piece.size();
    std::size_t o = 0;
    std::size_t i = 0;
    while (i < n) {
        for (; i + 16 <= n && !HasLineBreak16(begin + i); i += 16, o += 16) {
            if constexpr (kWrite) {
                std::memcpy(out + o, begin + i, 16);
            }
        }
        // The rest of those sixteen one by one.
        for (const std::size_t end = std::min(n, i + 16); i < end; ++i) {
            const char c = begin[i];
            const bool pairedLf = c == '\n' && (i == 0 ? afterCr : begin[i - 1] == '\r');
            if (pairedLf) {
                continue;
            }
            if (c == '\r' || c == '\n') {
                if constexpr (kWrite) {
                    out[o] = '\r';
                    out[o + 1] = '\n';
                }
                o += 2;
            } else {
                if constexpr (kWrite) {
                    out[o] = c;
                }
                ++o;
            }
        }
    }
    if (n > 0) {
        afterCr = begin[n - 1] == '\r';
    }
    return o;
}

}  // namespace

std::size_t CrLfLineBreaks::Measure(std::string_view piece) {
    return BreakLines<false>(piece, afterCr_, nullptr);
}

std::size_t CrLfLineBreaks::Write(std::string_view piece, char* out) {
    return BreakLines<true>(piece, afterCr_, out);
}

// ---- Bytes from outside ---------------------------------------------------------------------

TextFromBytesPlan PlanTextFromBytes(std::string_view bytes) {
    Utf8Decoder check;
    const std::size_t characters = check.Check(bytes);
    check.Finish();
    TextFromBytesPlan plan;
    plan.decode = check.Valid() && !check.AllAscii();
    // Line breaks are ASCII, the same bytes in UTF-8 and in code page 1252, and never part of
    // another character's sequence: counted on the bytes, they hold for the decoded text too.
    const std::size_t added = CrLfLineBreaks().Measure(bytes) - bytes.size();
    plan.newLineBreaks = added > 0;
    plan.length = (plan.decode ? characters : bytes.size()) + added;
    return plan;
}

void WriteTextFromBytes(std::string_view bytes, const TextFromBytesPlan& plan, char* out) {
    if (plan.Unchanged()) {
        if (!bytes.empty()) {
            std::memcpy(out, bytes.data(), bytes.size());
        }
        return;
    }
    if (!plan.decode) {
        CrLfLineBreaks().Write(bytes, out);
        return;
    }
    if (!plan.newLineBreaks) {
        Utf8Decoder().Decode(bytes, out);
        return;
    }
    // Decoded a piece at a time into a small buffer that stays in the cache, and the line
    // breaks made CR LF on the way out.
    Utf8Decoder decoder;
    CrLfLineBreaks breaks;
    constexpr std::size_t kPiece = 16 * 1024;
    char decoded[kPiece];
    std::size_t o = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::size_t n = decoder.Decode(bytes.substr(at, kPiece), decoded);
        o += breaks.Write({decoded, n}, out + o);
    }
}

std::string TextFromBytes(std::string_view bytes) {
    const TextFromBytesPlan plan = PlanTextFromBytes(bytes);
    std::string text;
    text.resize_and_overwrite(plan.length, [&](char* out, std::size_t) {
        // The planned length, not the size handed in: GCC 12's resize_and_overwrite hands in
        // the capacity it grew to.
        WriteTextFromBytes(bytes, plan, out);
        return plan.length;
    });
    return text;
}
