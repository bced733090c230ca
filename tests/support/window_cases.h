#pragma once

// What the window tests share: names for the rows of their case tables, and a fresh start of
// the unit's streams before each test.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "window/unit1.h"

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
