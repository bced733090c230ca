// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// A command's new text for the whole box, one undo step that keeps the text it replaced.

#include <QGuiApplication>
#include <QInputMethod>
#include <new>
#include <string>

#include "common/wipe.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_reader_events.h"

template <typename Fill>
bool TMemo::FillReplacement(const Fill& fill, MemoText& replacement) {
    try {
        replacement = undo_.PrepareWhole(text_.Capacity(), options_.replacedTextBytes);
        fill(replacement);
        return true;
    } catch (const std::bad_alloc&) {
        replacement = MemoText();
    }
    try {
        // Memory is short: the latest step alone, in what the older ones held.
        replacement = undo_.PrepareWhole(text_.Capacity(), 0);
        fill(replacement);
        return true;
    } catch (const std::bad_alloc&) {
        replacement = MemoText();
        return false;
    }
}

void TMemo::TakeReplacement(MemoText& replacement, const QString& old) {
    const MemoSelection before{anchor_, caret_};
    text_.Swap(replacement);
    rows_.TakeLaidOut();
    undo_.RecordWhole(std::move(replacement), before);
    caret_ = anchor_ = 0;
    WholeTextReplaced(old);
}

void TMemo::ReplaceText(std::string_view text) {
    if (text_.Equals(text)) {
        return;
    }
    const QString old = AnnouncedStart();
    // An empty text keeps the memory it is given, as Clear does, for a text set after it.
    const bool mayShrink = !text.empty();
    // The rows first, aside: running out of memory for them leaves the box as it was.
    rows_.LayOut(text, columns_, mayShrink);
    const auto fill = [text, mayShrink](MemoText& buffer) {
        if (buffer.Capacity() < static_cast<std::int64_t>(text.size())) {
            buffer = MemoText();  // too small: given back before a bigger one is taken
        }
        buffer.Assign(text, mayShrink);
    };
    MemoText replacement;
    if (!FillReplacement(fill, replacement)) {
        // Without room for both texts the step is not kept: the command goes on as a load.
        undo_.Clear();
        Load(text, true);
        return;
    }
    TakeReplacement(replacement, old);
}

void TMemo::ReplaceTextWritten(std::size_t size, const std::function<void(char*)>& write) {
    ReplaceTextWrittenInPieces(size, [size, &write](char* out, std::size_t, std::size_t) {
        write(out);
        return size;
    });
}

namespace {

// Has `write` write the text at `out` up to at least `to`, from `written` on; gives how far. The
// empty text is written by one call too, so that a writer always runs.
std::size_t WriteUpTo(const TMemo::PieceWriter& write, char* out, std::size_t& written,
                      std::size_t to) {
    if (to == 0) {
        write(out, 0, 0);
    }
    while (written < to) {
        written = write(out, written, to);
    }
    return written;
}

}  // namespace

void TMemo::ReplaceTextWrittenInPieces(std::size_t size, const PieceWriter& write) {
    const auto written = [size, &write] {
        std::string text(size, '\0');
        try {
            std::size_t done = 0;
            WriteUpTo(write, text.data(), done, size);
        } catch (...) {
            Wipe(text);  // a writer that gives up leaves nothing of what it wrote
            throw;
        }
        return text;
    };
    // A text of the box's own length may be the text it holds, which changes nothing. A short
    // one is made aside and compared before anything is replaced, as ReplaceText does; a long
    // one goes where it would go anyway and is compared there, at the cost of the redo steps and
    // of the older replaced texts the step would not have kept.
    constexpr std::size_t kMadeAside = 64 * 1024;
    const bool maybeSame = static_cast<std::int64_t>(size) == text_.Size();
    if (maybeSame && size < kMadeAside) {
        std::string text = written();
        const WipeOnExit wipe(text);
        ReplaceText(text);
        return;
    }
    const QString old = AnnouncedStart();
    const bool mayShrink = size > 0;
    // Another text is laid out while it is written; one that may be the box's own is compared
    // first.
    bool laidOut = false;
    const auto fill = [&](MemoText& buffer) {
        if (buffer.Capacity() < static_cast<std::int64_t>(size)) {
            buffer = MemoText();
        }
        laidOut = false;
        buffer.AssignWritten(static_cast<std::int64_t>(size), mayShrink, [&](char* out) {
            std::size_t done = 0;
            bool writerFailed = false;
            const auto reach = [&](std::int64_t to) {
                try {
                    return static_cast<std::int64_t>(
                        WriteUpTo(write, out, done, static_cast<std::size_t>(to)));
                } catch (...) {
                    writerFailed = true;
                    throw;
                }
            };
            try {
                if (!maybeSame) {
                    rows_.LayOutWritten(out, static_cast<std::int64_t>(size), columns_, mayShrink,
                                        reach);
                    laidOut = true;
                }
            } catch (const std::bad_alloc&) {
                if (writerFailed) {
                    throw;
                }
                // No memory for rows aside: LayOut lays them out once the text is in.
            }
            WriteUpTo(write, out, done, size);
        });
    };
    MemoText replacement;
    if (!FillReplacement(fill, replacement)) {
        // Without room for both texts the step is not kept: made aside, the text goes in as a
        // load (or changes nothing, as ReplaceText); without room for that either, the box stays
        // as it was.
        std::string text = written();
        const WipeOnExit wipe(text);
        if (text_.Equals(text)) {
            return;
        }
        undo_.Clear();
        Load(text, true);
        return;
    }
    if (maybeSame && replacement.View() == text_.View()) {
        return;
    }
    if (!laidOut) {
        rows_.LayOut(replacement.View(), columns_, mayShrink);
    }
    TakeReplacement(replacement, old);
}

void TMemo::ContinueReplaceText(std::string_view text) {
    if (!undo_.WholeStepOpen()) {
        ReplaceText(text);
        return;
    }
    try {
        Load(text, !text.empty(), true);
    } catch (const std::bad_alloc&) {
        // The step's text back in place: its rows fit the room the step's own rows left, kept
        // aside as they are.
        MemoStep step = undo_.TakeBackWhole();
        const QString old = AnnouncedStart();
        rows_.LayOut(step.wholeText.View(), columns_, false);
        text_.Swap(step.wholeText);
        rows_.TakeLaidOut();
        anchor_ = SnapToCharacter(text_, step.selection.anchor);
        caret_ = SnapToCharacter(text_, step.selection.caret);
        WholeTextReplaced(old);
        throw;
    }
}
