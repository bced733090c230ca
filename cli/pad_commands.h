#pragma once

// quorvel-stream's key pad commands: a new pad, and a whole message from text to cipher and back
// with the key taken from a pad whose sheets are never handed out twice.

#include <cstdint>
#include <string>

#include "cli/commands.h"
#include "cli/stream_io.h"

namespace cli {

// Writes a new pad of `sheets` sheets of `groups` groups to `path`, mode 0600; refuses an
// existing file. Throws PadFileError, std::system_error (generator) or std::bad_alloc.
CommandResult PadNewCommand(const std::string& path, std::uint64_t sheets, std::uint64_t groups);

// The message from `in`, converted and added to the key of the pad's first unused sheets; the
// sheets are burnt in the pad, durably, before the indicator and the cipher go to `out` in
// groups of five. Bad input (a message that does not convert, a pad not in its form or short of
// digits) is status 1 with the pad as it was. Throws PadFileError and IoError.
CommandResult EncryptCommand(InputStream& in, const std::string& padPath, ByteSink& out);

// The cipher from `in` (blanks, tabs and line breaks skipped): its first five digits name the
// sheet; the key is subtracted, the text written to `out`, and then the sheets are burnt. Bad
// input is status 1 with the pad as it was. Throws PadFileError and IoError.
CommandResult DecryptCommand(InputStream& in, const std::string& padPath, ByteSink& out);

}  // namespace cli
