// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files that hold secrets: pads, the register of used sheets, a saved key box. They are created
// 0600 whatever the umask, appear under their name only once they are complete, keep their mode
// and owner when rewritten, and a pad that others could read, change or swap is refused before
// anything is taken from it (as GnuPG treats its home folder).
//
// Errors are errno values (0 for success), for the callers' own German messages; the checks give
// their German message (UTF-8) themselves.

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Why the pad opened as `fd` must not be used, naming the fault and the fix, or nothing when it
// is safe. `realPath` is where the pad really lies (its folder is checked), `shown` the name the
// user gave. Refused: a pad owned by another user than the one running (root may use any); a pad
// that group or others may read or write; a folder that anyone but the running user, the pad's
// owner and root could write (group- or other-writable without the sticky bit, or owned by
// another user), since whoever may write the folder may swap the pad.
std::optional<std::string> CheckSecretFile(int fd, const std::string& realPath,
                                           const std::string& shown);

// Syncs `folder`, as a new name or a rename in it is durable only then. errno, or 0.
int SyncFolder(const std::string& folder);

// The folder part of a path ("." for a bare name).
std::string FolderOfPath(const std::string& path);

// Whether `entry` is a rewrite's temporary name in a folder: "." NAME ".neu-" and six
// characters.
bool IsRewriteName(std::string_view entry);

// Removes what killed rewrites left in `folder`: every regular file with a rewrite's temporary
// name that nobody holds locked (a rewrite locks its new file before the file gets that name and
// keeps the lock until it has taken the file's own name; a kill lets the lock go). Errors are
// ignored: what cannot be seen or removed stays for the next command.
void RemoveLeftoverRewrites(const std::string& folder);

// Takes over the mode, owner and group of `replaced` for the new file `fd`: a rewrite by root of
// a user's pad leaves it the user's. Owner and group are set where they differ; only root may
// give a file away, so a user's file keeps the user (and, where the group cannot be set, the
// user's group: mode 0600 grants it nothing).
int TakeOverModeAndOwner(int fd, const struct stat& replaced);

// Creates an empty file at `path` with mode 0600 whatever the umask, for a program that writes it
// itself (a PDF printout), so that nobody else may open it while it is written; an existing
// file is left alone (writing it keeps its mode). errno, or 0.
int CreatePrivateFileIfMissing(const std::string& path);

// A file written whole before anyone sees it. It is created in the folder of `path` with mode
// 0600 whatever the umask, without a name (O_TMPFILE) where the file system allows, otherwise
// under a temporary name (".NAME.neu-XXXXXX") that the destructor removes. Only LinkNew or
// Replace give it the name `path`: a kill before leaves no file there, after it the whole file.
class PrivateFileWriter {
  public:
    explicit PrivateFileWriter(std::string path);
    PrivateFileWriter(const PrivateFileWriter&) = delete;
    PrivateFileWriter& operator=(const PrivateFileWriter&) = delete;
    ~PrivateFileWriter();

    // errno of the creation, 0 when Fd() is open.
    int Error() const { return error_; }
    int Fd() const { return fd_; }

    // Writes all of `bytes` at the end.
    int Write(std::string_view bytes);

    // Syncs the file and gives it the name `path`, where nothing has that name yet (EEXIST
    // otherwise, the file stays unnamed), then syncs the folder.
    int LinkNew();
    // Syncs the file and puts it in place of the file at `path`, atomically, then syncs the
    // folder. The caller has taken over what it wants to keep (TakeOverModeAndOwner).
    int Replace();

    // True once the file has the name `path`.
    bool Linked() const { return linked_; }
    // The descriptor, for the caller to keep (and close) after the writer is gone; with it the
    // locks taken on it.
    int TakeFd() { return std::exchange(fd_, -1); }

  private:
    int GiveTemporaryName();

    std::string path_;
    std::string folder_;
    std::string temporary_;  // the temporary name while there is one
    int fd_ = -1;
    int error_ = 0;
    bool linked_ = false;
};
