// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The conversion table written out plainly, character by character over the whole text with
// look-ahead, for the tests and the fuzz target to compare the streaming converters with.

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

namespace plain {

// The code of one character outside figures, or "" when it has none.
inline std::string CodeOf(unsigned char c) {
    static constexpr std::string_view kLetters[26] = {
        "1", "70", "71", "72", "2",  "73", "74", "75", "3",  "76", "77", "78", "79",
        "4", "5",  "80", "81", "82", "83", "6",  "84", "85", "86", "87", "88", "89"};
    if (std::isalpha(c) != 0 && c < 128) {
        return std::string(kLetters[std::toupper(c) - 'A']);
    }
    switch (c) {
        case 0xC4:
        case 0xE4:
            return "12";
        case 0xD6:
        case 0xF6:
            return "52";
        case 0xDC:
        case 0xFC:
            return "842";
        case 0xDF:
            return "8383";
        case '.':
            return "91";
        case ':':
            return "92";
        case ',':
        case '\'':
            return "93";
        case '(':
        case ')':
            return "94";
        case '+':
            return "95";
        case '-':
            return "96";
        case '=':
            return "97";
        case '?':
            return "98";
        case ' ':
        case '\t':
        case '\r':
        case '\n':
            return "99";
        default:
            return "";
    }
}

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool JoinsNumbers(char c) {
    return std::string_view(".,:'()+-=").find(c) != std::string_view::npos;
}

struct Encoded {
    std::string digits;         // of the text before the failure, when there is one
    std::uint64_t failure = 0;  // 1-based position of the first character without a code
};

inline Encoded Encode(std::string_view text) {
    Encoded e;
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsDigit(text[i])) {
            // A number: digits, then any number of (a joining mark and digits).
            e.digits += "90";
            while (true) {
                while (i < text.size() && IsDigit(text[i])) {
                    e.digits += std::string(3, text[i++]);
                }
                if (i + 1 < text.size() && JoinsNumbers(text[i]) && IsDigit(text[i + 1])) {
                    e.digits += CodeOf(static_cast<unsigned char>(text[i++]));
                } else {
                    break;
                }
            }
            e.digits += "90";
            continue;
        }
        const std::string code = CodeOf(static_cast<unsigned char>(text[i]));
        if (code.empty()) {
            e.failure = i + 1;
            return e;
        }
        e.digits += code;
        i += text.substr(i, 2) == "\r\n" ? 2 : 1;
    }
    return e;
}

// What decoding the digits of a text gives back.
inline std::string NormalForm(std::string_view text) {
    std::string normal;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case 0xC4:
            case 0xE4:
                normal += "AE";
                break;
            case 0xD6:
            case 0xF6:
                normal += "OE";
                break;
            case 0xDC:
            case 0xFC:
                normal += "UE";
                break;
            case 0xDF:
                normal += "SS";
                break;
            case '\r':
                normal += ' ';
                i += text.substr(i, 2) == "\r\n" ? 1 : 0;
                break;
            case '\n':
            case '\t':
                normal += ' ';
                break;
            case '\'':
                normal += ',';
                break;
            case '(':
            case ')':
                normal += open ? ')' : '(';
                open = !open;
                break;
            default:
                normal += static_cast<char>(c < 128 ? std::toupper(c) : c);
        }
    }
    return normal;
}

}  // namespace plain
