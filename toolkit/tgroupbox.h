// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TGroupBox: an etched frame with its caption at the top left, set into the frame's top line; it
// holds other controls, placed relative to its own top left corner.

#include <QGroupBox>
#include <string>
#include <string_view>

class TGroupBox : public QGroupBox {
    Q_OBJECT

  public:
    explicit TGroupBox(QWidget* parent);

    // Code page 1252, like every text of the program.
    std::string Caption() const;
    void SetCaption(std::string_view caption);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The frame and caption of a group box; TRadioGroup draws itself the same way.
void PaintGroupFrame(QGroupBox* box);

// Sets a frame's caption and the name screen readers give it. Qt names a frame that sits inside
// another frame after the outer one's title, so every frame carries its own caption as its name.
void SetFrameCaption(QGroupBox* box, std::string_view caption);
