#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/messages.h"

namespace {

using cli::Command;

cli::ParsedArguments Parse(std::vector<std::string_view> arguments) {
    return cli::ParseArguments(arguments);
}

TEST(Arguments, AcceptsEveryCommandWithItsOptions) {
    const struct {
        std::vector<std::string_view> line;
        Command command;
        NumberFormat format;
        OperationDirection direction;
        std::vector<std::string> inputs;
        std::uint64_t length;
    } rows[] = {
        {{"combine", "a", "b"},
         Command::Combine,
         NumberFormat::Decimal,
         OperationDirection::Addition,
         {"a", "b"},
         0},
        {{"combine", "--format", "hex", "--subtract", "-", "b"},
         Command::Combine,
         NumberFormat::Hexadecimal,
         OperationDirection::Subtraction,
         {"-", "b"},
         0},
        {{"combine", "a", "--format=binary", "-"},
         Command::Combine,
         NumberFormat::Binary,
         OperationDirection::Addition,
         {"a", "-"},
         0},
        {{"combine", "--format", "decimal", "--", "-x", "--y"},
         Command::Combine,
         NumberFormat::Decimal,
         OperationDirection::Addition,
         {"-x", "--y"},
         0},
        {{"clean"}, Command::Clean, NumberFormat::Decimal, OperationDirection::Addition, {"-"}, 0},
        {{"group", "f"},
         Command::Group,
         NumberFormat::Decimal,
         OperationDirection::Addition,
         {"f"},
         0},
        {{"key", "--length", "18446744073709551615", "--format", "bin"},
         Command::Key,
         NumberFormat::Binary,
         OperationDirection::Addition,
         {},
         18446744073709551615u},
        {{"key", "--format=hexadecimal", "--length=0"},
         Command::Key,
         NumberFormat::Hexadecimal,
         OperationDirection::Addition,
         {},
         0},
        {{"combine", "--help"},
         Command::Help,
         NumberFormat::Decimal,
         OperationDirection::Addition,
         {},
         0},
        {{"--version"},
         Command::Version,
         NumberFormat::Decimal,
         OperationDirection::Addition,
         {},
         0},
    };
    for (const auto& row : rows) {
        const cli::ParsedArguments parsed = Parse(row.line);
        SCOPED_TRACE(row.line.front());
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.invocation.command, row.command);
        EXPECT_EQ(parsed.invocation.format, row.format);
        EXPECT_EQ(parsed.invocation.direction, row.direction);
        EXPECT_EQ(parsed.invocation.inputs, row.inputs);
        EXPECT_EQ(parsed.invocation.length, row.length);
    }
}

TEST(Arguments, RefusesWhatIsWrongAndSaysWhat) {
    const struct {
        std::vector<std::string_view> line;
        std::string error;
    } rows[] = {
        {{}, "kein Befehl angegeben"},
        {{"add", "a", "b"}, "unbekannter Befehl 'add'"},
        {{"combine", "a"}, "combine braucht genau zwei Eingaben, BASIS und KEY"},
        {{"combine", "a", "b", "c"}, "combine braucht genau zwei Eingaben, BASIS und KEY"},
        {{"combine", "-", "-"}, "nur eine der beiden Eingaben kann die Standardeingabe (-) sein"},
        {{"combine", "--format", "oct", "a", "b"},
         "unbekanntes Format 'oct' (möglich: dez, bin, hex, decimal, binary, hexadecimal)"},
        {{"combine", "a", "b", "--format"}, "die Option --format braucht einen Wert"},
        {{"combine", "-s", "a", "b"}, "unbekannte Option '-s'"},
        {{"combine", "--subtract=1", "a", "b"}, "unbekannte Option '--subtract=1'"},
        {{"clean", "a", "b"}, "zu viele Eingaben: höchstens eine DATEI"},
        {{"clean", "--subtract"}, "--subtract gilt nur für combine"},
        {{"group", "--format", "hex"}, "--format gilt nur für combine und key"},
        {{"group", "--length", "5"}, "--length gilt nur für key"},
        {{"key"}, "key braucht --length N"},
        {{"key", "--length", "5", "datei"}, "key liest keine Eingabe"},
        {{"key", "--length", "-5"}, "ungültige Länge '-5' (eine ganze Zahl ab 0 wird erwartet)"},
        {{"key", "--length", "5k"}, "ungültige Länge '5k' (eine ganze Zahl ab 0 wird erwartet)"},
        {{"key", "--length="}, "ungültige Länge '' (eine ganze Zahl ab 0 wird erwartet)"},
        {{"key", "--length", "18446744073709551616"},
         "ungültige Länge '18446744073709551616' (eine ganze Zahl ab 0 wird erwartet)"},
        {{"clean", "--\x1b[2J"}, "unbekannte Option '--#27[2J'"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Parse(row.line).error, row.error);
    }
}

TEST(Messages, ShowOnlyPrintableCharactersAsThemselves) {
    EXPECT_EQ(cli::ShownText("x"), "x");
    EXPECT_EQ(cli::ShownText("$G"), "$G");
    EXPECT_EQ(cli::ShownText(std::string_view("\0", 1)), "#0");
    EXPECT_EQ(cli::ShownText("$\r"), "$#13");
    EXPECT_EQ(cli::ShownText("\x7F\xC3\xA4"), "#127#195#164");
    EXPECT_EQ(cli::ConversionErrorMessage("\n", 12345),
              "'#10' ist kein gültiger Integerwert. (Stelle 12345)");
}

}  // namespace
