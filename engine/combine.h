#pragma once

// Carry-free combination of two digit streams, position by position, modulo the base.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/digits.h"

enum class OperationDirection { Addition = 0, Subtraction = 1 };

struct CombineOutcome {
    enum class Kind {
        Done,             // every position computed
        NotBinary,        // binary check found a digit above 1; nothing appended
        ConversionError,  // failingText did not convert at position
        KeyTooShort,      // the key ended at position, before the base did
    };
    Kind kind = Kind::Done;
    std::string failingText;
    std::size_t position = 0;  // 0-based; meaningful for ConversionError and KeyTooShort

    friend bool operator==(const CombineOutcome&, const CombineOutcome&) = default;
};

// Appends one result character per base position to `result`, each as soon as it is computed,
// so that after a failure the characters before the failing position stay appended. Key
// characters past the end of the base are never looked at. Throws only std::bad_alloc, and
// then before `result` is touched.
CombineOutcome CombineStreams(std::string_view base, std::string_view key, NumberFormat format,
                              OperationDirection direction, std::string& result);
