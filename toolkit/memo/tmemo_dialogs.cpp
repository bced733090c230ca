#include "toolkit/memo/tmemo_dialogs.h"

#include <QDrag>
#include <QFileDialog>
#include <QMimeData>
#include <memory>

namespace {

ModalMemoDialogPresenter modalPresenter;
MemoDialogPresenter* presenter = &modalPresenter;

}  // namespace

std::optional<QString> ModalMemoDialogPresenter::OpenFileName(QWidget* parent) {
    const QString name = QFileDialog::getOpenFileName(parent, QStringLiteral("Aus Datei laden"));
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

std::optional<QString> ModalMemoDialogPresenter::SaveFileName(QWidget* parent) {
    const QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("In Datei speichern"));
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

Qt::DropAction ModalMemoDialogPresenter::Drag(QWidget* source, QMimeData* data,
                                              Qt::DropActions supported) {
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    return drag->exec(supported, Qt::CopyAction);
}

MemoDialogStub::MemoDialogStub() : previous_(SetMemoDialogPresenter(this)) {}

MemoDialogStub::~MemoDialogStub() {
    SetMemoDialogPresenter(previous_);
}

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
