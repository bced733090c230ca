// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A key pad on disk: read and rewritten under an exclusive lock, replaced atomically.
//
// Two programs taking sheets from one pad at the same time must never take the same sheet, and a
// crash or a kill at any moment must leave the old pad or the new one, never a mix. So a pad is
// read and rewritten in one transaction that holds an exclusive lock (flock) on the file, and a
// rewrite goes to a new file beside the pad (mode of the pad, 0600 for a new one), synced, renamed
// over the pad, and the folder synced. No key digit appears in a message or a file name.
//
// Messages are German (UTF-8) and name the file.

#include <stdexcept>
#include <string>
#include <string_view>

// A pad that cannot be opened, read, written or created. The message names the file and the
// system's reason; Error() is the errno value (0 where the system reported none).
class PadFileError : public std::runtime_error {
  public:
    PadFileError(const std::string& message, int error);
    int Error() const { return error_; }

  private:
    int error_;
};

class PadTransaction {
  public:
    // Opens the pad at `path` (a symbolic link is followed, so that its target is rewritten),
    // waits for the exclusive lock and reads the whole text. Temporary files that a killed
    // rewrite left beside the pad are removed. Throws PadFileError, or
    // std::bad_alloc when the text does not fit in memory.
    static PadTransaction Open(const std::string& path);

    PadTransaction(PadTransaction&& other) noexcept;
    PadTransaction& operator=(PadTransaction&&) = delete;
    PadTransaction(const PadTransaction&) = delete;
    PadTransaction& operator=(const PadTransaction&) = delete;
    ~PadTransaction();  // releases the lock

    // The pad's text as it stands (after Replace, the new text).
    const std::string& Text() const { return text_; }

    // Replaces the pad with `newText`, durably: when this returns, the new text is on disk; when
    // it throws PadFileError (or std::bad_alloc), the pad on disk is the old one and no
    // temporary file is left. The lock is kept until the transaction ends.
    void Replace(std::string_view newText);

    // The pad's path as the user gave it, for messages.
    const std::string& Path() const { return path_; }

  private:
    PadTransaction(std::string path, std::string realPath, int fd, std::string text);

    std::string path_;
    std::string realPath_;
    int fd_ = -1;
    std::string text_;
};

// Writes a new pad at `path` with mode 0600, synced to disk. Refuses a path where anything
// exists already (PadFileError with EEXIST); a failed write removes the new file again.
void CreatePadFile(const std::string& path, std::string_view text);
