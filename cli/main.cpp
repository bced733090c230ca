// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// quorvel-stream: the digit-stream engine on files and pipes.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/stream_io.h"
#include "common/core_dumps.h"
#include "common/pad_file.h"
#include "common/system_errors.h"

namespace {

constexpr int kBadInput = 1;
constexpr int kFailure = 2;  // usage, input and output errors

// Standard error is the last channel left, so its own failure has nowhere to be reported.
void ToStandardError(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void Report(const std::string& message) {
    ToStandardError("quorvel-stream: " + message + "\n");
}

cli::CommandResult Run(const cli::Invocation& call, cli::FdSink& out) {
    switch (call.command) {
        case cli::Command::Help:
            out.Write(cli::HelpText());
            return {};
        case cli::Command::Version:
            out.Write("quorvel-stream " QUORVEL_VERSION "\n");
            return {};
        default:
            return call.row->run(call, out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before any key digit is read or made: a core file would keep them.
    DisableCoreDumps();
    // A reader that stops early is no crash: the write reports EPIPE and the program ends.
    std::signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::ParsedArguments parsed = cli::ParseArguments(arguments);
    if (!parsed.error.empty()) {
        Report(parsed.error);
        ToStandardError(cli::UsageText());
        return kFailure;
    }
    try {
        cli::FdSink out(STDOUT_FILENO, "Standardausgabe");
        const cli::CommandResult result = Run(parsed.invocation, out);
        out.Finish();
        if (!result.message.empty()) {
            // The texts of bad input stand as the window shows them, without the program's name.
            ToStandardError(result.message + "\n");
        }
        return result.status == 0 ? 0 : kBadInput;
    } catch (const cli::IoError& error) {
        if (error.Error() != EPIPE) {
            Report(error.what());
        }
    } catch (const PadFileError& error) {
        Report(error.what());
    } catch (const std::bad_alloc&) {
        Report("Zu wenig Arbeitsspeicher");
    } catch (const std::system_error& error) {
        // The generator's failure, in German: what() holds the system's English text.
        Report(RandomGeneratorFailure(error.code().value()));
    }
    return kFailure;
}
