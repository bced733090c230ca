// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/tbitbtn.h"

#include <QImage>
#include <QPixmap>
#include <array>

#include "toolkit/core/cp1252.h"

namespace {

struct KindInfo {
    const char* glyph;  // resource name of the glyph bitmap
    const char16_t* caption;
    bool defaultButton;
    bool cancelButton;
};

// The kind's value is the row index, so the rows keep the order of BitBtnKind: bkNo is 2 and gives
// "BBNO". A value past the last row makes at() throw std::out_of_range.
const KindInfo& Info(BitBtnKind kind) {
    static const std::array<KindInfo, 5> kinds = {{
        {"BBOK", u"OK", true, false},
        {"BBYES", u"&Ja", true, false},
        {"BBNO", u"&Nein", false, true},
        {"BBRETRY", u"&Wiederholen", false, false},
        {"BBCLOSE", u"S&chließen", false, false},
    }};
    return kinds.at(static_cast<std::size_t>(kind));
}

// A glyph bitmap holds the enabled picture and the disabled one side by side; the colour of
// its bottom left pixel is transparent.
QPixmap Picture(const QImage& bitmap, int index) {
    // The height is also the width of one picture: in a 36 by 18 bitmap, index 1 copies columns 18
    // to 35.
    const int side = bitmap.height();
    // Read from the whole bitmap before the cut, so both pictures lose the same colour.
    const QRgb transparent = bitmap.pixel(0, bitmap.height() - 1);
    QImage picture =
        bitmap.copy(index * side, 0, side, side).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == transparent) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return QPixmap::fromImage(picture);
}

}  // namespace

QIcon KindGlyph(BitBtnKind kind) {
    const QImage bitmap(QStringLiteral(":/glyphs/%1.png").arg(QLatin1String(Info(kind).glyph)));
    QIcon icon;
    // A bitmap that does not load gives an empty icon; Picture needs a real one to read its corner
    // pixel.
    if (bitmap.isNull()) {
        return icon;
    }
    icon.addPixmap(Picture(bitmap, 0), QIcon::Normal);
    icon.addPixmap(Picture(bitmap, 1), QIcon::Disabled);
    return icon;
}

TBitBtn::TBitBtn(QWidget* parent, BitBtnKind kind) : TButton(parent), kind_(kind) {
    const KindInfo& info = Info(kind);
    SetRoles(info.defaultButton, info.cancelButton);
    SetCaption(ToCp1252(info.caption));
    setIcon(KindGlyph(kind));
    setIconSize(QSize(18, 18));
}

// The connection made in TButton's constructor calls this override on a click; OnClick runs only
// through the base call.
void TBitBtn::Clicked() {
    if (kind_ == bkClose) {
        window()->close();
        return;
    }
    TButton::Clicked();
}
