// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The controllers' host of a stream box: MemoHost's operations carried out by the box.

#include <memory>

#include "toolkit/memo/tmemo.h"

// A local class: it may use the box's private side, and nothing outside this function can name
// it, so that the controllers reach the box through MemoHost alone.
std::unique_ptr<MemoHost> TMemo::MakeControllerHost() {
    // Passes each request of the controllers straight on to the box and keeps no copy of its
    // state, so an answer reflects the box at the moment of the call. Positions, points and ranges
    // go through unchecked; whatever limits apply to them are the box's business. Beyond plain
    // forwarding, it pairs the selection's ends, picks single values out of the options, turns
    // relative scrolling into an absolute row and maps commands to methods.
    class Host final : public MemoHost {
      public:
        explicit Host(TMemo& box) : box_(box) {}

        // The box is itself the scroll area, so this is the same object seen through its base
        // class. A const host still hands it out modifiable, because constness does not reach
        // through the reference member.
        QAbstractScrollArea& BoxWidget() const override { return box_; }
        const MemoText& Content() const override { return box_.Buffer(); }
        const MemoRows& RowLayout() const override { return box_.Rows(); }
        std::int64_t TextSize() const override { return box_.TextLength(); }
        std::pair<std::int64_t, std::int64_t> SelectedRange() const override {
            return {box_.SelStart(), box_.SelEnd()};
        }
        QString TextOf(std::int64_t from, std::int64_t to) const override {
            return box_.TextRange(from, to);
        }
        bool UndoAvailable() const override { return box_.CanUndo(); }
        std::int64_t PositionUnder(QPointF point) const override { return box_.PositionAt(point); }
        std::int64_t RowUnder(qreal y) const override { return box_.RowAt(y); }
        QRect CellRect(std::int64_t pos) const override { return box_.CharacterRect(pos); }
        QRect CaretArea() const override { return box_.CaretRect(); }
        int CaretWidth() const override { return box_.Options().caretWidth; }
        int AutoScrollInterval() const override { return box_.Options().autoScrollInterval; }

        void SelectSpan(std::int64_t anchor, std::int64_t caret) override {
            box_.Select(anchor, caret);
        }
        void PlaceCaretAt(QPointF point, bool extend) override { box_.MoveCaretTo(point, extend); }
        void DragSelectionTo(QPointF point) override { box_.DragCaretTo(point); }
        // ScrollToRow takes an absolute row, so the distance is added to the current top row: from
        // row 10, -3 asks for row 7. The sum is not clamped here; from row 1, -3 asks for row -2.
        void ScrollByRows(std::int64_t rows) override { box_.ScrollToRow(box_.TopRow() + rows); }
        void PasteTextAt(std::int64_t pos, const QString& text) override {
            box_.PasteAt(pos, text);
        }
        void MoveSpan(std::int64_t from, std::int64_t to, std::int64_t pos) override {
            box_.MoveText(from, to, pos);
        }
        void LoadDroppedFile(const QString& path) override { box_.LoadFileShowingErrors(path); }
        void Perform(MemoBoxCommand command) override {
            // Without a default label, compilers can warn about an enumerator that has no case; at
            // run time such a value does nothing.
            switch (command) {
                case MemoBoxCommand::Undo:
                    box_.Undo();
                    break;
                case MemoBoxCommand::Cut:
                    box_.CutToClipboard();
                    break;
                case MemoBoxCommand::Copy:
                    box_.CopyToClipboard();
                    break;
                case MemoBoxCommand::Paste:
                    box_.PasteFromClipboard();
                    break;
                case MemoBoxCommand::Delete:
                    box_.ClearSelection();
                    break;
                case MemoBoxCommand::SelectAll:
                    box_.SelectAll();
                    break;
                case MemoBoxCommand::LoadFile:
                    box_.LoadFileCommand();
                    break;
                case MemoBoxCommand::SaveFile:
                    box_.SaveFileCommand();
                    break;
            }
        }

      private:
        // Not owned: the box has to outlive the host.
        TMemo& box_;
    };
    // The caller owns the host and may delete it through MemoHost, whose destructor is virtual.
    return std::make_unique<Host>(*this);
}
