// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TMemo: a multi-line, fixed-pitch text box for streams of millions of characters.
//
// The text is single-byte code page 1252 characters, kept exactly as written, typed or pasted;
// a line break is CR LF. Rows wrap at the width (after the last blank that fits, or anywhere
// when none fits), and only the rows on screen are painted, each character from a pre-rendered
// glyph at its column. Colours and font come from the widget: font(), and the palette roles
// Base (background), Text (characters and caret), Highlight and HighlightedText (selection).
//
// What the user does with the box is read by controllers beside it, which it forwards its events
// to: the key map (tmemo_keys.h), the mouse (tmemo_mouse.h), drag and drop (tmemo_drop.h), the
// primary selection (tmemo_primary.h) and the context menu (tmemo_menu.h). They see the box
// through the narrow host of tmemo_host.h alone, so that none of them depends on this class.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/memo/document/tmemo_rows.h"
#include "toolkit/memo/document/tmemo_text.h"
#include "toolkit/memo/document/tmemo_undo.h"
#include "toolkit/memo/tmemo_drop.h"
#include "toolkit/memo/tmemo_glyphs.h"
#include "toolkit/memo/tmemo_host.h"
#include "toolkit/memo/tmemo_menu.h"
#include "toolkit/memo/tmemo_mouse.h"
#include "toolkit/memo/tmemo_options.h"
#include "toolkit/memo/tmemo_primary.h"
#include "toolkit/memo/tmemo_secret_clipboard.h"

class TMemo : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    // The text as single-byte code page 1252 characters, exactly as written, typed or pasted.
    std::string Text() const;
    // The same into `into`, whose memory is reused when it is big enough: reading a long text
    // again then touches no fresh memory.
    void TextInto(std::string& into) const;
    // The same without a copy, valid until the box next changes. Moves the box's free room to the
    // end of its buffer, which nobody sees.
    std::string_view TextView();
    // The same shared without a copy, for as long as the holder wants it: the box copies its
    // text before it next changes it, or takes new memory for a new one (MemoText::Share).
    SharedText ShareText() { return text_.Share(); }
    // Both leave the caret at the start with nothing selected, scroll to the top and forget the
    // undo history. Setting the text the box already holds changes nothing. When memory runs
    // out, std::bad_alloc leaves the box as it was, as it does for every edit. Clear keeps the
    // memory: a text then set that fits the text and rows cleared needs no new memory.
    void SetText(std::string_view text);
    void Clear();
    std::int64_t TextLength() const { return text_.Size(); }

    // The caret and the other end of the selection, as offsets from 0. A position inside a
    // CR LF pair moves to its CR.
    std::int64_t CaretPos() const { return caret_; }
    std::int64_t AnchorPos() const { return anchor_; }
    void Select(std::int64_t anchor, std::int64_t caret);
    void SelectAll();
    std::int64_t SelStart() const { return std::min(anchor_, caret_); }
    std::int64_t SelEnd() const { return std::max(anchor_, caret_); }
    bool HasSelection() const { return anchor_ != caret_; }
    std::int64_t SelLength() const { return SelEnd() - SelStart(); }
    std::string SelText() const { return text_.Copy(SelStart(), SelLength()); }
    // Replaces the selection with `text`, byte for byte: one undo step.
    void SetSelText(std::string_view text);
    // Replaces the whole text, byte for byte, as one undo step, and puts the caret at the start:
    // what the commands of the box and of the window use, so that one Ctrl+Z brings back what
    // they replaced. The replaced text moves into the history without a copy. Older replaced
    // texts stay while they fit Options().replacedTextBytes; beyond, the oldest go first, each
    // with every step before it, down to the latest alone. Replacing the text by itself changes
    // nothing. When memory for the step runs out, the older steps go; then, without room for
    // the latest either, the text is replaced all the same and the history forgotten, as
    // SetText does; std::bad_alloc only when the text itself does not fit, leaving the box as
    // it was.
    void ReplaceText(std::string_view text);
    // ReplaceText for a text of `size` characters that `write` puts straight into the box's
    // buffer (at the address it is given), so that a long text made for the box is written once
    // and takes no memory besides the box's. `write` runs once, before the box changes; an
    // exception from it (a writer that gives up) leaves the box's text as it was. It differs
    // from ReplaceText where a long text turns out to be the one the box holds: nothing changes,
    // but the redo steps and the older replaced texts the step would not have kept are gone. And
    // where memory runs out: the rows are laid out after the text is written, so a failure there
    // leaves the box as it was but may have cost the older undo steps; and without room for the
    // step, the text is made aside before it goes in as a load, so that std::bad_alloc comes
    // also when only the box's own buffer had room for it.
    void ReplaceTextWritten(std::size_t size, const std::function<void(char*)>& write);
    // Writes the text at `text` from `from` on (0, or where the call before stopped) up to at
    // least `to`, and gives where it stopped (at most the size).
    using PieceWriter = std::function<std::size_t(char* text, std::size_t from, std::size_t to)>;
    // ReplaceTextWritten for a text written a piece at a time, each piece just before the rows
    // are laid out from it, so that it is read from the cache and not again from memory. A text
    // of the box's own length is written whole before it is compared.
    void ReplaceTextWrittenInPieces(std::size_t size, const PieceWriter& write);
    // The same as part of the step of the ReplaceText just before, when nothing has happened to
    // the box since (else as ReplaceText): for a command that empties a box while it warns,
    // then fills it. When memory runs out, the box gets back the text that step replaced, so the
    // command leaves it as it found it.
    void ContinueReplaceText(std::string_view text);

    // Files. Loading reads the file as a paste reads text (see DecodeLoadedText) and replaces
    // the whole text as one undo step; saving writes the text as UTF-8, atomically. Both throw
    // MemoFileError (its message the error box's text) or std::bad_alloc, and a failed load
    // leaves the box exactly as it was.
    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path) const;
    // The commands "Aus Datei laden…" (Ctrl+O) and "In Datei speichern…" (Ctrl+S): they ask for
    // the file through the dialog presenter and show what fails in the error box.
    void LoadFileCommand();
    void SaveFileCommand();
    void LoadFileShowingErrors(const QString& path);

    void AddCommand(MemoCommand command);

    // The commands of the context menu (tmemo_menu.h).
    bool CanUndo() const { return undo_.CanUndo(); }
    bool CanRedo() const { return undo_.CanRedo(); }
    void Undo();
    void Redo();
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();
    void ClearSelection();  // deletes the selected text
    // The German context menu, its entries enabled as they can act; the caller owns it.
    QMenu* CreateContextMenu(QWidget* parent);

    // The layout: rows of Columns() characters, TopRow() the first one on screen.
    int Columns() const { return columns_; }
    std::int64_t RowCount() const { return Rows().Count(); }
    std::int64_t RowStart(std::int64_t row) const { return Rows().Start(row); }
    // The text and its rows, read-only, for those that read the box from outside (screen
    // readers).
    const MemoText& Buffer() const { return text_; }
    const MemoRows& Rows() const;
    std::int64_t TopRow() const { return top_; }
    // Where a character is drawn, and which position a point of the viewport stands for.
    QRect CharacterRect(std::int64_t pos) const;
    QRect CaretRect() const;
    std::int64_t PositionAt(QPointF point) const;
    void ScrollToPosition(std::int64_t pos);

    // The characters [from, to) for Qt; callers keep the range small.
    QString TextRange(std::int64_t from, std::int64_t to) const;

    // Input methods ask about the text around the caret only (Options().queryWindow).
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    const MemoOptions& Options() const { return options_; }
    void SetOptions(const MemoOptions& options);

  signals:
    void TextChanged();

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // What the controllers beside the box ask of it through their host (MakeControllerHost,
    // under the same names), besides its public face (and ScrollToRow).
    // The caret to the position at a point of the viewport; with `extend` the selection grows.
    void MoveCaretTo(QPointF point, bool extend);
    // The same while a drag selects: the edit under way goes on as it was.
    void DragCaretTo(QPointF point);
    std::int64_t RowAt(qreal y) const;
    // Text from outside at pos, as a paste: one undo step.
    void PasteAt(std::int64_t pos, const QString& text);
    void MoveText(std::int64_t from, std::int64_t to, std::int64_t pos);
    // What a key or a context menu entry does.
    void Perform(MemoAction action);

    // Keys: moves of the caret, commands, typed text.
    bool HandleMoveKey(const QKeyEvent& event);
    bool HandleActionKey(const QKeyEvent& event);
    bool HandleTextInput(const QKeyEvent& event);
    void MoveCaret(std::int64_t pos, bool extend, bool atRowEnd = false);
    void MoveRows(std::int64_t rows, bool extend);
    void DeleteBackward(std::int64_t from);
    void DeleteForward(std::int64_t to);

    // Editing.
    void ReplaceRange(std::int64_t from, std::int64_t to, std::string_view with, MemoEditKind kind,
                      std::optional<MemoSelection> after = std::nullopt);
    void ReplaceRange(std::int64_t from, std::int64_t to, std::int64_t length,
                      const std::function<void(char*)>& write, MemoEditKind kind,
                      std::optional<MemoSelection> after = std::nullopt);
    void ReplaceWithPasted(std::int64_t from, std::int64_t to, QStringView text);
    std::string Edit(std::int64_t pos, std::int64_t count, std::int64_t length,
                     const std::function<void(char*)>& write, MemoSelection after);
    void NotifyEdit(std::int64_t pos, std::string_view removed, std::string_view inserted);
    MemoStep Apply(const MemoStep& step, MemoSelection after);
    MemoStep SwapWholeText(MemoStep& step, MemoSelection after);
    void Load(std::string_view text, bool mayShrink, bool keepHistory = false);
    // Fills a buffer for a whole new text, taken where the undo history allows: beside every
    // step it keeps, or, where memory is short, beside the latest alone. False where neither
    // fits; the replacement is then empty.
    template <typename Fill>
    bool FillReplacement(const Fill& fill, MemoText& replacement);
    // The filled replacement as the box's text, with the rows laid out for it aside: one undo
    // step that keeps the text it replaced.
    void TakeReplacement(MemoText& replacement, const QString& old);
    void WholeTextReplaced(const QString& old);
    QString AnnouncedStart() const;
    void SetSelection(std::int64_t anchor, std::int64_t caret, bool atRowEnd);
    void SelectionMoved();

    // Layout and scrolling.
    void UpdateMetrics();
    void Relayout();
    int ColumnsFor(int width) const;
    int FullRows() const;
    std::int64_t MaxTopRow() const;
    void UpdateScrollBar();
    void ScrollToRow(std::int64_t row);
    void ScrollRowIntoView(std::int64_t row);
    void EnsureCaretVisible();
    std::int64_t CaretRow() const;
    std::int64_t PositionAt(QPointF point, bool& atRowEnd) const;
    qreal ColumnX(std::int64_t column) const;
    int RowY(std::int64_t row) const;
    std::pair<std::int64_t, std::int64_t> QueryWindow() const;

    // Painting.
    bool SelectionShown() const;
    void DrawRow(QPainter& painter, std::int64_t row);
    void DrawCaret(QPainter& painter);
    void DrawPreedit(QPainter& painter);

    void RestartCaretBlink();

    MemoOptions options_;
    MemoText text_;
    MemoRows rows_{text_};  // always those of text_ at columns_
    MemoUndoStack undo_;

    std::int64_t caret_ = 0;
    std::int64_t anchor_ = 0;
    bool caretAtRowEnd_ = false;    // at a wrap, the caret shows at the end of the upper row
    std::int64_t goalColumn_ = -1;  // the column Up and Down keep to
    std::int64_t top_ = 0;
    std::int64_t topAnchor_ = 0;  // the character a new layout keeps on the top row
    int columns_ = 1;

    qreal cellWidth_ = 1;
    int rowHeight_ = 1;
    qreal ascent_ = 0;
    MemoGlyphAtlas glyphs_;
    MemoGlyphAtlas selectedGlyphs_;

    QBasicTimer caretTimer_;
    bool caretShown_ = true;
    int wheelRemainder_ = 0;
    bool syncingScrollBar_ = false;
    bool selectionKeptForPopup_ = false;
    QString preedit_;

    // The controllers beside the box; it forwards their events to them, and they reach it
    // through host_ alone.
    std::unique_ptr<MemoHost> MakeControllerHost();
    std::unique_ptr<MemoHost> host_ = MakeControllerHost();
    MemoMenu menu_{*host_};
    MemoDrop drop_{*host_};
    MemoMouse mouse_{*host_, drop_};
    MemoPrimarySelection primary_{*host_};
    MemoSecretClipboard secretClipboard_;  // for a box with Options().secret
};
