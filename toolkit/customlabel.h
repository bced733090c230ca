// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CustomLabel: what TLabel and TStaticText share: a caption of plain text in code page 1252,
// at the top left, sized to fit its text. It never takes the focus.

#include <QLabel>
#include <string>
#include <string_view>

class CustomLabel : public QLabel {
    Q_OBJECT

  public:
    std::string Caption() const;
    void SetCaption(std::string_view caption);

  protected:
    explicit CustomLabel(QWidget* parent);

    void changeEvent(QEvent* event) override;

  private:
    // Sized to the text: grows where the face that stands in for the layout's is wider.
    void FitText();
};
