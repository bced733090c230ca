// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// encode and decode: a message as text becomes a digit stream and back, through the engine's
// conversion table, block by block in constant memory.
//
// Input text is UTF-8 where all of it is valid UTF-8 (a leading byte order mark dropped),
// otherwise code page 1252. A regular file is read twice to know that before converting (a large
// one checked by several threads at once, and its text then read a block ahead of the encoder by
// a thread of its own). A pipe
// cannot be read twice: its first kEncodingLookahead bytes decide, exactly so where the input
// ends within them; where a longer input turns out invalid later, its rest from the first
// invalid byte on is taken as code page 1252.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/commands.h"
#include "cli/stream_io.h"

namespace cli {

inline constexpr std::size_t kEncodingLookahead = std::size_t{4} << 20;

// Text to digits. A character without a code stops it: the digits before it are written with
// the final line feed, and the message names the character as written (in UTF-8).
CommandResult EncodeCommand(InputStream& in, ByteSink& out, std::size_t blockSize = kBlockSize,
                            std::size_t lookahead = kEncodingLookahead);

// Whether the `size` bytes of a source read at any place (a regular file: ByteSource::Size) are
// UTF-8, as a Utf8Decoder would find them, checked by `threads` threads at once in pieces of
// `piece` bytes. encode checks large files so. Throws IoError.
bool IsUtf8InPieces(ByteSource& source, std::uint64_t size, std::uint64_t piece, unsigned threads);

// Digits to text (plain ASCII). The failure's message names a character as written (in UTF-8):
// the input from that character on decides its encoding, up to kEncodingLookahead bytes. A
// leading byte order mark is skipped and not counted, whatever the encoding.
CommandResult DecodeCommand(InputStream& in, ByteSink& out, std::size_t blockSize = kBlockSize);

// A message's text, read as encode reads it, for a command that needs it whole.
struct MessageText {
    std::string text;      // code page 1252
    std::string unmapped;  // the character (UTF-8) code page 1252 cannot hold, that ended `text`
    bool tooLong = false;  // the input holds more than `digitLimit` digits can encode
};

// Reads until the text has more characters than `digitLimit` digits can encode (every character
// makes at least one) and a mebibyte more, so that an endless input ends it too and memory stays
// bounded by the pad. Its encoding is decided as encode decides it for a pipe. Throws IoError.
MessageText ReadMessageText(InputStream& in, std::size_t digitLimit);

}  // namespace cli
