// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TRadioGroup: a group frame whose items are radio items stacked in one column, spread evenly
// over its height below the caption. ItemIndex is the chosen item, -1 for none. The click event
// comes only when the user changes the choice (the mouse on another item, an arrow key), never
// when the program sets ItemIndex. Disabling the group greys all of its items.

#include <QButtonGroup>
#include <QGroupBox>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT

  public:
    explicit TRadioGroup(QWidget* parent);

    std::string Caption() const;
    void SetCaption(std::string_view caption);

    // Code page 1252 texts, one item each. Replacing the items leaves none chosen.
    void SetItems(const std::vector<std::string>& items);
    int ItemCount() const { return static_cast<int>(items_.size()); }
    QRadioButton* Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

    int ItemIndex() const;
    // Raises no click event.
    void SetItemIndex(int index);

    // Left and Up step back, Right and Down forward, wrapping around: the item that gets the
    // focus becomes the chosen one.
    void StepChoice(int step);

    std::function<void(QObject* sender)> OnClick;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Arrange();

    std::vector<QRadioButton*> items_;
    QButtonGroup group_;
    bool settingIndex_ = false;
};
