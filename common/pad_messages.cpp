// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/pad_messages.h"

#include "common/system_errors.h"

namespace {

// The path goes in unchanged between a low opening and a high closing quotation mark, as German
// sets them.
std::string Quoted(const std::string& path) {
    return "\u201E" + path + "\u201C";  // „name“
}

// Only a count of exactly 1 takes the singular, so 0 reads "0 unbenutzte Blätter". Callers pass
// the whole phrase in both forms because the German adjective changes with the noun.
std::string Counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// One sheet with 250 digits left gives "1 unbenutztes Blatt mit 250 Ziffern".
std::string BookLine(const Pad& pad, PadBook book) {
    const PadBookCount unused = CountUnused(pad, book);
    return Counted(unused.sheets, "unbenutztes Blatt", "unbenutzte Blätter") + " mit " +
           Counted(unused.digits, "Ziffer", "Ziffern");
}

}  // namespace

std::string PadReadMessage(const PadReadOutcome& outcome) {
    using Kind = PadReadOutcome::Kind;
    std::string reason;
    switch (outcome.kind) {
        case Kind::Read:
            return {};
        // This concerns the pad as a whole, so it returns without a line number.
        case Kind::NoSheet:
            return "Der Block enthält kein Blatt.";
        case Kind::HeaderExpected:
            reason = "Hier wird der Kopf eines Blattes erwartet (\u201EBlatt NNNNN\u201C).";
            break;
        case Kind::DuplicateIndicator:
            reason = "Diese Kennung hat schon ein früheres Blatt.";
            break;
        case Kind::DigitsExpected:
            reason = "Dem Blatt fehlen seine Ziffern.";
            break;
        case Kind::BadDigitLine:
            reason = "Das ist keine Zeile aus Fünfergruppen von Ziffern.";
            break;
        case Kind::SeparatorExpected:
            reason = "Hier wird die Leerzeile zwischen zwei Blättern erwartet.";
            break;
        case Kind::EmptyLine:
            reason = "Hier darf keine Leerzeile stehen.";
            break;
        case Kind::HeadExpected:
            reason =
                "Das ist keine Kopfzeile eines Blocks (\u201EQuorvel-Block NNNNNNNNNN\u201C, in "
                "einem "
                "Paar mit \u201EAusfertigung A\u201C oder \u201EAusfertigung B\u201C).";
            break;
        case Kind::MissingLineEnd:
            reason = "Die letzte Zeile endet nicht mit einem Zeilenvorschub.";
            break;
    }
    return "Zeile " + std::to_string(outcome.line) + " des Blocks: " + reason;
}

// Taken and NoUnusedSheet are tested by name; every other kind ends in the count of missing
// digits, so a new kind needs its own branch before that.
std::string EncryptSelectionMessage(const PadSelection& selection, PadBook copy) {
    if (selection.kind == PadSelection::Kind::Taken) {
        return {};
    }
    if (selection.kind == PadSelection::Kind::NoUnusedSheet) {
        // One partner cannot renew a pair alone, as both need matching copies, hence the different
        // advice.
        if (copy != PadBook::None) {
            std::string message = "Ihr Sendebuch ";
            message += BookLetter(copy);
            message +=
                " hat kein unbenutztes Blatt mehr: Zum Senden brauchen Sie und Ihr "
                "Partner ein neues Blockpaar.";
            return message;
        }
        return "Der Block hat kein unbenutztes Blatt mehr.";
    }
    return "Dem Block fehlen " + std::to_string(selection.missing) +
           " Ziffern für diese Nachricht.";
}

// PadSession::Decrypt comes here twice: after asking for zero digits, to learn the sheet's own
// state, and after asking for the cipher's full length.
std::string DecryptSelectionMessage(const PadSelection& selection, std::uint32_t indicator) {
    const std::string sheet = "Blatt " + IndicatorText(indicator);
    switch (selection.kind) {
        case PadSelection::Kind::Taken:
            return {};
        case PadSelection::Kind::UnknownIndicator:
            return sheet + " gibt es in diesem Block nicht.";
        case PadSelection::Kind::SheetUsed:
            return sheet + " ist bereits verbraucht.";
        case PadSelection::Kind::OwnBook:
            return sheet +
                   " gehört zu Ihrem eigenen Sendebuch: Diese Chiffre haben Sie selbst "
                   "verschlüsselt.";
        // Both kinds share the length message below: with 12 digits missing from sheet 48213 on,
        // it says the cipher is 12 digits longer than the sheets from there.
        case PadSelection::Kind::NoUnusedSheet:
        case PadSelection::Kind::TooFewDigits:
            break;
    }
    return "Die Chiffre ist um " + std::to_string(selection.missing) +
           " Ziffern länger als die Blätter ab " + sheet + ".";
}

// PadSession::Open throws this only for Use::Take, since decrypting uses up sheets just as
// encrypting does.
std::string PadNotWritableMessage(const std::string& path) {
    return "Der Block " + Quoted(path) +
           " kann nicht verwendet werden: Keine Berechtigung, ihn zu ändern. Die Blätter einer "
           "Nachricht müssen in ihm als verbraucht vermerkt werden.";
}

std::string UsedSheetRegisterMessage(const std::string& path, int error) {
    return "Das Verzeichnis der verbrauchten Blätter " + Quoted(path) +
           " kann nicht gelesen oder geschrieben werden: " + SystemErrorReason(error);
}

// A note, not an error. Its promise to mark the sheet in the pad is kept when Burn rewrites the
// file, so Encrypt and Decrypt hand it out only with a successful result.
std::string ListedSheetSkippedMessage(std::uint32_t indicator) {
    return "Blatt " + IndicatorText(indicator) +
           " ist im Verzeichnis der verbrauchten Blätter vermerkt, im Block aber nicht (wurde er "
           "aus einer Sicherung zurückgeholt?): Es gilt als verbraucht und wird jetzt auch im "
           "Block so vermerkt.";
}

std::string EmptyMessageMessage() {
    return "Die Nachricht ist leer: Es gibt nichts zu verschlüsseln.";
}

// Names no amount, unlike EncryptSelectionMessage, which tells how many digits are missing.
std::string MessageTooLongMessage() {
    return "Die Nachricht ist länger, als die unbenutzten Blätter Ihres Sendebuchs verschlüsseln "
           "können.";
}

// The five written out here has to agree with kPadGroupLength, against which Decrypt measures the
// input.
std::string NoIndicatorMessage() {
    return "Die Chiffre beginnt nicht mit einer Kennung aus fünf Ziffern.";
}

// Decrypt passes HasCheckGroups here when no digit is left between the indicator and the check
// digits the pad calls for.
std::string NoCipherMessage(bool checkGroups) {
    if (checkGroups) {
        return "Nach der Kennung stehen keine Chiffre und keine drei Prüfgruppen: Die Chiffre ist "
               "unvollständig.";
    }
    return "Nach der Kennung steht keine Chiffre.";
}

// CipherInput::Feed stops with this at its digit limit. That limit includes kLengthSlack, so a
// cipher only a little too long gets past it and is told the exact excess by
// DecryptSelectionMessage.
std::string CipherTooLongMessage() {
    return "Die Chiffre ist länger, als die unbenutzten Blätter des Blocks entschlüsseln können.";
}

// The promise that no sheet was used holds because Decrypt returns before it sets the selection
// that BurnDecrypted would burn.
std::string CheckGroupsMismatchMessage() {
    return "Die Prüfgruppen stimmen nicht: Die Chiffre wurde verändert oder falsch abgeschrieben. "
           "Es wurde kein Blatt verbraucht.";
}

// Counts just what `pad` marks as unused; PadSession::Summary therefore marks the register's
// sheets in a copy first.
std::string PadSummaryText(const Pad& pad) {
    std::string text;
    if (pad.identity.empty()) {
        text +=
            "Kennnummer: keine (ein älterer Block ohne Kopfzeile: Nachrichten ohne "
            "Prüfgruppen)\n";
    } else {
        text += "Kennnummer: " + pad.identity + "\n";
    }
    // A one-way pad has a single book, counted under None, so it returns before the partner's book
    // is asked for.
    if (pad.copy == PadBook::None) {
        text += "Ausfertigung: Einwegblock (ein Sender, beliebig viele Empfänger)\n";
        text += "Blätter: " + BookLine(pad, PadBook::None) + "\n";
        text +=
            "Dieser Block verschlüsselt mit allen seinen Blättern, ein Empfänger "
            "entschlüsselt mit seiner Kopie.\n";
        return text;
    }
    const std::string own(BookLetter(pad.copy));
    const std::string partner(BookLetter(PartnerBook(pad.copy)));
    text += "Ausfertigung: " + own + "\n";
    // The books stand in the order A, B in either copy and only the label moves: in copy B, book A
    // is the partner's and book B "Ihr Sendebuch".
    for (const PadBook book : {PadBook::A, PadBook::B}) {
        text += "Buch ";
        text += BookLetter(book);
        text += ": " + BookLine(pad, book);
        text += book == pad.copy ? " (Ihr Sendebuch)\n" : " (Sendebuch des Partners)\n";
    }
    text += "Diese Ausfertigung verschlüsselt mit Buch " + own + " und entschlüsselt mit Buch " +
            partner + ".\n";
    return text;
}
