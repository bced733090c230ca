// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_dialogs.h"

#include <QDrag>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeData>
#include <QProgressDialog>
#include <QTreeView>
#include <memory>

namespace {

// Runs the stream box's file dialogs, drags and load progress, and words byte counts in German.
// Callers reach two replaceable presenters through the Current functions; the Set functions swap
// the pointers kept here, and the stubs do so for as long as they live. The modal file dialogs
// share one routine that puts a proxy over Qt's file model. The progress dialog goes through Show,
// Update and Hide, and may vanish on its own in between.
ModalMemoDialogPresenter modalPresenter;
// Never null: the setter puts the modal presenter in place of a null pointer, so the getter can
// dereference it unchecked.
MemoDialogPresenter* presenter = &modalPresenter;
DialogMemoProgressPresenter dialogProgress;
MemoProgressPresenter* progressPresenter = &dialogProgress;

const QLocale& German() {
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

// The file dialog's sizes and dates in German: Qt's file model writes them in the system's
// locale, which under C.UTF-8 gives "bytes" and English dates.
class GermanFileDetails : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the displayed text of the size and time columns is replaced; icons, alignment and the
    // other columns pass through from the file model.
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr ||
            (index.column() != kSizeColumn && index.column() != kTimeColumn)) {
            return QIdentityProxyModel::data(index, role);
        }
        // The index belongs to the proxy; the file model understands only its own.
        const QModelIndex source = mapToSource(index);
        if (index.column() == kTimeColumn) {
            return German().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        if (files->isDir(source)) {
            return QString();
        }
        return FileSizeText(files->size(source));
    }

  private:
    // Qt's file model orders its columns name, size, type, time; the header widths in AskFileName
    // count on the same order.
    static constexpr int kSizeColumn = 1;
    static constexpr int kTimeColumn = 3;
};

// Qt's own dialog, not the desktop's, so that its details can be German; opened big enough for
// its columns.
QString AskFileName(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The dialog sets its file model as the proxy's source, which is what the cast in data()
    // finds. As the proxy's parent it also deletes it.
    dialog.setProxyModel(new GermanFileDetails(&dialog));
    dialog.setAcceptMode(mode);
    // Loading needs a file that exists, while saving must also accept a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(860, 520);
    if (auto* view = dialog.findChild<QTreeView*>()) {
        const QFontMetrics metrics = view->fontMetrics();
        const int padding = 3 * metrics.averageCharWidth();
        QHeaderView* header = view->header();
        header->resizeSection(0, 34 * metrics.averageCharWidth());
        // 1023 * 1024 bytes is just short of 1 MiB, so it is written in KiB with four digits
        // before the comma, about as long as a size gets.
        header->resizeSection(1, metrics.horizontalAdvance(FileSizeText(1023 * 1024)) + padding);
        header->resizeSection(2, 26 * metrics.averageCharWidth());
        header->resizeSection(
            3, metrics.horizontalAdvance(QStringLiteral("88.88.88 88:88")) + padding);
    }
    // An empty name stands for a cancelled dialog; the callers turn it into nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> ModalMemoDialogPresenter::OpenFileName(QWidget* parent) {
    const QString name =
        AskFileName(parent, QStringLiteral("Aus Datei laden"), QFileDialog::AcceptOpen);
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::optional<QString> ModalMemoDialogPresenter::OpenFileNameTitled(QWidget* parent,
                                                                    const QString& title) {
    const QString name = AskFileName(parent, title, QFileDialog::AcceptOpen);
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::optional<QString> ModalMemoDialogPresenter::SaveFileName(QWidget* parent) {
    const QString name =
        AskFileName(parent, QStringLiteral("In Datei speichern"), QFileDialog::AcceptSave);
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

Qt::DropAction ModalMemoDialogPresenter::Drag(QWidget* source, QMimeData* data,
                                              Qt::DropActions supported) {
    // Made on the heap because Qt deletes a QDrag itself once the drag is over. It owns the data
    // from setMimeData on, and exec returns only after the drop or a cancel.
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    return drag->exec(supported, Qt::CopyAction);
}

// Installs itself and remembers the presenter before it. Nested stubs must therefore end in
// reverse order, or the wrong presenter is put back.
MemoDialogStub::MemoDialogStub() : previous_(SetMemoDialogPresenter(this)) {}

MemoDialogStub::~MemoDialogStub() {
    SetMemoDialogPresenter(previous_);
}

std::optional<QString> MemoDialogStub::OpenFileName(QWidget*) {
    ++opens;
    // Cleared so that a test can tell an untitled open from an earlier titled one.
    openTitle.clear();
    return openName;
}

std::optional<QString> MemoDialogStub::OpenFileNameTitled(QWidget*, const QString& title) {
    ++opens;
    openTitle = title;
    return openName;
}

std::optional<QString> MemoDialogStub::SaveFileName(QWidget*) {
    ++saves;
    return saveName;
}

Qt::DropAction MemoDialogStub::Drag(QWidget* source, QMimeData* data, Qt::DropActions) {
    ++drags;
    // The presenter takes the data, so it is freed here on return; onDrag must not keep a
    // reference to it.
    const std::unique_ptr<QMimeData> kept(data);
    return onDrag ? onDrag(source, *kept) : Qt::IgnoreAction;
}

MemoDialogPresenter* SetMemoDialogPresenter(MemoDialogPresenter* newPresenter) {
    MemoDialogPresenter* old = presenter;
    presenter = newPresenter != nullptr ? newPresenter : &modalPresenter;
    return old;
}

MemoDialogPresenter& CurrentMemoDialogPresenter() {
    return *presenter;
}

QString BytesReadText(std::uint64_t bytes) {
    return German().toString(static_cast<qulonglong>(bytes)) + QStringLiteral(" Bytes gelesen");
}

// Small sizes are worded here, so that 1 gives "1 Byte" and 0 gives "0 Bytes"; from 1024 on, Qt's
// binary units are used.
QString FileSizeText(std::int64_t bytes) {
    if (bytes < 1024) {
        return German().toString(bytes) +
               (bytes == 1 ? QStringLiteral(" Byte") : QStringLiteral(" Bytes"));
    }
    return German().formattedDataSize(bytes);
}

DialogMemoProgressPresenter::~DialogMemoProgressPresenter() {
    Hide();
}

void DialogMemoProgressPresenter::Show(QWidget* parent, std::function<void()> cancel) {
    // At most one dialog is up: an earlier one goes first, together with its cancel.
    Hide();
    auto* dialog = new QProgressDialog(parent);
    // Closing the dialog deletes it. The QPointer then turns null, and a later Update or Hide does
    // nothing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(parent != nullptr ? parent->window()->windowTitle() : QString());
    // Not modal: a modal dialog would keep the window from being closed, and the load keeps the
    // user's input from the window itself.
    dialog->setLabelText(QStringLiteral("Datei wird geladen\u2026\n") + BytesReadText(0));
    dialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    dialog->setRange(0, 0);  // no end known: a pipe may deliver without end
    // The caller has already waited for Delay(), so the dialog adds no wait of its own.
    dialog->setMinimumDuration(0);
    dialog->setMinimumWidth(dialog->fontMetrics().averageCharWidth() * 48);
    // Only Hide ends the display; the dialog must not close or reset itself by its value.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // Closing the dialog emits canceled as well, so it stops the load just as the button does.
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, std::move(cancel));
    dialog_ = dialog;
    dialog->show();
}

void DialogMemoProgressPresenter::Update(std::uint64_t bytes) {
    if (dialog_ != nullptr) {
        dialog_->setLabelText(QStringLiteral("Datei wird geladen\u2026\n") + BytesReadText(bytes));
    }
}

void DialogMemoProgressPresenter::Hide() {
    if (dialog_ != nullptr) {
        // Disconnected before the delete, so that nothing emitted on the way out calls the cancel
        // of a load that is over. The delete is immediate, so cancel itself must not call Hide:
        // the dialog would be destroyed within its own signal.
        dialog_->disconnect();
        delete dialog_.data();
    }
}

MemoProgressStub::MemoProgressStub() : previous_(SetMemoProgressPresenter(this)) {}

MemoProgressStub::~MemoProgressStub() {
    SetMemoProgressPresenter(previous_);
}

void MemoProgressStub::Show(QWidget*, std::function<void()> cancel) {
    ++shows;
    // Stored before onShow runs, so that the callback can cancel at once.
    cancel_ = std::move(cancel);
    if (onShow) {
        onShow(cancel_);
    }
}

void MemoProgressStub::Update(std::uint64_t bytes) {
    lastBytes = bytes;
    if (onUpdate) {
        onUpdate(bytes, cancel_);
    }
}

void MemoProgressStub::Hide() {
    ++hides;
    // A Cancel after this does nothing, as the load it would have stopped is no longer shown.
    cancel_ = nullptr;
}

void MemoProgressStub::Cancel() {
    if (cancel_) {
        cancel_();
    }
}

MemoProgressPresenter* SetMemoProgressPresenter(MemoProgressPresenter* newPresenter) {
    MemoProgressPresenter* old = progressPresenter;
    // As with the file dialogs, null brings back the default, and the returned pointer lets a stub
    // restore what it replaced.
    progressPresenter = newPresenter != nullptr ? newPresenter : &dialogProgress;
    return old;
}

MemoProgressPresenter& CurrentMemoProgressPresenter() {
    return *progressPresenter;
}
