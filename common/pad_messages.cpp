#include "common/pad_messages.h"

std::string PadReadMessage(const PadReadOutcome& outcome) {
    using Kind = PadReadOutcome::Kind;
    std::string reason;
    switch (outcome.kind) {
        case Kind::Read:
            return {};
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
        case Kind::CarriageReturn:
            reason = "Die Zeile endet mit einem Wagenrücklauf (CR).";
            break;
        case Kind::MissingLineEnd:
            reason = "Die letzte Zeile endet nicht mit einem Zeilenvorschub.";
            break;
    }
    return "Zeile " + std::to_string(outcome.line) + " des Blocks: " + reason;
}

std::string EncryptSelectionMessage(const PadSelection& selection) {
    if (selection.kind == PadSelection::Kind::Taken) {
        return {};
    }
    if (selection.missing == 0) {  // a message of no digits, and no sheet for its indicator
        return "Der Block hat kein unbenutztes Blatt mehr.";
    }
    return "Dem Block fehlen " + std::to_string(selection.missing) +
           " Ziffern für diese Nachricht.";
}

std::string DecryptSelectionMessage(const PadSelection& selection, std::uint32_t indicator) {
    const std::string sheet = "Blatt " + IndicatorText(indicator);
    switch (selection.kind) {
        case PadSelection::Kind::Taken:
            return {};
        case PadSelection::Kind::UnknownIndicator:
            return sheet + " gibt es in diesem Block nicht.";
        case PadSelection::Kind::SheetUsed:
            return sheet + " ist bereits verbraucht.";
        case PadSelection::Kind::NoUnusedSheet:
        case PadSelection::Kind::TooFewDigits:
            break;
    }
    return "Die Chiffre ist um " + std::to_string(selection.missing) +
           " Ziffern länger als die Blätter ab " + sheet + ".";
}
