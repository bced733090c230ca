#pragma once

// The command line of quorvel-stream.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/combine.h"
#include "engine/digits.h"

namespace cli {

enum class Command { Help, Version, Combine, Clean, Group, Key };

struct Invocation {
    Command command = Command::Help;
    NumberFormat format = NumberFormat::Decimal;
    OperationDirection direction = OperationDirection::Addition;
    std::vector<std::string> inputs;  // "-" for standard input; filled in for clean and group
    std::uint64_t length = 0;         // key
};

struct ParsedArguments {
    Invocation invocation;
    std::string error;  // a usage error, in German; empty when the line is sound
};

// The arguments after the program name.
ParsedArguments ParseArguments(std::span<const std::string_view> arguments);

extern const char kUsage[];
extern const char kHelp[];

}  // namespace cli
