// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the button glyphs and the program's icons. The pictures are committed next to this file;
// run it again only to change them:
//
//   cmake --build build --target draw_resources && build/resources/draw_resources resources
//
// Glyphs: 36 x 18 pixels in the 16 standard colours, the enabled picture on the left, its grey
// outline for a disabled button on the right, olive as the transparent colour. Icons: a modulo
// dial, the arithmetic of the program (digits that wrap round without carry), once large in
// 256 colours and once as a 32 x 32 picture in 16 colours, both with a transparency mask.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kGlyph = 18;

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kMaroon = qRgb(128, 0, 0);
const QRgb kGreen = qRgb(0, 128, 0);
const QRgb kOlive = qRgb(128, 128, 0);
const QRgb kNavy = qRgb(0, 0, 128);
const QRgb kGray = qRgb(128, 128, 128);
const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kLime = qRgb(0, 255, 0);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kWhite = qRgb(255, 255, 255);

const QList<QRgb> kStandard16 = {
    kBlack,
    kMaroon,
    kGreen,
    kOlive,
    kNavy,
    qRgb(128, 0, 128),
    qRgb(0, 128, 128),
    kGray,
    kSilver,
    kRed,
    kLime,
    kYellow,
    qRgb(0, 0, 255),
    qRgb(255, 0, 255),
    qRgb(0, 255, 255),
    kWhite,
};

QImage Canvas() {
    QImage image(kGlyph, kGlyph, QImage::Format_RGB32);
    image.fill(kOlive);
    return image;
}

QPen Pen(QRgb colour, int width) {
    QPen pen{QColor(colour)};
    pen.setWidth(width);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QImage Tick() {
    QImage image = Canvas();
    QPainter p(&image);
    p.setPen(Pen(kGreen, 3));
    p.drawPolyline(QPolygon({QPoint(3, 9), QPoint(7, 13), QPoint(15, 4)}));
    p.setPen(Pen(kLime, 1));
    p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(7, 12), QPoint(15, 3)}));
    return image;
}

QImage NoEntry() {
    QImage image = Canvas();
    QPainter p(&image);
    p.setPen(Pen(kRed, 2));
    p.drawEllipse(QRect(2, 2, 13, 13));
    p.drawLine(5, 5, 12, 12);
    return image;
}

QImage ChasingArrows() {
    QImage image = Canvas();
    QPainter p(&image);
    const QRect ring(3, 3, 12, 12);
    p.setPen(Pen(kGreen, 2));
    p.drawArc(ring, 45 * 16, 125 * 16);   // over the top, running left
    p.drawArc(ring, 225 * 16, 125 * 16);  // under the bottom, running right
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kGreen));
    // Each arrow ends in a head that points on round the circle, at the tail of the other.
    p.drawPolygon(QPolygon({QPoint(0, 9), QPoint(7, 9), QPoint(3, 13)}));
    p.drawPolygon(QPolygon({QPoint(11, 8), QPoint(18, 8), QPoint(14, 4)}));
    p.setPen(Pen(kLime, 1));
    p.drawPoint(3, 10);
    p.drawPoint(14, 7);
    return image;
}

QImage ExitDoor() {
    QImage image = Canvas();
    QPainter p(&image);
    // The exit light above the door.
    p.fillRect(QRect(6, 0, 7, 3), QColor(kGreen));
    p.fillRect(QRect(7, 1, 5, 1), QColor(kLime));
    // Frame and the dark opening.
    p.fillRect(QRect(4, 4, 11, 14), QColor(kBlack));
    p.fillRect(QRect(5, 5, 9, 13), QColor(kNavy));
    // The door leaf, swung open towards the viewer on its left hinge.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kMaroon));
    p.drawPolygon(QPolygon({QPoint(5, 5), QPoint(10, 7), QPoint(10, 17), QPoint(5, 17)}));
    p.setPen(Pen(kYellow, 1));
    p.drawPoint(9, 12);  // handle
    p.setPen(Pen(kSilver, 1));
    p.drawLine(2, 17, 16, 17);  // threshold
    return image;
}

bool Transparent(const QImage& image, int x, int y) {
    return x < 0 || y < 0 || x >= image.width() || y >= image.height() ||
           image.pixel(x, y) == kOlive;
}

// The grey outline of a picture, with a white edge below and to the right as if engraved.
QImage Outline(const QImage& picture) {
    QImage outline = Canvas();
    std::vector<QPoint> edge;
    for (int y = 0; y < kGlyph; ++y) {
        for (int x = 0; x < kGlyph; ++x) {
            if (!Transparent(picture, x, y) &&
                (Transparent(picture, x - 1, y) || Transparent(picture, x + 1, y) ||
                 Transparent(picture, x, y - 1) || Transparent(picture, x, y + 1))) {
                edge.emplace_back(x, y);
            }
        }
    }
    for (const QPoint& e : edge) {
        if (e.x() + 1 < kGlyph && e.y() + 1 < kGlyph) {
            outline.setPixel(e.x() + 1, e.y() + 1, kWhite);
        }
    }
    for (const QPoint& e : edge) {
        outline.setPixel(e, kGray);
    }
    return outline;
}

QImage Glyph(const QImage& picture) {
    QImage glyph(2 * kGlyph, kGlyph, QImage::Format_RGB32);
    QPainter p(&glyph);
    p.drawImage(0, 0, picture);
    p.drawImage(kGlyph, 0, Outline(picture));
    p.end();
    return glyph.convertToFormat(QImage::Format_Indexed8, kStandard16, Qt::ThresholdDither);
}

// The modulo dial: ten digits round a navy face, two hands, a maroon rim.
void DrawDial(QPainter& p, double size, bool detailed) {
    const QPointF centre(size / 2, size / 2);
    const double radius = size / 2 - size * 0.02;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kMaroon));
    p.drawEllipse(centre, radius, radius);
    p.setBrush(QColor(kNavy));
    p.drawEllipse(centre, radius * 0.86, radius * 0.86);
    for (int digit = 0; digit < 10; ++digit) {
        const double angle = qDegreesToRadians(digit * 36.0 - 90.0);
        const QPointF direction(std::cos(angle), std::sin(angle));
        if (detailed) {
            QFont font(QStringLiteral("Liberation Mono"));
            font.setBold(true);
            font.setPixelSize(qRound(size * 0.13));
            p.setFont(font);
            p.setPen(QColor(kYellow));
            const QPointF at = centre + direction * radius * 0.6;
            const double box = size * 0.16;
            p.drawText(QRectF(at.x() - box / 2, at.y() - box / 2, box, box), Qt::AlignCenter,
                       QString::number(digit));
            p.setPen(QPen(QColor(kYellow), size * 0.012));
            p.drawLine(centre + direction * radius * 0.78, centre + direction * radius * 0.84);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(kYellow));
            const QPointF at = centre + direction * radius * 0.68;
            p.drawRect(QRectF(at.x() - 1, at.y() - 1, 2, 2));
        }
    }
    // The hands show 7 + 5 = 2 (mod 10): the long one on 2, the short one on 7.
    const auto hand = [&](int digit, double length, QRgb colour, double width) {
        const double angle = qDegreesToRadians(digit * 36.0 - 90.0);
        p.setPen(QPen(QColor(colour), width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre, centre + QPointF(std::cos(angle), std::sin(angle)) * length);
    };
    hand(7, radius * 0.36, kWhite, std::max(2.0, size * 0.05));
    hand(2, radius * 0.52, kLime, std::max(1.0, size * 0.035));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kWhite));
    p.drawEllipse(centre, std::max(1.5, size * 0.04), std::max(1.5, size * 0.04));
}

// The opaque colours of an image and how many pixels have each; a pixel of alpha below 128 is
// transparent.
std::map<QRgb, int> OpaqueHistogram(const QImage& argb) {
    std::map<QRgb, int> histogram;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            if (qAlpha(c) >= 128) {
                ++histogram[qRgb(qRed(c), qGreen(c), qBlue(c))];
            }
        }
    }
    return histogram;
}

int Channel(QRgb c, int channel) {
    return channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
}

using ColourBox = std::vector<QRgb>;

// One step of the median cut: the box with the widest range in one channel is halved at its
// median in that channel. False when no box has two colours left.
bool SplitWidestBox(std::vector<ColourBox>& boxes) {
    auto widest = boxes.end();
    int widestRange = 0;
    int channel = 0;
    for (auto b = boxes.begin(); b != boxes.end(); ++b) {
        for (int ch = 0; ch < 3 && b->size() > 1; ++ch) {
            int lo = 255;
            int hi = 0;
            for (QRgb c : *b) {
                const int v = Channel(c, ch);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            if (hi - lo > widestRange) {
                widestRange = hi - lo;
                widest = b;
                channel = ch;
            }
        }
    }
    if (widest == boxes.end()) {
        return false;
    }
    ColourBox& pixels = *widest;
    std::sort(pixels.begin(), pixels.end(),
              [channel](QRgb a, QRgb b) { return Channel(a, channel) < Channel(b, channel); });
    ColourBox upper(pixels.begin() + pixels.size() / 2, pixels.end());
    pixels.resize(pixels.size() / 2);
    boxes.push_back(std::move(upper));
    return true;
}

// Median cut down to `colours` opaque colours plus one transparent entry for the mask.
QImage ToPalette(const QImage& argb, int colours) {
    std::map<QRgb, int> histogram = OpaqueHistogram(argb);
    std::vector<ColourBox> boxes(1);
    for (const auto& [c, n] : histogram) {
        boxes[0].push_back(c);
    }
    while (static_cast<int>(boxes.size()) < colours && SplitWidestBox(boxes)) {
    }
    // Each box's colour is the mean of its pixels.
    QList<QRgb> table{qRgba(0, 0, 0, 0)};
    std::map<QRgb, int> index;
    for (const ColourBox& b : boxes) {
        long r = 0, g = 0, bl = 0, n = 0;
        for (QRgb c : b) {
            const long w = histogram[c];
            r += qRed(c) * w;
            g += qGreen(c) * w;
            bl += qBlue(c) * w;
            n += w;
        }
        for (QRgb c : b) {
            index[c] = static_cast<int>(table.size());
        }
        table.push_back(n > 0 ? qRgb(int(r / n), int(g / n), int(bl / n)) : kBlack);
    }
    QImage indexed(argb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = argb.pixel(x, y);
            indexed.setPixel(x, y, qAlpha(c) < 128 ? 0 : index[qRgb(qRed(c), qGreen(c), qBlue(c))]);
        }
    }
    return indexed;
}

QImage WindowIcon() {
    constexpr int kSize = 1109;
    QImage argb(kSize, kSize, QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    QPainter p(&argb);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawDial(p, kSize, true);
    p.end();
    return ToPalette(argb, 255);
}

QImage MainIcon() {
    constexpr int kSize = 32;
    QImage argb(kSize, kSize, QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    QPainter p(&argb);
    DrawDial(p, kSize, false);
    p.end();
    // The sixteen standard colours, olive (unused here) standing in for the transparent entry.
    QList<QRgb> table = kStandard16;
    table[3] = qRgba(0, 0, 0, 0);
    QImage indexed(argb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const QRgb c = argb.pixel(x, y);
            int best = 3;
            if (qAlpha(c) >= 128) {
                int bestDistance = 1 << 30;
                for (int i = 0; i < 16; ++i) {
                    if (i == 3) {
                        continue;
                    }
                    const int dr = qRed(c) - qRed(table[i]);
                    const int dg = qGreen(c) - qGreen(table[i]);
                    const int db = qBlue(c) - qBlue(table[i]);
                    const int distance = dr * dr + dg * dg + db * db;
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = i;
                    }
                }
            }
            indexed.setPixel(x, y, best);
        }
    }
    return indexed;
}

bool Save(const QImage& image, const QString& path) {
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    const QImage tick = Tick();
    bool ok = Save(Glyph(tick), out.filePath("glyphs/BBOK.png")) &&
              Save(Glyph(tick), out.filePath("glyphs/BBYES.png")) &&
              Save(Glyph(NoEntry()), out.filePath("glyphs/BBNO.png")) &&
              Save(Glyph(ChasingArrows()), out.filePath("glyphs/BBRETRY.png")) &&
              Save(Glyph(ExitDoor()), out.filePath("glyphs/BBCLOSE.png")) &&
              Save(WindowIcon(), out.filePath("icons/window.png")) &&
              Save(MainIcon(), out.filePath("icons/MAINICON.png"));
    return ok ? 0 : 1;
}
