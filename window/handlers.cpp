// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
// The ten command handlers of TForm1. Each is the ordered list of window operations of its
// command; the digit work happens in the engine.

#include <string>

#include "common/convert_error.h"
#include "engine/combine.h"
#include "engine/digits.h"
#include "engine/group.h"
#include "engine/prepare.h"
#include "toolkit/core/cp1252.h"
#include "toolkit/core/messagebox.h"
#include "toolkit/memo/tmemo.h"
#include "toolkit/tbitbtn.h"
#include "toolkit/tbutton.h"
#include "toolkit/tradiogroup.h"
#include "toolkit/tstatusbar.h"
#include "window/choices.h"
#include "window/unit1.h"

namespace {

// A toggle's caption is the only record of its box's view: this one means the block view.
const std::string kBlockViewCaption = ToCp1252(u"Fünfer-Gruppen schalten");
const std::string kGroupedViewCaption = "Blocktext schalten";

const std::string kNotBinaryWarning =
    ToCp1252(u"... der Ziffernstrom einer der Eingabestrings enthält keine Binärzahlen!");
const std::string kEmptyBoxWarning = "... keine der Eingabeboxen darf leer sein!";
const std::string kShortKeyWarning =
    ToCp1252(u"... fügen Sie selbst in der Key-Box weitere Ziffern ein!");
const std::string kBaseChangedWarning =
    ToCp1252(u"... beachten Sie, dass Ihr Eingabezahlenstrom verändert wurde!");
const std::string kKeyChangedWarning =
    ToCp1252(u"... beachten Sie, dass Ihr Additionsstrom verändert wurde!");

// Status panels written by the commands.
constexpr int kFormatPanel = 1;
constexpr int kDirectionPanel = 3;
constexpr int kKeyLengthPanel = 5;

// One box for a stream that lost characters, however many: a long stream pasted in groups of
// five would otherwise bring up tens of thousands of modal boxes that nothing but killing the
// program ends.
void WarnIfChanged(std::size_t removed, const std::string& warning) {
    if (removed > 0) {
        ShowWarningBox(warning);
    }
}

// A command's step `stream` := the text of `box`: shared, not copied.
void ReadBoxInto(TMemo* box, SavedStream& stream) {
    stream.Share(box->ShareText());
}

// A command's steps `stream` := the text of `box`, then `stream` := its cleaned text; gives how
// many characters the cleaning removed.
std::size_t SaveCleaned(TMemo* box, SavedStream& stream) {
    if (HasOnlyStreamDigits(box->TextView())) {
        ReadBoxInto(box, stream);
        return 0;
    }
    std::string& cleaned = stream.Overwrite();
    return CleanStreamInto(box->TextView(), cleaned);
}

// The three five-group toggles differ only in their box, its saved stream, and whether the
// box's text is saved before grouping (the key box's toggle groups the saved key instead).
void SwitchFiveGroupView(TBitBtn* toggle, TMemo* box, SavedStream& saved, bool saveBoxFirst) {
    // A box that runs out of memory for the other view keeps the one it shows, and so does its
    // toggle's caption, which the next click goes by.
    const std::string caption(toggle->Caption());
    const int groupLength = GroupLength;
    try {
        if (caption == kBlockViewCaption) {
            if (saveBoxFirst) {
                ReadBoxInto(box, saved);
            }
            toggle->SetCaption(kGroupedViewCaption);
            // Grouped straight into the box: the grouped text is written once, into memory the
            // box keeps, a piece at a time just before the box lays its rows out from it.
            const std::size_t size = GroupedLength(saved.size());
            GroupLength = static_cast<int>(size);
            box->ReplaceTextWrittenInPieces(
                size, [&saved](char* out, std::size_t from, std::size_t to) {
                    return GroupInFivesPiece(saved.View(), out, from, to);
                });
        } else {
            toggle->SetCaption(kBlockViewCaption);
            box->ReplaceText(saved);
        }
    } catch (...) {
        toggle->SetCaption(caption);
        GroupLength = groupLength;
        throw;
    }
}

}  // namespace

void TForm1::RadioGroup2Click(QObject* /*Sender*/) {
    const std::string_view text = DirectionText(RadioGroup2->ItemIndex());
    Button1->SetCaption(text);
    StatusBar1->SetPanelText(kDirectionPanel, text);
}

void TForm1::BitBtn1Click(QObject* /*Sender*/) {
    Memo1->ReplaceText({});
}

void TForm1::BitBtn2Click(QObject* /*Sender*/) {
    Memo2->ReplaceText({});
}

// Reset: back to editing with empty boxes; choices, captions of Button1, status panels and the
// saved streams stay as they are.
void TForm1::BitBtn3Click(QObject* /*Sender*/) {
    RadioGroup2->setEnabled(true);
    Memo3->ReplaceText({});
    Button1->setEnabled(false);
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
    BitBtn5->setEnabled(true);
    Memo1->ReplaceText({});
    Memo2->ReplaceText({});
    Memo3->ReplaceText({});
    BitBtn6->SetCaption(kBlockViewCaption);
    BitBtn7->SetCaption(kBlockViewCaption);
    BitBtn8->SetCaption(kBlockViewCaption);
}

void TForm1::RadioGroup1Click(QObject* /*Sender*/) {
    if (const auto text = NumberFormatText(RadioGroup1->ItemIndex())) {
        StatusBar1->SetPanelText(kFormatPanel, *text);
    }
}

// Preparation: refuse empty boxes, deal with a short key, clean both streams when the base is
// at least as long as the key, and hand over to the compute command.
void TForm1::BitBtn5Click(QObject* /*Sender*/) {
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    RadioGroup2->setEnabled(false);
    if (Memo1->TextLength() == 0 || Memo2->TextLength() == 0) {
        ShowWarningBox(kEmptyBoxWarning);
    } else {
        bool keyExtended = false;
        if (Memo1->TextLength() > Memo2->TextLength()) {
            if (RadioGroup3->ItemIndex() == AppendAgain) {
                Memo2->ReplaceText(ExtendKey(Memo2->Text()));
                keyExtended = true;
            } else {
                ShowWarningBox(kShortKeyWarning);
            }
        }
        if (Memo1->TextLength() >= Memo2->TextLength()) {
            Button1->setEnabled(true);
            // Each stream is cleaned straight from its box into its saved stream (which lets go
            // of a box's text it shared first); a box whose text loses nothing holds it
            // already, and the stream shares it.
            const std::size_t baseRemoved = SaveCleaned(Memo1, BaseStream);
            WarnIfChanged(baseRemoved, kBaseChangedWarning);
            if (baseRemoved > 0) {
                Memo1->ReplaceText(BaseStream);
            }
            // Cleaned before the box is cleared, so that running out of memory here cannot
            // leave the key box empty; the cleaning itself is invisible. A key box that lost
            // nothing already holds its stream. The extension, the clearing and the cleaned key
            // are one undo step, which gives back the key as it was typed.
            const std::size_t keyRemoved = SaveCleaned(Memo2, KeyStream);
            if (keyRemoved > 0) {
                if (keyExtended) {
                    Memo2->ContinueReplaceText({});
                } else {
                    Memo2->ReplaceText({});
                }
                WarnIfChanged(keyRemoved, kKeyChangedWarning);
                Memo2->ContinueReplaceText(KeyStream);
            }
        }
        Button1->setEnabled(true);
        BitBtn5->setEnabled(false);
    }
    // Whether the key now covers the base, as the boxes show it.
    const bool keyLongEnough = Memo2->TextLength() >= Memo1->TextLength();
    StatusBar1->SetPanelText(kKeyLengthPanel, keyLongEnough ? "JA" : "NEIN");
}

// Compute: combine the boxes as they stand now, position by position. The result is written
// straight into the memory the result box takes for it, and ResultStream shares it from there;
// a result that fails is copied into ResultStream alone, and the box keeps its text.
void TForm1::Button1Click(QObject* /*Sender*/) {
    Button1->setEnabled(false);
    ReadBoxInto(Memo1, BaseStream);
    ReadBoxInto(Memo2, KeyStream);
    ResultStream.clear();
    const OperationDirection direction = DirectionFromIndex(RadioGroup2->ItemIndex());
    const std::optional<NumberFormat> format = FormatFromIndex(RadioGroup1->ItemIndex());
    if (!format) {
        return;  // no format chosen (the window always has one): nothing to compute
    }
    // Nothing has touched the boxes since they were read, so the saved streams stand for their
    // texts wherever the engine compares lengths.
    CombineOutcome outcome;
    struct Failed {};
    try {
        // A piece at a time, as the box lays its rows out: each position is computed on its own.
        // A piece that fails is computed again from the start, for the outcome of the whole.
        const std::string_view base = BaseStream.View();
        const std::string_view key = KeyStream.View();
        Memo3->ReplaceTextWrittenInPieces(
            base.size(), [&](char* out, std::size_t from, std::size_t to) {
                std::size_t written = 0;
                const std::string_view keyPiece =
                    from < key.size() ? key.substr(from, to - from) : std::string_view();
                outcome = CombineStreamsInto(base.substr(from, to - from), keyPiece, *format,
                                             direction, out + from, written);
                if (outcome.kind == CombineOutcome::Kind::Done) {
                    return to;
                }
                outcome = CombineStreamsInto(base, key, *format, direction, out, written);
                if (outcome.kind == CombineOutcome::Kind::Done) {
                    return base.size();
                }
                ResultStream.Overwrite().assign(out, written);
                throw Failed{};  // the box is left as it was
            });
        ResultStream.Share(Memo3->ShareText());
    } catch (const Failed&) {
    }
    switch (outcome.kind) {
        case CombineOutcome::Kind::Done:
            break;
        case CombineOutcome::Kind::NotBinary:
            ShowWarningBox(kNotBinaryWarning);
            break;
        case CombineOutcome::Kind::KeyTooShort:
            ShowWarningBox(kShortKeyWarning);
            break;
        case CombineOutcome::Kind::ConversionError:
            throw EConvertError(outcome.failingText);
    }
}

void TForm1::BitBtn6Click(QObject* /*Sender*/) {
    SwitchFiveGroupView(BitBtn6, Memo1, BaseStream, true);
}

void TForm1::BitBtn7Click(QObject* /*Sender*/) {
    SwitchFiveGroupView(BitBtn7, Memo2, KeyStream, false);
}

void TForm1::BitBtn8Click(QObject* /*Sender*/) {
    SwitchFiveGroupView(BitBtn8, Memo3, ResultStream, true);
}
