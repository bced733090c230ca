// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo.h"

#include "common/stream_memory.h"
#include "common/wipe.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QInputMethod>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "toolkit/core/cp1252.h"
#include "toolkit/memo/tmemo_keys.h"
#include "toolkit/memo/tmemo_reader_events.h"

namespace {

// The writer of an edit whose new characters are `text`: it copies them into the room made.
std::function<void(char*)> CopyingOf(std::string_view text) {
    return [text](char* room) { std::copy(text.begin(), text.end(), room); };
}

}  // namespace

// ---- Construction and text ------------------------------------------------------------------

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    UpdateMetrics();
    Relayout();
}

TMemo::~TMemo() = default;

std::string TMemo::Text() const {
    return text_.Copy(0, text_.Size());
}

void TMemo::TextInto(std::string& into) const {
    const auto [before, after] = text_.Spans(0, text_.Size());
    ReserveStream(into, before.size() + after.size());
    into.assign(before);
    into.append(after);
}

std::string_view TMemo::TextView() {
    return text_.View();
}

void TMemo::SetText(std::string_view text) {
    Load(text, true);
}

void TMemo::Load(std::string_view text, bool mayShrink, bool keepHistory) {
    if (text_.Equals(text)) {
        return;
    }
    const QString old = AnnouncedStart();
    // All or nothing: the room for the rows and the text is taken before either changes, so
    // that running out of memory leaves the box as it was.
    rows_.LayOut(text, columns_, mayShrink);
    text_.Assign(text, mayShrink);
    rows_.TakeLaidOut();
    if (!keepHistory) {
        undo_.Clear();
    }
    caret_ = anchor_ = 0;
    WholeTextReplaced(old);
}

// The start of the text as screen readers are told of it, only while one listens.
QString TMemo::AnnouncedStart() const {
    return QAccessible::isActive() ? TextRange(0, std::min(text_.Size(), options_.queryWindow))
                                   : QString();
}

// After the whole text changed (the selection already set): the view from the top, and everyone
// who follows the box told.
void TMemo::WholeTextReplaced(const QString& old) {
    caretAtRowEnd_ = false;
    goalColumn_ = -1;
    top_ = topAnchor_ = 0;
    primary_.TextChanged();
    UpdateScrollBar();
    RestartCaretBlink();
    if (QAccessible::isActive()) {
        AnnounceTextReplaced(this, old, AnnouncedStart());
    }
    emit TextChanged();
}

// The box keeps its memory, as std::string::clear keeps its capacity: a text set after Clear
// that is no longer than the one cleared then cannot run out of memory, so a command that
// clears a box and fills it again never leaves it empty.
void TMemo::Clear() {
    Load({}, false);
}

QString TMemo::TextRange(std::int64_t from, std::int64_t to) const {
    from = std::clamp<std::int64_t>(from, 0, text_.Size());
    to = std::clamp<std::int64_t>(to, from, text_.Size());
    QString out(static_cast<qsizetype>(to - from), Qt::Uninitialized);
    QChar* chars = out.data();
    const auto [before, after] = text_.Spans(from, to);
    for (const std::string_view part : {before, after}) {
        for (const char c : part) {
            *chars++ = QChar(Cp1252ToUnicode(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

void TMemo::SetOptions(const MemoOptions& options) {
    options_ = options;
    primary_.SetSecret(options.secret);
    columns_ = 0;  // lay out again
    Relayout();
}

// ---- Selection and commands -----------------------------------------------------------------

void TMemo::Select(std::int64_t anchor, std::int64_t caret) {
    undo_.Seal();
    goalColumn_ = -1;
    SetSelection(anchor, caret, false);
    EnsureCaretVisible();
}

void TMemo::SelectAll() {
    Select(0, text_.Size());
}

void TMemo::SetSelection(std::int64_t anchor, std::int64_t caret, bool atRowEnd) {
    anchor = SnapToCharacter(text_, anchor);
    caret = SnapToCharacter(text_, caret);
    if (anchor != anchor_ || caret != caret_ || atRowEnd != caretAtRowEnd_) {
        anchor_ = anchor;
        caret_ = caret;
        caretAtRowEnd_ = atRowEnd;
        SelectionMoved();
    }
}

void TMemo::SelectionMoved() {
    if (HasSelection()) {
        primary_.SelectionChanged();
    } else {
        primary_.SelectionEnded();
    }
    RestartCaretBlink();
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    }
    AnnounceSelection(this, caret_, SelStart(), SelEnd());
}

void TMemo::SetSelText(std::string_view text) {
    ReplaceRange(SelStart(), SelEnd(), text, MemoEditKind::Other);
}

// Undo gives back the selection the edit found; Redo puts the caret after what it restores (a
// whole step: at the start, as the command left it). The step leaves its stack only once it is
// applied, so that running out of memory loses nothing.
void TMemo::Undo() {
    if (CanUndo()) {
        MemoStep& step = undo_.NextUndo();
        if (step.whole) {
            const QString old = AnnouncedStart();
            undo_.FinishUndo(SwapWholeText(step, step.selection));
            WholeTextReplaced(old);
            SelectionMoved();
            EnsureCaretVisible();
            return;
        }
        MemoStep inverse = Apply(step, step.selection);
        const MemoStep done = undo_.FinishUndo(std::move(inverse));
        NotifyEdit(done.pos, undo_.LastRedoText(), done.text);
    }
}

void TMemo::Redo() {
    if (CanRedo()) {
        MemoStep& step = undo_.NextRedo();
        if (step.whole) {
            const QString old = AnnouncedStart();
            undo_.FinishRedo(SwapWholeText(step, MemoSelection{0, 0}));
            WholeTextReplaced(old);
            SelectionMoved();
            EnsureCaretVisible();
            return;
        }
        const std::int64_t end = step.pos + static_cast<std::int64_t>(step.text.size());
        MemoStep inverse = Apply(step, {end, end});
        const MemoStep done = undo_.FinishRedo(std::move(inverse));
        NotifyEdit(done.pos, undo_.LastUndoText(), done.text);
    }
}

// Applies a whole step by swapping its text with the box's, leaving `after` selected, and gives
// the step that takes it back; the caller tells who follows the box. Only the rows may need
// memory, and they are taken first.
MemoStep TMemo::SwapWholeText(MemoStep& step, MemoSelection after) {
    rows_.LayOut(step.wholeText.View(), columns_);
    MemoStep inverse;
    inverse.selection = {anchor_, caret_};
    inverse.whole = true;
    text_.Swap(step.wholeText);
    inverse.wholeText.Swap(step.wholeText);
    rows_.TakeLaidOut();
    anchor_ = SnapToCharacter(text_, after.anchor);
    caret_ = SnapToCharacter(text_, after.caret);
    return inverse;
}

void TMemo::CopyToClipboard() {
    if (!HasSelection()) {
        return;
    }
    if (options_.secret) {
        secretClipboard_.Offer(TextRange(SelStart(), SelEnd()), options_.secretClipboardMs);
    } else {
        QGuiApplication::clipboard()->setText(TextRange(SelStart(), SelEnd()));
    }
}

void TMemo::CutToClipboard() {
    if (HasSelection()) {
        CopyToClipboard();
        ClearSelection();
    }
}

void TMemo::PasteFromClipboard() {
    const QString text = QGuiApplication::clipboard()->text();
    if (!text.isEmpty()) {
        ReplaceWithPasted(SelStart(), SelEnd(), text);
    }
}

void TMemo::ClearSelection() {
    SetSelText({});
}

QMenu* TMemo::CreateContextMenu(QWidget* parent) {
    return menu_.Create(parent);
}

void TMemo::AddCommand(MemoCommand command) {
    menu_.AddCommand(std::move(command));
}

// ---- Editing --------------------------------------------------------------------------------

void TMemo::ReplaceRange(std::int64_t from, std::int64_t to, std::string_view with,
                         MemoEditKind kind, std::optional<MemoSelection> after) {
    ReplaceRange(from, to, static_cast<std::int64_t>(with.size()), CopyingOf(with), kind, after);
}

// A text from outside is converted straight into the box: a stream of a hundred million
// characters needs no second copy of itself on the way in.
void TMemo::ReplaceWithPasted(std::int64_t from, std::int64_t to, QStringView text) {
    ReplaceRange(
        from, to, static_cast<std::int64_t>(PastedLength(text)),
        [text](char* room) { WritePasted(text, room); }, MemoEditKind::Other);
}

void TMemo::ReplaceRange(std::int64_t from, std::int64_t to, std::int64_t length,
                         const std::function<void(char*)>& write, MemoEditKind kind,
                         std::optional<MemoSelection> after) {
    if (from == to && length == 0) {
        return;
    }
    const MemoSelection before{anchor_, caret_};
    undo_.Reserve(kind, from, to - from, length);
    std::string removed = Edit(from, to - from, length, write,
                               after.value_or(MemoSelection{from + length, from + length}));
    const char* inserted = text_.Run(from, length);
    NotifyEdit(from, undo_.Record(kind, from, std::move(removed), length, before),
               inserted != nullptr ? std::string_view(inserted, static_cast<std::size_t>(length))
                                   : std::string_view());
}

// Every change of the text after a load passes here: the text, its rows and the selection after
// it, all or nothing. The callers record the history, then call NotifyEdit. `write` puts the
// `length` new characters in place.
std::string TMemo::Edit(std::int64_t pos, std::int64_t count, std::int64_t length,
                        const std::function<void(char*)>& write, MemoSelection after) {
    std::string removed = text_.Copy(pos, count);
    if (char* room = text_.MakeRoom(pos, count, length)) {
        write(room);
    }
    try {
        rows_.Update(pos, count, length);
    } catch (const std::bad_alloc&) {
        text_.Replace(pos, length, removed);  // needs no memory
        throw;
    }
    top_ = std::min(top_, rows_.Count() - 1);
    topAnchor_ = rows_.Start(top_);
    goalColumn_ = -1;
    anchor_ = SnapToCharacter(text_, after.anchor);
    caret_ = SnapToCharacter(text_, after.caret);
    caretAtRowEnd_ = false;
    return removed;
}

// Tells everyone who follows the box of an edit made (`removed` at `pos` became `inserted`):
// screen readers, the primary selection, input methods, the scroll bar and the owner.
void TMemo::NotifyEdit(std::int64_t pos, std::string_view removed, std::string_view inserted) {
    primary_.TextChanged();
    AnnounceTextEdited(this, pos, removed, inserted, options_.queryWindow);
    SelectionMoved();
    UpdateScrollBar();
    EnsureCaretVisible();
    emit TextChanged();
}

// Applies a step of the history, leaving `after` selected, and gives the step that takes it back.
MemoStep TMemo::Apply(const MemoStep& step, MemoSelection after) {
    const MemoSelection now{anchor_, caret_};
    std::string removed = Edit(step.pos, step.length, static_cast<std::int64_t>(step.text.size()),
                               CopyingOf(step.text), after);
    return {.pos = step.pos,
            .length = static_cast<std::int64_t>(step.text.size()),
            .text = std::move(removed),
            .selection = now};
}

// Moves the characters [from, to) to pos as one edit of the stretch between, so that one Undo
// takes the move back; the moved text stays selected.
void TMemo::MoveText(std::int64_t from, std::int64_t to, std::int64_t pos) {
    if (pos >= from && pos <= to) {
        return;  // dropped on itself
    }
    const std::string moved = text_.Copy(from, to - from);
    const std::int64_t length = to - from;
    undo_.Seal();
    if (pos < from) {
        ReplaceRange(pos, to, moved + text_.Copy(pos, from - pos), MemoEditKind::Other,
                     MemoSelection{pos, pos + length});
    } else {
        ReplaceRange(from, pos, text_.Copy(to, pos - to) + moved, MemoEditKind::Other,
                     MemoSelection{pos - length, pos});
    }
    undo_.Seal();
}

// Text from outside goes in as a paste does: one undo step, line breaks made CR LF.
void TMemo::PasteAt(std::int64_t pos, const QString& text) {
    pos = SnapToCharacter(text_, pos);
    undo_.Seal();
    ReplaceWithPasted(pos, pos, text);
    undo_.Seal();
}

void TMemo::DeleteBackward(std::int64_t from) {
    if (HasSelection()) {
        ClearSelection();
    } else {
        ReplaceRange(from, caret_, {}, MemoEditKind::Backspace);
    }
}

void TMemo::DeleteForward(std::int64_t to) {
    if (HasSelection()) {
        ClearSelection();
    } else {
        ReplaceRange(caret_, to, {}, MemoEditKind::Delete);
    }
}

// ---- Keys -----------------------------------------------------------------------------------

bool TMemo::event(QEvent* event) {
    // Keys the box acts on are not shortcuts of the window (Escape, Enter, typed letters).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsOwnKey(*key) || menu_.HasCommandFor(*key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // Tab and Shift+Tab never get here: QWidget moves the focus on with them.
    if (menu_.RunCommandFor(*event) || HandleMoveKey(*event) || HandleActionKey(*event) ||
        HandleTextInput(*event)) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool TMemo::HandleMoveKey(const QKeyEvent& event) {
    const std::optional<MemoMove> move = MoveFor(event);
    if (!move) {
        return false;
    }
    const bool extend = event.modifiers().testFlag(Qt::ShiftModifier);
    const MemoRows& rows = Rows();
    const std::int64_t row = CaretRow();
    switch (*move) {
        case MemoMove::Left:
            MoveCaret(HasSelection() && !extend ? SelStart() : PreviousCharacter(text_, caret_),
                      extend);
            break;
        case MemoMove::Right:
            MoveCaret(HasSelection() && !extend ? SelEnd() : NextCharacter(text_, caret_), extend);
            break;
        case MemoMove::WordLeft:
            MoveCaret(PreviousWordStart(text_, caret_), extend);
            break;
        case MemoMove::WordRight:
            MoveCaret(NextWordStart(text_, caret_), extend);
            break;
        case MemoMove::Up:
            MoveRows(-1, extend);
            break;
        case MemoMove::Down:
            MoveRows(1, extend);
            break;
        case MemoMove::RowStart:
            MoveCaret(rows.Start(row), extend);
            break;
        case MemoMove::RowEnd:
            MoveCaret(rows.End(row), extend, rows.EndsInWrap(row));
            break;
        case MemoMove::TextStart:
            MoveCaret(0, extend);
            break;
        case MemoMove::TextEnd:
            MoveCaret(text_.Size(), extend);
            break;
        case MemoMove::PageUp:
            ScrollToRow(top_ - FullRows());
            MoveRows(-FullRows(), extend);
            break;
        case MemoMove::PageDown:
            ScrollToRow(top_ + FullRows());
            MoveRows(FullRows(), extend);
            break;
    }
    return true;
}

bool TMemo::HandleActionKey(const QKeyEvent& event) {
    const std::optional<MemoAction> action = ActionFor(event);
    if (!action) {
        return false;
    }
    Perform(*action);
    return true;
}

// The one dispatch of the keys' and the context menu's actions.
void TMemo::Perform(MemoAction action) {
    switch (action) {
        case MemoAction::Undo:
            Undo();
            break;
        case MemoAction::Redo:
            Redo();
            break;
        case MemoAction::Cut:
            CutToClipboard();
            break;
        case MemoAction::Copy:
            CopyToClipboard();
            break;
        case MemoAction::Paste:
            PasteFromClipboard();
            break;
        case MemoAction::DeleteSelection:
            ClearSelection();
            break;
        case MemoAction::SelectAll:
            SelectAll();
            break;
        case MemoAction::DeleteBack:
            DeleteBackward(PreviousCharacter(text_, caret_));
            break;
        case MemoAction::DeleteForward:
            DeleteForward(NextCharacter(text_, caret_));
            break;
        case MemoAction::DeleteWordBack:
            DeleteBackward(PreviousWordStart(text_, caret_));
            break;
        case MemoAction::DeleteWordForward:
            DeleteForward(NextWordStart(text_, caret_));
            break;
        case MemoAction::NewLine:
            ReplaceRange(SelStart(), SelEnd(), "\r\n", MemoEditKind::Typing);
            break;
        case MemoAction::LoadFile:
            LoadFileCommand();
            break;
        case MemoAction::SaveFile:
            SaveFileCommand();
            break;
        case MemoAction::ContextMenu:
            menu_.PopupAtCaret();
            break;
        case MemoAction::Nothing:
            break;
    }
}

bool TMemo::HandleTextInput(const QKeyEvent& event) {
    const std::string text = TypedText(event);
    if (text.empty()) {
        return false;
    }
    ReplaceRange(SelStart(), SelEnd(), text, MemoEditKind::Typing);
    return true;
}

void TMemo::MoveCaret(std::int64_t pos, bool extend, bool atRowEnd) {
    undo_.Seal();
    goalColumn_ = -1;
    pos = SnapToCharacter(text_, pos);
    SetSelection(extend ? anchor_ : pos, pos, atRowEnd);
    EnsureCaretVisible();
}

void TMemo::MoveRows(std::int64_t rows, bool extend) {
    const MemoRows& layout = Rows();
    const std::int64_t row = CaretRow();
    const std::int64_t goal = goalColumn_ >= 0 ? goalColumn_ : caret_ - layout.Start(row);
    const std::int64_t target = std::clamp<std::int64_t>(row + rows, 0, layout.Count() - 1);
    const std::int64_t length = layout.End(target) - layout.Start(target);
    const std::int64_t column = std::min(goal, length);
    MoveCaret(layout.Start(target) + column, extend, column == length && layout.EndsInWrap(target));
    goalColumn_ = goal;
}

void TMemo::MoveCaretTo(QPointF point, bool extend) {
    bool atRowEnd = false;
    const std::int64_t pos = PositionAt(point, atRowEnd);
    MoveCaret(pos, extend, atRowEnd);
}

void TMemo::DragCaretTo(QPointF point) {
    bool atRowEnd = false;
    const std::int64_t pos = PositionAt(point, atRowEnd);
    SetSelection(anchor_, pos, atRowEnd);
    EnsureCaretVisible();
}

// ---- Mouse, drag and drop, wheel, context menu ---------------------------------------------

void TMemo::mousePressEvent(QMouseEvent* event) {
    mouse_.Press(*event);
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
    mouse_.Move(*event);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    mouse_.Release(*event);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    mouse_.DoubleClick(*event);
}

void TMemo::dragEnterEvent(QDragEnterEvent* event) {
    drop_.Enter(*event);
}

void TMemo::dragMoveEvent(QDragMoveEvent* event) {
    drop_.Move(*event);
}

void TMemo::dragLeaveEvent(QDragLeaveEvent* event) {
    drop_.Leave(*event);
}

void TMemo::dropEvent(QDropEvent* event) {
    drop_.Drop(*event);
}

void TMemo::wheelEvent(QWheelEvent* event) {
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ %= QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0) {
        ScrollToRow(top_ - std::int64_t{steps} * QApplication::wheelScrollLines());
    }
    event->accept();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    menu_.Popup(*event);
    event->accept();
}

// ---- Focus, timers, changes -----------------------------------------------------------------

void TMemo::focusInEvent(QFocusEvent* event) {
    selectionKeptForPopup_ = false;
    RestartCaretBlink();
    QAbstractScrollArea::focusInEvent(event);
}

void TMemo::focusOutEvent(QFocusEvent* event) {
    undo_.Seal();
    selectionKeptForPopup_ = event->reason() == Qt::PopupFocusReason;
    caretTimer_.stop();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void TMemo::timerEvent(QTimerEvent* event) {
    if (event->timerId() == caretTimer_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update(CaretRect());
    } else if (!mouse_.Timer(*event)) {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TMemo::RestartCaretBlink() {
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0) {
        caretTimer_.start(flash / 2, this);
    } else {
        caretTimer_.stop();
    }
    viewport()->update();
}

void TMemo::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        UpdateMetrics();
        Relayout();
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange ||
               event->type() == QEvent::ActivationChange) {
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void TMemo::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    Relayout();
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
}

// ---- Layout and scrolling -------------------------------------------------------------------

const MemoRows& TMemo::Rows() const {
    return rows_;
}

void TMemo::UpdateMetrics() {
    // Every character gets the width of a digit: the font is meant to be fixed-pitch.
    const QFontMetricsF metrics(font());
    cellWidth_ = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('0')));
    rowHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    ascent_ = metrics.ascent();
}

int TMemo::ColumnsFor(int width) const {
    const qreal room = width - 2 * options_.sideMargin;
    return std::max(1, static_cast<int>(std::floor(room / cellWidth_)));
}

// Lays the rows out again when the columns changed, keeping the character that was scrolled to
// on the top row.
void TMemo::Relayout() {
    const int columns = ColumnsFor(viewport()->width());
    if (columns != columns_) {
        try {
            rows_.Rebuild(columns);
            columns_ = columns;
            top_ = rows_.RowOf(topAnchor_);
        } catch (const std::bad_alloc&) {
            // The rows stay at the old width: the box shows them clipped or narrow but works on,
            // and the next resize tries again.
            columns_ = rows_.Columns();
            top_ = std::min(top_, rows_.Count() - 1);
        }
    }
    UpdateScrollBar();
}

int TMemo::FullRows() const {
    return std::max(1, (viewport()->height() - options_.topMargin) / rowHeight_);
}

std::int64_t TMemo::MaxTopRow() const {
    return std::max<std::int64_t>(0, Rows().Count() - FullRows());
}

// Sets the scroll bar from the rows; a hidden box is laid out when it is shown.
void TMemo::UpdateScrollBar() {
    viewport()->update();
    if (!isVisible()) {
        return;
    }
    const std::int64_t maxTop = MaxTopRow();
    top_ = std::clamp<std::int64_t>(top_, 0, maxTop);
    const MemoScrollBarMap map{maxTop};
    QScrollBar* bar = verticalScrollBar();
    syncingScrollBar_ = true;
    bar->setRange(0, map.ToBar(maxTop));
    bar->setPageStep(std::max(1, map.ToBar(FullRows())));
    bar->setSingleStep(1);
    bar->setValue(map.ToBar(top_));
    syncingScrollBar_ = false;
}

void TMemo::scrollContentsBy(int, int) {
    if (syncingScrollBar_) {
        return;
    }
    top_ = MemoScrollBarMap{MaxTopRow()}.FromBar(verticalScrollBar()->value());
    topAnchor_ = Rows().Start(top_);
    viewport()->update();
    if (hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
}

void TMemo::ScrollToRow(std::int64_t row) {
    top_ = std::clamp<std::int64_t>(row, 0, MaxTopRow());
    topAnchor_ = Rows().Start(top_);
    UpdateScrollBar();
}

// Scrolls as little as it takes: a row above the screen becomes the top row, one below it the
// bottom row, and a row on screen leaves the box where it is.
void TMemo::ScrollRowIntoView(std::int64_t row) {
    if (row < top_) {
        ScrollToRow(row);
    } else if (row >= top_ + FullRows()) {
        ScrollToRow(row - FullRows() + 1);
    }
}

void TMemo::ScrollToPosition(std::int64_t pos) {
    ScrollRowIntoView(Rows().RowOf(std::clamp<std::int64_t>(pos, 0, text_.Size())));
}

// The caret's row, on the side of a wrap the caret shows on; a hidden box keeps its place.
void TMemo::EnsureCaretVisible() {
    if (isVisible()) {
        ScrollRowIntoView(CaretRow());
    }
}

std::int64_t TMemo::CaretRow() const {
    const MemoRows& rows = Rows();
    std::int64_t row = rows.RowOf(caret_);
    if (caretAtRowEnd_ && row > 0 && rows.Start(row) == caret_ && rows.EndsInWrap(row - 1)) {
        --row;
    }
    return row;
}

qreal TMemo::ColumnX(std::int64_t column) const {
    const qreal ratio = viewport()->devicePixelRatioF();
    return std::round((options_.sideMargin + column * cellWidth_) * ratio) / ratio;
}

int TMemo::RowY(std::int64_t row) const {
    return options_.topMargin + static_cast<int>(row - top_) * rowHeight_;
}

QRect TMemo::CaretRect() const {
    const std::int64_t row = CaretRow();
    const int x = std::min(static_cast<int>(ColumnX(caret_ - Rows().Start(row))),
                           viewport()->width() - options_.caretWidth);
    return {x, RowY(row), options_.caretWidth, rowHeight_};
}

QRect TMemo::CharacterRect(std::int64_t pos) const {
    const std::int64_t row = Rows().RowOf(std::clamp<std::int64_t>(pos, 0, text_.Size()));
    const qreal x = ColumnX(pos - Rows().Start(row));
    return QRectF(x, RowY(row), cellWidth_, rowHeight_).toAlignedRect();
}

std::int64_t TMemo::PositionAt(QPointF point) const {
    bool atRowEnd = false;
    return PositionAt(point, atRowEnd);
}

// The row at a height of the viewport; above and below the rows, the first and the last.
std::int64_t TMemo::RowAt(qreal y) const {
    const auto offset =
        static_cast<std::int64_t>(std::floor((y - options_.topMargin) / rowHeight_));
    return std::clamp<std::int64_t>(top_ + offset, 0, Rows().Count() - 1);
}

std::int64_t TMemo::PositionAt(QPointF point, bool& atRowEnd) const {
    const MemoRows& rows = Rows();
    const std::int64_t row = RowAt(point.y());
    const std::int64_t start = rows.Start(row);
    const std::int64_t length = rows.End(row) - start;
    const auto column = std::clamp<std::int64_t>(
        std::llround((point.x() - options_.sideMargin) / cellWidth_), 0, length);
    atRowEnd = column == length && rows.EndsInWrap(row);
    return start + column;
}
