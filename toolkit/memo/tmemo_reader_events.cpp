// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_reader_events.h"

#include <QAccessible>
#include <QWidget>
#include <algorithm>

#include "toolkit/core/cp1252.h"

namespace {

// A code page 1252 character is one byte, so the cut after `window` bytes cannot split a
// character. substr returns a shorter text whole.
QString Capped(std::string_view text, std::int64_t window) {
    return FromCp1252(text.substr(0, static_cast<std::size_t>(window)));
}

}  // namespace

// Reports the replacement as an update at position 0. Both texts go out as given, so the caller
// has to cap them.
void AnnounceTextReplaced(QWidget* box, const QString& old, const QString& now) {
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent replaced(box, 0, old, now);
        QAccessible::updateAccessibility(&replaced);
    }
}

void AnnounceTextEdited(QWidget* box, std::int64_t pos, std::string_view removed,
                        std::string_view inserted, std::int64_t window) {
    // Leaving here saves the conversions to QString on every edit while nobody listens.
    if (!QAccessible::isActive()) {
        return;
    }
    // One event describes the edit: an update if text went and came, otherwise a removal or an
    // insertion. With both texts empty nothing is sent.
    if (!removed.empty() && !inserted.empty()) {
        QAccessibleTextUpdateEvent updated(box, ToAccessibleInt(pos), Capped(removed, window),
                                           Capped(inserted, window));
        QAccessible::updateAccessibility(&updated);
    } else if (!removed.empty()) {
        QAccessibleTextRemoveEvent removal(box, ToAccessibleInt(pos), Capped(removed, window));
        QAccessible::updateAccessibility(&removal);
    } else if (!inserted.empty()) {
        QAccessibleTextInsertEvent insertion(box, ToAccessibleInt(pos), Capped(inserted, window));
        QAccessible::updateAccessibility(&insertion);
    }
}

void AnnounceSelection(QWidget* box, std::int64_t caret, std::int64_t selStart,
                       std::int64_t selEnd) {
    if (!QAccessible::isActive()) {
        return;
    }
    // The caret is reported before the selection; the events can live on the stack because
    // updateAccessibility does not take them over.
    QAccessibleTextCursorEvent caretMoved(box, ToAccessibleInt(caret));
    QAccessible::updateAccessibility(&caretMoved);
    QAccessibleTextSelectionEvent selected(box, ToAccessibleInt(selStart), ToAccessibleInt(selEnd));
    QAccessible::updateAccessibility(&selected);
}
