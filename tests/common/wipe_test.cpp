// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Wiping reaches every byte a string's buffer holds, also those past a shorter text written
// over a longer one, and keeps the buffer for reuse.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/wipe.h"

namespace {

bool AllZero(const char* data, std::size_t size) {
    return std::all_of(data, data + size, [](char c) { return c == '\0'; });
}

TEST(Wipe, ClearsTheWholeBufferOfAStringAndKeepsIt) {
    for (const std::size_t length : {std::size_t{3}, std::size_t{1000}, std::size_t{1} << 20}) {
        std::string key(length, '7');
        key.resize(length / 2);  // the second half still holds digits past size()
        const char* const buffer = key.data();
        const std::size_t capacity = key.capacity();
        Wipe(key);
        EXPECT_TRUE(key.empty());
        EXPECT_EQ(key.data(), buffer);
        EXPECT_EQ(key.capacity(), capacity);
        EXPECT_TRUE(AllZero(key.data(), capacity)) << length;
    }
}

TEST(Wipe, GuardsWipeWhenTheScopeIsLeftByAnException) {
    std::string key;
    char block[64];
    try {
        const WipeOnExit wipeKey(key);
        const WipeBytesOnExit wipeBlock(block, sizeof block);
        key.assign(500, '9');
        std::fill(std::begin(block), std::end(block), '5');
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(key.empty());
    EXPECT_TRUE(AllZero(key.data(), key.capacity()));
    EXPECT_TRUE(AllZero(block, sizeof block));
}

}  // namespace
