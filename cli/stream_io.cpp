#include "cli/stream_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/system_errors.h"

namespace cli {

IoError::IoError(const std::string& name, int error)
    : std::runtime_error(name + ": " + SystemErrorReason(error)), error_(error) {}

FdSource::FdSource(int fd, std::string name, bool owned)
    : fd_(fd), name_(std::move(name)), owned_(owned) {
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
        return;
    }
    regular_ = S_ISREG(info.st_mode);
    if (S_ISFIFO(info.st_mode)) {
        // A pipe of 64 KiB costs two switches between writer and reader per 64 KiB; a larger
        // one lets a block arrive in a few reads. Where the system refuses, the default stays.
        ::fcntl(fd_, F_SETPIPE_SZ, 1 << 20);
    }
}

FdSource::~FdSource() {
    if (owned_) {
        ::close(fd_);
    }
}

std::size_t FdSource::ReadSome(char* data, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd_, data, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            throw IoError(name_, errno);
        }
    }
}

std::unique_ptr<ByteSource> OpenInput(const std::string& path) {
    if (path == "-") {
        return std::make_unique<FdSource>(STDIN_FILENO, "Standardeingabe", false);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw IoError(path, errno);
    }
    // A directory opens, but only its first read would fail; say so at once.
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        throw IoError(path, EISDIR);
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<FdSource>(fd, path, true);
}

InputStream::InputStream(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

std::string_view InputStream::Next(std::size_t want) {
    turn_ ^= 1;
    if (want > capacities_[turn_]) {
        buffers_[turn_] = std::make_unique_for_overwrite<char[]>(want);
        capacities_[turn_] = want;
    }
    char* buffer = buffers_[turn_].get();
    return {buffer, Fill(buffer, want)};
}

std::size_t InputStream::Fill(char* data, std::size_t want) {
    std::size_t count = 0;
    while (count < want && lookaheadCount_ > 0) {
        data[count++] = lookahead_[0];
        lookahead_[0] = lookahead_[1];
        --lookaheadCount_;
    }
    while (count < want && !sourceEnded_) {
        const std::size_t got = source_->ReadSome(data + count, want - count);
        sourceEnded_ = got == 0;
        count += got;
    }
    // Two bytes more tell whether the block ends the input, and so whether a line break at its
    // end is the final one.
    while (lookaheadCount_ < 2 && !sourceEnded_) {
        const std::size_t got =
            source_->ReadSome(lookahead_ + lookaheadCount_, 2 - lookaheadCount_);
        sourceEnded_ = got == 0;
        lookaheadCount_ += got;
    }
    if (sourceEnded_ && !trimmed_) {
        trimmed_ = true;
        DropFinalLineBreak(data, count);
    }
    return count;
}

// The input's last bytes are the block's end followed by the lookahead.
void InputStream::DropFinalLineBreak(char* data, std::size_t& count) {
    auto last = [&]() -> int {
        if (lookaheadCount_ > 0) {
            return lookahead_[lookaheadCount_ - 1];
        }
        return count > 0 ? data[count - 1] : -1;
    };
    auto dropLast = [&] {
        if (lookaheadCount_ > 0) {
            --lookaheadCount_;
        } else {
            --count;
        }
    };
    if (last() == '\n') {
        dropLast();
        if (last() == '\r') {
            dropLast();
        }
    }
}

FdSink::FdSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

void FdSink::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError(name_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void FdSink::Finish() {
    // fsync is not asked for; close(2) of a duplicate reports what the file system deferred
    // (NFS, full quota) without closing the descriptor itself.
    const int copy = ::dup(fd_);
    if (copy >= 0 && ::close(copy) != 0 && errno != EINTR) {
        throw IoError(name_, errno);
    }
}

}  // namespace cli
