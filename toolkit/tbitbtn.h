// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TBitBtn: a push button with a glyph left of its caption. Its kind gives the glyph, a caption
// for a button that stores none, and the default or cancel role; bkClose closes the window
// instead of raising the click event.

#include <QIcon>

#include "toolkit/tbutton.h"

enum BitBtnKind { bkOK, bkYes, bkNo, bkRetry, bkClose };

class TBitBtn : public TButton {
    Q_OBJECT

  public:
    // The button starts with the kind's caption; SetCaption replaces it.
    TBitBtn(QWidget* parent, BitBtnKind kind);

    BitBtnKind Kind() const { return kind_; }

  protected:
    void Clicked() override;

  private:
    BitBtnKind kind_;
};

// The glyph of a kind: its enabled picture as QIcon::Normal, its grey outline as
// QIcon::Disabled, the transparent colour already taken out.
QIcon KindGlyph(BitBtnKind kind);
