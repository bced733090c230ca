// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The window and quorvel-stream agree: the window's compute command hands the two box texts to
// CombineStreams; the program, given the same texts as files, writes the same digits.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/combine.h"

namespace {

namespace fs = std::filesystem;

// Runs the real program through a shell on files in a temporary folder and holds its output, error
// text and exit status against a direct CombineStreams call on the same strings. The inputs must
// be written before the run, because the command line carries their paths. Standard output comes
// back through a pipe and standard error through a file in the same folder. SetUp and TearDown
// make and remove that folder around each test.
class ProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep apart the folders of tests that run at the same
        // time.
        dir_ = fs::temp_directory_path() /
               ("cli_program_test." + std::to_string(::getpid()) + "." +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before the path goes to the program.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    struct Run {
        std::string out;
        std::string err;
        // Stays -1 unless the program exits by itself, so neither a failed popen nor a death by
        // signal looks like status 0 or 1.
        int status = -1;
    };

    // The program with `arguments` (already quoted for the shell).
    Run Start(const std::string& arguments) {
        // popen with "r" hands over standard output alone, so the messages take a file and are
        // read once the program has ended.
        const std::string errPath = (dir_ / "stderr").string();
        const std::string line =
            std::string("'") + QUORVEL_STREAM + "' " + arguments + " 2>'" + errPath + "'";
        Run run;
        FILE* pipe = ::popen(line.c_str(), "r");
        if (pipe == nullptr) {
            ADD_FAILURE() << "popen failed";
            return run;
        }
        char chunk[65536];
        // Read to the end before pclose: a program still writing to a closed pipe would fail
        // there.
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) {
            run.out.append(chunk, got);
        }
        // pclose gives a wait status, not the exit code, hence the macros.
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(errPath, std::ios::binary);
        run.err.assign(std::istreambuf_iterator<char>(err), {});
        return run;
    }

    fs::path dir_;
};

// The generator's sequence is fixed by the standard, so one seed gives the same digits in every
// run. The alphabet must not be empty.
std::string Digits(std::mt19937& rng, std::string_view alphabet, std::size_t n) {
    std::string text(n, '0');
    for (char& c : text) {
        c = alphabet[rng() % alphabet.size()];
    }
    return text;
}

TEST_F(ProgramTest, CombineWritesWhatTheWindowsEngineCallGives) {
    std::mt19937 rng(12);
    const struct {
        NumberFormat format;
        const char* option;
        std::string_view alphabet;
    } formats[] = {
        {NumberFormat::Decimal, "", "0123456789"},
        {NumberFormat::Binary, "--format bin", "01"},
        {NumberFormat::Hexadecimal, "--format hexadecimal", "0123456789ABCDEFabcdef"},
    };
    for (const auto& format : formats) {
        for (const bool subtract : {false, true}) {
            // Longer than a block, so that the program's blocks meet.
            const std::string base = Digits(rng, format.alphabet, (1 << 20) + 777);
            // The key has 123 digits more than the base, then letters. The outcome must still be
            // Done, so what stands in the key beyond the base's length does no harm.
            const std::string key = Digits(rng, format.alphabet, (1 << 20) + 900) + " Rest";
            std::string window;
            const CombineOutcome outcome = CombineStreams(
                base, key, format.format,
                subtract ? OperationDirection::Subtraction : OperationDirection::Addition, window);
            ASSERT_EQ(outcome.kind, CombineOutcome::Kind::Done);
            // Decimal passes no option and so tests the program's default format.
            const Run run = Start(std::string("combine ") + format.option +
                                  (subtract ? " --subtract '" : " '") + Write("base", base) +
                                  "' '" + Write("key", key) + "'");
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            // Compared as a bool, so that a failure does not print a million digits.
            EXPECT_TRUE(run.out == window + "\n") << format.option << " subtract " << subtract;
        }
    }
}

TEST_F(ProgramTest, CombineStopsWhereTheWindowsEngineCallStops) {
    // The window's conversion error names the text and keeps the digits before it.
    const std::string base = "0123456789" + std::string(1, '\r') + "99";
    // With 14 digits the key outlasts the base's 13 characters, so the carriage return in the base
    // is what ends the run.
    const std::string key = "99999999999999";
    std::string window;
    const CombineOutcome outcome =
        CombineStreams(base, key, NumberFormat::Decimal, OperationDirection::Addition, window);
    ASSERT_EQ(outcome.kind, CombineOutcome::Kind::ConversionError);
    const Run run = Start("combine '" + Write("base", base) + "' '" + Write("key", key) + "'");
    EXPECT_EQ(run.status, 1);
    // The digits before the bad character are written, with a line break, although the status is
    // 1.
    EXPECT_EQ(run.out, window + "\n");
    // The program counts places from 1 and the engine from 0: position 10 is reported as Stelle
    // 11.
    EXPECT_EQ(run.err, "'#13' ist kein gültiger Integerwert. (Stelle " +
                           std::to_string(outcome.position + 1) + ")\n");
}

}  // namespace
