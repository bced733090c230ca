// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of quorvel-stream: their options, the functions that run them, and their rows.

#include <optional>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/conversion_commands.h"
#include "cli/messages.h"
#include "cli/stream_io.h"
#include "cli/stream_pad_commands.h"
#include "common/pad_file.h"
#include "engine/pad.h"

namespace cli {

namespace {

// Defines the commands as constant data: option rows with the functions that store their values,
// handlers that run a command, and the rows that tie them together. During the parse the `take`
// functions write into an Invocation; later the handler of the chosen row reads it, opens the
// inputs and passes them to the function that does the work. The handlers do not check the number
// of inputs or required options again, but rely on the limits in their rows having been enforced
// by ParseArguments.
std::optional<NumberFormat> FormatNamed(std::string_view name) {
    if (name == "dez" || name == "decimal") {
        return NumberFormat::Decimal;
    }
    if (name == "bin" || name == "binary") {
        return NumberFormat::Binary;
    }
    if (name == "hex" || name == "hexadecimal") {
        return NumberFormat::Hexadecimal;
    }
    return std::nullopt;
}

// The names must match exactly, so "DEZ" is refused. On an error the format in `call` stays as it
// was.
std::string TakeFormat(Invocation& call, std::string_view value) {
    const auto format = FormatNamed(value);
    if (!format) {
        std::string error = "unbekanntes Format '";  // appended: GCC 12 warns falsely on "a" + s
        error += ShownText(value);
        error += "' (möglich: dez, bin, hex, decimal, binary, hexadecimal)";
        return error;
    }
    call.format = *format;
    return {};
}

// The value is empty, since the parser refuses a flag with one. Addition is the default in
// Invocation, so no option is needed for it.
std::string TakeSubtract(Invocation& call, std::string_view) {
    call.direction = OperationDirection::Subtraction;
    return {};
}

std::string TakeLength(Invocation& call, std::string_view value) {
    return TakeNumber(value, "Länge", call.length);
}

std::string TakeSheets(Invocation& call, std::string_view value) {
    std::string error = TakeNumber(value, "Blattzahl", call.sheets);
    // Runs only if the number was readable, so that TakeNumber's own message is kept. "0" is a
    // valid number there and is refused here; call.sheets then already holds it, but the returned
    // error ends the parse.
    if (error.empty() && (call.sheets < 1 || call.sheets > kPadMaxSheets)) {
        error = "ungültige Blattzahl '";  // appended: GCC 12 warns falsely on "a" + s
        error += ShownText(value);
        error += "' (1 bis " + std::to_string(kPadMaxSheets) + " Blätter)";
    }
    return error;
}

std::string TakeGroups(Invocation& call, std::string_view value) {
    std::string error = TakeNumber(value, "Gruppenzahl", call.groups);
    // Only the lower bound is checked at this point; 0 passes TakeNumber and is caught here.
    if (error.empty() && call.groups < 1) {
        error = "ungültige Gruppenzahl '";
        error += ShownText(value);
        error += "' (eine ganze Zahl ab 1 wird erwartet)";
    }
    return error;
}

std::string TakePad(Invocation& call, std::string_view value) {
    call.pad = value;
    return {};
}

// The addresses of these rows are what the parser compares, so an option shared by several
// commands is defined once. The usage spells out the formats, while the help shows F and explains
// it in a paragraph.
constexpr OptionRow kFormat{
    .name = "--format", .value = "dez|bin|hex", .helpValue = "F", .take = TakeFormat};
// Without a `value` this is a flag: the parser then takes no following word for it.
constexpr OptionRow kSubtract{.name = "--subtract", .take = TakeSubtract};
constexpr OptionRow kLength{.name = "--length", .value = "N", .take = TakeLength};
constexpr OptionRow kSheets{.name = "--sheets", .value = "N", .take = TakeSheets};
constexpr OptionRow kGroups{.name = "--groups", .value = "G", .take = TakeGroups};
constexpr OptionRow kPad{.name = "--pad", .value = "BLOCK", .take = TakePad};

// Both indexes are valid because the row demands exactly two inputs. The first is BASIS and the
// second KEY, an order that matters for subtraction.
CommandResult RunCombine(const Invocation& call, ByteSink& out) {
    // Both inputs open before anything is written, so that a missing file costs no output.
    InputStream base(OpenInput(call.inputs[0]));
    InputStream key(OpenInput(call.inputs[1]));
    return CombineCommand(base, key, call.format, call.direction, out);
}

// The input may be left out on the command line: the parser then puts "-" into inputs[0], so the
// index is valid here and in the other handlers whose row has a minimum of 0 and a maximum of 1.
CommandResult RunClean(const Invocation& call, ByteSink& out) {
    InputStream in(OpenInput(call.inputs[0]));
    return CleanCommand(in, out);
}

CommandResult RunGroup(const Invocation& call, ByteSink& out) {
    InputStream in(OpenInput(call.inputs[0]));
    return GroupCommand(in, out);
}

// The row allows no inputs, so call.inputs is empty and must not be indexed. The length comes from
// the line, as --length is required.
CommandResult RunKey(const Invocation& call, ByteSink& out) {
    return KeyCommand(call.length, call.format, out);
}

CommandResult RunEncode(const Invocation& call, ByteSink& out) {
    InputStream in(OpenInput(call.inputs[0]));
    return EncodeCommand(in, out);
}

CommandResult RunDecode(const Invocation& call, ByteSink& out) {
    InputStream in(OpenInput(call.inputs[0]));
    return DecodeCommand(in, out);
}

CommandResult RunPadNew(const Invocation& call, ByteSink&) {
    // Here the operands are files to be written, yet the parser lets "-" through as for any input.
    // Both names are checked before PadNewCommand starts, so that a "-" in second place does not
    // leave a first file behind.
    for (const std::string& input : call.inputs) {
        if (input == "-") {
            // A pad on a terminal or in a pipe would spread the secret digits; it goes to a file.
            throw PadFileError(
                "pad new schreibt den Block in eine Datei, nicht auf die Standardausgabe", 0);
        }
    }
    return PadNewCommand(call.inputs, call.sheets, call.groups);
}

// The pad's name is passed on as it is, without OpenInput. One input is required, so the parser
// does not fill in a "-".
CommandResult RunPadInfo(const Invocation& call, ByteSink& out) {
    return PadInfoCommand(call.inputs[0], out);
}

// The text is opened before EncryptCommand is given the pad, so that an input that cannot be
// opened uses up no sheet.
CommandResult RunEncrypt(const Invocation& call, ByteSink& out) {
    InputStream in(OpenInput(call.inputs[0]));
    return EncryptCommand(in, call.pad, out);
}

CommandResult RunDecrypt(const Invocation& call, ByteSink& out) {
    InputStream in(OpenInput(call.inputs[0]));
    return DecryptCommand(in, call.pad, out);
}

// The rows hold only spans over these arrays, so they need static storage. Their order is that of
// the usage line and of the search for a missing required option.
constexpr CommandOption kCombineOptions[] = {{.option = &kFormat}, {.option = &kSubtract}};
constexpr CommandOption kKeyOptions[] = {{.option = &kLength, .required = true},
                                         {.option = &kFormat}};
constexpr CommandOption kPadNewOptions[] = {{.option = &kSheets}, {.option = &kGroups}};
constexpr CommandOption kPadOptions[] = {{.option = &kPad, .required = true}};

// The order of the rows is that of the usage, the help and the commands listed in error messages.
// A row without minInputs has inputs that may be left out, shown in brackets. `inputs` needs as
// many words as maxInputs, since the synopsis is built from the words and the checks from the
// numbers. The first word of a two-word name must not be a row of its own, or the longer name
// could not be reached.
constexpr CommandRow kCommands[] = {
    {.name = "combine",
     .command = Command::Combine,
     .run = RunCombine,
     .options = kCombineOptions,
     .minInputs = 2,
     .maxInputs = 2,
     .inputs = "BASIS KEY",
     .help = "verknüpft BASIS und KEY Stelle für Stelle (Addition, mit --subtract Subtraktion) "
             "und schreibt das Ergebnis auf die Standardausgabe"},
    {.name = "clean",
     .command = Command::Clean,
     .run = RunClean,
     .maxInputs = 1,
     .inputs = "DATEI",
     .help = "behält nur die Stromziffern 0-9 und A-F und meldet, wie viele Zeichen entfernt "
             "wurden"},
    {.name = "group",
     .command = Command::Group,
     .run = RunGroup,
     .maxInputs = 1,
     .inputs = "DATEI",
     .help = "schreibt den Strom in Fünfergruppen"},
    {.name = "key",
     .command = Command::Key,
     .run = RunKey,
     .options = kKeyOptions,
     .help = "schreibt N zufällige Ziffern aus dem Zufallsgenerator des Betriebssystems"},
    {.name = "encode",
     .command = Command::Encode,
     .run = RunEncode,
     .maxInputs = 1,
     .inputs = "DATEI",
     .help = "wandelt Text mit der Umwandlungstafel in Ziffern um"},
    {.name = "decode",
     .command = Command::Decode,
     .run = RunDecode,
     .maxInputs = 1,
     .inputs = "DATEI",
     .help = "wandelt Ziffern mit der Umwandlungstafel in Text um"},
    {.name = "pad new",
     .command = Command::PadNew,
     .run = RunPadNew,
     .options = kPadNewOptions,
     .minInputs = 1,
     .maxInputs = 2,
     .inputs = "DATEI DATEI-B",
     .help = "legt einen neuen Schlüsselblock an: N Blätter (50) zu G Fünfergruppen (50), "
             "Modus 0600. Mit einer DATEI ein Einwegblock (ein Sender, beliebig viele "
             "Empfänger); mit DATEI und DATEI-B ein Blockpaar, die Ausfertigungen A und B für "
             "zwei Partner, N Blätter für jede Richtung. Ist eine der Dateien schon da, wird "
             "keine geschrieben"},
    {.name = "pad info",
     .command = Command::PadInfo,
     .run = RunPadInfo,
     .minInputs = 1,
     .maxInputs = 1,
     .inputs = "BLOCK",
     .help = "zeigt die Kennnummer des Blocks, seine Ausfertigung (A, B oder Einwegblock) und "
             "die unbenutzten Blätter und Ziffern jedes Buchs"},
    {.name = "encrypt",
     .command = Command::Encrypt,
     .run = RunEncrypt,
     .options = kPadOptions,
     .maxInputs = 1,
     .inputs = "DATEI",
     .help = "verschlüsselt den Text mit den ersten unbenutzten Blättern des eigenen Sendebuchs "
             "aus BLOCK (Ausfertigung A sendet mit Buch A, B mit Buch B), vermerkt sie dort und "
             "im Verzeichnis der verbrauchten Blätter und schreibt dann Kennung, Chiffre und drei "
             "Prüfgruppen in Fünfergruppen"},
    {.name = "decrypt",
     .command = Command::Decrypt,
     .run = RunDecrypt,
     .options = kPadOptions,
     .maxInputs = 1,
     .inputs = "DATEI",
     .help = "entschlüsselt die Chiffre mit dem Blatt ihrer Kennung aus dem Sendebuch des "
             "Partners in BLOCK; nur wenn die Prüfgruppen stimmen, schreibt es den Text und "
             "vermerkt die Blätter dann als verbraucht. Eine veränderte Chiffre verbraucht kein "
             "Blatt"},
};

}  // namespace

// The span points to a constant array that lives as long as the program, so the row pointer in an
// Invocation parsed from it stays valid.
std::span<const CommandRow> ProgramCommands() {
    return kCommands;
}

}  // namespace cli
