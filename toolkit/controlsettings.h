// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every control of a window has, whatever its kind: a font, colours and a place in the
// tab order of its parent. Bounds are QWidget::setGeometry, Enabled is QWidget::setEnabled.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <string_view>

// The named colours of a layout. clBtnFace and clWindowText are the desktop's own: a control
// that uses them keeps the palette it inherits.
inline const QColor clNavy{0, 0, 128};
inline const QColor clMaroon{128, 0, 0};
inline const QColor clBlack{0, 0, 0};
inline const QColor clYellow{255, 255, 0};
inline const QColor clWhite{255, 255, 255};
inline const QColor clGreen{0, 128, 0};
inline const QColor clRed{255, 0, 0};

enum class FontStyle { Regular, Bold, BoldItalic };

// A font by face and character height in pixels. A face that is not installed falls back to a
// free face of the same kind and metrics ("Courier New" -> Liberation Mono, and so on).
QFont MakeFont(std::string_view face, int pixelHeight, FontStyle style);

// Sets the control's font and the colour its text is drawn in: WindowText for text on the
// dialog background, Text for the text of a box (whose scroll bars keep their own colours).
void SetFontAndColor(QWidget* control, const QFont& font, const QColor& color,
                     QPalette::ColorRole textRole = QPalette::WindowText);

// Sets the colour behind the control's text (a box's background).
void SetBackground(QWidget* control, const QColor& color);

// The control's place among the windowed controls of its parent in the tab order, -1 for none.
void SetTabOrder(QWidget* control, int tabOrder);
int TabOrder(const QWidget* control);
