/*
 * Loads and saves text files, converting between UTF-8 or code page 1252 on disk and code page
 * 1252 with CR LF in memory. To load, ReadFileBytes fetches the raw bytes and DecodeLoadedText
 * then settles the encoding and the line breaks. To save, WriteTextFile sends its two pieces of
 * text one after the other through WriteUtf8 and WriteAll, into a new file or straight into a
 * device. Failed system calls become a MemoFileError with a German message in code page 1252. File
 * names and drags come from a replaceable presenter, held in one pointer shared by the whole
 * program.
 */
#include "toolkit/memo/tmemo_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDrag>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QSaveFile>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "engine/stream_memory.h"
#include "toolkit/cp1252.h"
#include "toolkit/memo/tmemo_text.h"

namespace {

// ---- Decoding -------------------------------------------------------------------------------

bool IsAscii8(const char* p) {
    // The caller must have eight readable bytes at p. memcpy allows any alignment, and the mask
    // tests the top bit of each byte, so the byte order does not matter.
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ull) == 0;
}

// The length of the valid UTF-8 sequence at p (end excluded), or 0; its code point in `cp`.
std::size_t Utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp) {
    // The first byte gives the length, the payload bits and the smallest code point that needs
    // this length. 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 and above would exceed
    // U+10FFFF, so they fall through to 0.
    const unsigned char b = p[0];
    std::size_t length;
    char32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the following bytes are read, so a sequence cut off at the end is invalid
    // rather than read past it.
    if (static_cast<std::size_t>(end - p) < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            return 0;
        }
        // Each following byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and then
        // 0x20AC, the euro sign.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Refuses what the bit patterns alone let through: E0 80 80 is an overlong 0, and ED A0 80 is
    // the surrogate 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Whether the bytes are valid UTF-8, and whether any of them is not ASCII.
bool IsUtf8(std::string_view bytes, bool& allAscii) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    // Empty input counts as valid and all ASCII. The flag means something only when the function
    // returns true, since a bad sequence ends the scan early.
    allAscii = true;
    while (p < end) {
        // Plain text passes eight bytes at a time; a block with any other byte, or a shorter rest,
        // goes through Utf8Sequence one character at a time.
        if (end - p >= 8 && IsAscii8(reinterpret_cast<const char*>(p))) {
            p += 8;
            continue;
        }
        char32_t cp;
        const std::size_t length = Utf8Sequence(p, end, cp);
        if (length == 0) {
            return false;
        }
        allAscii = allAscii && length == 1;
        p += length;
    }
    return true;
}

// Below 0x80 and from 0xA0 to 0xFF both encodings agree. The 32 bytes between are searched, so
// U+20AC is found at 0x80. A character without a match becomes '?', still one byte, which keeps
// the output no longer than the UTF-8 input.
char CodePointToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    for (int byte = 0x80; byte < 0xA0; ++byte) {
        if (Cp1252ToUnicode(static_cast<unsigned char>(byte)) == cp) {
            return static_cast<char>(byte);
        }
    }
    return '?';
}

// Decodes valid UTF-8 into `out`, which has room for as many characters as `text` has bytes.
std::size_t DecodeUtf8(std::string_view text, char* out) {
    // The text must have passed IsUtf8: an invalid sequence has length 0, and the loop would then
    // stand still.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    char* const start = out;
    while (p < end) {
        if (end - p >= 8 && IsAscii8(reinterpret_cast<const char*>(p))) {
            std::memcpy(out, p, 8);
            out += 8;
            p += 8;
            continue;
        }
        char32_t cp;
        const std::size_t length = Utf8Sequence(p, end, cp);
        *out++ = length == 1 ? static_cast<char>(*p) : CodePointToCp1252(cp);
        p += length;
    }
    return static_cast<std::size_t>(out - start);
}

// Line breaks that are not CR LF: bare LF and lone CR.
std::size_t BareLineBreaks(std::string_view text) {
    std::size_t bare = 0;
    if (text.empty()) {
        return 0;  // no memchr over a null pointer
    }
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // The first loop counts each LF without a CR before it, the second each CR without an LF after
    // it. "a\r\nb\nc\r" gives 2: the LF after b and the CR at the end. The tests for begin and end
    // come first, so no byte outside the text is read.
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));
         ++p) {
        bare += p == begin || p[-1] != '\r';
    }
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', end - p)));
         ++p) {
        bare += p + 1 == end || p[1] != '\n';
    }
    return bare;
}

// ---- Files ----------------------------------------------------------------------------------

std::string Quoted(const QString& path) {
    // „name“ in code page 1252
    std::string quoted = ToCp1252(path);
    quoted.insert(quoted.begin(), '\x84');
    quoted.push_back('\x93');
    return quoted;
}

// Owns an open file descriptor and closes it on every way out, exceptions included. A negative
// value stands for a failed open and is not closed. Copying is barred because two owners would
// close the same descriptor twice.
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

// UTF-8 of each code page 1252 byte: up to three bytes and their count.
struct Utf8Table {
    // The fourth char of an entry is the count, not text. Byte 0xE4 (ä, U+00E4) gives C3 A4 with
    // count 2; 0x80 (U+20AC) gives E2 82 AC with count 3.
    std::array<std::array<char, 4>, 256> bytes{};
    Utf8Table() {
        for (int b = 0; b < 256; ++b) {
            const char16_t c = Cp1252ToUnicode(static_cast<unsigned char>(b));
            auto& out = bytes[b];
            if (c < 0x80) {
                out = {static_cast<char>(c), 0, 0, 1};
            } else if (c < 0x800) {
                out = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0,
                       2};
            } else {
                out = {static_cast<char>(0xE0 | (c >> 12)),
                       static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (c & 0x3F)), 3};
            }
        }
    }
};

// write may take fewer bytes than offered, so the loop goes on with the rest. A call interrupted
// by a signal is repeated; any other error is thrown with the path in its message.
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
    // Built once, at the first save, and shared by later ones.
    static const Utf8Table table;
    constexpr std::size_t kChunk = 1 << 20;
    // A byte becomes at most three, so a full chunk fits. A chunk border cannot split a character,
    // as each input byte is a whole one.
    std::unique_ptr<char[]> buffer(new char[3 * kChunk]);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.size(), pos + kChunk);
        char* out = buffer.get();
        while (pos < end) {
            if (end - pos >= 8 && IsAscii8(text.data() + pos)) {
                std::memcpy(out, text.data() + pos, 8);
                out += 8;
                pos += 8;
                continue;
            }
            const auto& utf8 = table.bytes[static_cast<unsigned char>(text[pos++])];
            // Copies three bytes whatever the count and advances by the count; the next character
            // overwrites the surplus. Even the last byte of a chunk has room for three.
            std::memcpy(out, utf8.data(), 3);
            out += utf8[3];
        }
        WriteAll(fd, buffer.get(), static_cast<std::size_t>(out - buffer.get()), path);
    }
}

}  // namespace

// The result points into `bytes` if nothing had to change, otherwise into `storage`; both must
// outlive it and stay untouched while it is used. ASCII or code page 1252 text with clean CR LF
// breaks is thus returned without a copy.
std::string_view DecodeLoadedText(std::string_view bytes, std::string& storage) {
    bool allAscii = true;
    std::string_view text = bytes;
    if (IsUtf8(bytes, allAscii)) {
        // The byte order mark is dropped only if all the bytes are valid UTF-8. As it is not ASCII
        // itself, it sends even a plain ASCII rest through the conversion below.
        if (text.starts_with("\xEF\xBB\xBF")) {
            text.remove_prefix(3);
        }
        if (!allAscii) {
            // Reserving first hands the block to AdviseHugePages before resize fills it. The size
            // in bytes is an upper bound for the characters; the second resize cuts it to what was
            // decoded.
            storage.reserve(text.size());
            AdviseHugePages(storage.data(), text.size());
            storage.resize(text.size());
            storage.resize(DecodeUtf8(text, storage.data()));
            text = storage;
        }
    }
    // Otherwise every byte is a code page 1252 character as it stands.
    const std::size_t bare = BareLineBreaks(text);
    if (bare == 0) {
        return text;
    }
    // A separate string is needed because `text` may be a view into `storage`. Each bare break
    // grows by one character, so the reserved size is exact.
    std::string out;
    out.reserve(text.size() + bare);
    AdviseHugePages(out.data(), text.size() + bare);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            // Steps over the LF of a CR LF pair, so the pair yields one break. "a\rb\r\n" becomes
            // "a\r\nb\r\n", while LF followed by CR counts as two breaks.
            i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        } else {
            out += c;
        }
    }
    storage = std::move(out);
    return storage;
}

// Copies the result into a string of its own, since the local storage ends with the call.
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
    // Asks the open descriptor rather than the path, so the size belongs to the very file being
    // read.
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        throw MemoFileError(LoadErrorText(path, SystemReason(errno)));
    }
    // Opening a folder for reading succeeds, so it has to be caught here to get its own message.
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
        // The new buffer is left uninitialised, since read fills it; only the bytes read so far
        // are carried over.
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
        // A file of 100 bytes gets 101: one read brings 100, the next finds the end. A pipe starts
        // at 65536 and goes on to 98304. As there is room left after this step, a read of 0 means
        // the end of the file and not a full buffer.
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
    // If stat fails, as for a file that does not exist yet, the path counts as ordinary and
    // QSaveFile creates it or reports the error.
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
    // Cleared so that a value found after the failure stems from this call; if it is still 0, Qt's
    // own error text is used.
    errno = 0;
    // Unbuffered because the text is written through the raw handle, past QSaveFile's own buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int error = errno;
        throw MemoFileError(
            SaveErrorText(path, error != 0 ? SystemReason(error) : ToCp1252(file.errorString())));
    }
    // If either piece throws, `file` is destroyed without a commit, which discards the new file.
    WriteUtf8(file.handle(), before, path);
    WriteUtf8(file.handle(), after, path);
    errno = 0;
    if (!file.commit()) {
        // Kept at once, because building the message may change errno.
        const int error = errno;
        throw MemoFileError(
            SaveErrorText(path, error != 0 ? SystemReason(error) : ToCp1252(file.errorString())));
    }
}

// `reason` must already be in code page 1252, like the quoted path, because the parts are joined
// byte by byte.
std::string LoadErrorText(const QString& path, const std::string& reason) {
    return "Die Datei " + Quoted(path) + " kann nicht geladen werden: " + reason;
}

std::string SaveErrorText(const QString& path, const std::string& reason) {
    return "Die Datei " + Quoted(path) + " kann nicht gespeichert werden: " + reason;
}

// Pure ASCII literals are the same bytes in code page 1252; texts with umlauts are converted from
// UTF-16. An error without a wording of its own shows its number and the system's description.
std::string SystemReason(int error) {
    switch (error) {
        case ENOENT:
            return "Datei oder Ordner nicht gefunden";
        case EACCES:
        case EPERM:
            return ToCp1252(u"Keine Berechtigung");
        case EISDIR:
            return "Das ist ein Ordner";
        case ENOTDIR:
            return "Ein Teil des Pfades ist kein Ordner";
        case ENOSPC:
            return ToCp1252(u"Kein Platz mehr auf dem Datenträger");
        case EDQUOT:
            return ToCp1252(u"Das Speicherkontingent ist überschritten");
        case EFBIG:
            return ToCp1252(u"Die Datei ist zu groß");
        case EROFS:
            return ToCp1252(u"Der Datenträger ist schreibgeschützt");
        case ENAMETOOLONG:
            return "Der Name ist zu lang";
        case ELOOP:
            return "Zu viele symbolische Verweise";
        case EIO:
            return "Ein-/Ausgabefehler";
        case ETXTBSY:
            return "Die Datei ist in Benutzung";
        default:
            return "Systemfehler " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

// ---- Presenters -----------------------------------------------------------------------------

namespace {

ModalMemoDialogPresenter modalPresenter;
// Not owned, and never null: SetMemoDialogPresenter puts the modal presenter in place of nullptr.
MemoDialogPresenter* presenter = &modalPresenter;

}  // namespace

std::optional<QString> ModalMemoDialogPresenter::OpenFileName(QWidget* parent) {
    const QString name = QFileDialog::getOpenFileName(parent, QStringLiteral("Aus Datei laden"));
    // Qt returns an empty name when the user cancels; callers see that as nullopt.
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::optional<QString> ModalMemoDialogPresenter::SaveFileName(QWidget* parent) {
    const QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("In Datei speichern"));
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

Qt::DropAction ModalMemoDialogPresenter::Drag(QWidget* source, QMimeData* data,
                                              Qt::DropActions supported) {
    auto* drag = new QDrag(source);
    // The drag takes over `data`. exec returns when the drag is finished, with the action that was
    // carried out; copying is the default among those supported.
    drag->setMimeData(data);
    return drag->exec(supported, Qt::CopyAction);
}

// Installs itself and remembers the presenter before it, which the destructor puts back. Nested
// stubs must therefore end in reverse order, or a stub already gone would be installed again.
MemoDialogStub::MemoDialogStub() : previous_(SetMemoDialogPresenter(this)) {}

MemoDialogStub::~MemoDialogStub() {
    SetMemoDialogPresenter(previous_);
}

// Counts the question even when `openName` is empty and so plays a cancelled dialog.
std::optional<QString> MemoDialogStub::OpenFileName(QWidget*) {
    ++opens;
    return openName;
}

std::optional<QString> MemoDialogStub::SaveFileName(QWidget*) {
    ++saves;
    return saveName;
}

Qt::DropAction MemoDialogStub::Drag(QWidget* source, QMimeData* data, Qt::DropActions) {
    ++drags;
    // Takes over `data` as the real drag does and deletes it on return, so `onDrag` must not keep
    // a reference to it. Without a callback the drag counts as ignored.
    const std::unique_ptr<QMimeData> kept(data);
    return onDrag ? onDrag(source, *kept) : Qt::IgnoreAction;
}

// The pointer returned can be passed back later to restore the earlier state, also when it was the
// modal presenter. The caller keeps ownership and must leave `newPresenter` alive while it is
// installed.
MemoDialogPresenter* SetMemoDialogPresenter(MemoDialogPresenter* newPresenter) {
    MemoDialogPresenter* old = presenter;
    presenter = newPresenter != nullptr ? newPresenter : &modalPresenter;
    return old;
}

MemoDialogPresenter& CurrentMemoDialogPresenter() {
    return *presenter;
}
