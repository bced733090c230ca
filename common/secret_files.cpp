// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/secret_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

std::string Quoted(const std::string& text) {
    return "\u201E" + text + "\u201C";  // „text“
}

std::string Octal(mode_t mode) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04o", static_cast<unsigned>(mode & 07777));
    return digits;
}

// "dem Benutzer „bob“", or by number where the system knows no name.
std::string UserNamed(uid_t user) {
    std::string text = "dem Benutzer ";  // appended: GCC 12 warns falsely on "a" + s
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        text += Quoted(found->pw_name);
    } else {
        text += "Nummer ";
        text += std::to_string(user);
    }
    return text;
}

constexpr std::string_view kRewriteMark = ".neu-";
constexpr std::size_t kRewriteSuffix = 6;

std::string BaseNameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

int SyncFile(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Six characters for a temporary name: letters and digits from the generator.
std::string RandomSuffix() {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRewriteSuffix] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // The name need not be secret, only unlikely to clash; a clash is retried.
        static unsigned counter = 0;
        const auto mix = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter * 40503u;
        for (std::size_t i = 0; i < sizeof bytes; ++i) {
            bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
        }
    }
    std::string suffix;
    for (const unsigned char byte : bytes) {
        suffix.push_back(kChars[byte % (sizeof kChars - 1)]);
    }
    return suffix;
}

// Gives the unnamed file `fd` the name `path`; never replaces what is there (EEXIST).
int LinkUnnamed(int fd, const std::string& path) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    const int error = errno;
    // Without /proc, the descriptor itself (which needs CAP_DAC_READ_SEARCH).
    if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0 &&
        ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
        return 0;
    }
    return error;
}

}  // namespace

int SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

std::string FolderOfPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::optional<std::string> CheckSecretFile(int fd, const std::string& realPath,
                                           const std::string& shown) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) {
        return std::nullopt;  // what cannot be looked at fails at the read that follows
    }
    const uid_t me = ::geteuid();
    if (me != 0 && file.st_uid != me) {
        return "Der Block " + Quoted(shown) + " geh\u00F6rt nicht Ihnen, sondern " +
               UserNamed(file.st_uid) +
               ", der ihn lesen und austauschen kann. Benutzen Sie nur einen Block, der Ihnen "
               "geh\u00F6rt (sein Besitzer oder der Verwalter kann ihn Ihnen mit \u201Echown\u201C "
               "\u00FCbergeben).";
    }
    if ((file.st_mode & 066) != 0) {
        return "Den Block " + Quoted(shown) + " d\u00FCrfen auch andere Benutzer " +
               ((file.st_mode & 022) != 0 ? "lesen oder \u00E4ndern" : "lesen") + " (Modus " +
               Octal(file.st_mode) + "). Sch\u00FCtzen Sie ihn mit \u201Echmod 600 " + shown +
               "\u201C.";
    }
    const std::string folder = FolderOfPath(realPath);
    struct stat place {};
    if (::stat(folder.c_str(), &place) != 0) {
        return std::nullopt;
    }
    const bool othersWrite =
        (place.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (place.st_mode & S_ISVTX) == 0;
    const bool foreignOwner = place.st_uid != me && place.st_uid != 0 &&
                              place.st_uid != file.st_uid && (place.st_mode & S_IWUSR) != 0;
    if (othersWrite) {
        return "Den Ordner " + Quoted(folder) + " des Blocks " + Quoted(shown) +
               " d\u00FCrfen auch andere Benutzer beschreiben (Modus " + Octal(place.st_mode) +
               "): Sie k\u00F6nnten den Block gegen einen eigenen austauschen. Sch\u00FCtzen Sie "
               "den Ordner mit \u201Echmod go-w " +
               folder + "\u201C oder legen Sie den Block in einen eigenen Ordner.";
    }
    if (foreignOwner) {
        return "Der Ordner " + Quoted(folder) + " des Blocks " + Quoted(shown) + " geh\u00F6rt " +
               UserNamed(place.st_uid) +
               ", der den Block gegen einen eigenen austauschen kann. Legen Sie den Block in "
               "einen eigenen Ordner.";
    }
    return std::nullopt;
}

bool IsRewriteName(std::string_view entry) {
    const std::size_t tail = kRewriteMark.size() + kRewriteSuffix;
    return entry.size() > 1 + tail && entry.front() == '.' &&
           entry.substr(entry.size() - tail, kRewriteMark.size()) == kRewriteMark;
}

void RemoveLeftoverRewrites(const std::string& folder) {
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return;
    }
    const int folderFd = ::dirfd(entries);
    while (const dirent* entry = ::readdir(entries)) {
        if (!IsRewriteName(entry->d_name)) {
            continue;
        }
        const int fd = ::openat(folderFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // Unlocked: its writer is gone. The name must still be this file, so that a new rewrite
        // that took the name meanwhile keeps its file.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(entries);
}

int TakeOverModeAndOwner(int fd, const struct stat& replaced) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) {
        return errno;
    }
    if (now.st_uid != replaced.st_uid || now.st_gid != replaced.st_gid) {
        const bool root = ::geteuid() == 0;
        const uid_t owner = root ? replaced.st_uid : static_cast<uid_t>(-1);
        if (::fchown(fd, owner, replaced.st_gid) != 0 && root) {
            return errno;
        }
    }
    // After the owner: a change of owner may clear mode bits.
    return ::fchmod(fd, replaced.st_mode & 07777) == 0 ? 0 : errno;
}

int CreatePrivateFileIfMissing(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno == EEXIST ? 0 : errno;
    }
    const int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;  // the umask may have taken bits
    ::close(fd);
    return error;
}

PrivateFileWriter::PrivateFileWriter(std::string path)
    : path_(std::move(path)), folder_(FolderOfPath(path_)) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files (FAT sticks, some network shares): a temporary
        // name, locked at once, so that no other command takes it for a leftover.
        std::string pattern = folder_ + "/." + BaseNameOf(path_);
        pattern += kRewriteMark;
        pattern += "XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ >= 0) {
            temporary_ = std::move(pattern);
            ::flock(fd_, LOCK_EX | LOCK_NB);
        }
    }
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    // The umask may have taken the owner's bits off: 0600 exactly. Created with 0600, the file
    // is never more open than that, so where the file system decides modes itself (a FAT
    // stick's mount options) and refuses, it is written all the same.
    ::fchmod(fd_, 0600);
}

PrivateFileWriter::~PrivateFileWriter() {
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int PrivateFileWriter::Write(std::string_view bytes) {
    return error_ != 0 ? error_ : WriteAll(fd_, bytes);
}

int PrivateFileWriter::GiveTemporaryName() {
    if (!temporary_.empty()) {
        return 0;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = folder_ + "/." + BaseNameOf(path_);
        name += kRewriteMark;
        name += RandomSuffix();
        const int error = LinkUnnamed(fd_, name);
        if (error == 0) {
            temporary_ = std::move(name);
            return 0;
        }
        if (error != EEXIST) {
            return error;
        }
    }
    return EEXIST;
}

int PrivateFileWriter::LinkNew() {
    if (error_ != 0) {
        return error_;
    }
    if (const int error = SyncFile(fd_); error != 0) {
        return error;
    }
    if (temporary_.empty()) {
        // The unnamed file gets its one name; linkat never replaces what is there.
        if (const int error = LinkUnnamed(fd_, path_); error != 0) {
            return error;
        }
    } else {
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) !=
            0) {
            if (errno != EINVAL && errno != ENOSYS) {
                return errno;
            }
            // No rename without replacing here: a second name, then the temporary one goes.
            if (::link(temporary_.c_str(), path_.c_str()) != 0) {
                return errno;
            }
            ::unlink(temporary_.c_str());
        }
        temporary_.clear();
    }
    linked_ = true;
    return SyncFolder(folder_);
}

int PrivateFileWriter::Replace() {
    if (error_ != 0) {
        return error_;
    }
    if (const int error = SyncFile(fd_); error != 0) {
        return error;
    }
    // rename(2) replaces atomically, but only a file that has a name.
    if (const int error = GiveTemporaryName(); error != 0) {
        return error;
    }
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        return errno;
    }
    temporary_.clear();
    linked_ = true;
    return SyncFolder(folder_);
}
