#pragma once

// A stream box's text in files: read, decoded as text from outside, and written as UTF-8, with
// the error box texts of their failures.

#include <QString>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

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
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view View() const { return {data.get(), size}; }
};

// The whole file. Throws MemoFileError, or std::bad_alloc when it does not fit.
FileBytes ReadFileBytes(const QString& path);

// Writes `before` and then `after` (code page 1252) as UTF-8, atomically: a failure leaves any
// earlier file as it was. A path that is no regular file (a device, a pipe) is written directly.
// Throws MemoFileError.
void WriteTextFile(const QString& path, std::string_view before, std::string_view after);

// The error box texts of the file commands.
std::string LoadErrorText(const QString& path, const std::string& reason);
std::string SaveErrorText(const QString& path, const std::string& reason);
// The system's reason for an errno value, in German (SystemErrorReason), in code page 1252.
std::string SystemReason(int error);
