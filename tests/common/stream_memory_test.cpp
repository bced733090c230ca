// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/stream_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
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

namespace {

std::atomic<int> wipedBuffers{0};
std::atomic<int> unwipedBuffers{0};

void CountAndFree(char* data) {
    const std::unique_ptr<char[]> owned(data);
    const bool wiped = std::all_of(data, data + 4096, [](char c) { return c == 0; });
    ++(wiped ? wipedBuffers : unwipedBuffers);
}

}  // namespace

// Small buffers are wiped where they are let go, large ones beside it; both are wiped before they
// are freed, also many large ones at once, more than the thread takes in one go.
TEST(WipeAndFree, WipesEveryBufferBeforeItIsFreed) {
    const std::size_t sizes[] = {4096, std::size_t{16} << 20};
    for (const std::size_t size : sizes) {
        wipedBuffers = 0;
        unwipedBuffers = 0;
        constexpr int kBuffers = 40;
        for (int i = 0; i < kBuffers; ++i) {
            char* data = new char[size];
            std::fill_n(data, size, '7');
            WipeAndFree(data, size, &CountAndFree);
        }
        FinishWipes();
        EXPECT_EQ(wipedBuffers, kBuffers) << size;
        EXPECT_EQ(unwipedBuffers, 0) << size;
    }
}
