// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/unburnt_sheets.h"

#include "engine/pad.h"

// Builds one warning from a list of sheets and a reason, in the order given. Singular or plural is
// settled once and then carries through the opening words, the verb and the closing instructions,
// so that the three choices cannot disagree.
std::string UnburntSheetsMessage(const std::vector<std::uint32_t>& indicators,
                                 const std::string& reason) {
    // An empty list counts as plural and leaves no number after "Die Blätter ".
    const bool one = indicators.size() == 1;
    std::string message = one ? "Das Blatt " : "Die Bl\u00E4tter ";
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        if (i != 0) {
            message += ", ";
        }
        message += IndicatorText(indicators[i]);
    }
    message += one ? " konnte" : " konnten";
    message += " nicht als verbraucht vermerkt werden: ";
    message += reason;
    message += one ? ". Der Text ist ausgegeben, das Blatt ist aber NICHT verbraucht: Vernichten "
                     "Sie es in diesem Block und in jeder Kopie, es darf nie wieder benutzt werden."
                   : ". Der Text ist ausgegeben, die Bl\u00E4tter sind aber NICHT verbraucht: "
                     "Vernichten Sie sie in diesem Block und in jeder Kopie, sie d\u00FCrfen nie "
                     "wieder benutzt werden.";
    return message;
}
