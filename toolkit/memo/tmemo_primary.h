// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stream box's X11 primary selection: what is selected is offered to other programs, and
// read out only when one of them asks, so that selecting a hundred million characters copies
// nothing. The box tells it when its selection or its text changes; a middle click pastes what
// others offer (the mouse controller, tmemo_mouse.h).

#include <QPointer>
#include <QString>
#include <cstdint>

class MemoHost;
class PrimarySelectionData;

class MemoPrimarySelection {
  public:
    explicit MemoPrimarySelection(const MemoHost& box) : box_(box) {}
    ~MemoPrimarySelection();
    MemoPrimarySelection(const MemoPrimarySelection&) = delete;
    MemoPrimarySelection& operator=(const MemoPrimarySelection&) = delete;

    // The box selected a range: it is offered from now on.
    void SelectionChanged();
    // The box has no selection any more: a secret box's offer ends (others keep offering it).
    void SelectionEnded();
    // The box's text changed: the range offered no longer stands for what was selected; a
    // secret box's offer ends.
    void TextChanged();
    // A secret box offers its selection with the password managers' hint, and only while it is
    // selected.
    void SetSecret(bool secret) { secret_ = secret; }
    bool Secret() const { return secret_; }

    // The text offered, or nothing once the box's text changed under it.
    QString Text() const;

  private:
    void Withdraw();

    const MemoHost& box_;
    bool secret_ = false;
    QPointer<PrimarySelectionData> offered_;
    // The range last selected, which is given out while no edit came since.
    std::int64_t edits_ = 0;
    std::int64_t from_ = 0;
    std::int64_t to_ = 0;
    std::int64_t selectedAt_ = -1;
};
