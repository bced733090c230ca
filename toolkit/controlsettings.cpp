// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/controlsettings.h"

#include <QPalette>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

namespace {

struct Substitute {
    std::string_view face;
    const char* freeFace;
    QFont::StyleHint hint;
};

// The faces the layouts name, and the installed face of the same kind that stands in for each.
// MS Sans Serif is a bitmap face that no free system has; Liberation Sans is closest in width.
constexpr std::array<Substitute, 3> kSubstitutes = {{
    {"MS Sans Serif", "Liberation Sans", QFont::SansSerif},
    {"Courier New", "Liberation Mono", QFont::TypeWriter},
    {"Times New Roman", "Liberation Serif", QFont::Serif},
}};

const char kTabOrderProperty[] = "TabOrder";

}  // namespace

QFont MakeFont(std::string_view face, int pixelHeight, FontStyle style) {
    QFont font;
    QStringList families{QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()))};
    for (const Substitute& s : kSubstitutes) {
        if (s.face == face) {
            families.append(QString::fromLatin1(s.freeFace));
            font.setStyleHint(s.hint);
        }
    }
    font.setFamilies(families);
    font.setPixelSize(pixelHeight);
    font.setBold(style != FontStyle::Regular);
    font.setItalic(style == FontStyle::BoldItalic);
    return font;
}

void SetFontAndColor(QWidget* control, const QFont& font, const QColor& color,
                     QPalette::ColorRole textRole) {
    control->setFont(font);
    QPalette palette = control->palette();
    palette.setColor(textRole, color);
    control->setPalette(palette);
}

void SetBackground(QWidget* control, const QColor& color) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, color);
    control->setPalette(palette);
}

void SetTabOrder(QWidget* control, int tabOrder) {
    control->setProperty(kTabOrderProperty, tabOrder);
}

int TabOrder(const QWidget* control) {
    const QVariant value = control->property(kTabOrderProperty);
    return value.isValid() ? value.toInt() : -1;
}
