#pragma once

// The dialogs and drags that the user works a stream box's files and selections with. They go
// through presenters that tests replace, so that nothing here blocks a test.

#include <QString>
#include <Qt>
#include <functional>
#include <optional>

class QMimeData;
class QWidget;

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
