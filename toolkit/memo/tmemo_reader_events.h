#pragma once

// What a stream box tells screen readers of its changes: Qt's accessibility events, sent only
// while a screen reader listens, with texts capped to the box's query window. The box sends
// them; the accessible interface (tmemo_accessible.h) answers the questions that follow, so the
// box needs nothing of it.

#include <QString>
#include <cstdint>
#include <string_view>

class QWidget;

// The whole text was replaced; `old` and `now` are its first characters before and after.
void AnnounceTextReplaced(QWidget* box, const QString& old, const QString& now);
// `removed` at `pos` became `inserted`.
void AnnounceTextEdited(QWidget* box, std::int64_t pos, std::string_view removed,
                        std::string_view inserted, std::int64_t window);
void AnnounceSelection(QWidget* box, std::int64_t caret, std::int64_t selStart,
                       std::int64_t selEnd);
