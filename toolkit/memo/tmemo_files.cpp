// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <poll.h>
#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "common/secret_files.h"
#include "common/stream_memory.h"
#include "common/system_errors.h"
#include "common/text_model.h"
#include "common/wipe.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/memo/tmemo_dialogs.h"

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
    const WipeBytesOnExit wipeBuffer(buffer.get(),  // the text may be a key
                                     std::min(text.size(), kChunk) * kMaxUtf8PerCharacter);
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

namespace {

std::optional<std::uint64_t> budgetForTests;

// MemAvailable of /proc/meminfo, in bytes; nothing where it cannot be read.
std::optional<std::uint64_t> MemAvailable() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (in >> key >> kib) {
        std::getline(in, unit);
        if (key == "MemAvailable:") {
            return kib * 1024;
        }
    }
    return std::nullopt;
}

// The address space left under RLIMIT_AS, if it is set.
std::optional<std::uint64_t> AddressSpaceLeft() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    std::ifstream in("/proc/self/statm");
    std::uint64_t pages = 0;
    in >> pages;
    const std::uint64_t used = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

// Waits until `fd` has data or its end, in steps that notice a cancel.
void WaitReadable(int fd, const QString& path, const LoadProgress* progress) {
    for (;;) {
        if (progress != nullptr && progress->cancel.load()) {
            throw LoadCancelled();
        }
        pollfd ready{fd, POLLIN, 0};
        const int got = ::poll(&ready, 1, 100);
        // A load cancelled while it waited takes nothing of what came meanwhile: the bytes stay
        // in the pipe for whoever reads it next.
        if (got > 0 && (progress == nullptr || !progress->cancel.load())) {
            return;
        }
        if (got < 0 && errno != EINTR) {
            throw MemoFileError(LoadErrorText(path, SystemReason(errno)));
        }
    }
}

}  // namespace

std::uint64_t LoadMemoryBudget() {
    if (budgetForTests) {
        return *budgetForTests;
    }
    std::uint64_t budget = MemAvailable().value_or(std::numeric_limits<std::uint64_t>::max());
    if (const std::optional<std::uint64_t> left = AddressSpaceLeft()) {
        budget = std::min(budget, *left);
    }
    return budget;
}

void SetLoadMemoryBudget(std::optional<std::uint64_t> bytes) {
    budgetForTests = bytes;
}

namespace {

// Opens the file for reading. Without O_NONBLOCK, opening a pipe that no program writes to
// waits for one.
int OpenForReading(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        throw MemoFileError(LoadErrorText(path, SystemReason(errno)));
    }
    return fd;
}

// What an open file tells of itself; a folder is refused.
struct FileKind {
    bool regular = false;
    std::uint64_t size = 0;  // of a regular file
};

FileKind KindOf(int fd, const QString& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throw MemoFileError(LoadErrorText(path, SystemReason(errno)));
    }
    if (S_ISDIR(info.st_mode)) {
        throw MemoFileError(LoadErrorText(path, SystemReason(EISDIR)));
    }
    if (!S_ISREG(info.st_mode)) {
        return {};
    }
    return {.regular = true, .size = static_cast<std::uint64_t>(info.st_size)};
}

// Moves the bytes read so far into a buffer of `capacity` bytes that nothing had to clear.
void MoveToBuffer(FileBytes& bytes, std::size_t capacity) {
    if (capacity > static_cast<std::size_t>(PTRDIFF_MAX)) {
        throw std::bad_alloc();
    }
    std::unique_ptr<char[], FileBytes::Free> data(
        static_cast<char*>(::operator new[](capacity, FileBytes::kAlignment)));
    AdviseHugePages(data.get(), capacity);
    if (bytes.size > 0) {
        std::memcpy(data.get(), bytes.data.get(), bytes.size);
    }
    bytes.data = std::move(data);
}

// The next size of a full buffer: half as large again, at least 64 KiB, and not past the first
// byte over `limit` (which tells that the file is too large) unless it is there already.
std::size_t GrownCapacity(std::size_t capacity, std::uint64_t limit) {
    const std::size_t most = static_cast<std::size_t>(
        std::min<std::uint64_t>(limit + 1, std::numeric_limits<std::size_t>::max()));
    return std::min(std::max<std::size_t>(64 * 1024, capacity + capacity / 2),
                    std::max(most, capacity + 1));
}

// Reads up to `most` bytes into `into`: 0 at the end of the file. Waits for a pipe's writer
// and is stopped by a cancel, before the read and while it waits.
std::size_t ReadStep(int fd, const FileKind& kind, const QString& path, char* into,
                     std::size_t most, const LoadProgress* progress) {
    for (;;) {
        if (progress != nullptr && progress->cancel.load()) {
            throw LoadCancelled();
        }
        if (!kind.regular) {
            // A pipe that has had no writer yet reads as its end: it is waited for instead.
            WaitReadable(fd, path, progress);
        }
        const ssize_t got = ::read(fd, into, most);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR && errno != EAGAIN) {
            throw MemoFileError(LoadErrorText(path, SystemReason(errno)));
        }
    }
}

}  // namespace

FileBytes ReadFileBytes(const QString& path, LoadProgress* progress) {
    const Descriptor file(OpenForReading(path));
    const FileKind kind = KindOf(file.get(), path);
    const std::uint64_t limit = LoadMemoryBudget() / kLoadBytesPerFileByte;
    if (kind.regular && kind.size > limit) {
        throw MemoFileError(LoadErrorText(path, TooLargeReason()));
    }
    // The size the file says it has is read at once; a file that grows meanwhile, or that tells
    // no size (a pipe, a file of /proc), is read on in pieces.
    FileBytes bytes;
    std::size_t capacity = 0;
    if (kind.regular && kind.size > 0) {
        // One byte more, so that the end of the file is seen without growing the buffer.
        capacity = static_cast<std::size_t>(kind.size) + 1;
        MoveToBuffer(bytes, capacity);
    }
    // Reads in steps, so that a cancel is seen between them.
    constexpr std::size_t kStep = std::size_t{16} << 20;
    for (;;) {
        if (bytes.size > limit) {
            throw MemoFileError(LoadErrorText(path, TooLargeReason()));
        }
        if (bytes.size == capacity) {
            capacity = GrownCapacity(capacity, limit);
            MoveToBuffer(bytes, capacity);
        }
        const std::size_t got = ReadStep(file.get(), kind, path, bytes.data.get() + bytes.size,
                                         std::min(kStep, capacity - bytes.size), progress);
        if (got == 0) {
            return bytes;
        }
        bytes.size += got;
        if (progress != nullptr) {
            progress->bytes.store(bytes.size);
        }
    }
}

namespace {

// What cancels the load being waited for.
const std::function<void()>* runningLoad = nullptr;

// Keeps the user's input from the window while a load runs; painting and every other window go
// on. Closing the window cancels the load, so that the program can end.
class InputBlocker : public QObject {
  public:
    InputBlocker(QWidget* window, std::function<void()> onClose)
        : window_(window), onClose_(std::move(onClose)) {
        qApp->installEventFilter(this);
    }
    ~InputBlocker() override { qApp->removeEventFilter(this); }
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (window_ == nullptr || widget == nullptr || widget->window() != window_) {
            return false;
        }
        switch (event->type()) {
            case QEvent::Close:
                if (widget == window_) {
                    onClose_();
                }
                return false;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::InputMethod:
                return true;
            default:
                return false;
        }
    }

  private:
    QPointer<QWidget> window_;
    std::function<void()> onClose_;
};

// What the window's thread shares with the reader, which a cancel leaves to end on its own: the
// window does not wait for it to notice (it may be in the middle of copying gigabytes).
struct SharedLoad {
    LoadProgress progress;
    FileBytes bytes;
    std::exception_ptr error;
    std::mutex mutex;
    bool done = false;
    QEventLoop* loop = nullptr;  // nullptr once nobody waits
};

// Reads the file on a thread of its own, and ends the event loop waiting for it, if any.
std::thread StartReader(const std::shared_ptr<SharedLoad>& shared, const QString& path) {
    return std::thread([shared, path] {
        try {
            shared->bytes = ReadFileBytes(path, &shared->progress);
        } catch (...) {
            shared->error = std::current_exception();
        }
        const std::lock_guard lock(shared->mutex);
        shared->done = true;
        if (shared->loop != nullptr) {
            QMetaObject::invokeMethod(shared->loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
    });
}

// The progress presenter while a load runs: shown after its delay, then told the bytes read so
// far every 100 ms, until Finish.
class LoadProgressShown {
  public:
    LoadProgressShown(QWidget* window, const LoadProgress& progress,
                      const std::function<void()>& cancel)
        : presenter_(CurrentMemoProgressPresenter()) {
        show_.setSingleShot(true);
        QObject::connect(&show_, &QTimer::timeout, [this, window, &cancel] {
            shown_ = true;
            presenter_.Show(window, cancel);
        });
        QObject::connect(&update_, &QTimer::timeout, [this, &progress] {
            if (shown_) {
                presenter_.Update(progress.bytes.load());
            }
        });
        show_.start(presenter_.Delay());
        update_.start(100);
    }
    LoadProgressShown(const LoadProgressShown&) = delete;
    LoadProgressShown& operator=(const LoadProgressShown&) = delete;

    void Finish() {
        show_.stop();
        update_.stop();
        if (shown_) {
            presenter_.Hide();
        }
    }

  private:
    MemoProgressPresenter& presenter_;
    bool shown_ = false;
    QTimer show_;
    QTimer update_;
};

// What a load came to once nobody waits for it: its bytes, nothing when it was cancelled, or
// the reader's error thrown. A reader still running is left to end on its own.
std::optional<FileBytes> LoadOutcome(SharedLoad& shared, std::thread& reader) {
    bool done = false;
    {
        const std::lock_guard lock(shared.mutex);
        shared.loop = nullptr;
        done = shared.done;
    }
    // A cancel wins even over a read that has just ended: the user was told it would.
    const bool cancelled = shared.progress.cancel.load() || !done;
    shared.progress.cancel.store(true);
    if (!done) {
        reader.detach();
        return std::nullopt;
    }
    reader.join();
    if (cancelled) {
        return std::nullopt;
    }
    if (shared.error) {
        std::rethrow_exception(shared.error);
    }
    return std::move(shared.bytes);
}

}  // namespace

std::optional<FileBytes> ReadFileKeepingWindowAlive(QWidget* window, const QString& path) {
    const auto shared = std::make_shared<SharedLoad>();
    QEventLoop loop;
    shared->loop = &loop;
    std::thread reader = StartReader(shared, path);
    const std::function<void()> cancel = [&shared, &loop] {
        shared->progress.cancel.store(true);
        loop.quit();
    };
    const InputBlocker blocker(window != nullptr ? window->window() : nullptr, cancel);
    const std::function<void()>* const outer = std::exchange(runningLoad, &cancel);
    LoadProgressShown progressShown(window, shared->progress, cancel);
    // Runs until the reader is done, the user cancels, or the program quits (which leaves every
    // event loop: the read is stopped then too).
    loop.exec();
    runningLoad = outer;
    progressShown.Finish();
    return LoadOutcome(*shared, reader);
}

void CancelFileLoad() {
    if (runningLoad != nullptr) {
        (*runningLoad)();
    }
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
    // The text goes to a new file of its own, 0600 whatever the umask (a box may hold a key or
    // a message), which takes the name only once all is written: a failure or a kill on the way
    // leaves the old file as it was, or no file. A file saved over keeps its mode, owner and
    // group; a symbolic link keeps pointing at it.
    const bool exists = ::stat(name.constData(), &info) == 0;
    std::string target = name.toStdString();
    if (exists) {
        if (char* resolved = ::realpath(name.constData(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    PrivateFileWriter file(target);
    if (const int error = file.Error(); error != 0) {
        const QString folder = QFileInfo(path).absolutePath();
        if ((error == EACCES || error == EPERM) &&
            ::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
            // The new file beside the old one is what failed: the folder is the reason, even
            // where the file itself may be written.
            throw MemoFileError(SaveErrorText(path, FolderTakesNoFileReason(folder, error)));
        }
        throw MemoFileError(SaveErrorText(path, SystemReason(error)));
    }
    if (exists) {
        if (const int error = TakeOverModeAndOwner(file.Fd(), info); error != 0) {
            throw MemoFileError(SaveErrorText(path, SystemReason(error)));
        }
    }
    WriteUtf8(file.Fd(), before, path);
    WriteUtf8(file.Fd(), after, path);
    int error = exists ? file.Replace() : file.LinkNew();
    if (error == EEXIST && ::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        // Made by someone else meanwhile: saved over as any existing file.
        error = TakeOverModeAndOwner(file.Fd(), info);
        if (error == 0) {
            error = file.Replace();
        }
    }
    if (error != 0) {
        throw MemoFileError(SaveErrorText(path, SystemReason(error)));
    }
}

std::string LoadErrorText(const QString& path, const std::string& reason) {
    return "Die Datei " + Quoted(path) + " kann nicht geladen werden: " + reason;
}

std::string SaveErrorText(const QString& path, const std::string& reason) {
    return "Die Datei " + Quoted(path) + " kann nicht gespeichert werden: " + reason;
}

std::string FolderTakesNoFileReason(const QString& folder, int error) {
    return "Der Ordner " + Quoted(folder) + " nimmt keine neue Datei auf (" + SystemReason(error) +
           ")";
}

std::string TooLargeReason() {
    return "Sie ist zu gro\xDF f\xFCr den freien Arbeitsspeicher";
}

std::string SystemReason(int error) {
    return TextFromBytes(SystemErrorReason(error));
}
