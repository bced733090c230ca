// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// GoogleTest names for the rows of a case table, for the engine's tests and the window's alike.
// Header only and free of Qt, so that any test folder can include it.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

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
