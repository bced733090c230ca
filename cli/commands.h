// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands of quorvel-stream over any input and output, block by block in constant memory.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/stream_io.h"
#include "engine/combine.h"
#include "engine/digits.h"

namespace cli {

// A block of each input and its result fit in a core's second-level cache together, so that the
// reads copy into cache and the combining reads from it (with blocks of 1 MiB, hexadecimal
// combining took about a third more user time).
inline constexpr std::size_t kBlockSize = std::size_t{256} << 10;

// What a command ends with: 0 done, 1 bad input; the message goes to standard error.
struct CommandResult {
    int status = 0;
    std::string message;
};

// Position by position, as CombineByPosition does; the digits before the first failure are
// written, then the output's line feed, and the failure is returned.
CommandResult CombineCommand(InputStream& base, InputStream& key, NumberFormat format,
                             OperationDirection direction, ByteSink& out,
                             std::size_t blockSize = kBlockSize);

// The stream digits only; the message counts the removed characters.
CommandResult CleanCommand(InputStream& in, ByteSink& out, std::size_t blockSize = kBlockSize);

// Groups of five, continued across blocks.
CommandResult GroupCommand(InputStream& in, ByteSink& out, std::size_t blockSize = kBlockSize);

// `length` uniform random digits of the format. Throws std::system_error when the generator
// cannot be read.
CommandResult KeyCommand(std::uint64_t length, NumberFormat format, ByteSink& out,
                         std::size_t blockSize = kBlockSize);

}  // namespace cli
