// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The dialogs and drags that the user works a stream box's files and selections with. They go
// through presenters that tests replace, so that nothing here blocks a test.

#include <QPointer>
#include <QString>
#include <Qt>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class QMimeData;
class QProgressDialog;
class QWidget;

// Asks for a file to load and to save to; nothing when the user cancels.
class MemoDialogPresenter {
  public:
    virtual ~MemoDialogPresenter() = default;
    virtual std::optional<QString> OpenFileName(QWidget* parent) = 0;
    // The same, the dialog titled for what the file is for.
    virtual std::optional<QString> OpenFileNameTitled(QWidget* parent, const QString& title) {
        static_cast<void>(title);
        return OpenFileName(parent);
    }
    virtual std::optional<QString> SaveFileName(QWidget* parent) = 0;
    // Runs a drag of `data` from `source` and returns what the drop did; takes `data`.
    virtual Qt::DropAction Drag(QWidget* source, QMimeData* data, Qt::DropActions supported) = 0;
};

// The real thing: Qt's modal file dialogs, QDrag.
class ModalMemoDialogPresenter : public MemoDialogPresenter {
  public:
    std::optional<QString> OpenFileName(QWidget* parent) override;
    std::optional<QString> OpenFileNameTitled(QWidget* parent, const QString& title) override;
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
    std::optional<QString> OpenFileNameTitled(QWidget* parent, const QString& title) override;
    std::optional<QString> SaveFileName(QWidget* parent) override;
    Qt::DropAction Drag(QWidget* source, QMimeData* data, Qt::DropActions supported) override;

    std::optional<QString> openName;
    QString openTitle;  // of the last open, empty for the box's own load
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

// Shows a load that takes a while: "Datei wird geladen…", the bytes read so far, and
// "Abbrechen", which calls the `cancel` handed to Show. The window takes no input meanwhile.
class MemoProgressPresenter {
  public:
    virtual ~MemoProgressPresenter() = default;
    // How long a load runs before it is shown.
    virtual std::chrono::milliseconds Delay() const { return std::chrono::milliseconds(500); }
    virtual void Show(QWidget* parent, std::function<void()> cancel) = 0;
    virtual void Update(std::uint64_t bytes) = 0;
    virtual void Hide() = 0;
};

// The real thing: a QProgressDialog over the window.
class DialogMemoProgressPresenter : public MemoProgressPresenter {
  public:
    DialogMemoProgressPresenter() = default;
    ~DialogMemoProgressPresenter() override;
    DialogMemoProgressPresenter(const DialogMemoProgressPresenter&) = delete;
    DialogMemoProgressPresenter& operator=(const DialogMemoProgressPresenter&) = delete;
    void Show(QWidget* parent, std::function<void()> cancel) override;
    void Update(std::uint64_t bytes) override;
    void Hide() override;

  private:
    QPointer<QProgressDialog> dialog_;
};

// For tests: shown after `delay`; records what it was shown, and hands the cancel to `onShow`
// and `onUpdate`. While it lives it is the presenter.
class MemoProgressStub : public MemoProgressPresenter {
  public:
    MemoProgressStub();
    ~MemoProgressStub() override;
    MemoProgressStub(const MemoProgressStub&) = delete;
    MemoProgressStub& operator=(const MemoProgressStub&) = delete;

    std::chrono::milliseconds Delay() const override { return delay; }
    void Show(QWidget* parent, std::function<void()> cancel) override;
    void Update(std::uint64_t bytes) override;
    void Hide() override;
    // What "Abbrechen" does, while shown.
    void Cancel();

    std::chrono::milliseconds delay{500};
    int shows = 0;
    int hides = 0;
    std::uint64_t lastBytes = 0;
    std::function<void(const std::function<void()>& cancel)> onShow;
    std::function<void(std::uint64_t bytes, const std::function<void()>& cancel)> onUpdate;

  private:
    std::function<void()> cancel_;
    MemoProgressPresenter* previous_;
};

// Installs a presenter and returns the one before it; nullptr restores the dialog.
MemoProgressPresenter* SetMemoProgressPresenter(MemoProgressPresenter* presenter);
MemoProgressPresenter& CurrentMemoProgressPresenter();

// A file's size as the file dialog shows it, in German: "512 Bytes", "1,5 KiB".
QString FileSizeText(std::int64_t bytes);

// The bytes read so far as the progress dialog says them: "1.234.567 Bytes gelesen".
QString BytesReadText(std::uint64_t bytes);
