// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a stream box tells screen readers of its changes: Qt's accessibility events, sent only
// while a screen reader listens, with texts capped to the box's query window. The box sends
// them; the accessible interface (tmemo_accessible.h) answers the questions that follow, so the
// box needs nothing of it.

#include <QString>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

class QWidget;

// Qt's accessibility interface counts in int; a longer text is cut off for it.
inline int ToAccessibleInt(std::int64_t value) {
    return static_cast<int>(std::min<std::int64_t>(value, std::numeric_limits<int>::max()));
}

// The whole text was replaced; `old` and `now` are its first characters before and after.
void AnnounceTextReplaced(QWidget* box, const QString& old, const QString& now);
// `removed` at `pos` became `inserted`.
void AnnounceTextEdited(QWidget* box, std::int64_t pos, std::string_view removed,
                        std::string_view inserted, std::int64_t window);
void AnnounceSelection(QWidget* box, std::int64_t caret, std::int64_t selStart,
                       std::int64_t selEnd);
