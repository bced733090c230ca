// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/memo/tmemo_keys.h"

#include <QKeyEvent>

#include "toolkit/core/cp1252.h"

namespace {

// Turns a key event into a caret move, a command or typed text, without touching the box. MoveFor
// decides by a switch, ActionFor searches a table, and TypedText filters the characters the event
// carries. IsOwnKey joins the three, so a new binding in one of them is claimed for the box with
// no further change.
struct ActionKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    MemoAction action;
};

// Modifiers must match exactly, so a command that also works with Shift needs a second row. Return
// and Enter are different key codes in Qt, the latter on the keypad, and have rows of their own.
const ActionKey kActionKeys[] = {
    {Qt::Key_Z, Qt::ControlModifier, MemoAction::Undo},
    {Qt::Key_Y, Qt::ControlModifier, MemoAction::Redo},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, MemoAction::Redo},
    {Qt::Key_X, Qt::ControlModifier, MemoAction::Cut},
    {Qt::Key_Delete, Qt::ShiftModifier, MemoAction::Cut},
    {Qt::Key_C, Qt::ControlModifier, MemoAction::Copy},
    {Qt::Key_Insert, Qt::ControlModifier, MemoAction::Copy},
    {Qt::Key_V, Qt::ControlModifier, MemoAction::Paste},
    {Qt::Key_Insert, Qt::ShiftModifier, MemoAction::Paste},
    {Qt::Key_A, Qt::ControlModifier, MemoAction::SelectAll},
    {Qt::Key_O, Qt::ControlModifier, MemoAction::LoadFile},
    {Qt::Key_S, Qt::ControlModifier, MemoAction::SaveFile},
    // The Menu key comes as a context menu event of its own; Shift+F10 is the other way to it.
    {Qt::Key_F10, Qt::ShiftModifier, MemoAction::ContextMenu},
    {Qt::Key_Backspace, Qt::NoModifier, MemoAction::DeleteBack},
    {Qt::Key_Backspace, Qt::ShiftModifier, MemoAction::DeleteBack},
    {Qt::Key_Backspace, Qt::ControlModifier, MemoAction::DeleteWordBack},
    {Qt::Key_Delete, Qt::NoModifier, MemoAction::DeleteForward},
    {Qt::Key_Delete, Qt::ControlModifier, MemoAction::DeleteWordForward},
    {Qt::Key_Return, Qt::NoModifier, MemoAction::NewLine},
    {Qt::Key_Return, Qt::ShiftModifier, MemoAction::NewLine},
    {Qt::Key_Enter, Qt::NoModifier, MemoAction::NewLine},
    {Qt::Key_Enter, Qt::ShiftModifier, MemoAction::NewLine},
};

}  // namespace

// Shift selects while moving; only plain and Ctrl moves exist.
std::optional<MemoMove> MoveFor(const QKeyEvent& event) {
    // The keypad flag only says where the key sits; left in, it would make the comparison with
    // Ctrl below fail.
    const auto modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const bool ctrl = modifiers == Qt::ControlModifier;
    // Alt, Meta or Ctrl together with Alt leaves something other than plain Ctrl here, so such a
    // key moves nothing.
    if (modifiers != Qt::NoModifier && !ctrl) {
        return std::nullopt;
    }
    switch (event.key()) {
        case Qt::Key_Left:
            return ctrl ? MemoMove::WordLeft : MemoMove::Left;
        case Qt::Key_Right:
            return ctrl ? MemoMove::WordRight : MemoMove::Right;
        case Qt::Key_Up:
            return MemoMove::Up;
        case Qt::Key_Down:
            return MemoMove::Down;
        case Qt::Key_Home:
            return ctrl ? MemoMove::TextStart : MemoMove::RowStart;
        case Qt::Key_End:
            return ctrl ? MemoMove::TextEnd : MemoMove::RowEnd;
        case Qt::Key_PageUp:
            return MemoMove::PageUp;
        case Qt::Key_PageDown:
            return MemoMove::PageDown;
        default:
            return std::nullopt;
    }
}

std::optional<MemoAction> ActionFor(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Escape) {
        return MemoAction::Nothing;  // taken, so that it reaches no cancel button
    }
    // Shift stays in, unlike in MoveFor, because it tells Ctrl+Z (undo) from Ctrl+Shift+Z (redo).
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    for (const ActionKey& binding : kActionKeys) {
        if (binding.key == event.key() && binding.modifiers == modifiers) {
            return binding.action;
        }
    }
    return std::nullopt;
}

// What a key types: nothing with Ctrl or Alt alone (commands and access keys; the two together
// are AltGr on some systems), and no control characters.
std::string TypedText(const QKeyEvent& event) {
    const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    const bool alt = event.modifiers().testFlag(Qt::AltModifier);
    if (ctrl != alt) {
        return {};
    }
    std::string text = ToCp1252(event.text());
    // Return and Backspace carry control characters as their text; they act through ActionFor and
    // must not be inserted as well.
    std::erase_if(text, [](char c) {
        // Where char is signed, a byte such as 0xE4 (ä) is negative and would pass as less than
        // 0x20, so umlauts would be lost without the cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    return text;
}

// The optionals count by having a value, not by which one: Escape gives MemoAction::Nothing and is
// still the box's own key.
bool IsOwnKey(const QKeyEvent& event) {
    return MoveFor(event) || ActionFor(event) || !TypedText(event).empty();
}
