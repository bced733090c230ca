// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The stream box's side of its files: loading and saving its text, and the commands that ask
// for the file and show what fails. Reading, decoding and writing are tmemo_files.h's.

#include <cerrno>
#include <new>
#include <optional>
#include <string>

#include "toolkit/core/application.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_transfer.h"

void TMemo::LoadFromFile(const QString& path) {
    // A memory error names the file too, whether the read or the box ran out.
    try {
        const std::optional<FileBytes> bytes = ReadFileKeepingWindowAlive(this, path);
        if (!bytes) {
            return;  // cancelled: the box stays as it was
        }
        std::string storage;
        ReplaceText(DecodeLoadedText(bytes->View(), storage));
    } catch (const std::bad_alloc&) {
        throw MemoFileError(LoadErrorText(path, TooLargeReason()));
    }
}

void TMemo::SaveToFile(const QString& path) const {
    const auto [before, after] = text_.Spans(0, text_.Size());
    try {
        WriteTextFile(path, before, after);
    } catch (const std::bad_alloc&) {
        throw MemoFileError(SaveErrorText(path, SystemReason(ENOMEM)));
    }
}

// A file error's message is its what(), as for every exception without a reader of its own.
void TMemo::LoadFileShowingErrors(const QString& path) {
    RunShowingErrors([&] { LoadFromFile(path); });
}

void TMemo::LoadFileCommand() {
    if (!isEnabled()) {
        return;
    }
    if (const std::optional<QString> path = CurrentMemoDialogPresenter().OpenFileName(this)) {
        LoadFileShowingErrors(*path);
    }
}

void TMemo::SaveFileCommand() {
    const std::optional<QString> path = CurrentMemoDialogPresenter().SaveFileName(this);
    if (!path) {
        return;
    }
    RunShowingErrors([&] { SaveToFile(*path); });
}
