// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The stream box and input methods: the text they commit or compose, and what they may ask about
// the text around the caret.

#include <QInputMethodEvent>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "toolkit/core/cp1252.h"
#include "toolkit/memo/tmemo.h"

// Takes what an input method commits or composes into the box and answers its questions about the
// text. Committed text goes through ReplaceRange into the buffer, while composing text stays in
// preedit_, outside the buffer, until it is committed. The answers about surrounding text share
// one window from QueryWindow, so offsets and strings fit together only while they are counted
// from the same start.
void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        std::int64_t from = SelStart();
        std::int64_t to = SelEnd();
        // A selection is replaced whole and the event's own range is then ignored. Without one the
        // range counts from the caret: caret 10, start -3 and length 3 give 7 to 10 before
        // snapping.
        if (!HasSelection() && event->replacementLength() > 0) {
            from = SnapToCharacter(text_, caret_ + event->replacementStart());
            to = SnapToCharacter(text_, from + event->replacementLength());
        }
        ReplaceRange(from, to, ToPastedText(event->commitString()), MemoEditKind::Typing);
    }
    preedit_ = event->preeditString();
    viewport()->update();
    event->accept();
}

std::pair<std::int64_t, std::int64_t> TMemo::QueryWindow() const {
    const std::int64_t size = options_.queryWindow;
    // The window is centred on the caret and pushed back inside at either end. With size 4096 and
    // a text of 20000, caret 10000 gives 7952 to 12048, and caret 19900 gives 15904 to 20000.
    const std::int64_t to =
        std::min(text_.Size(), std::max(caret_ - size / 2, std::int64_t{0}) + size);
    const std::int64_t from = std::max<std::int64_t>(0, to - size);
    return {SnapToCharacter(text_, from), SnapToCharacter(text_, to)};
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
    const auto [from, to] = QueryWindow();
    switch (query) {
        case Qt::ImEnabled:
            return isEnabled();
        case Qt::ImCursorRectangle:
            return CaretRect().translated(viewport()->pos());
        case Qt::ImFont:
            return font();
        case Qt::ImCursorPosition:
            return static_cast<int>(caret_ - from);
        case Qt::ImAnchorPosition:
            // The anchor of a long selection can lie outside the window, so it is pulled to the
            // nearer edge.
            return static_cast<int>(std::clamp(anchor_, from, to) - from);
        case Qt::ImSurroundingText:
            return TextRange(from, to);
        case Qt::ImTextBeforeCursor:
            return TextRange(from, caret_);
        case Qt::ImTextAfterCursor:
            return TextRange(caret_, to);
        case Qt::ImCurrentSelection:
            return TextRange(SelStart(), std::min(SelEnd(), SelStart() + options_.queryWindow));
        case Qt::ImAbsolutePosition:
            return QVariant::fromValue<qlonglong>(caret_);
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImMaximumTextLength:
            return {};
        default:
            return QAbstractScrollArea::inputMethodQuery(query);
    }
}
