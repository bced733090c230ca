// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reading and writing streams of any size in blocks, with every system call checked.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace cli {

// An input or output error: the file name and what the system said, in German.
class IoError : public std::runtime_error {
  public:
    IoError(const std::string& name, int error);
    int Error() const { return error_; }

  private:
    int error_;
};

// Where the bytes of an input come from.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `data`; 0 only at the end. Throws IoError.
    virtual std::size_t ReadSome(char* data, std::size_t size) = 0;
    // Back to the first byte, where the source can go back (a regular file); false where not.
    virtual bool Rewind() { return false; }
    // The file offset of the first byte (a regular file opened part-way); 0 for anything else.
    virtual std::uint64_t StartOffset() const { return 0; }
    // Where the source can be read at any place (a regular file): its bytes from the first on,
    // as it is now. Nothing where not.
    virtual std::optional<std::uint64_t> Size() const { return std::nullopt; }
    // Up to `size` bytes from byte `at` on (counted from the first), fewer only at the end;
    // leaves the place of ReadSome as it is, and may be called by several threads at once.
    // Only where Size() is given. Throws IoError.
    virtual std::size_t ReadAt(char* data, std::size_t size, std::uint64_t at);
};

// A file descriptor, read with large reads (retried when interrupted).
class FdSource : public ByteSource {
  public:
    FdSource(int fd, std::string name, bool owned);
    ~FdSource() override;
    std::size_t ReadSome(char* data, std::size_t size) override;
    bool Rewind() override;
    std::uint64_t StartOffset() const override;
    std::optional<std::uint64_t> Size() const override;
    std::size_t ReadAt(char* data, std::size_t size, std::uint64_t at) override;

  private:
    int fd_;
    off_t start_ = -1;  // where a regular file was opened at; -1 for anything else
    std::string name_;
    bool owned_;
};

// Opens FILE, or standard input for "-". Throws IoError.
std::unique_ptr<ByteSource> OpenInput(const std::string& path);

// The stream of an input: every byte of it except one line break (LF or CR LF) at its very
// end, which text tools treat as the end of the last line rather than as content.
//
// Every read lands at an address congruent with its offset in the input modulo
// kReadAlignment: the kernel copies into a destination aligned unlike its source on a slow
// path (five times slower on some processors), and the lookahead would otherwise shift every
// read after the first by two bytes.
class InputStream {
  public:
    explicit InputStream(std::unique_ptr<ByteSource> source);
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    ~InputStream();  // wipes the buffer: the stream may be a key

    // The next `want` bytes of the stream, fewer only where it ends (an empty view at its end).
    // The view stays valid until the next call.
    std::string_view Next(std::size_t want);
    // Starts the stream again from its first byte, where the source allows; false where not.
    bool Rewind();
    // The source, for reads at any place beside the stream's own (ByteSource::ReadAt).
    ByteSource& Source() { return *source_; }

    static constexpr std::size_t kReadAlignment = 64;

  private:
    struct FreeBuffer {
        void operator()(char* data) const { std::free(data); }
    };

    std::size_t Fill(char* data, std::size_t want);
    void DropFinalLineBreak(char* data, std::size_t& count);

    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<char, FreeBuffer> buffer_;  // page-aligned
    std::size_t capacity_ = 0;
    std::uint64_t position_ = 0;  // the input's offset of the next byte read
    // Bytes read past what was handed out, so that a line break at the end is seen as such.
    char lookahead_[2] = {};
    std::size_t lookaheadCount_ = 0;
    bool sourceEnded_ = false;
    bool trimmed_ = false;
};

// Where the output goes: every byte is written or an IoError is thrown.
class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void Write(std::string_view bytes) = 0;
};

// Standard output or any descriptor.
class FdSink : public ByteSink {
  public:
    FdSink(int fd, std::string name);
    void Write(std::string_view bytes) override;
    // Checks that the last writes arrived (close(2) can report them late). Throws IoError.
    void Finish();

  private:
    int fd_;
    std::string name_;
};

}  // namespace cli
