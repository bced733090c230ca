#include "engine/simd.h"

#include <gtest/gtest.h>

namespace {

TEST(SimdLevel, NamesReadBackAndUnknownNamesAreRefused) {
    for (SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512}) {
        EXPECT_EQ(SimdLevelFromName(SimdLevelName(level)), level);
    }
    EXPECT_EQ(SimdLevelFromName("AVX2"), std::nullopt);
    EXPECT_EQ(SimdLevelFromName(""), std::nullopt);
}

TEST(SimdLevel, OnlyLevelsTheProcessorHasCanBeForced) {
    const auto levels = AvailableSimdLevels();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front(), SimdLevel::Sse2);
    EXPECT_EQ(levels.back(), BestSimdLevel());
    for (SimdLevel level : {SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512}) {
        ASSERT_TRUE(ForceSimdLevel(SimdLevel::Sse2));
        const bool has = level <= BestSimdLevel();
        EXPECT_EQ(ForceSimdLevel(level), has) << SimdLevelName(level);
        // A level the processor lacks leaves the one in use.
        EXPECT_EQ(ActiveSimdLevel(), has ? level : SimdLevel::Sse2) << SimdLevelName(level);
    }
    ForceSimdLevel(BestSimdLevel());
}

}  // namespace
