#include "common/conversion_messages.h"

std::string ShownCharacter(std::string_view character) {
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 32) {
        std::string shown = "#";
        shown.append(std::to_string(static_cast<unsigned char>(character[0])));
        return shown;
    }
    return std::string(character);
}

std::string ConversionMessage(const ConversionOutcome& outcome, std::string_view shownCharacter) {
    std::string message;
    switch (outcome.kind) {
        case ConversionOutcome::Kind::Done:
            return message;
        case ConversionOutcome::Kind::NoCode:
            message.append("Das Zeichen '")
                .append(shownCharacter)
                .append("' hat keinen Code in der Umwandlungstafel.");
            break;
        case ConversionOutcome::Kind::NotADigit:
            message.append("Das Zeichen '").append(shownCharacter).append("' ist keine Ziffer.");
            break;
        case ConversionOutcome::Kind::InvalidCode:
            message = "Diese Ziffern ergeben keinen Code der Umwandlungstafel.";
            break;
        case ConversionOutcome::Kind::IncompleteCode:
            message = "Der Ziffernstrom endet mitten in einem Code.";
            break;
    }
    message.append(" (Stelle ").append(std::to_string(outcome.position)).append(")");
    return message;
}
