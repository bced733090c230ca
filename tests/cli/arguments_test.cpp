// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/messages.h"
#include "common/text_model.h"

namespace {

using cli::Command;

// Checks how a command line becomes a cli::Invocation or a German error text. Accepted lines are
// compared field by field, refused ones by their message, and a small table built here shows that
// sub-words and options follow from the table's rows. The usage and help texts are checked against
// these tables too, and the last test covers the pieces that messages are made of. Parse takes
// views into string literals, so they outlive the call.
cli::ParsedArguments Parse(std::vector<std::string_view> arguments) {
    return cli::ParseArguments(arguments);
}

// A field that a row leaves out keeps its default, and the parser must give that same value.
// Designated initialisers must follow the order of the fields, so moving a field means reordering
// the rows.
struct AcceptedRow {
    const char* name;
    std::vector<std::string_view> line;
    Command command;
    NumberFormat format = NumberFormat::Decimal;
    OperationDirection direction = OperationDirection::Addition;
    std::vector<std::string> inputs = {};
    std::uint64_t length = 0;
};

TEST(Arguments, AcceptsEveryCommandWithItsOptions) {
    // The key length 18446744073709551615 is 2^64 - 1, the most a std::uint64_t holds; the
    // refusing test takes the next number. The dash counts as an input, and clean without a file
    // must come out as that same dash.
    const AcceptedRow rows[] = {
        {.name = "combine of two files",
         .line = {"combine", "a", "b"},
         .command = Command::Combine,
         .inputs = {"a", "b"}},
        {.name = "combine with options before the inputs, one of them standard input",
         .line = {"combine", "--format", "hex", "--subtract", "-", "b"},
         .command = Command::Combine,
         .format = NumberFormat::Hexadecimal,
         .direction = OperationDirection::Subtraction,
         .inputs = {"-", "b"}},
        {.name = "an option between the inputs, its value after =",
         .line = {"combine", "a", "--format=binary", "-"},
         .command = Command::Combine,
         .format = NumberFormat::Binary,
         .inputs = {"a", "-"}},
        {.name = "after -- inputs may start with a dash",
         .line = {"combine", "--format", "decimal", "--", "-x", "--y"},
         .command = Command::Combine,
         .inputs = {"-x", "--y"}},
        {.name = "clean without a file reads standard input",
         .line = {"clean"},
         .command = Command::Clean,
         .inputs = {"-"}},
        {.name = "group of a file",
         .line = {"group", "f"},
         .command = Command::Group,
         .inputs = {"f"}},
        {.name = "key of the largest length",
         .line = {"key", "--length", "18446744073709551615", "--format", "bin"},
         .command = Command::Key,
         .format = NumberFormat::Binary,
         .length = 18446744073709551615u},
        {.name = "key of no digits",
         .line = {"key", "--format=hexadecimal", "--length=0"},
         .command = Command::Key,
         .format = NumberFormat::Hexadecimal},
        {.name = "--help wins over a command",
         .line = {"combine", "--help"},
         .command = Command::Help},
        {.name = "--version alone", .line = {"--version"}, .command = Command::Version},
    };
    for (const AcceptedRow& row : rows) {
        SCOPED_TRACE(row.name);
        const cli::ParsedArguments parsed = Parse(row.line);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.invocation.command, row.command);
        EXPECT_EQ(parsed.invocation.format, row.format);
        EXPECT_EQ(parsed.invocation.direction, row.direction);
        EXPECT_EQ(parsed.invocation.inputs, row.inputs);
        EXPECT_EQ(parsed.invocation.length, row.length);
        // Help and version carry no table row, so the pointer must be null even for combine
        // --help, where a command was named.
        const bool runs = row.command != Command::Help && row.command != Command::Version;
        EXPECT_EQ(parsed.invocation.row != nullptr, runs);
    }
}

TEST(Arguments, RefusesWhatIsWrongAndSaysWhat) {
    // The whole message is compared, so a new wording in the parser has to be repeated here. A
    // control character from the command line comes back as # and its code: 0x1B in the option
    // shows as #27.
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
        {{"pad", "new"}, "pad new braucht mindestens eine Eingabe, DATEI [DATEI-B]"},
        {{"pad", "new", "a", "b", "c"}, "zu viele Eingaben: höchstens zwei DATEI und DATEI-B"},
        {{"pad", "info"}, "pad info braucht genau eine Eingabe, BLOCK"},
        {{"pad", "new", "--sheets", "0", "b"}, "ungültige Blattzahl '0' (1 bis 10000 Blätter)"},
        {{"pad", "new", "--sheets", "10001", "b"},
         "ungültige Blattzahl '10001' (1 bis 10000 Blätter)"},
        {{"pad", "new", "--groups", "0", "b"},
         "ungültige Gruppenzahl '0' (eine ganze Zahl ab 1 wird erwartet)"},
        {{"encrypt", "nachricht.txt"}, "encrypt braucht --pad BLOCK"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Parse(row.line).error, row.error);
    }
}

// A command of two words, an option with a text and one with a number, in a table of the
// test's own: what the coming commands need of the table.
std::string TakeName(cli::Invocation& call, std::string_view value) {
    // The mark name= sets the option's value apart from a plain input in the same list. The empty
    // return means that the value was accepted.
    call.inputs.insert(call.inputs.begin(), "name=" + std::string(value));
    return {};
}
// Leaves the check to cli::TakeNumber, which stores the number in length and returns the error
// text. The word passed in becomes part of that text, as in ungültige Anzahl 'x'.
std::string TakeCount(cli::Invocation& call, std::string_view value) {
    return cli::TakeNumber(value, "Anzahl", call.length);
}
cli::CommandResult Nothing(const cli::Invocation&, cli::ByteSink&) {
    return {};
}
// DATEI is a label for the value in the usage text and in the message for a missing option. The
// list below keeps the address of this constant, so it needs static storage.
constexpr cli::OptionRow kName{.name = "--name", .value = "DATEI", .take = TakeName};
constexpr cli::OptionRow kCount{.name = "--count", .value = "N", .take = TakeCount};
// A required option is reported when it is absent and stands in the usage without brackets; the
// optional one appears as [--count N].
constexpr cli::CommandOption kNewOptions[] = {{.option = &kName, .required = true},
                                              {.option = &kCount}};
// A blank in the name makes a command of two words. The order of the rows is the order of the
// usage lines.
constexpr cli::CommandRow kTable[] = {
    {.name = "pad new", .command = Command::Key, .run = Nothing, .options = kNewOptions},
    {.name = "pad show",
     .command = Command::Group,
     .run = Nothing,
     .maxInputs = 1,
     .inputs = "DATEI"},
};

TEST(Arguments, ATableRowMayHaveASubWordAndOptionsWithTextsAndNumbers) {
    auto parse = [](std::vector<std::string_view> line) {
        return cli::ParseArguments(line, kTable);
    };
    // The option stands between the two words of the command, and the parser must still join pad
    // and new.
    const cli::ParsedArguments made = parse({"pad", "--count=7", "new", "--name", "x y"});
    EXPECT_EQ(made.error, "");
    EXPECT_EQ(made.invocation.row, &kTable[0]);
    EXPECT_EQ(made.invocation.length, 7u);
    EXPECT_EQ(made.invocation.inputs, std::vector<std::string>{"name=x y"});
    EXPECT_EQ(parse({"pad", "show"}).invocation.inputs, std::vector<std::string>{"-"});

    EXPECT_EQ(parse({"pad"}).error, "pad braucht ein zweites Wort (möglich: new und show)");
    EXPECT_EQ(parse({"pad", "old"}).error, "unbekannter Befehl 'pad old'");
    EXPECT_EQ(parse({"pad", "new"}).error, "pad new braucht --name DATEI");
    // An option that another row takes is not called unknown; the message names the command it
    // belongs to.
    EXPECT_EQ(parse({"pad", "show", "--count", "1"}).error, "--count gilt nur für pad new");
    EXPECT_EQ(parse({"pad", "new", "--name=a", "--count", "x"}).error,
              "ungültige Anzahl 'x' (eine ganze Zahl ab 0 wird erwartet)");

    EXPECT_EQ(cli::UsageText(kTable),
              "Aufruf: quorvel-stream pad new --name DATEI [--count N]\n"
              "        quorvel-stream pad show [DATEI]\n"
              "        quorvel-stream --help | --version\n");
}

TEST(Arguments, TheUsageLinesComeFromTheTable) {
    EXPECT_EQ(cli::UsageText(),
              "Aufruf: quorvel-stream combine [--format dez|bin|hex] [--subtract] BASIS KEY\n"
              "        quorvel-stream clean [DATEI]\n"
              "        quorvel-stream group [DATEI]\n"
              "        quorvel-stream key --length N [--format dez|bin|hex]\n"
              "        quorvel-stream encode [DATEI]\n"
              "        quorvel-stream decode [DATEI]\n"
              "        quorvel-stream pad new [--sheets N] [--groups G] DATEI [DATEI-B]\n"
              "        quorvel-stream pad info BLOCK\n"
              "        quorvel-stream encrypt --pad BLOCK [DATEI]\n"
              "        quorvel-stream decrypt --pad BLOCK [DATEI]\n"
              "        quorvel-stream --help | --version\n");
}

TEST(Arguments, PadCommandsTakeTheirSizesAndThePad) {
    const cli::ParsedArguments defaults = Parse({"pad", "new", "block.txt"});
    EXPECT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.invocation.command, Command::PadNew);
    EXPECT_EQ(defaults.invocation.sheets, 50u);
    EXPECT_EQ(defaults.invocation.groups, 50u);
    EXPECT_EQ(defaults.invocation.inputs, std::vector<std::string>{"block.txt"});

    // 10000 sheets and 1 group are the outermost accepted values; 10001 sheets and 0 groups are
    // refused above.
    const cli::ParsedArguments largest =
        Parse({"pad", "new", "--sheets=10000", "--groups", "1", "b"});
    EXPECT_EQ(largest.error, "");
    EXPECT_EQ(largest.invocation.sheets, 10000u);
    EXPECT_EQ(largest.invocation.groups, 1u);

    // The value of --pad goes to its own field and not among the inputs, so the list still falls
    // back to the dash.
    const cli::ParsedArguments encrypt = Parse({"encrypt", "--pad", "block.txt"});
    EXPECT_EQ(encrypt.error, "");
    EXPECT_EQ(encrypt.invocation.command, Command::Encrypt);
    EXPECT_EQ(encrypt.invocation.pad, "block.txt");
    EXPECT_EQ(encrypt.invocation.inputs, std::vector<std::string>{"-"});

    const cli::ParsedArguments decrypt = Parse({"decrypt", "chiffre.txt", "--pad=b"});
    EXPECT_EQ(decrypt.invocation.command, Command::Decrypt);
    EXPECT_EQ(decrypt.invocation.pad, "b");
    EXPECT_EQ(decrypt.invocation.inputs, std::vector<std::string>{"chiffre.txt"});
}

// A terminal of 80 columns shows every line of --help whole; its umlauts take one column each.
TEST(Arguments, HelpLinesFitEightyColumns) {
    const std::string help = cli::HelpText();
    // The loop below ends at the last line break, so text after it would go unchecked without
    // this.
    ASSERT_TRUE(help.ends_with("\n"));
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line = std::string_view(help).substr(start, end - start);
        // Check is used for its count of characters. Counting bytes would charge an umlaut twice,
        // since UTF-8 stores it in two.
        Utf8Decoder decoder;
        EXPECT_LE(decoder.Check(line), 80u) << line;
        EXPECT_FALSE(line.ends_with(" ")) << line;
    }
    // The line break and two blanks in front let a name count only at the start of an indented
    // line; the blank behind it keeps a longer name from passing for it.
    for (const cli::CommandRow& row : cli::ProgramCommands()) {
        EXPECT_NE(help.find("\n  " + std::string(row.name) + " "), std::string::npos) << row.name;
    }
}

// ShownText works byte by byte: what is not printable ASCII becomes # and the byte's decimal code,
// so the two bytes C3 A4 of one umlaut give #195#164.
TEST(Messages, ShowOnlyPrintableCharactersAsThemselves) {
    EXPECT_EQ(cli::ShownText("x"), "x");
    EXPECT_EQ(cli::ShownText("$G"), "$G");
    // The length is given because a view made from the plain literal would stop at the NUL and be
    // empty.
    EXPECT_EQ(cli::ShownText(std::string_view("\0", 1)), "#0");
    EXPECT_EQ(cli::ShownText("$\r"), "$#13");
    EXPECT_EQ(cli::ShownText("\x7F\xC3\xA4"), "#127#195#164");
    EXPECT_EQ(cli::ConversionErrorMessage(cli::ShownText("\n"), 12345),
              "'#10' ist kein gültiger Integerwert. (Stelle 12345)");
}

}  // namespace
