// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/help_text.h"

#include <string_view>

#include "common/text_model.h"

namespace {

// A text of the table (code page 1252) for HTML.
std::string Escaped(std::string_view cp1252) {
    std::string html;
    // Converting first and then escaping byte by byte works because every byte of a multi-byte
    // UTF-8 character is 0x80 or above, so none can be mistaken for the three ASCII characters
    // below. Quotes stay as they are: the result fits between tags, not inside an attribute value.
    for (const char c : Cp1252ToUtf8(cp1252)) {
        switch (c) {
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '&':
                html += "&amp;";
                break;
            default:
                html += c;
                break;
        }
    }
    return html;
}

// What a row stands for, in words.
std::string RowMeaning(const ConversionRow& row, const ConversionTable& table) {
    switch (row.role) {
        case RowRole::Letter:
        case RowRole::Mark: {
            std::string shown;
            for (const char c : row.characters) {
                shown += shown.empty() ? "" : " ";
                // One char is one whole character only in code page 1252, so the row is split
                // before Escaped turns it into UTF-8.
                shown += Escaped(std::string_view(&c, 1));
            }
            return shown;
        }
        case RowRole::Blank:
            return "Leerzeichen, Tabulator, Zeilenumbruch";
        case RowRole::Brackets:
            return Escaped(row.characters) + " (abwechselnd öffnend und schließend)";
        case RowRole::Figures:
            return "Anfang und Ende einer Zahl";
        case RowRole::CodeGroup:
            // The row's own code is the first digit, so codeGroupDigits counts those after it: 3
            // gives "diese Ziffer und 3 weitere". The sample 123 is literal and does not follow
            // the table.
            return "Codegruppe: diese Ziffer und " + std::to_string(table.codeGroupDigits) +
                   " weitere, als " + Escaped(table.codeGroupOpen) + "123" +
                   Escaped(table.codeGroupClose);
    }
    // Reached only by a role without a case above; its row then gets an empty cell.
    return {};
}

}  // namespace

std::string HelpTitle() {
    return "Quorvel \u2013 Hilfe";
}

namespace {

// The conversion table: what its codes stand for and how numbers are written.
std::string TableSection(const ConversionTable& table) {
    std::string html = "<h2>Die Umwandlungstafel</h2>";
    // Code 90 and the tripled digits are literal here, unlike the rows and spellings below, so a
    // change to either in the conversion has to be repeated in this text.
    html +=
        "<p>Ein Text wird mit der Umwandlungstafel zu Ziffern und zurück: im Kontextmenü jedes "
        "Feldes mit \u201EText in Ziffern umwandeln\u201C und \u201EZiffern in Text "
        "umwandeln\u201C. Häufige Buchstaben haben eine Ziffer, die übrigen zwei. Eine Zahl "
        "steht zwischen zwei Codes 90, jede ihrer Ziffern dreimal, damit eine falsche Ziffer "
        "keine Zahl unbemerkt ändert. Kleinbuchstaben werden zu Großbuchstaben.</p>";
    html +=
        "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\"><tr><th>Code</th>"
        "<th>steht für</th></tr>";
    for (const ConversionRow& row : table.rows) {
        html += "<tr><td><tt>" + std::string(row.code) + "</tt></td><td>" + RowMeaning(row, table) +
                "</td></tr>";
    }
    html += "</table>";
    if (!table.spellings.empty()) {
        html += "<p>Geschrieben als andere Zeichen: ";
        for (const Spelling& spelling : table.spellings) {
            // Compares addresses, not values, to leave out the comma before the first entry. This
            // needs the loop variable to be a reference; a copy would never match.
            if (&spelling != &table.spellings.front()) {
                html += ", ";
            }
            html += Escaped(std::string_view(&spelling.character, 1)) + " als " +
                    Escaped(spelling.spelled);
        }
        // Code page 1252 has no capital ẞ, so it cannot be a one-byte spelling entry and is named
        // by hand.
        html += "; auch das große ẞ als SS. Ein Zeichen ohne Code wird abgelehnt.</p>";
    }
    return html;
}

// The two message commands of the base box.
std::string MessageSection() {
    std::string html = "<h2>Nachrichten mit einem Schlüsselblock</h2>";
    html +=
        "<p><b>Nachricht verschlüsseln…</b> (Kontextmenü des Feldes "
        "\u201EEingabezahlenstrom\u201C): "
        "Schreiben Sie den Text ins Feld und wählen Sie Ihren Block. Quorvel wandelt den Text um, "
        "nimmt die ersten unbenutzten Blätter Ihres Sendebuchs, vermerkt sie im Block als "
        "verbraucht und schreibt die ganze Chiffre ins Ausgabefeld: die Kennung des ersten "
        "Blattes, die Chiffre und drei Prüfgruppen, in Fünfergruppen, zehn je Zeile. Diese "
        "Chiffre schicken Sie Ihrem Partner.</p>";
    // The order promised here, check, then text, then burning, is the one DecryptCommand keeps: an
    // error returns before BurnDecrypted is reached.
    html +=
        "<p><b>Nachricht entschlüsseln…</b>: Setzen Sie die erhaltene Chiffre ins Feld "
        "\u201EEingabezahlenstrom\u201C (Leerzeichen und Zeilenumbrüche dürfen bleiben) und "
        "wählen Sie Ihren Block. Quorvel findet das Blatt der Kennung im Sendebuch Ihres "
        "Partners und prüft die Prüfgruppen. Nur wenn sie stimmen, steht der Text im Ausgabefeld "
        "und erst dann werden die Blätter verbraucht. Stimmen sie nicht, wurde die Chiffre "
        "verändert oder falsch abgeschrieben: Es wird kein Blatt verbraucht, und Sie können die "
        "Abschrift berichtigen und es noch einmal versuchen.</p>";
    html +=
        "<p>Kein Schlüssel erscheint dabei in einem Feld, in der Zwischenablage oder im "
        "Rückgängig-Verlauf. Jedes Blatt dient genau einer Nachricht: Quorvel vermerkt jedes "
        "verbrauchte Blatt auch in Ihrem Verzeichnis der verbrauchten Blätter "
        "(~/.local/share/quorvel/), sodass auch ein aus einer Sicherung zurückgeholter Block "
        "kein Blatt ein zweites Mal hergibt.</p>";
    return html;
}

// What a pad pair is and how the partners share it.
std::string PairSection() {
    std::string html = "<h2>Das Blockpaar</h2>";
    // Both copies hold both books: PadNewCommand writes the same pad twice and changes only the
    // copy's letter, which decides the book a partner sends with.
    html +=
        "<p>Zwei Partner teilen sich ein Blockpaar: zwei Ausfertigungen desselben Blocks, A und "
        "B, mit derselben Kennnummer in der Kopfzeile. Jede Ausfertigung hat zwei Bücher: Mit "
        "Buch A verschlüsselt nur der Partner mit Ausfertigung A, mit Buch B nur der mit "
        "Ausfertigung B. So dient kein Blatt je in beiden Richtungen, auch wenn beide zugleich "
        "schreiben. Eine Chiffre, die Sie selbst verschlüsselt haben, lehnt Ihre Ausfertigung "
        "beim Entschlüsseln ab.</p>";
    // The two file names make this a pair; with one, the same command would create a one-way pad.
    // 200 counts for each direction, so each copy holds 400 sheets.
    html +=
        "<p>Ein Paar legen Sie mit <tt>quorvel-stream pad new --sheets 200 anna.txt "
        "bert.txt</tt> an (200 Blätter je Richtung); <tt>quorvel-stream pad info</tt> zeigt, wie "
        "viele Blätter noch unbenutzt sind. Geben Sie Ihrem Partner seine Ausfertigung "
        "persönlich, etwa auf einem USB-Stick, nie über das Netz oder per E-Mail, und löschen "
        "Sie danach jede weitere Kopie. Ein Einwegblock (eine einzige Datei) hat nur ein Buch: "
        "ein Sender, beliebig viele Empfänger.</p>";
    return html;
}

}  // namespace

// Joins three fragments that each open with their own h2, without an html or body element around
// them. Only the first depends on the table.
std::string HelpHtml(const ConversionTable& table) {
    return TableSection(table) + MessageSection() + PairSection();
}
