#include "cli/arguments.h"

#include <charconv>
#include <optional>

#include "cli/messages.h"

namespace cli {

const char kUsage[] =
    "Aufruf: quorvel-stream combine [--format dez|bin|hex] [--subtract] BASIS KEY\n"
    "        quorvel-stream clean [DATEI]\n"
    "        quorvel-stream group [DATEI]\n"
    "        quorvel-stream key --length N [--format dez|bin|hex]\n"
    "        quorvel-stream --help | --version\n";

const char kHelp[] =
    "Aufruf: quorvel-stream BEFEHL [OPTIONEN] [DATEI ...]\n"
    "\n"
    "Verknüpft lange Ziffernströme aus Dateien und Pipes Stelle für Stelle modulo der\n"
    "Basis, ohne Übertrag und ohne Borgen, in konstantem Speicher.\n"
    "\n"
    "Befehle:\n"
    "  combine [--format F] [--subtract] BASIS KEY\n"
    "                 verknüpft BASIS und KEY Stelle für Stelle (Addition, mit --subtract\n"
    "                 Subtraktion) und schreibt das Ergebnis auf die Standardausgabe\n"
    "  clean [DATEI]  behält nur die Stromziffern 0-9 und A-F und meldet, wie viele\n"
    "                 Zeichen entfernt wurden\n"
    "  group [DATEI]  schreibt den Strom in Fünfergruppen\n"
    "  key --length N [--format F]\n"
    "                 schreibt N zufällige Ziffern aus dem Zufallsgenerator des\n"
    "                 Betriebssystems\n"
    "  --help         zeigt diese Hilfe\n"
    "  --version      zeigt die Version\n"
    "\n"
    "F ist dez, bin oder hex (auch decimal, binary, hexadecimal); ohne --format wird\n"
    "dezimal gerechnet. Fehlt DATEI oder ist sie -, liest der Befehl die Standardeingabe;\n"
    "bei combine darf das eine der beiden Eingaben sein. Ein einzelner Zeilenumbruch am\n"
    "Ende einer Eingabe gehört nicht zum Strom. Die Ausgabe endet mit einem Zeilenumbruch.\n"
    "\n"
    "combine schreibt die Ziffern bis zur ersten ungültigen Stelle und meldet sie dann.\n"
    "\n"
    "Rückgabewert: 0 fertig, 1 ungültige Eingabe, 2 Aufruf- oder Ein-/Ausgabefehler.\n";

namespace {

std::optional<Command> CommandNamed(std::string_view name) {
    if (name == "combine") {
        return Command::Combine;
    }
    if (name == "clean") {
        return Command::Clean;
    }
    if (name == "group") {
        return Command::Group;
    }
    if (name == "key") {
        return Command::Key;
    }
    return std::nullopt;
}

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

std::string Quoted(std::string_view text) {
    std::string quoted = "'";  // appended, as GCC 12 warns falsely on "literal" + string
    quoted += ShownText(text);
    quoted += "'";
    return quoted;
}

}  // namespace

ParsedArguments ParseArguments(std::span<const std::string_view> arguments) {
    ParsedArguments parsed;
    Invocation& call = parsed.invocation;
    auto fail = [&](std::string error) {
        parsed.error = std::move(error);
        return parsed;
    };
    std::optional<Command> command;
    std::vector<std::string_view> operands;
    bool formatGiven = false;
    bool subtract = false;
    std::optional<std::string_view> length;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            if (!command) {
                command = CommandNamed(argument);
                if (!command) {
                    return fail("unbekannter Befehl " + Quoted(argument));
                }
            } else {
                operands.push_back(argument);
            }
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help") {
            call.command = Command::Help;
            return parsed;
        }
        if (argument == "--version") {
            call.command = Command::Version;
            return parsed;
        }
        if (argument == "--subtract") {
            subtract = true;
            continue;
        }
        // Options with a value: "--name value" or "--name=value".
        std::string_view name = argument;
        std::optional<std::string_view> value;
        if (const auto equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (name != "--format" && name != "--length") {
            return fail("unbekannte Option " + Quoted(argument));
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                return fail("die Option " + std::string(name) + " braucht einen Wert");
            }
            value = arguments[++i];
        }
        if (name == "--format") {
            const auto format = FormatNamed(*value);
            if (!format) {
                return fail("unbekanntes Format " + Quoted(*value) +
                            " (möglich: dez, bin, hex, decimal, binary, hexadecimal)");
            }
            call.format = *format;
            formatGiven = true;
        } else {
            length = *value;
        }
    }
    if (!command) {
        return fail("kein Befehl angegeben");
    }
    call.command = *command;
    if (subtract && call.command != Command::Combine) {
        return fail("--subtract gilt nur für combine");
    }
    if (formatGiven && call.command != Command::Combine && call.command != Command::Key) {
        return fail("--format gilt nur für combine und key");
    }
    if (length && call.command != Command::Key) {
        return fail("--length gilt nur für key");
    }
    call.direction = subtract ? OperationDirection::Subtraction : OperationDirection::Addition;
    switch (call.command) {
        case Command::Combine:
            if (operands.size() != 2) {
                return fail("combine braucht genau zwei Eingaben, BASIS und KEY");
            }
            if (operands[0] == "-" && operands[1] == "-") {
                return fail("nur eine der beiden Eingaben kann die Standardeingabe (-) sein");
            }
            break;
        case Command::Clean:
        case Command::Group:
            if (operands.size() > 1) {
                return fail("zu viele Eingaben: höchstens eine DATEI");
            }
            if (operands.empty()) {
                operands.push_back("-");
            }
            break;
        case Command::Key: {
            if (!operands.empty()) {
                return fail("key liest keine Eingabe");
            }
            if (!length) {
                return fail("key braucht --length N");
            }
            const char* end = length->data() + length->size();
            const auto [stop, error] = std::from_chars(length->data(), end, call.length);
            if (length->empty() || error != std::errc() || stop != end) {
                return fail("ungültige Länge " + Quoted(*length) +
                            " (eine ganze Zahl ab 0 wird erwartet)");
            }
            break;
        }
        default:
            break;
    }
    call.inputs.assign(operands.begin(), operands.end());
    return parsed;
}

}  // namespace cli
