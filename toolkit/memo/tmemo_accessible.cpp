// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_accessible.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "toolkit/core/cp1252.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_reader_events.h"

namespace {

// Presents a TMemo to screen readers through Qt's text and editable-text interfaces. It keeps no
// text, caret or selection of its own: queries read the box when they are asked, and edits go
// through the box's selection. The interfaces count in int and the box in 64 bits, so offsets
// handed out pass through ToAccessibleInt. Text handed out is held to the box's queryWindow, so
// that a query on a huge text stays cheap.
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

MemoAccessible::MemoAccessible(TMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

// The cast holds because the constructor accepts nothing but a TMemo as the widget.
TMemo* MemoAccessible::Memo() const {
    return static_cast<TMemo*>(widget());
}

// With several bases, each interface lies at its own address within the object. The caller gets a
// bare void pointer and casts it back to the interface it asked for, so the static_cast must pick
// the matching base first; a plain "this" would point at the wrong one.
void* MemoAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MemoAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

// The name is the one the window gives the box, else its object name ("Memo1").
QString MemoAccessible::text(QAccessible::Text type) const {
    switch (type) {
        case QAccessible::Name:
            return Memo()->accessibleName().isEmpty() ? Memo()->objectName()
                                                      : Memo()->accessibleName();
        // Goes through the ranged overload, so a long text yields its first queryWindow
        // characters, not the whole.
        case QAccessible::Value:
            return text(0, characterCount());
        default:
            return QAccessibleWidget::text(type);
    }
}

// The box has one selection at most, so index 0 is the one that can exist; another index, or an
// empty selection, gives 0 and 0.
void MemoAccessible::selection(int index, int* start, int* end) const {
    const bool exists = index == 0 && Memo()->SelLength() > 0;
    *start = exists ? ToAccessibleInt(Memo()->SelStart()) : 0;
    *end = exists ? ToAccessibleInt(Memo()->SelStart() + Memo()->SelLength()) : 0;
}

int MemoAccessible::selectionCount() const {
    return Memo()->SelLength() > 0 ? 1 : 0;
}

// The box cannot hold a second selection, so this replaces the present one, with start as the
// anchor and end as the caret.
void MemoAccessible::addSelection(int start, int end) {
    Memo()->Select(start, end);
}

void MemoAccessible::removeSelection(int index) {
    if (index == 0) {
        // Collapses the selection onto the caret, which stays where it is; the text is untouched.
        Memo()->Select(Memo()->CaretPos(), Memo()->CaretPos());
    }
}

void MemoAccessible::setSelection(int index, int start, int end) {
    if (index == 0) {
        Memo()->Select(start, end);
    }
}

int MemoAccessible::cursorPosition() const {
    return ToAccessibleInt(Memo()->CaretPos());
}

void MemoAccessible::setCursorPosition(int position) {
    Memo()->Select(position, position);
}

QString MemoAccessible::text(int start, int end) const {
    // The sum is made in 64 bits because start plus the window could overflow an int. With a
    // window of 1000, a request for 5000 to 9000 gives 5000 to 6000.
    return Memo()->TextRange(
        start, std::min<std::int64_t>(end, std::int64_t{start} + Memo()->Options().queryWindow));
}

std::pair<std::int64_t, std::int64_t> MemoAccessible::Boundary(
    std::int64_t offset, QAccessible::TextBoundaryType type) const {
    const MemoText& text = Memo()->Buffer();
    const std::int64_t size = text.Size();
    // Readers may ask beyond either end: in a text of 10 characters, -1 becomes 0 and 50 becomes
    // 10. At the very end a character piece is then empty, 10 to 10.
    offset = std::clamp<std::int64_t>(offset, 0, size);
    std::pair<std::int64_t, std::int64_t> range{0, size};
    switch (type) {
        case QAccessible::CharBoundary:
            range = {offset, std::min(size, offset + 1)};
            break;
        case QAccessible::WordBoundary:
            range = WordAt(text, offset);
            break;
        case QAccessible::LineBoundary: {
            const MemoRows& rows = Memo()->Rows();
            const std::int64_t row = rows.RowOf(offset);
            // A line here is a row as laid out on screen, so it changes with the width of the box.
            // It runs up to the start of the next row; the last row has none and ends with the
            // text.
            range = {rows.Start(row), row + 1 < rows.Count() ? rows.Start(row + 1) : size};
            break;
        }
        case QAccessible::SentenceBoundary:
        case QAccessible::ParagraphBoundary:
            // The 2 takes in the CR LF that ends the line; the minimum is for the last line, which
            // has no break after it.
            range = {text.LineStart(offset), std::min(size, text.LineEnd(offset) + 2)};
            break;
        case QAccessible::NoBoundary:
            break;
    }
    const std::int64_t window = Memo()->Options().queryWindow;
    // An oversized piece is cut to a window around offset. With a window of 1000 and a piece from
    // 0 to 10000, offset 5000 gives 4500 to 5500, offset 200 gives 0 to 1000, and offset 9900
    // gives 9400 to 10000. The start must be moved first, as the end is reckoned from it.
    if (range.second - range.first > window) {
        range.first = std::max(range.first, offset - window / 2);
        range.second = std::min(range.second, range.first + window);
    }
    return range;
}

QString MemoAccessible::Piece(std::pair<std::int64_t, std::int64_t> range, int* start,
                              int* end) const {
    *start = ToAccessibleInt(range.first);
    *end = ToAccessibleInt(range.second);
    return Memo()->TextRange(range.first, range.second);
}

QString MemoAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                         int* end) const {
    const auto current = Boundary(offset, type);
    // Nothing lies before a piece that starts the text, which is reported as -1 for both ends.
    // Otherwise the character just before the piece picks its neighbour: by characters, offset 3
    // has the piece 3 to 4, so position 2 gives 2 to 3.
    if (current.first == 0) {
        *start = *end = -1;
        return {};
    }
    return Piece(Boundary(current.first - 1, type), start, end);
}

QString MemoAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                        int* end) const {
    const auto current = Boundary(offset, type);
    if (current.second >= Memo()->TextLength()) {
        *start = *end = -1;
        return {};
    }
    // The end of a piece is exclusive, so it is already the first position of the next one.
    return Piece(Boundary(current.second, type), start, end);
}

QString MemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                                     int* end) const {
    return Piece(Boundary(offset, type), start, end);
}

int MemoAccessible::characterCount() const {
    return ToAccessibleInt(Memo()->TextLength());
}

QRect MemoAccessible::characterRect(int offset) const {
    const QRect rect = Memo()->CharacterRect(offset);
    // The box reckons in viewport coordinates, while accessibility clients expect screen
    // coordinates; only the corner needs mapping.
    return {Memo()->viewport()->mapToGlobal(rect.topLeft()), rect.size()};
}

int MemoAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = Memo()->viewport()->mapFromGlobal(point);
    // Tested before asking the box, so that a point outside the visible text area gives -1 instead
    // of a position.
    if (!Memo()->viewport()->rect().contains(local)) {
        return -1;
    }
    return ToAccessibleInt(Memo()->PositionAt(local));
}

void MemoAccessible::scrollToSubstring(int start, int) {
    Memo()->ScrollToPosition(start);
}

QString MemoAccessible::attributes(int offset, int* start, int* end) const {
    *start = *end = offset;
    // No attributes are reported, and the range they cover is empty at offset.
    return {};
}

void MemoAccessible::deleteText(int start, int end) {
    // ClearSelection acts on the selection alone, so the range must be selected first; what the
    // user had selected before is given up.
    Memo()->Select(start, end);
    Memo()->ClearSelection();
}

void MemoAccessible::insertText(int offset, const QString& text) {
    // An empty range selects nothing, so the text goes in at offset and replaces no character.
    replaceText(offset, offset, text);
}

void MemoAccessible::replaceText(int start, int end, const QString& text) {
    Memo()->Select(start, end);
    // The box takes single-byte characters, so the Unicode text is converted before it replaces
    // the range just selected.
    Memo()->SetSelText(ToPastedText(text));
}

}  // namespace

// The class is local to this file, so callers get one here and see just the Qt interface. The
// object comes from a plain new, and whoever receives it must see to its deletion.
QAccessibleInterface* NewMemoAccessible(TMemo* memo) {
    return new MemoAccessible(memo);
}
