#pragma once

// What screen readers see of a status bar: a status bar whose children are its panels, each a
// piece of static text named by the panel's text.

#include <QAccessibleWidget>
#include <vector>

class TStatusBar;

class StatusBarAccessible : public QAccessibleWidget {
  public:
    explicit StatusBarAccessible(TStatusBar* bar);
    ~StatusBarAccessible() override;

    // Registers the interface for every TStatusBar; called by each bar, acts once.
    static void Install();

    // Tells screen readers that a panel's text has changed, so that they read it out.
    static void PanelTextChanged(TStatusBar* bar, int index);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

  private:
    TStatusBar* Bar() const;

    // The panels' interfaces, made on first request and owned by Qt's registry.
    mutable std::vector<QAccessible::Id> panels_;
};
