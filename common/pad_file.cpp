#include "common/pad_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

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

// A file beside the pad that is removed again unless it was renamed into place.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string name) : name_(std::move(name)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!name_.empty()) {
            ::unlink(name_.c_str());
        }
    }
    const std::string& Name() const { return name_; }
    void Keep() { name_.clear(); }

  private:
    std::string name_;
};

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// errno, or 0 when the call succeeded.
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

// A rename or a new name is durable only once the folder that holds it is synced.
int SyncFolder(const std::string& folder) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() < 0) {
        return errno;
    }
    return ::fsync(fd.Get()) == 0 ? 0 : errno;
}

std::string BaseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The temporary files of rewrites are ".NAME.neu-" and six characters.
std::string TemporaryPrefix(const std::string& realPath) {
    std::string prefix = ".";  // appended: GCC 12 warns falsely on "a" + s
    prefix += BaseName(realPath);
    prefix += ".neu-";
    return prefix;
}

// A rewrite that was killed leaves its temporary file, a copy of the pad's secret digits. Under
// the pad's lock no rewrite is under way (a rewrite holds the lock until its file has taken the
// pad's name), so every such file in the folder is left over, and goes.
void RemoveLeftoverRewrites(const std::string& realPath) {
    const std::string folder = FolderOf(realPath);
    const std::string prefix = TemporaryPrefix(realPath);
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return;  // nothing to tidy that can be seen; the pad itself is read all the same
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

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
        RemoveLeftoverRewrites(realPath);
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
    const std::string folder = FolderOf(realPath_);
    std::string pattern = folder + "/" + TemporaryPrefix(realPath_) + "XXXXXX";
    Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));  // created with mode 0600
    if (fd.Get() < 0) {
        Fail(Step::Save, path_, errno);
    }
    TemporaryFile temporary(pattern);
    // The new file is locked before it takes the pad's name, so that nobody takes sheets from it
    // while this transaction lasts.
    LockExclusive(fd.Get(), path_);
    if (::fchmod(fd.Get(), old.st_mode & 07777) != 0) {
        Fail(Step::Save, path_, errno);
    }
    if (const int error = WriteAll(fd.Get(), copy); error != 0) {
        Fail(Step::Save, path_, error);
    }
    if (::fsync(fd.Get()) != 0) {
        Fail(Step::Save, path_, errno);
    }
    if (::rename(temporary.Name().c_str(), realPath_.c_str()) != 0) {
        Fail(Step::Save, path_, errno);
    }
    temporary.Keep();
    // From here the new pad stands under the pad's name: whatever follows, the transaction holds
    // the new text and its lock.
    Descriptor oldFd(std::exchange(fd_, fd.Release()));
    Wipe(text_);
    text_ = std::move(copy);
    if (const int error = SyncFolder(folder); error != 0) {
        Fail(Step::Save, path_, error);
    }
}

void CreatePadFile(const std::string& path, std::string_view text) {
    const Descriptor fd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Get() < 0) {
        Fail(Step::Create, path, errno);
    }
    TemporaryFile created(path);  // a pad that was not written whole is removed again
    if (const int error = WriteAll(fd.Get(), text); error != 0) {
        Fail(Step::Create, path, error);
    }
    if (::fsync(fd.Get()) != 0) {
        Fail(Step::Create, path, errno);
    }
    created.Keep();
    if (const int error = SyncFolder(FolderOf(path)); error != 0) {
        Fail(Step::Create, path, error);
    }
}
