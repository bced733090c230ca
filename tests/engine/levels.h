#pragma once

// Tests that run at each instruction-set level this processor has: the level is forced for the
// test and the best one given back after it.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/simd.h"

class AtEachLevel : public testing::TestWithParam<SimdLevel> {
  protected:
    void SetUp() override { ASSERT_TRUE(ForceSimdLevel(GetParam())); }
    void TearDown() override { ForceSimdLevel(BestSimdLevel()); }
};

inline std::string LevelTestName(const testing::TestParamInfo<SimdLevel>& info) {
    return std::string(SimdLevelName(info.param));
}

#define QUORVEL_AT_EACH_LEVEL(suite) \
    INSTANTIATE_TEST_SUITE_P(Levels, suite, testing::ValuesIn(AvailableSimdLevels()), LevelTestName)

// Forces a level for the lifetime of the object, for tests with parameters of their own.
class ForcedLevel {
  public:
    explicit ForcedLevel(SimdLevel level) { ForceSimdLevel(level); }
    ~ForcedLevel() { ForceSimdLevel(BestSimdLevel()); }
    ForcedLevel(const ForcedLevel&) = delete;
    ForcedLevel& operator=(const ForcedLevel&) = delete;
};
