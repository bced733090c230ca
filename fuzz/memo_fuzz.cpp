// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The stream box driven by a random sequence of what a user does with it: typing, line breaks,
// deleting, moving the caret by keys and mouse, selecting, cutting, copying, pasting, input
// methods, undoing and redoing, loading texts, resizing, new fonts and margins, scrolling and
// painting. After every step the box must hold the text, the selection and the undo state of
// the plain model (memo_model.h), and rows laid out anew from scratch must equal the rows it
// keeps up to date edit by edit.
//
// Input: a sequence of steps, each an operation byte followed by the bytes it reads. Texts are
// a length byte and characters; a character byte stands for a digit, blank or line break
// (kCommon), 0xFF takes the next byte as it is, and 0xFE the next as a character outside code
// page 1252, which the box turns into "?".

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFont>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <string>

#include "input.h"
#include "memo_model.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/document/tmemo_rows.h"
#include "toolkit/memo/document/tmemo_text.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/memo/tmemo_transfer.h"

namespace {

using Kind = MemoModel::Kind;

QWidget* window = nullptr;
TMemo* memo = nullptr;
MemoModel model;
std::deque<std::string> steps;  // the latest steps, shown when a check fails

constexpr int kStepsShown = 40;
constexpr QRect kGeometry(0, 0, 240, 120);

// QUORVEL_MEMO_TRACE=1 prints every step as it is taken, to follow a seed or a failing input.
const bool trace = std::getenv("QUORVEL_MEMO_TRACE") != nullptr;

void Log(std::string step) {
    if (trace) {
        std::fprintf(stderr, "  %s\n", step.c_str());
    }
    steps.push_back(std::move(step));
    if (steps.size() > kStepsShown) {
        steps.pop_front();
    }
}

std::string Shown(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, 200)) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && c != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return text.size() > 200 ? out + "... (" + std::to_string(text.size()) + " characters)" : out;
}

[[noreturn]] void Failed(const std::string& what) {
    std::fprintf(stderr, "Latest steps, oldest first:\n");
    for (const std::string& step : steps) {
        std::fprintf(stderr, "  %s\n", step.c_str());
    }
    Fail(what.c_str());
}

// Nothing the box does alone may end in an error box; one that would open is a fault, and it
// never waits for a user.
class NoMessageBoxes : public MessagePresenter {
  public:
    void Present(const MessageBox& box) override { Failed("an error box opened: " + box.text); }
};

// ---- What the input asks for ----------------------------------------------------------------

// A text as the box's bytes and as the Unicode that a keyboard or the clipboard hands over.
struct Characters {
    std::string bytes;
    QString unicode;
};

Characters ReadCharacters(FuzzInput& in, int length) {
    static constexpr std::string_view kCommon = "0123456789 0123456789  \r\n\r\n\r\n\n\rAbz-";
    Characters out;
    for (int i = 0; i < length; ++i) {
        const std::uint8_t b = in.Byte();
        if (b == 0xFF) {
            const auto raw = static_cast<unsigned char>(in.Byte());
            out.bytes += static_cast<char>(raw);
            out.unicode += QChar(Cp1252ToUnicode(raw));
        } else if (b == 0xFE) {
            // Outside the code page: Latin, Chinese, a character beyond 16 bits, a stray half.
            static const char32_t kForeign[] = {0x0100, 0x4E2D, 0x1F600, 0xDC00, 0x2028};
            const char32_t c = kForeign[in.Byte() % std::size(kForeign)];
            out.bytes += '?';
            if (c > 0xFFFF) {
                out.unicode += QString::fromUcs4(&c, 1);
            } else {
                out.unicode += QChar(static_cast<char16_t>(c));
            }
        } else {
            const char c = kCommon[b % kCommon.size()];
            out.bytes += c;
            out.unicode += QChar(c);
        }
    }
    return out;
}

Characters ReadText(FuzzInput& in) {
    return ReadCharacters(in, in.Byte());
}

std::int64_t ReadPosition(FuzzInput& in) {
    // Mostly inside the text, sometimes just outside it.
    return static_cast<std::int64_t>(in.Word() % (model.Text().size() + 3)) - 1;
}

// ---- Driving the box ------------------------------------------------------------------------

void SendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(memo, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(memo, &release);
}

void SendMouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, memo->viewport()->mapToGlobal(at), button, buttons, modifiers);
    QCoreApplication::sendEvent(memo->viewport(), &event);
}

QPointF ReadPoint(FuzzInput& in) {
    // A little beyond the viewport on every side, as a drag can go.
    const QSize size = memo->viewport()->size();
    return {in.Byte() * (size.width() + 40) / 255.0 - 20,
            in.Byte() * (size.height() + 40) / 255.0 - 20};
}

// After a move the model cannot work out: the box's selection must be one it may have.
void TakeSelection(const char* step, bool anchorKept) {
    const MemoModel::Selection before = model.Selected();
    const MemoModel::Selection now{memo->AnchorPos(), memo->CaretPos()};
    for (const std::int64_t pos : {now.anchor, now.caret}) {
        if (plain_memo::Snap(model.Text(), pos) != pos) {
            Failed(std::string(step) + ": the selection ends at " + std::to_string(pos) +
                   ", outside the text or inside a line break");
        }
    }
    if (anchorKept && now.anchor != before.anchor) {
        Failed(std::string(step) + ": Shift moved the anchor");
    }
    model.Moved(now);
}

// The keys that move the caret: Ctrl with the arrows and Home/End, Shift selects.
void MoveKey(FuzzInput& in) {
    static constexpr int kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                                    Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
    static constexpr const char* kNames[] = {"Left", "Right", "Up",     "Down",
                                             "Home", "End",   "PageUp", "PageDown"};
    const std::uint8_t b = in.Byte();
    const int key = kKeys[b % std::size(kKeys)];
    const bool extend = b & 0x10;
    const bool ctrl = b & 0x20;
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, extend);
    modifiers.setFlag(Qt::ControlModifier, ctrl);
    modifiers.setFlag(Qt::KeypadModifier, b & 0x40);
    Log(std::string("key ") + (ctrl ? "Ctrl+" : "") + (extend ? "Shift+" : "") +
        kNames[b % std::size(kKeys)]);
    SendKey(key, modifiers);
    switch (key) {
        case Qt::Key_Left:
            model.MoveLeft(extend, ctrl);
            break;
        case Qt::Key_Right:
            model.MoveRight(extend, ctrl);
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (ctrl) {
                model.MoveTo(key == Qt::Key_Home ? 0 : std::ssize(model.Text()), extend);
                break;
            }
            [[fallthrough]];
        default:  // rows: where they break depends on the font and the width
            TakeSelection("row move", extend);
            if (!extend && memo->AnchorPos() != memo->CaretPos()) {
                Failed("a row move without Shift left a selection");
            }
            break;
    }
}

void Type(FuzzInput& in) {
    const std::uint8_t b = in.Byte();
    const Characters typed = ReadCharacters(in, 1 + b % 4);
    // AltGr arrives as Ctrl and Alt together, and types.
    const Qt::KeyboardModifiers modifiers =
        (b & 0x10 ? Qt::ShiftModifier : Qt::NoModifier) |
        (b & 0x20 ? Qt::ControlModifier | Qt::AltModifier : Qt::NoModifier);
    Log("type \"" + Shown(typed.bytes) + "\"");
    SendKey(Qt::Key_A, modifiers, typed.unicode);
    std::string text = typed.bytes;
    std::erase_if(text, [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
    });
    if (!text.empty()) {
        model.ReplaceSelection(text, Kind::Typing);
    }
}

// Keys that edit, and the commands, with the bindings a user has.
void CommandKey(FuzzInput& in) {
    struct Binding {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
        void (*expected)(MemoModel&);  // what the key does to the model
    };
    const auto back = [](MemoModel& m) { m.Backspace(false); };
    const auto lineBreak = [](MemoModel& m) { m.ReplaceSelection("\r\n", Kind::Typing); };
    const auto undo = [](MemoModel& m) { m.Undo(); };
    const auto redo = [](MemoModel& m) { m.Redo(); };
    const auto cut = [](MemoModel& m) { m.Cut(); };
    const auto copy = [](MemoModel& m) { m.Copy(); };
    const auto paste = [](MemoModel& m) { m.Paste(); };
    const auto nothing = [](MemoModel&) {};
    static const Binding kBindings[] = {
        {Qt::Key_Backspace, Qt::NoModifier, "Backspace", back},
        {Qt::Key_Backspace, Qt::ShiftModifier, "Shift+Backspace", back},
        {Qt::Key_Backspace, Qt::ControlModifier, "Ctrl+Backspace",
         [](MemoModel& m) { m.Backspace(true); }},
        {Qt::Key_Delete, Qt::NoModifier, "Delete", [](MemoModel& m) { m.Delete(false); }},
        {Qt::Key_Delete, Qt::ControlModifier, "Ctrl+Delete", [](MemoModel& m) { m.Delete(true); }},
        {Qt::Key_Return, Qt::NoModifier, "Return", lineBreak},
        {Qt::Key_Enter, Qt::KeypadModifier, "Enter", lineBreak},
        {Qt::Key_Return, Qt::ShiftModifier, "Shift+Return", lineBreak},
        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", undo},
        {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y", redo},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z", redo},
        {Qt::Key_X, Qt::ControlModifier, "Ctrl+X", cut},
        {Qt::Key_Delete, Qt::ShiftModifier, "Shift+Delete", cut},
        {Qt::Key_C, Qt::ControlModifier, "Ctrl+C", copy},
        {Qt::Key_Insert, Qt::ControlModifier, "Ctrl+Insert", copy},
        {Qt::Key_V, Qt::ControlModifier, "Ctrl+V", paste},
        {Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert", paste},
        {Qt::Key_A, Qt::ControlModifier, "Ctrl+A",
         [](MemoModel& m) { m.Select(0, std::ssize(m.Text())); }},
        {Qt::Key_Escape, Qt::NoModifier, "Escape", nothing},
        {Qt::Key_Tab, Qt::NoModifier, "Tab", nothing},
        {Qt::Key_Left, Qt::AltModifier, "Alt+Left", nothing},
        {Qt::Key_B, Qt::ControlModifier, "Ctrl+B", nothing},
        // The box alone has no command on Ctrl+R; the file dialogs are cancelled.
        {Qt::Key_R, Qt::ControlModifier, "Ctrl+R", nothing},
        {Qt::Key_O, Qt::ControlModifier, "Ctrl+O", nothing},
        {Qt::Key_S, Qt::ControlModifier, "Ctrl+S", nothing},
    };
    const Binding& binding = kBindings[in.Byte() % std::size(kBindings)];
    Log(std::string("key ") + binding.name);
    const QString text = binding.key == Qt::Key_Return || binding.key == Qt::Key_Enter
                             ? QStringLiteral("\r")
                         : binding.key == Qt::Key_Tab ? QStringLiteral("\t")
                                                      : QString();
    SendKey(binding.key, binding.modifiers, text);
    binding.expected(model);
}

void ComposeWithInputMethod(FuzzInput& in) {
    const Characters commit = ReadCharacters(in, in.Byte() % 8);
    const int start = static_cast<std::int8_t>(in.Byte());
    const int length = in.Byte() % 8;
    const Characters preedit = ReadCharacters(in, in.Byte() % 4);
    Log("input method \"" + Shown(commit.bytes) + "\" over " + std::to_string(start) + "+" +
        std::to_string(length));
    QInputMethodEvent event(preedit.unicode, {});
    event.setCommitString(commit.unicode, start, length);
    QCoreApplication::sendEvent(memo, &event);
    if (!commit.bytes.empty() || length > 0) {
        std::int64_t from = model.SelStart();
        std::int64_t to = model.SelEnd();
        if (!model.HasSelection() && length > 0) {
            from = plain_memo::Snap(model.Text(), model.Selected().caret + start);
            to = plain_memo::Snap(model.Text(), from + length);
        }
        model.Edit(from, to, plain_memo::WithCrLf(commit.bytes), Kind::Typing);
    }
}

// A press in the selection and a move start a drag of it, which the dialog stub drops here, in
// the same box: the selection moves there as one undo step and stays selected.
QPoint dropPoint;

Qt::DropAction DropOnTheBox(QWidget*, const QMimeData& data) {
    const std::int64_t from = model.SelStart();
    const std::int64_t to = model.SelEnd();
    const std::int64_t pos = memo->PositionAt(QPointF(dropPoint));
    Log("drop at " + std::to_string(pos));
    if (data.text() != FromCp1252(model.SelText())) {
        Failed("the drag does not carry the selection");
    }
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(dropPoint, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(memo->viewport(), &enter);
    QDragMoveEvent move(dropPoint, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(memo->viewport(), &move);
    QDropEvent drop(QPointF(dropPoint), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(memo->viewport(), &drop);
    const std::string& text = model.Text();
    const std::string moved = text.substr(from, to - from);
    if (pos < from) {
        model.Edit(pos, to, moved + text.substr(pos, from - pos), Kind::Other);
    } else if (pos > to) {
        model.Edit(from, pos, text.substr(to, pos - to) + moved, Kind::Other);
    }
    model.Moved({memo->AnchorPos(), memo->CaretPos()});
    if (pos < from || pos > to) {
        if (memo->SelText() != moved) {
            Failed("the moved text is not selected after the drop");
        }
    }
    return drop.dropAction();
}

void Mouse(FuzzInput& in) {
    const std::uint8_t b = in.Byte();
    const Qt::KeyboardModifiers modifiers = b & 1 ? Qt::ShiftModifier : Qt::NoModifier;
    const QPointF press = ReadPoint(in);
    if (b & 2) {
        Log("double click");
        SendMouse(QEvent::MouseButtonPress, press, Qt::LeftButton, modifiers);
        SendMouse(QEvent::MouseButtonRelease, press, Qt::NoButton, modifiers);
        SendMouse(QEvent::MouseButtonDblClick, press, Qt::LeftButton, modifiers);
        SendMouse(QEvent::MouseButtonRelease, press, Qt::NoButton, modifiers);
        TakeSelection("double click", false);
        return;
    }
    const QPointF to = ReadPoint(in);
    Log(std::string("drag") + (b & 1 ? " +shift" : ""));
    SendMouse(QEvent::MouseButtonPress, press, Qt::LeftButton, modifiers);
    dropPoint = to.toPoint();
    SendMouse(QEvent::MouseMove, to, Qt::LeftButton, modifiers);
    SendMouse(QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    TakeSelection("drag", b & 1);
}

void TurnWheel(FuzzInput& in) {
    const int delta = static_cast<std::int8_t>(in.Byte()) * 8;
    Log("wheel " + std::to_string(delta));
    const QPointF at(10, 10);
    QWheelEvent event(at, memo->viewport()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(memo->viewport(), &event);
}

// What input methods are told about the text around the caret.
void CheckInputMethodQuery() {
    const QString around = memo->inputMethodQuery(Qt::ImSurroundingText).toString();
    const std::int64_t start =
        model.Selected().caret - memo->inputMethodQuery(Qt::ImCursorPosition).toInt();
    const std::string& text = model.Text();
    if (start < 0 || start + around.size() > std::ssize(text) ||
        ToCp1252(around) !=
            text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(around.size()))) {
        Failed("the text around the caret given to input methods is not the box's");
    }
}

void SetText(FuzzInput& in) {
    const Characters text = ReadText(in);
    Log("SetText \"" + Shown(text.bytes) + "\"");
    memo->SetText(text.bytes);
    model.Load(text.bytes);
}

void SetRepeatedText(FuzzInput& in) {
    // A longer stream: a piece repeated.
    const Characters piece = ReadCharacters(in, 1 + in.Byte() % 16);
    std::string text;
    const std::size_t size = in.Word() % 20000;
    while (text.size() < size) {
        text += piece.bytes;
    }
    Log("SetText of " + std::to_string(text.size()) + " characters");
    memo->SetText(text);
    model.Load(text);
}

void Select(FuzzInput& in) {
    const std::int64_t anchor = ReadPosition(in);
    const std::int64_t caret = ReadPosition(in);
    Log("Select " + std::to_string(anchor) + ", " + std::to_string(caret));
    memo->Select(anchor, caret);
    model.Select(anchor, caret);
}

void SetSelText(FuzzInput& in) {
    const Characters text = ReadText(in);
    Log("SetSelText \"" + Shown(text.bytes) + "\"");
    memo->SetSelText(text.bytes);
    model.ReplaceSelection(text.bytes, Kind::Other);
}

void SetClipboard(FuzzInput& in) {
    const Characters text = ReadText(in);
    Log("clipboard \"" + Shown(text.bytes) + "\"");
    QGuiApplication::clipboard()->setText(text.unicode);
    model.SetClipboard(text.bytes);
}

void Resize(FuzzInput& in) {
    const int width = 4 + in.Byte() * 3;
    const int height = 4 + in.Byte() * 2;
    Log("resize " + std::to_string(width) + "x" + std::to_string(height));
    memo->setGeometry(0, 0, width, height);
}

void SetFont(FuzzInput& in) {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(4 + in.Byte() % 40);
    Log("font of " + std::to_string(font.pixelSize()) + " pixels");
    memo->setFont(font);
}

void SetOptions(FuzzInput& in) {
    MemoOptions options;
    options.sideMargin = in.Byte() % 16;
    options.topMargin = in.Byte() % 16;
    options.caretWidth = 1 + in.Byte() % 4;
    options.hideSelectionWithoutFocus = in.Byte() & 1;
    options.queryWindow = 1 + in.Word() % 300;
    Log("options");
    memo->SetOptions(options);
}

void MoveScrollBar(FuzzInput& in) {
    const int value = in.Word();
    Log("scroll bar to " + std::to_string(value));
    QScrollBar* bar = memo->verticalScrollBar();
    bar->setValue(bar->minimum() + value % (bar->maximum() - bar->minimum() + 1));
}

// Undo, redo and the clipboard commands.
void EditCommand(FuzzInput& in) {
    switch (in.Byte() % 6) {
        case 0:
            Log("Undo");
            memo->Undo();
            model.Undo();
            break;
        case 1:
            Log("Redo");
            memo->Redo();
            model.Redo();
            break;
        case 2:
            Log("CutToClipboard");
            memo->CutToClipboard();
            model.Cut();
            break;
        case 3:
            Log("CopyToClipboard");
            memo->CopyToClipboard();
            model.Copy();
            break;
        case 4:
            Log("PasteFromClipboard");
            memo->PasteFromClipboard();
            model.Paste();
            break;
        default:
            Log("ClearSelection");
            memo->ClearSelection();
            model.ReplaceSelection({}, Kind::Other);
            break;
    }
}

// The wheel, a scroll to a position, or the input method's query.
void ScrollOrQuery(FuzzInput& in) {
    switch (in.Byte() % 3) {
        case 0:
            TurnWheel(in);
            break;
        case 1: {
            const std::int64_t pos = ReadPosition(in);
            Log("ScrollToPosition " + std::to_string(pos));
            memo->ScrollToPosition(pos);
            memo->CharacterRect(pos);
            break;
        }
        default:
            Log("input method query");
            CheckInputMethodQuery();
            break;
    }
}

void Step(FuzzInput& in) {
    switch (in.Byte() % 22) {
        case 0:
        case 1:
        case 2:
            Type(in);
            break;
        case 3:
        case 4:
            MoveKey(in);
            break;
        case 5:
        case 6:
            CommandKey(in);
            break;
        case 7:
            SetText(in);
            break;
        case 8:
            SetRepeatedText(in);
            break;
        case 9:
            Log("Clear");
            memo->Clear();
            model.Load({});
            break;
        case 10:
            Select(in);
            break;
        case 11:
            SetSelText(in);
            break;
        case 12:
            EditCommand(in);
            break;
        case 13:
            SetClipboard(in);
            break;
        case 14:
            ComposeWithInputMethod(in);
            break;
        case 15:
            Mouse(in);
            break;
        case 16:
            Resize(in);
            break;
        case 17:
            SetFont(in);
            break;
        case 18:
            SetOptions(in);
            break;
        case 19:
            Log("paint");
            memo->grab();
            break;
        case 20:
            MoveScrollBar(in);
            break;
        default:
            ScrollOrQuery(in);
            break;
    }
}

// ---- The checks after every step -------------------------------------------------------------

void Check() {
    const std::string& text = model.Text();
    if (memo->TextLength() != std::ssize(text) || memo->Text() != text) {
        Failed("the text is \"" + Shown(memo->Text()) + "\", the model's \"" + Shown(text) + "\"");
    }
    const MemoModel::Selection selected = model.Selected();
    if (memo->AnchorPos() != selected.anchor || memo->CaretPos() != selected.caret) {
        Failed("the selection is " + std::to_string(memo->AnchorPos()) + " to " +
               std::to_string(memo->CaretPos()) + ", the model's " +
               std::to_string(selected.anchor) + " to " + std::to_string(selected.caret));
    }
    if (memo->SelText() != model.SelText()) {
        Failed("SelText is not the selected text");
    }
    if (memo->CanUndo() != model.CanUndo() || memo->CanRedo() != model.CanRedo()) {
        Failed("CanUndo or CanRedo differs from the model");
    }
    // The rows kept up to date edit by edit against the rows laid out from scratch.
    MemoText fresh;
    fresh.Assign(text);
    MemoRows rows(fresh);
    rows.Rebuild(memo->Columns());
    if (memo->RowCount() != rows.Count()) {
        Failed("the box has " + std::to_string(memo->RowCount()) + " rows, a fresh layout " +
               std::to_string(rows.Count()));
    }
    for (std::int64_t row = 0; row < rows.Count(); ++row) {
        if (memo->RowStart(row) != rows.Start(row)) {
            Failed("row " + std::to_string(row) + " starts at " +
                   std::to_string(memo->RowStart(row)) + ", in a fresh layout at " +
                   std::to_string(rows.Start(row)));
        }
    }
    if (memo->TopRow() < 0 || memo->TopRow() >= memo->RowCount()) {
        Failed("the top row is outside the rows");
    }
}

// Every input starts from the same empty box.
void Reset() {
    // What the steps before posted (repaints, layout requests) is delivered, not left to pile up.
    QCoreApplication::processEvents();
    QInputMethodEvent endPreedit;
    QCoreApplication::sendEvent(memo, &endPreedit);
    memo->SetOptions({});
    memo->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
    memo->setGeometry(kGeometry);
    memo->SetText("\x01");  // a text other than the last one, so that the next load forgets all
    memo->Clear();
    QGuiApplication::clipboard()->setText({});
    model = MemoModel();
    steps.clear();
}

}  // namespace

// Fontconfig keeps pattern memory it never frees once a font is first looked up; not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "memo_fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    window = new QWidget;
    window->resize(800, 600);
    memo = new TMemo(window);
    window->show();
    // File dialogs are cancelled at once; drags are dropped on the box.
    static NoMessageBoxes noBoxes;
    SetMessagePresenter(&noBoxes);
    static MemoDialogStub dialogs;
    dialogs.onDrag = DropOnTheBox;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reset();
    FuzzInput in(data, size);
    // Every check costs the length of the text; once repeated pastes have grown it past this,
    // the input ends, so that each run stays quick.
    constexpr std::size_t kLongestText = 1 << 16;
    while (!in.Rest().empty() && model.Text().size() <= kLongestText) {
        Step(in);
        Check();
    }
    return 0;
}
