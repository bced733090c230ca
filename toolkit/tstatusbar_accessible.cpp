// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/tstatusbar_accessible.h"

#include "toolkit/core/cp1252.h"
#include "toolkit/tstatusbar.h"

namespace {

// One panel as a leaf of the accessibility tree. It stores only the bar and an index and asks the
// bar anew on each call, so a changed text or width needs no update here.
class PanelAccessible : public QAccessibleInterface {
  public:
    PanelAccessible(TStatusBar* bar, int index) : bar_(bar), index_(index) {}

    bool isValid() const override { return bar_ != nullptr && index_ < bar_->PanelCount(); }
    // A panel is no QObject, so Qt cannot find its interface by object; StatusBarAccessible::child
    // registers it by hand instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(bar_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text type) const override {
        if (!isValid() || (type != QAccessible::Name && type != QAccessible::Value)) {
            return {};
        }
        return FromCp1252(bar_->PanelText(index_));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect local = bar_->PanelRect(index_);
        // Screen coordinates, as Qt expects of an accessible rectangle; childAt compares its point
        // with them directly.
        return {bar_->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !isValid() || !bar_->isVisible();
        return state;
    }

  private:
    // Turns null when the bar is destroyed, so an interface that a reader still asks afterwards
    // reports itself invalid.
    QPointer<TStatusBar> bar_;
    int index_;
};

}  // namespace

StatusBarAccessible::StatusBarAccessible(TStatusBar* bar)
    : QAccessibleWidget(bar, QAccessible::StatusBar) {}

StatusBarAccessible::~StatusBarAccessible() {
    // The registry owns the panel interfaces and would keep them after the bar's own interface is
    // gone.
    for (QAccessible::Id id : panels_) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

TStatusBar* StatusBarAccessible::Bar() const {
    return static_cast<TStatusBar*>(widget());
}

int StatusBarAccessible::childCount() const {
    return Bar()->PanelCount();
}

QAccessibleInterface* StatusBarAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // Fills the list without gaps, so that position i stands for panel i: a first request for
    // panel 2 registers 0, 1 and 2. Panels added to the bar later are appended when they are asked
    // for.
    while (static_cast<int>(panels_.size()) <= index) {
        const int next = static_cast<int>(panels_.size());
        panels_.push_back(
            QAccessible::registerAccessibleInterface(new PanelAccessible(Bar(), next)));
    }
    return QAccessible::accessibleInterface(panels_[static_cast<std::size_t>(index)]);
}

int StatusBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Searching the panels made so far is enough, because one that child() has not yet made has no
    // interface to pass in.
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (QAccessible::accessibleInterface(panels_[i]) == child) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QAccessibleInterface* StatusBarAccessible::childAt(int x, int y) const {
    for (int i = 0; i < childCount(); ++i) {
        // Never null here, as i stays below childCount(); the call registers the panel if need be.
        QAccessibleInterface* panel = child(i);
        if (panel->rect().contains(x, y)) {
            return panel;
        }
    }
    return nullptr;
}
