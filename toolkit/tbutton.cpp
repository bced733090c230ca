// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/tbutton.h"

#include "toolkit/core/application.h"
#include "toolkit/core/cp1252.h"

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    static int made = 0;
    creationOrder_ = made++;
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
}

std::string TButton::Caption() const {
    return caption_;
}

void TButton::SetCaption(std::string_view caption) {
    if (caption == caption_) {
        return;
    }
    caption_.assign(caption);
    setText(FromCp1252(caption_));
    // Qt would turn the "&" into a shortcut of its own that clicks with a delay and a focus
    // change; the form clicks access keys itself, at once.
    setShortcut(QKeySequence());
}

QChar TButton::AccessKey() const {
    for (std::size_t i = 0; i + 1 < caption_.size(); ++i) {
        if (caption_[i] == '&') {
            if (caption_[i + 1] != '&') {
                return QChar(Cp1252ToUnicode(static_cast<unsigned char>(caption_[i + 1])))
                    .toUpper();
            }
            ++i;  // "&&" is a plain "&"
        }
    }
    return {};
}

void TButton::Click() {
    click();
}

void TButton::SetRoles(bool defaultButton, bool cancelButton) {
    defaultButton_ = defaultButton;
    cancelButton_ = cancelButton;
}

void TButton::Clicked() {
    RunHandler(OnClick, this);
}
