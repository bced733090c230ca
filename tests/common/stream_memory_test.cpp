// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/stream_memory.h"

#include <gtest/gtest.h>

#include <string>

// Huge pages are asked for only where a fault in advised memory does not wait for compaction.
TEST(HugePagesWithoutWaiting, ReadsTheChosenWordOfTheDefragSetting) {
    const struct {
        const char* setting;
        bool advise;
    } cases[] = {
        {"always defer defer+madvise [madvise] never\n", false},
        {"[always] defer defer+madvise madvise never\n", false},
        {"always defer [defer+madvise] madvise never\n", false},
        {"always [defer] defer+madvise madvise never\n", true},
        {"always defer defer+madvise madvise [never]\n", true},
        {"", false},  // no such file: no transparent huge pages
        {"always defer never", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HugePagesWithoutWaiting(c.setting), c.advise) << c.setting;
    }
}

// A stream grown into a large buffer keeps its text, whatever advice the buffer got.
TEST(ReserveStream, KeepsTheTextWhenItGrowsPastTheAdviceThreshold) {
    std::string s = "0123456789";
    ReserveStream(s, 16 << 20);
    EXPECT_GE(s.capacity(), std::size_t{16 << 20});
    EXPECT_EQ(s, "0123456789");
    s.append(std::string(16 << 20, '7'));
    ReserveStream(s, 4);
    EXPECT_EQ(s.substr(0, 11), "01234567897");
}
