// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TStatusBar: a strip 19 pixels high docked to the bottom edge of its parent across its full
// width, with a size grip at its right end, divided into panels. Each panel shows one line of
// text, left-aligned, in a lowered bevel; the last panel runs on to the right end whatever its
// width. Panels are addressed by 0-based index.

#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

class QSizeGrip;

class TStatusBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 19;

    explicit TStatusBar(QWidget* parent);

    void AddPanel(int width, std::string_view text);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    int PanelWidth(int index) const;
    // Code page 1252.
    std::string PanelText(int index) const;
    void SetPanelText(int index, std::string_view text);
    // The panel's extent in the bar's coordinates, the last one to the bar's right end.
    QRect PanelRect(int index) const;
    // Where the panel's text is drawn, clipped: inside the bevel and its margins.
    QRect PanelTextRect(int index) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Panel {
        int width;
        std::string text;
    };

    void Dock();

    std::vector<Panel> panels_;
    QSizeGrip* grip_;
};
