#include "toolkit/memo/tmemo_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "common/system_errors.h"
#include "common/text_model.h"
#include "engine/stream_memory.h"
#include "toolkit/cp1252.h"

namespace {

std::string Quoted(const QString& path) {
    // „name“ in code page 1252
    std::string quoted = ToCp1252(path);
    quoted.insert(quoted.begin(), '\x84');
    quoted.push_back('\x93');
    return quoted;
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

void WriteAll(int fd, const char* data, std::size_t size, const QString& path) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw MemoFileError(SaveErrorText(path, SystemReason(errno)));
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

// Converts to UTF-8 a piece at a time, so that saving needs little memory beside the text.
void WriteUtf8(int fd, std::string_view text, const QString& path) {
    constexpr std::size_t kChunk = 1 << 20;
    std::unique_ptr<char[]> buffer(new char[kMaxUtf8PerCharacter * kChunk]);
    for (std::size_t pos = 0; pos < text.size(); pos += kChunk) {
        const std::size_t written = Cp1252ToUtf8(text.substr(pos, kChunk), buffer.get());
        WriteAll(fd, buffer.get(), written, path);
    }
}

}  // namespace

std::string_view DecodeLoadedText(std::string_view bytes, std::string& storage) {
    const TextFromBytesPlan plan = PlanTextFromBytes(bytes);
    if (plan.Unchanged()) {
        return bytes;
    }
    storage.clear();
    ReserveStream(storage, plan.length);
    storage.resize_and_overwrite(plan.length, [&](char* out, std::size_t) {
        // The planned length, not the size handed in: GCC 12's resize_and_overwrite hands in
        // the capacity it grew to.
        WriteTextFromBytes(bytes, plan, out);
        return plan.length;
    });
    return storage;
}

std::string DecodeLoadedText(std::string_view bytes) {
    std::string storage;
    return std::string(DecodeLoadedText(bytes, storage));
}

FileBytes ReadFileBytes(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const Descriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        throw MemoFileError(LoadErrorText(path, SystemReason(errno)));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        throw MemoFileError(LoadErrorText(path, SystemReason(errno)));
    }
    if (S_ISDIR(info.st_mode)) {
        throw MemoFileError(LoadErrorText(path, SystemReason(EISDIR)));
    }
    // The size the file says it has is read at once; a file that grows meanwhile, or that tells
    // no size (a pipe, a file of /proc), is read on in pieces.
    FileBytes bytes;
    std::size_t capacity = 0;
    const auto grow = [&bytes, &capacity](std::size_t to) {
        if (to > static_cast<std::size_t>(PTRDIFF_MAX)) {
            throw std::bad_alloc();
        }
        auto data = std::make_unique_for_overwrite<char[]>(to);
        AdviseHugePages(data.get(), to);
        if (bytes.size > 0) {
            std::memcpy(data.get(), bytes.data.get(), bytes.size);
        }
        bytes.data = std::move(data);
        capacity = to;
    };
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        // One byte more, so that the end of the file is seen without growing the buffer.
        grow(static_cast<std::size_t>(info.st_size) + 1);
    }
    for (;;) {
        if (bytes.size == capacity) {
            grow(std::max<std::size_t>(64 * 1024, capacity + capacity / 2));
        }
        const ssize_t got =
            ::read(file.get(), bytes.data.get() + bytes.size, capacity - bytes.size);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw MemoFileError(LoadErrorText(path, SystemReason(errno)));
        }
        if (got == 0) {
            break;
        }
        bytes.size += static_cast<std::size_t>(got);
    }
    return bytes;
}

void WriteTextFile(const QString& path, std::string_view before, std::string_view after) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    const bool special = ::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode);
    if (special && S_ISDIR(info.st_mode)) {
        throw MemoFileError(SaveErrorText(path, SystemReason(EISDIR)));
    }
    if (special) {
        // A device or a pipe cannot be replaced by a new file: it is written as it is.
        const Descriptor file(::open(name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        if (file.get() < 0) {
            throw MemoFileError(SaveErrorText(path, SystemReason(errno)));
        }
        WriteUtf8(file.get(), before, path);
        WriteUtf8(file.get(), after, path);
        return;
    }
    // The text goes to a new file beside the old one, which replaces it only once all is
    // written; a failure on the way leaves the old file as it was.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        throw MemoFileError(
            SaveErrorText(path, error != 0 ? SystemReason(error) : ToCp1252(file.errorString())));
    }
    WriteUtf8(file.handle(), before, path);
    WriteUtf8(file.handle(), after, path);
    errno = 0;
    if (!file.commit()) {
        const int error = errno;
        throw MemoFileError(
            SaveErrorText(path, error != 0 ? SystemReason(error) : ToCp1252(file.errorString())));
    }
}

std::string LoadErrorText(const QString& path, const std::string& reason) {
    return "Die Datei " + Quoted(path) + " kann nicht geladen werden: " + reason;
}

std::string SaveErrorText(const QString& path, const std::string& reason) {
    return "Die Datei " + Quoted(path) + " kann nicht gespeichert werden: " + reason;
}

std::string SystemReason(int error) {
    return TextFromBytes(SystemErrorReason(error));
}
