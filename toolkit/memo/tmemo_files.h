// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A stream box's text in files: read, decoded as text from outside, and written as UTF-8, with
// the error box texts of their failures.

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class QWidget;

// A file that could not be read or written. The message is the error box's text, in German,
// naming the file and the system's reason.
class MemoFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Bytes as they come from a file or a drop, made a box's text by the rule of the text model
// (TextFromBytes): valid UTF-8 is decoded (a leading byte order mark dropped), any other text is
// taken byte by byte as code page 1252; a character that code page 1252 cannot hold becomes
// "?", and every line break (CR LF, bare LF, lone CR) becomes CR LF.
std::string DecodeLoadedText(std::string_view bytes);
// The same without a copy where nothing changes: the text is `bytes` itself, or `storage`.
std::string_view DecodeLoadedText(std::string_view bytes, std::string& storage);

// Bytes read from a file, in a buffer of their own size that nothing had to clear first.
struct FileBytes {
    // Page-aligned, so that each read lands congruent with its offset in the file: the kernel
    // copies into a destination aligned unlike its source on a slow path on some processors.
    static constexpr std::align_val_t kAlignment{4096};
    struct Free {
        void operator()(char* bytes) const { ::operator delete[](bytes, kAlignment); }
    };
    std::unique_ptr<char[], Free> data;
    std::size_t size = 0;
    std::string_view View() const { return {data.get(), size}; }
};

// What a read on another thread shares with the window's thread: the bytes read so far, and the
// request to stop.
struct LoadProgress {
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<bool> cancel{false};
};

// Thrown by a read that its LoadProgress stopped.
struct LoadCancelled {};

// The whole file. A pipe without a writer or a device without data is waited for without end,
// but in steps short enough to notice `progress->cancel`. A file whose bytes would take more
// than the memory budget (LoadMemoryBudget) is refused before it is read, or, where its size is
// not known, as soon as it passes it. Throws MemoFileError, LoadCancelled, or std::bad_alloc.
FileBytes ReadFileBytes(const QString& path, LoadProgress* progress = nullptr);

// Reads the file on a thread of its own while the window's event loop runs on, so that a pipe
// that never delivers freezes nothing. The window takes no input meanwhile (it may still be
// closed, which stops the read); after a moment the progress presenter shows the bytes read so
// far with a way to cancel. Nothing when cancelled. Throws what ReadFileBytes throws.
std::optional<FileBytes> ReadFileKeepingWindowAlive(QWidget* window, const QString& path);
// Stops the read that ReadFileKeepingWindowAlive is waiting for, if any.
void CancelFileLoad();

// Memory a loaded file takes per byte of it at the peak: the bytes read, their decoded text and
// the box's copy of it.
inline constexpr std::uint64_t kLoadBytesPerFileByte = 3;
// The bytes of memory a load may take: what the system says is available (MemAvailable), and
// no more than the address space left under RLIMIT_AS.
std::uint64_t LoadMemoryBudget();
// Tests: a budget of their own in place of the machine's; nothing restores the machine's.
void SetLoadMemoryBudget(std::optional<std::uint64_t> bytes);

// Writes `before` and then `after` (code page 1252) as UTF-8, atomically: a failure leaves any
// earlier file as it was. A path that is no regular file (a device, a pipe) is written directly.
// Throws MemoFileError.
void WriteTextFile(const QString& path, std::string_view before, std::string_view after);

// The error box texts of the file commands.
std::string LoadErrorText(const QString& path, const std::string& reason);
std::string SaveErrorText(const QString& path, const std::string& reason);
// The reason of a save whose folder cannot take the new file written beside the old one.
std::string FolderTakesNoFileReason(const QString& folder, int error);
// The reason of a load that does not fit the free memory.
std::string TooLargeReason();
// The system's reason for an errno value, in German (SystemErrorReason), in code page 1252.
std::string SystemReason(int error);
