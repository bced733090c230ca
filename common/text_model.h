// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's text: a string of single-byte characters with the meaning of Windows code page
// 1252, in which a line break is CR LF. Text from outside comes as Unicode (through the window
// toolkit's edge) or as bytes (a file, a drop, a pipe): UTF-8 where all of it is valid UTF-8,
// otherwise code page 1252 byte by byte. A character that code page 1252 cannot hold becomes "?".
// These are the rules for both programs; the window toolkit adds only its own string type.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// ---- Code page 1252 and Unicode -------------------------------------------------------------

// The characters of bytes 0x80 to 0x9F; the other bytes are their own code points. Every byte
// has a character: the five bytes that code page 1252 leaves undefined map to the control
// characters of the same code, so that any text survives a round trip.
inline constexpr std::array<char16_t, 32> kCp1252HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Inline, as painting and pasting call them once per character.
inline char16_t Cp1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kCp1252HighControls[byte - 0x80] : byte;
}

// The byte of a code point that is not its own byte: of kCp1252HighControls, the small sharp s
// for the capital one (U+1E9E), or "?".
char HighUnicodeToCp1252(char32_t codePoint);

// The code page 1252 character of a code point, "?" where the code page has none (the capital
// sharp s is the small one).
inline char UnicodeToCp1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<char>(codePoint);
    }
    return HighUnicodeToCp1252(codePoint);
}

// ---- UTF-8 ----------------------------------------------------------------------------------

// How many bytes at the start of `bytes` are ASCII, 16 at a time where the processor allows.
std::size_t AsciiPrefixLength(std::string_view bytes);

// Single UTF-8 sequences, for readers that go byte by byte (the command-line program's text
// commands). A sequence is kInvalid, or kCut where its end lies past the bytes at hand.
inline constexpr int kInvalid = -1;
inline constexpr int kCut = 0;

// The length of the UTF-8 sequence that `lead` starts; 0 for a byte that starts none.
int Utf8Length(unsigned char lead);

// The UTF-8 sequence at p: its length, with its code point in `cp`, or kInvalid or kCut.
int Utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp);

// Whether the 8 bytes at p are all ASCII.
bool IsAscii8(const unsigned char* p);

// UTF-8 decoded into code page 1252 a piece at a time, as a file or a pipe delivers it: a
// sequence cut at the end of one piece is finished by the next. A byte order mark that starts
// the text is dropped. At the first byte that is no valid UTF-8 the decoder stops for good:
// it decodes nothing more, and Valid() turns false.
class Utf8Decoder {
  public:
    // Decodes `piece` into `out`, which has room for piece.size() characters; returns how many
    // it wrote.
    std::size_t Decode(std::string_view piece, char* out);
    // Goes through `piece` as Decode does and counts the characters, writing nothing.
    std::size_t Check(std::string_view piece);
    // The end of the text: a sequence left unfinished makes it invalid.
    void Finish();

    bool Valid() const { return !failed_; }
    // The first byte that is no valid UTF-8, counted from 0 over all pieces; only when invalid.
    std::uint64_t InvalidAt() const { return invalidAt_; }
    // Whether every byte so far was ASCII, where UTF-8 and code page 1252 agree.
    bool AllAscii() const { return allAscii_; }

  private:
    template <bool kWrite>
    std::size_t Run(std::string_view piece, char* out);
    // One character decoded at byte `start`: written at out[o], o counting it.
    template <bool kWrite>
    void Put(std::uint64_t start, char32_t cp, char* out, std::size_t& o);
    // The sequence the last piece cut off, finished with the first bytes of `piece`; returns how
    // many of them it took. Where the piece cannot finish it, the sequence is still cut or the
    // text invalid, and the piece is used up.
    template <bool kWrite>
    std::size_t FinishCut(std::string_view piece, char* out, std::size_t& o);
    void Fail(std::uint64_t at);

    unsigned char cut_[4] = {};  // the start of a sequence that the last piece cut off
    std::size_t cutCount_ = 0;
    std::uint64_t consumed_ = 0;  // bytes of the pieces so far
    std::uint64_t invalidAt_ = 0;
    bool failed_ = false;
    bool allAscii_ = true;
};

// The text as UTF-8, at most this many bytes per character.
inline constexpr std::size_t kMaxUtf8PerCharacter = 3;
// Writes `text` as UTF-8 to `out` (room for kMaxUtf8PerCharacter bytes per character); returns
// how many bytes it wrote.
std::size_t Cp1252ToUtf8(std::string_view text, char* out);
std::string Cp1252ToUtf8(std::string_view text);

// ---- Line breaks ----------------------------------------------------------------------------

// Makes every line break of a text CR LF, a piece at a time: CR LF stays, a bare LF and a lone
// CR become CR LF, also where a piece ends between the CR and the LF. One object goes through
// one text once, by Measure or by Write.
class CrLfLineBreaks {
  public:
    // How many characters Write gives for `piece`.
    std::size_t Measure(std::string_view piece);
    // Writes `piece` to `out` (room for what Measure gives) and returns how many characters.
    std::size_t Write(std::string_view piece, char* out);

  private:
    bool afterCr_ = false;  // the last piece ended with CR
};

// ---- Bytes from outside ---------------------------------------------------------------------

// How bytes from outside become a text: decoded as UTF-8 when they all are valid UTF-8 (a
// leading byte order mark dropped), otherwise taken byte by byte as code page 1252; then every
// line break is made CR LF. Planned first, so that the caller can give the memory, and so that
// the bytes themselves serve where nothing changes.
struct TextFromBytesPlan {
    std::size_t length = 0;      // characters of the text
    bool decode = false;         // UTF-8 with characters beyond ASCII
    bool newLineBreaks = false;  // some line break is no CR LF yet
    // The text is the bytes as they stand.
    bool Unchanged() const { return !decode && !newLineBreaks; }
};
TextFromBytesPlan PlanTextFromBytes(std::string_view bytes);
// Writes the text to `out`, which has room for plan.length characters.
void WriteTextFromBytes(std::string_view bytes, const TextFromBytesPlan& plan, char* out);
std::string TextFromBytes(std::string_view bytes);
