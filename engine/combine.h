// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Carry-free combination of two digit streams, position by position, modulo the base.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/vocabulary.h"

struct CombineOutcome {
    enum class Kind {
        Done,             // every position computed
        NotBinary,        // a binary digit above 1
        ConversionError,  // failingText did not convert at position
        KeyTooShort,      // the key ended at position, before the base did
    };
    Kind kind = Kind::Done;
    std::string failingText;
    // 0-based; meaningful for ConversionError and KeyTooShort, and for NotBinary from
    // CombineByPosition.
    std::size_t position = 0;

    friend bool operator==(const CombineOutcome&, const CombineOutcome&) = default;
};

// Position by position until one fails: its base character is converted, then the key is
// checked for its end, then the key character is converted, and in binary a digit above 1
// fails. Appends one result character per position before the failing one to `result`; key
// characters past the end of the base are never looked at. For streams that arrive in pieces:
// a piece's outcome is the whole stream's up to that piece. Throws only std::bad_alloc, and then
// before `result` is touched.
CombineOutcome CombineByPosition(std::string_view base, std::string_view key, NumberFormat format,
                                 OperationDirection direction, std::string& result);

// The window's computation: CombineByPosition, with two rules of whole texts on top. Binary
// converts every position before anything counts, so a conversion failure anywhere comes before
// a digit above 1 (NotBinary, position 0), and any failure appends nothing. Hexadecimal computes
// nothing when the base is longer than the key (KeyTooShort at the key's end).
CombineOutcome CombineStreams(std::string_view base, std::string_view key, NumberFormat format,
                              OperationDirection direction, std::string& result);
// The same written at `out`, which has room for base.size() characters: `written` of them hold
// what CombineStreams would have appended.
CombineOutcome CombineStreamsInto(std::string_view base, std::string_view key, NumberFormat format,
                                  OperationDirection direction, char* out, std::size_t& written);
