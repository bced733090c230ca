// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/stream_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/system_errors.h"
#include "common/wipe.h"

namespace cli {

namespace {

// A pipe of 64 KiB costs two switches between writer and reader per 64 KiB; a larger one lets a
// block pass in a few reads or writes. Where the system refuses, the default stays.
void WidenPipe(int fd) {
    ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
}

}  // namespace

IoError::IoError(const std::string& name, int error)
    : std::runtime_error(name + ": " + SystemErrorReason(error)), error_(error) {}

FdSource::FdSource(int fd, std::string name, bool owned)
    : fd_(fd), name_(std::move(name)), owned_(owned) {
    struct stat info;
    if (::fstat(fd_, &info) != 0) {
        return;
    }
    if (S_ISREG(info.st_mode)) {
        start_ = ::lseek(fd_, 0, SEEK_CUR);
    }
    if (S_ISFIFO(info.st_mode)) {
        WidenPipe(fd_);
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

bool FdSource::Rewind() {
    return start_ >= 0 && ::lseek(fd_, start_, SEEK_SET) == start_;
}

std::uint64_t FdSource::StartOffset() const {
    return start_ > 0 ? static_cast<std::uint64_t>(start_) : 0;
}

std::size_t ByteSource::ReadAt(char*, std::size_t, std::uint64_t) {
    throw IoError("Eingabe", ESPIPE);
}

std::optional<std::uint64_t> FdSource::Size() const {
    struct stat info;
    if (start_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const auto start = static_cast<std::uint64_t>(start_);
    return size > start ? size - start : 0;
}

std::size_t FdSource::ReadAt(char* data, std::size_t size, std::uint64_t at) {
    std::size_t count = 0;
    while (count < size) {
        const ssize_t got =
            ::pread(fd_, data + count, size - count,
                    static_cast<off_t>(static_cast<std::uint64_t>(start_) + at + count));
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw IoError(name_, errno);
        }
        count += static_cast<std::size_t>(got);
    }
    return count;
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

InputStream::InputStream(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), position_(source_->StartOffset()) {}

// An input may be a key: its last block and the lookahead go wiped.
InputStream::~InputStream() {
    Wipe(buffer_.get(), capacity_);
    Wipe(lookahead_, sizeof lookahead_);
}

std::string_view InputStream::Next(std::size_t want) {
    // Room for the lookahead too, so that the bytes after the block come with its own reads,
    // and for the shift that aligns them.
    const std::size_t capacity = kReadAlignment + want + sizeof lookahead_;
    if (capacity > capacity_) {
        constexpr std::size_t kPage = 4096;
        const std::size_t rounded = (capacity + kPage - 1) / kPage * kPage;
        Wipe(buffer_.get(), capacity_);
        buffer_.reset(static_cast<char*>(std::aligned_alloc(kPage, rounded)));
        capacity_ = 0;
        if (!buffer_) {
            throw std::bad_alloc();
        }
        capacity_ = rounded;
    }
    // The block starts where the bytes carried over end at an address congruent with the
    // offset of the next byte to read.
    const std::size_t shift = (position_ - lookaheadCount_) % kReadAlignment;
    char* data = buffer_.get() + shift;
    return {data, Fill(data, want)};
}

bool InputStream::Rewind() {
    if (!source_->Rewind()) {
        return false;
    }
    position_ = source_->StartOffset();
    lookaheadCount_ = 0;
    sourceEnded_ = false;
    trimmed_ = false;
    return true;
}

// `data` has room for `want` bytes and the lookahead.
std::size_t InputStream::Fill(char* data, std::size_t want) {
    std::size_t count = lookaheadCount_;
    std::memcpy(data, lookahead_, count);
    lookaheadCount_ = 0;
    // Two bytes more than the block tell whether it ends the input, and so whether a line break
    // at its end is the final one. They are read with the block rather than by reads of their
    // own, which would double the system calls.
    const std::size_t wanted = want + sizeof lookahead_;
    while (count < wanted && !sourceEnded_) {
        const std::size_t got = source_->ReadSome(data + count, wanted - count);
        sourceEnded_ = got == 0;
        count += got;
        position_ += got;
    }
    if (count > want) {
        lookaheadCount_ = count - want;
        std::memcpy(lookahead_, data + want, lookaheadCount_);
        count = want;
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

FdSink::FdSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
    // For the reader of the output, which may not widen the pipe itself (cat of a pipe).
    struct stat info;
    if (::fstat(fd_, &info) == 0 && S_ISFIFO(info.st_mode)) {
        WidenPipe(fd_);
    }
}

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
