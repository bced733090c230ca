// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stream_pad_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string_view>
#include <utility>

#include "cli/conversion_commands.h"
#include "common/pad_file.h"
#include "common/pad_messages.h"
#include "common/pad_session.h"
#include "common/system_errors.h"
#include "common/text_model.h"
#include "common/unburnt_sheets.h"
#include "common/wipe.h"
#include "engine/pad.h"

namespace cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string Lines(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) {
        if (!text.empty()) {
            text += '\n';
        }
        text += note;
    }
    return text;
}

// The pad's fault, read before any input, so that a bad pad costs no reading; and the most the
// input may hold. The pad is let go again, so that a slow input holds up nobody else.
struct Peek {
    std::string fault;
    std::size_t messageDigits = 0;
    std::size_t cipherDigits = 0;
};

Peek PeekAt(const std::string& padPath) {
    const PadSession session = PadSession::Open(padPath);
    return {session.Fault(), session.MessageDigitLimit(), session.CipherDigitLimit()};
}

}  // namespace

CommandResult PadNewCommand(const std::vector<std::string>& paths, std::uint64_t sheets,
                            std::uint64_t groups) {
    for (const std::string& path : paths) {
        struct stat existing {};
        if (::lstat(path.c_str(), &existing) == 0) {
            CreatePadFile(path, {});  // refuses the existing file with the usual message
        }
    }
    Pad pad = paths.size() == 2 ? MakePadPair(sheets, groups) : MakePad(sheets, groups);
    std::string text;
    const WipeOnExit wipeText(text);
    WritePadText(pad, text);
    CreatePadFile(paths[0], text);
    if (paths.size() == 2) {
        pad.copy = PadBook::B;
        WritePadText(pad, text);
        try {
            CreatePadFile(paths[1], text);
        } catch (...) {
            ::unlink(paths[0].c_str());  // one copy without the other is no pair
            throw;
        }
    }
    for (PadSheet& sheet : pad.sheets) {
        Wipe(sheet.digits);
    }
    return {};
}

CommandResult PadInfoCommand(const std::string& padPath, ByteSink& out) {
    const PadSession session = PadSession::Open(padPath, PadSession::Use::Read);
    if (!session.Fault().empty()) {
        return {1, session.Fault()};
    }
    out.Write(session.Summary());
    return {};
}

CommandResult EncryptCommand(InputStream& in, const std::string& padPath, ByteSink& out) {
    const Peek peek = PeekAt(padPath);
    if (!peek.fault.empty()) {
        return {1, peek.fault};
    }
    const MessageText message = ReadMessageText(in, peek.messageDigits);
    if (message.tooLong) {
        return {1, MessageTooLongMessage()};
    }
    PadSession session = PadSession::Open(padPath);
    const PadEncryption result = session.Encrypt(message.text, message.unmapped);
    session.Close();  // so that a slow reader of the cipher holds up no other sender
    if (!result.error.empty()) {
        return {1, result.error};
    }
    out.Write(result.cipher);
    return {0, Lines(result.notes)};
}

CommandResult DecryptCommand(InputStream& in, const std::string& padPath, ByteSink& out) {
    const Peek peek = PeekAt(padPath);
    if (!peek.fault.empty()) {
        return {1, peek.fault};
    }
    CipherInput cipher(true, peek.cipherDigits);
    std::string_view block = in.Next(kBlockSize);
    if (block.starts_with(kByteOrderMark)) {
        block.remove_prefix(kByteOrderMark.size());
    }
    for (; !block.empty() && cipher.Feed(block); block = in.Next(kBlockSize)) {
    }
    PadSession session = PadSession::Open(padPath);
    const PadDecryption result = session.Decrypt(cipher);
    if (!result.error.empty()) {
        return {1, result.error};
    }
    // The text first: if it cannot be written, the receiver still holds the sheets to try again.
    std::string shown = Cp1252ToUtf8(result.text);
    shown.push_back('\n');
    out.Write(shown);
    // The text is out: if the sheets cannot be burnt now, the user must know that this copy of
    // the pad still shows them unused.
    const std::vector<std::uint32_t> sheets = session.DecryptedSheets();
    try {
        session.BurnDecrypted();
    } catch (const PadFileError& error) {
        throw PadFileError(
            UnburntSheetsMessage(sheets, error.Error() != 0 ? SystemErrorReason(error.Error())
                                                            : std::string(error.what())),
            error.Error());
    } catch (const std::bad_alloc&) {
        throw PadFileError(UnburntSheetsMessage(sheets, SystemErrorReason(ENOMEM)), ENOMEM);
    }
    return {0, Lines(result.notes)};
}

}  // namespace cli
