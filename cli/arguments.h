// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line of quorvel-stream, driven by a table of commands: a row names a command (one
// word, or two, such as "pad new"), the function that runs it, the options it takes and how
// many inputs. The parser, the usage lines, --help and the checks all read the table, so that a
// new command is a new row.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/stream_io.h"
#include "engine/combine.h"
#include "engine/digits.h"

namespace cli {

enum class Command {
    Help,
    Version,
    Combine,
    Clean,
    Group,
    Key,
    Encode,
    Decode,
    PadNew,
    PadInfo,
    Encrypt,
    Decrypt,
};

struct CommandRow;

struct Invocation {
    Command command = Command::Help;
    const CommandRow* row = nullptr;  // none for --help and --version
    NumberFormat format = NumberFormat::Decimal;
    OperationDirection direction = OperationDirection::Addition;
    std::vector<std::string> inputs;  // "-" for standard input; filled in where one may be left out
    std::uint64_t length = 0;         // key
    std::uint64_t sheets = 50;        // pad new
    std::uint64_t groups = 50;        // pad new: groups of five digits per sheet
    std::string pad;                  // encrypt, decrypt: the pad's file
};

// An option: a flag ("--subtract"), or an option with a value ("--length N", also
// "--length=N"). `take` puts the value into the invocation, or returns why it cannot (German).
struct OptionRow {
    std::string_view name;
    std::string_view value = {};      // the value's name in the usage; empty for a flag
    std::string_view helpValue = {};  // in --help, where shorter than `value`
    std::string (*take)(Invocation& call, std::string_view value) = nullptr;
};

// An option as a command takes it; the usage shows a required one without brackets.
struct CommandOption {
    const OptionRow* option = nullptr;
    bool required = false;
};

// Runs the command; the inputs are opened here, before anything is written.
using CommandHandler = CommandResult (*)(const Invocation& call, ByteSink& out);

struct CommandRow {
    std::string_view name;  // one word, or a word and a sub-word: "pad new"
    Command command = Command::Help;
    CommandHandler run = nullptr;
    std::span<const CommandOption> options = {};  // in the order the usage shows them
    int minInputs = 0;
    int maxInputs = 0;
    std::string_view inputs = {};  // the inputs' names, by blanks: "BASIS KEY", "DATEI"
    std::string_view help = {};    // what the command does, for --help
};

// The commands of quorvel-stream.
std::span<const CommandRow> ProgramCommands();

struct ParsedArguments {
    Invocation invocation;
    std::string error;  // a usage error, in German; empty when the line is sound
};

// The arguments after the program name.
ParsedArguments ParseArguments(std::span<const std::string_view> arguments,
                               std::span<const CommandRow> commands = ProgramCommands());

// The usage lines shown after a usage error, and the whole help; lines of at most 80 characters.
std::string UsageText(std::span<const CommandRow> commands = ProgramCommands());
std::string HelpText(std::span<const CommandRow> commands = ProgramCommands());

// A number option's value: a whole number from 0. Returns the error, naming the option by
// `what` ("Länge"), or nothing.
std::string TakeNumber(std::string_view value, std::string_view what, std::uint64_t& to);

}  // namespace cli
