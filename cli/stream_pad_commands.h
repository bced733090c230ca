// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// quorvel-stream's key pad commands: new pads and pairs, a pad's summary, and a whole message
// from text to cipher and back. The pad session does the work; these read the input, bounded
// by what the pad can cover, and write what the session gives.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/stream_io.h"

namespace cli {

// One path: a one-way pad. Two: the two copies of a pair, `sheets` sheets for each direction.
// Mode 0600; neither file is written when either exists. Throws PadFileError,
// std::system_error (generator) or std::bad_alloc.
CommandResult PadNewCommand(const std::vector<std::string>& paths, std::uint64_t sheets,
                            std::uint64_t groups);

// The pad's identity, its copy and the unused sheets of each book.
CommandResult PadInfoCommand(const std::string& padPath, ByteSink& out);

// The message from `in`, read as encode reads text, converted and enciphered with the sheets of
// the copy's sending book; the sheets are burnt before the cipher goes to `out`. Bad input is
// status 1 with the pad as it was. Throws PadFileError and IoError.
CommandResult EncryptCommand(InputStream& in, const std::string& padPath, ByteSink& out);

// The cipher from `in` (blanks, tabs and line breaks skipped), checked against its check groups;
// the text goes to `out`, and then the sheets are burnt. Bad input is status 1 with the pad as
// it was. Throws PadFileError and IoError.
CommandResult DecryptCommand(InputStream& in, const std::string& padPath, ByteSink& out);

}  // namespace cli
