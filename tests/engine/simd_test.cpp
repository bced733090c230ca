// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/simd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/levels/kernels.h"

namespace {

// Checks the names of the SIMD levels, the list of those available and the dispatch that puts one
// in use. Forcing a level outlasts the call, so the tests that force one finish by going back to
// the best level. The last test looks below the levels, at the table rows whose loops become
// active.
TEST(SimdLevel, NamesReadBackAndUnknownNamesAreRefused) {
    for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Sse2, SimdLevel::Avx2,
                            SimdLevel::Avx512, SimdLevel::Neon}) {
        EXPECT_EQ(SimdLevelFromName(SimdLevelName(level)), level);
    }
    EXPECT_EQ(SimdLevelFromName("AVX2"), std::nullopt);
    EXPECT_EQ(SimdLevelFromName(""), std::nullopt);
}

TEST(SimdLevel, OnlyLevelsTheProcessorHasCanBeForced) {
    const auto levels = AvailableSimdLevels();
    ASSERT_FALSE(levels.empty());
    // The list's order matters: portable comes first and the best level last.
    EXPECT_EQ(levels.front(), SimdLevel::Portable);
    EXPECT_EQ(levels.back(), BestSimdLevel());
    for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Sse2, SimdLevel::Avx2,
                            SimdLevel::Avx512, SimdLevel::Neon}) {
        // Starting each round from the portable level makes a refusal visible: the active level
        // must then be Portable, not the one forced in the round before.
        ASSERT_TRUE(ForceSimdLevel(SimdLevel::Portable));
        const bool has = std::ranges::find(levels, level) != levels.end();
        EXPECT_EQ(ForceSimdLevel(level), has) << SimdLevelName(level);
        // A level the processor lacks leaves the one in use.
        EXPECT_EQ(ActiveSimdLevel(), has ? level : SimdLevel::Portable) << SimdLevelName(level);
    }
    // The portable level runs everywhere; x86-64 has SSE2 and arm64 NEON in every processor.
#if defined(__x86_64__)
    EXPECT_NE(std::ranges::find(levels, SimdLevel::Sse2), levels.end());
    EXPECT_EQ(std::ranges::find(levels, SimdLevel::Neon), levels.end());
#elif defined(__aarch64__)
    EXPECT_EQ(levels, (std::vector{SimdLevel::Portable, SimdLevel::Neon}));
#endif
    ForceSimdLevel(BestSimdLevel());
}

// The dispatch takes a level's last supported row; an unsupported row cannot be put in use.
TEST(SimdLevel, ALevelRunsTheLastRowOfItThatTheProcessorSupports) {
    for (SimdLevel level : AvailableSimdLevels()) {
        const kernels::Level* last = nullptr;
        for (const kernels::Row& row : kernels::Table()) {
            if (row.level == level && row.supported) {
                // Later matches overwrite earlier ones, so the last supported row of the level
                // remains. The comparison below is by address, which tells two rows of one level
                // apart if their loops are different objects.
                last = row.loops;
            }
        }
        ASSERT_TRUE(ForceSimdLevel(level));
        EXPECT_EQ(&kernels::Active(), last) << SimdLevelName(level);
    }
    for (const kernels::Row& row : kernels::Table()) {
        if (!row.supported) {
            ASSERT_TRUE(ForceSimdLevel(SimdLevel::Portable));
            const kernels::Level* before = &kernels::Active();
            // A refused row must also leave the active loops as they were.
            EXPECT_FALSE(kernels::Use(row)) << row.name;
            EXPECT_EQ(&kernels::Active(), before) << row.name;
        }
    }
    ForceSimdLevel(BestSimdLevel());
}

}  // namespace
