// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tests that run with each set of loops this processor supports (each row of the engine's
// table): the set is put in use for the test and the best level given back after it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/levels/kernels.h"
#include "engine/simd.h"

inline std::vector<const kernels::Row*> SupportedRows() {
    std::vector<const kernels::Row*> rows;
    for (const kernels::Row& row : kernels::Table()) {
        if (row.supported) {
            rows.push_back(&row);
        }
    }
    return rows;
}

class AtEachLevel : public testing::TestWithParam<const kernels::Row*> {
  protected:
    void SetUp() override { ASSERT_TRUE(kernels::Use(*GetParam())); }
    void TearDown() override { ForceSimdLevel(BestSimdLevel()); }
};

inline std::string LevelTestName(const testing::TestParamInfo<const kernels::Row*>& info) {
    return std::string(info.param->name);
}

#define QUORVEL_AT_EACH_LEVEL(suite) \
    INSTANTIATE_TEST_SUITE_P(Levels, suite, testing::ValuesIn(SupportedRows()), LevelTestName)

// Puts a row's loops in use for the lifetime of the object, for tests with parameters of their
// own.
class ForcedLevel {
  public:
    explicit ForcedLevel(const kernels::Row& row) { kernels::Use(row); }
    ~ForcedLevel() { ForceSimdLevel(BestSimdLevel()); }
    ForcedLevel(const ForcedLevel&) = delete;
    ForcedLevel& operator=(const ForcedLevel&) = delete;
};
