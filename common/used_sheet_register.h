// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user's register of used sheets: every sheet this user's Quorvel burnt, by the pad's
// identity, the copy and the indicator (never a key digit). A pad put back from a backup still
// says "unused" for sheets that served long ago; the register remembers them, so that no sheet
// serves twice on this machine.
//
// One line per sheet, "IDENTITY COPY INDICATOR" ("3920174658 A 04515"; "-" for a one-way pad),
// in $XDG_DATA_HOME/quorvel/verbrauchte-blaetter (~/.local/share/quorvel/ when the variable is
// unset or not an absolute path), created 0600 in a folder 0700. The copy is part of the entry,
// so that one user who holds both copies of a pair (a test, or a partner's machine set up here)
// can send with one and read with the other. Read and appended under an exclusive lock (flock),
// always while the pad's own lock is held; appended and synced before the pad is rewritten.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pad.h"

class UsedSheetRegister {
  public:
    // The register's file for the current environment.
    static std::string DefaultPath();

    // Creates the folder and the file where missing, locks the file and reads it. Throws
    // PadFileError (naming the register) or std::bad_alloc.
    static UsedSheetRegister Open(const std::string& path = DefaultPath());

    UsedSheetRegister(UsedSheetRegister&& other) noexcept;
    UsedSheetRegister& operator=(UsedSheetRegister&&) = delete;
    UsedSheetRegister(const UsedSheetRegister&) = delete;
    UsedSheetRegister& operator=(const UsedSheetRegister&) = delete;
    ~UsedSheetRegister();  // releases the lock

    // The indicators the register lists for this copy of the pad, in the order they were burnt.
    std::vector<std::uint32_t> Listed(const Pad& pad) const;

    // Records the sheets, synced to disk before this returns. Throws PadFileError.
    void Add(const Pad& pad, const std::vector<std::uint32_t>& indicators);

  private:
    UsedSheetRegister(std::string path, int fd, std::string text);
    void Lock();

    std::string path_;
    int fd_ = -1;
    std::string text_;
};
