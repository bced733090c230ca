// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later

// The box's side of its controllers' host: MemoHost's operations, each carried out by the box's
// own of the same name. The interface is tmemo_host.h, which the controllers include alone.

#include <memory>

#include "toolkit/memo/tmemo.h"

// A local class: it may use the box's private side, and nothing outside this function can name
// it, so that the controllers reach the box through MemoHost alone.
std::unique_ptr<MemoHost> TMemo::MakeControllerHost() {
    class Host final : public MemoHost {
      public:
        explicit Host(TMemo& box) : box_(box) {}

        QAbstractScrollArea& BoxWidget() const override { return box_; }

        const MemoText& Buffer() const override { return box_.Buffer(); }
        const MemoRows& Rows() const override { return box_.Rows(); }
        std::int64_t TextLength() const override { return box_.TextLength(); }
        std::int64_t SelStart() const override { return box_.SelStart(); }
        std::int64_t SelEnd() const override { return box_.SelEnd(); }
        QString TextRange(std::int64_t from, std::int64_t to) const override {
            return box_.TextRange(from, to);
        }
        bool CanUndo() const override { return box_.CanUndo(); }
        std::int64_t PositionAt(QPointF point) const override { return box_.PositionAt(point); }
        std::int64_t RowAt(qreal y) const override { return box_.RowAt(y); }
        std::int64_t TopRow() const override { return box_.TopRow(); }
        QRect CharacterRect(std::int64_t pos) const override { return box_.CharacterRect(pos); }
        QRect CaretRect() const override { return box_.CaretRect(); }
        const MemoOptions& Options() const override { return box_.Options(); }

        void Select(std::int64_t anchor, std::int64_t caret) override {
            box_.Select(anchor, caret);
        }
        void MoveCaretTo(QPointF point, bool extend) override { box_.MoveCaretTo(point, extend); }
        void DragCaretTo(QPointF point) override { box_.DragCaretTo(point); }
        void ScrollToRow(std::int64_t row) override { box_.ScrollToRow(row); }
        void PasteAt(std::int64_t pos, const QString& text) override { box_.PasteAt(pos, text); }
        void MoveText(std::int64_t from, std::int64_t to, std::int64_t pos) override {
            box_.MoveText(from, to, pos);
        }
        void LoadFileShowingErrors(const QString& path) override {
            box_.LoadFileShowingErrors(path);
        }
        void Perform(MemoAction action) override { box_.Perform(action); }

      private:
        TMemo& box_;
    };
    return std::make_unique<Host>(*this);
}
