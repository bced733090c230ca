// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/pad_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "common/secret_files.h"
#include "common/system_errors.h"
#include "common/wipe.h"

namespace {

std::string Quoted(const std::string& path) {
    return "\u201E" + path + "\u201C";  // „name“
}

enum class Step { Open, Read, Save, Create };

[[noreturn]] void Fail(Step step, const std::string& path, int error, std::string reason = {}) {
    std::string message = "Der Block " + Quoted(path) + " kann nicht ";
    switch (step) {
        case Step::Open:
            message += "geöffnet";
            break;
        case Step::Read:
            message += "gelesen";
            break;
        case Step::Save:
            message += "gespeichert";
            break;
        case Step::Create:
            message += "angelegt";
            break;
    }
    message += " werden: ";
    message += reason.empty() ? SystemErrorReason(error) : reason;
    throw PadFileError(message, error);
}

class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

void LockExclusive(int fd, const std::string& path) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            Fail(Step::Open, path, errno);
        }
    }
}

std::string ReadWhole(int fd, const std::string& path, std::size_t sizeHint) {
    std::string text;
    text.resize(sizeHint + 1);  // one byte more, so that the end is found without growing
    std::size_t have = 0;
    for (;;) {
        if (have == text.size()) {
            // Grown by hand, so that the old buffer's key digits are wiped before it goes.
            std::string grown(text.size() * 2, '\0');
            std::memcpy(grown.data(), text.data(), have);
            Wipe(text);
            text.swap(grown);
        }
        const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(Step::Read, path, errno);
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    text.resize(have);
    return text;
}

}  // namespace

PadFileError::PadFileError(const std::string& message, int error)
    : std::runtime_error(message), error_(error) {}

PadTransaction::PadTransaction(std::string path, std::string realPath, int fd, std::string text)
    : path_(std::move(path)), realPath_(std::move(realPath)), fd_(fd), text_(std::move(text)) {}

PadTransaction::PadTransaction(PadTransaction&& other) noexcept
    : path_(std::move(other.path_)),
      realPath_(std::move(other.realPath_)),
      fd_(std::exchange(other.fd_, -1)),
      text_(std::move(other.text_)) {}

PadTransaction::~PadTransaction() {
    Wipe(text_);
    if (fd_ >= 0) {
        ::close(fd_);  // closing the last descriptor releases the lock
    }
}

PadTransaction PadTransaction::Open(const std::string& path) {
    // The link's target is the pad: renaming over the link would leave the target with its
    // sheets unused.
    std::vector<char> resolved(PATH_MAX + 1);
    if (::realpath(path.c_str(), resolved.data()) == nullptr) {
        Fail(Step::Open, path, errno);
    }
    const std::string realPath(resolved.data());
    for (;;) {
        Descriptor fd(::open(realPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.Get() < 0) {
            Fail(Step::Open, path, errno);
        }
        struct stat opened {};
        if (::fstat(fd.Get(), &opened) != 0) {
            Fail(Step::Open, path, errno);
        }
        if (S_ISDIR(opened.st_mode)) {
            Fail(Step::Open, path, EISDIR);
        }
        if (!S_ISREG(opened.st_mode)) {
            Fail(Step::Open, path, 0, "Das ist keine gewöhnliche Datei");
        }
        // Before anything is read or locked: a pad others could read, change or swap is no
        // secret any more, and nothing is taken from it.
        if (std::optional<std::string> refusal = CheckSecretFile(fd.Get(), realPath, path)) {
            throw PadFileError(*refusal, EPERM);
        }
        LockExclusive(fd.Get(), path);
        // Whoever held the lock before may have replaced the pad meanwhile: then this descriptor
        // holds the old file, and the new one must be opened and locked instead.
        struct stat current {};
        if (::stat(realPath.c_str(), &current) != 0) {
            if (errno == ENOENT) {
                continue;  // the next open reports it, unless a replacement is there by then
            }
            Fail(Step::Open, path, errno);
        }
        if (current.st_dev != opened.st_dev || current.st_ino != opened.st_ino) {
            continue;
        }
        RemoveLeftoverRewrites(FolderOfPath(realPath));
        std::string text = ReadWhole(fd.Get(), path, static_cast<std::size_t>(opened.st_size));
        return PadTransaction(path, realPath, fd.Release(), std::move(text));
    }
}

void PadTransaction::Replace(std::string_view newText) {
    std::string copy(newText);        // before anything on disk changes, so that a lack of memory
                                      // leaves the pad as it was
    const WipeOnExit wipeCopy(copy);  // emptied by the move below when the rewrite succeeds
    struct stat old {};
    if (::fstat(fd_, &old) != 0) {
        Fail(Step::Save, path_, errno);
    }
    PrivateFileWriter writer(realPath_);
    if (writer.Error() != 0) {
        Fail(Step::Save, path_, writer.Error());
    }
    // The new file is locked before it has any name, so that nobody takes sheets from it while
    // this transaction lasts, nor takes it for a killed rewrite's leftover.
    LockExclusive(writer.Fd(), path_);
    // The pad stays its owner's, with its mode, also when root rewrites it.
    if (const int error = TakeOverModeAndOwner(writer.Fd(), old); error != 0) {
        Fail(Step::Save, path_, error);
    }
    if (const int error = writer.Write(copy); error != 0) {
        Fail(Step::Save, path_, error);
    }
    const int error = writer.Replace();
    if (writer.Linked()) {
        // From here the new pad stands under the pad's name: whatever follows, the transaction
        // holds the new text and its lock (the writer's descriptor, taken over).
        const Descriptor oldFd(std::exchange(fd_, writer.TakeFd()));
        Wipe(text_);
        text_ = std::move(copy);
    }
    if (error != 0) {
        Fail(Step::Save, path_, error);
    }
}

void CreatePadFile(const std::string& path, std::string_view text) {
    RemoveLeftoverRewrites(FolderOfPath(path));
    PrivateFileWriter writer(path);
    if (writer.Error() != 0) {
        Fail(Step::Create, path, writer.Error());
    }
    if (const int error = writer.Write(text); error != 0) {
        Fail(Step::Create, path, error);
    }
    // Only the whole pad takes the name, and never over anything that is there.
    if (const int error = writer.LinkNew(); error != 0) {
        Fail(Step::Create, path, error);
    }
}
