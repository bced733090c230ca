#pragma once

// What the window tests share: the preparation's warnings, names for the rows of their case
// tables, and a fresh start of the unit's streams before each test.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "toolkit/cp1252.h"
#include "window/unit1.h"

// The preparation's warnings, as the tests expect them (written here, not taken from the
// handlers, so that a changed text fails).
inline const std::string kEmptyBox = "... keine der Eingabeboxen darf leer sein!";
inline const std::string kShortKey =
    ToCp1252(u"... fügen Sie selbst in der Key-Box weitere Ziffern ein!");
inline const std::string kBaseChanged =
    ToCp1252(u"... beachten Sie, dass Ihr Eingabezahlenstrom verändert wurde!");
inline const std::string kKeyChanged =
    ToCp1252(u"... beachten Sie, dass Ihr Additionsstrom verändert wurde!");

// A GoogleTest name from a row's name: every character but letters and digits becomes "_".
inline std::string TestNameOf(std::string_view name) {
    std::string result(name);
    for (char& c : result) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return result;
}

// For INSTANTIATE_TEST_SUITE_P: each case is named by its row's `name`.
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const {
        return TestNameOf(info.param.name);
    }
};

// The unit's streams as at start: they outlive every window, so a test begins by emptying them.
inline void ResetUnitStreams() {
    BaseStream.clear();
    KeyStream.clear();
    ResultStream.clear();
    GroupLength = 0;
}
