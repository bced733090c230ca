#pragma once

// The ways a stream box's text comes in from outside and goes out, other than keys and the
// clipboard: files, and the dialogs and drags that the user works them with. The dialogs and
// drags go through presenters that tests replace, so that nothing here blocks a test.

#include <QString>
#include <Qt>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class QMimeData;
class QWidget;

// A file that could not be read or written. The message is the error box's text, in German,
// naming the file and the system's reason.
class MemoFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Bytes as they come from a file or a drop, made a box's text: valid UTF-8 is decoded (a
// leading byte order mark dropped), any other text is taken byte by byte as code page 1252; a
// character that code page 1252 cannot hold becomes "?", and every line break (CR LF, bare LF,
// lone CR) becomes CR LF.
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
// The system's reason for an errno value, in German.
std::string SystemReason(int error);

// Asks for a file to load and to save to; nothing when the user cancels.
class MemoDialogPresenter {
  public:
    virtual ~MemoDialogPresenter() = default;
    virtual std::optional<QString> OpenFileName(QWidget* parent) = 0;
    virtual std::optional<QString> SaveFileName(QWidget* parent) = 0;
    // Runs a drag of `data` from `source` and returns what the drop did; takes `data`.
    virtual Qt::DropAction Drag(QWidget* source, QMimeData* data, Qt::DropActions supported) = 0;
};

// The real thing: Qt's modal file dialogs, QDrag.
class ModalMemoDialogPresenter : public MemoDialogPresenter {
  public:
    std::optional<QString> OpenFileName(QWidget* parent) override;
    std::optional<QString> SaveFileName(QWidget* parent) override;
    Qt::DropAction Drag(QWidget* source, QMimeData* data, Qt::DropActions supported) override;
};

// For tests and random drivers: answers at once with the names set (none: cancelled) and
// counts what was asked; a drag calls `onDrag` (with the data, kept until it returns) or is
// cancelled. While it lives it is the presenter.
class MemoDialogStub : public MemoDialogPresenter {
  public:
    MemoDialogStub();
    ~MemoDialogStub() override;
    MemoDialogStub(const MemoDialogStub&) = delete;
    MemoDialogStub& operator=(const MemoDialogStub&) = delete;

    std::optional<QString> OpenFileName(QWidget* parent) override;
    std::optional<QString> SaveFileName(QWidget* parent) override;
    Qt::DropAction Drag(QWidget* source, QMimeData* data, Qt::DropActions supported) override;

    std::optional<QString> openName;
    std::optional<QString> saveName;
    int opens = 0;
    int saves = 0;
    int drags = 0;
    std::function<Qt::DropAction(QWidget* source, const QMimeData& data)> onDrag;

  private:
    MemoDialogPresenter* previous_;
};

// Installs a presenter and returns the one before it; nullptr restores the modal one.
MemoDialogPresenter* SetMemoDialogPresenter(MemoDialogPresenter* presenter);
MemoDialogPresenter& CurrentMemoDialogPresenter();
