#pragma once

// What screen readers see of a stream box: its name, and its text through Qt's text interface.
// Every answer is capped to the box's query window around the offset asked about, never a copy
// of the whole text. InstallAccessibleInterfaces (toolkit/accessibility.h) registers it; the box
// itself sends the events that tell screen readers of its changes (tmemo_reader_events.h) and
// knows nothing of this class.

#include <QAccessibleWidget>
#include <cstdint>
#include <string_view>
#include <utility>

class TMemo;

class MemoAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
  public:
    explicit MemoAccessible(TMemo* memo);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    // QAccessibleTextInterface
    void selection(int index, int* start, int* end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override;
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int start, int end) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int* start, int* end) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int start, int end, const QString& text) override;

  private:
    TMemo* Memo() const;
    // The piece of text of the given kind around offset, capped to the query window.
    std::pair<std::int64_t, std::int64_t> Boundary(std::int64_t offset,
                                                   QAccessible::TextBoundaryType type) const;
    QString Piece(std::pair<std::int64_t, std::int64_t> range, int* start, int* end) const;
};
