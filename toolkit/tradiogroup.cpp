// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/tradiogroup.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QRadioButton>

#include "toolkit/core/application.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/tgroupbox.h"

namespace {

// A radio item that answers the arrow keys as a radio group expects: move and choose, with
// wrap-around, instead of Qt's nearest-neighbour move.
class RadioItem : public QRadioButton {
  public:
    RadioItem(const QString& text, TRadioGroup* group) : QRadioButton(text, group), group_(group) {
        setFocusPolicy(Qt::StrongFocus);
        // The group's QButtonGroup keeps the choice exclusive; auto-exclusivity, which a button
        // group overrides, stays on so that screen readers read the item as a radio button.
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up:
                group_->StepChoice(-1);
                return;
            case Qt::Key_Right:
            case Qt::Key_Down:
                group_->StepChoice(1);
                return;
            default:
                QRadioButton::keyPressEvent(event);
        }
    }

  private:
    TRadioGroup* group_;
};

}  // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {
    setFocusPolicy(Qt::NoFocus);
    group_.setExclusive(true);
    connect(&group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !settingIndex_) {
            RunHandler(OnClick, this);
        }
    });
}

std::string TRadioGroup::Caption() const {
    return ToCp1252(title());
}

void TRadioGroup::SetCaption(std::string_view caption) {
    SetFrameCaption(this, caption);
}

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
    for (QRadioButton* item : items_) {
        group_.removeButton(item);
        delete item;
    }
    items_.clear();
    for (const std::string& text : items) {
        auto* item = new RadioItem(FromCp1252(text), this);
        group_.addButton(item, static_cast<int>(items_.size()));
        items_.push_back(item);
        item->show();
    }
    Arrange();
}

int TRadioGroup::ItemIndex() const {
    return group_.checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    if (index == ItemIndex()) {
        return;
    }
    settingIndex_ = true;
    if (index >= 0 && index < ItemCount()) {
        Item(index)->setChecked(true);
    } else if (QAbstractButton* checked = group_.checkedButton()) {
        // An exclusive group refuses to uncheck its last checked item.
        group_.setExclusive(false);
        checked->setChecked(false);
        group_.setExclusive(true);
    }
    settingIndex_ = false;
}

void TRadioGroup::StepChoice(int step) {
    const int count = ItemCount();
    if (count == 0 || !isEnabled()) {
        return;
    }
    int from = ItemIndex();
    for (int i = 0; i < count; ++i) {
        if (Item(i)->hasFocus()) {
            from = i;
        }
    }
    const int to = ((from < 0 ? 0 : from + step) % count + count) % count;
    Item(to)->setFocus(Qt::OtherFocusReason);
    Item(to)->setChecked(true);  // a change of choice raises the click event
}

void TRadioGroup::paintEvent(QPaintEvent*) {
    PaintGroupFrame(this);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    Arrange();
}

void TRadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        Arrange();
    }
}

// One column below the caption; the height left over is shared out evenly, its remainder split
// above and below.
void TRadioGroup::Arrange() {
    const int count = ItemCount();
    if (count == 0) {
        return;
    }
    const int textHeight = QFontMetrics(font()).height();
    const int space = height() - textHeight - 5;
    const int itemHeight = space / count;
    const int topMargin = textHeight + 1 + (space % count) / 2;
    for (int i = 0; i < count; ++i) {
        Item(i)->setGeometry(8, topMargin + i * itemHeight, width() - 10, itemHeight);
    }
}
