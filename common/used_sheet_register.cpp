// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/used_sheet_register.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "common/pad_file.h"
#include "common/pad_messages.h"
#include "common/secret_files.h"

namespace {

// Keeps a text file of used sheets that only grows, and answers from a copy of it in memory. Open
// makes the folders and the file and reads it whole into text_. Listed searches only that text,
// while Add writes only to the file, so an object's Listed keeps showing what Open read. Both take
// their line format from EntryPrefix. A failed open, read, write, sync or lock ends in Fail, which
// throws.
constexpr std::string_view kFolder = "quorvel";
constexpr std::string_view kFile = "verbrauchte-blaetter";

[[noreturn]] void Fail(const std::string& path, int error) {
    throw PadFileError(UsedSheetRegisterMessage(path, error), error);
}

std::string HomeFolder() {
    // A relative HOME is passed over, since the register's place would then depend on the working
    // folder; the password entry of the effective user comes next.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir) {
        return entry->pw_dir;
    }
    return "/";
}

// Creates each missing folder of `path` with mode 0700 (whatever the umask), as the data
// folders of the desktop are.
int MakeFolders(const std::string& path) {
    // The search starts at 1 to skip the leading slash: "/home/a/.local" gives "/home", "/home/a"
    // and, with npos as the length, the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) == 0) {
            ::chmod(folder.c_str(), 0700);
        } else if (errno != EEXIST) {
            return errno;
        }
        if (slash == std::string::npos) {
            return 0;
        }
    }
}

// "IDENTITY COPY " of the pad's entries.
std::string EntryPrefix(const Pad& pad) {
    std::string prefix = pad.identity;
    prefix += ' ';
    prefix += pad.copy == PadBook::None ? std::string_view("-") : BookLetter(pad.copy);
    prefix += ' ';
    return prefix;
}

}  // namespace

std::string UsedSheetRegister::DefaultPath() {
    std::string data;
    if (const char* set = std::getenv("XDG_DATA_HOME"); set != nullptr && set[0] == '/') {
        data = set;
    } else {
        data = HomeFolder() + "/.local/share";
    }
    while (data.size() > 1 && data.back() == '/') {
        data.pop_back();
    }
    std::string path = data;
    path += '/';
    path += kFolder;
    path += '/';
    path += kFile;
    return path;
}

UsedSheetRegister::UsedSheetRegister(std::string path, int fd, std::string text)
    : path_(std::move(path)), fd_(fd), text_(std::move(text)) {}

// The old object is left with -1, so that its destructor does not close the descriptor the new one
// now owns.
UsedSheetRegister::UsedSheetRegister(UsedSheetRegister&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      text_(std::move(other.text_)) {}

UsedSheetRegister::~UsedSheetRegister() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

UsedSheetRegister UsedSheetRegister::Open(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/'));
    if (const int error = MakeFolders(folder); error != 0) {
        Fail(path, error);
    }
    // O_APPEND puts each write at the end of the file as it then is; O_NOFOLLOW refuses a symbolic
    // link in place of the register.
    constexpr int kFlags = O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC;
    // O_EXCL tells a new file from one already there: only the call that made it syncs the folder,
    // the others open it again without O_CREAT.
    int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        if (const int error = SyncFolder(folder); error != 0) {
            ::close(fd);
            Fail(path, error);
        }
    } else if (errno == EEXIST) {
        fd = ::open(path.c_str(), kFlags);
    }
    if (fd < 0) {
        Fail(path, errno);
    }
    // Owns the descriptor before anything below can throw, so that the destructor closes it then.
    UsedSheetRegister opened(path, fd, {});
    opened.Lock();
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            Fail(path, errno);
        }
        if (got == 0) {
            break;
        }
        opened.text_.append(block, static_cast<std::size_t>(got));
    }
    // Entries of one pad are only added under that pad's lock, so what was read stays true for
    // it; the register's own lock is let go, so that a session that waits on its reader holds
    // up no session of another pad.
    ::flock(fd, LOCK_UN);
    return opened;
}

std::vector<std::uint32_t> UsedSheetRegister::Listed(const Pad& pad) const {
    std::vector<std::uint32_t> listed;
    if (pad.identity.empty()) {
        return listed;
    }
    const std::string prefix = EntryPrefix(pad);
    const std::string_view text(text_);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The prefix ends in a space, so identity and copy have to match whole.
        if (line.starts_with(prefix)) {
            if (const auto indicator = ParseIndicator(line.substr(prefix.size()))) {
                listed.push_back(*indicator);
            }
        }
    }
    return listed;
}

void UsedSheetRegister::Add(const Pad& pad, const std::vector<std::uint32_t>& indicators) {
    if (pad.identity.empty() || indicators.empty()) {
        return;
    }
    const std::string prefix = EntryPrefix(pad);
    std::string lines;
    Lock();
    // A line a killed write left unfinished stays a line of its own. Sessions of other pads may
    // have added lines since this one read the register: the file's own end decides.
    if (const off_t size = ::lseek(fd_, 0, SEEK_END); size > 0) {
        // Starts as a line feed, so that a failed pread adds no empty line.
        char last = '\n';
        if (::pread(fd_, &last, 1, size - 1) == 1 && last != '\n') {
            lines += '\n';
        }
    }
    for (const std::uint32_t indicator : indicators) {
        lines += prefix;
        lines += IndicatorText(indicator);
        lines += '\n';
    }
    // write may take only part: if 10 of the 19 bytes of "3920174658 A 04515" and its line feed
    // went out, the last 9 go next, still under the lock, so that no other session's entry falls
    // between.
    for (std::string_view rest = lines; !rest.empty();) {
        const ssize_t written = ::write(fd_, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            Fail(path_, errno);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd_) != 0) {
        Fail(path_, errno);
    }
    ::flock(fd_, LOCK_UN);
}

void UsedSheetRegister::Lock() {
    // A signal can interrupt the wait for the lock; that alone is tried again.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            Fail(path_, errno);
        }
    }
}
