// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/stream_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include "common/wipe.h"

bool HugePagesWithoutWaiting(std::string_view defragSetting) {
    const auto open = defragSetting.find('[');
    const auto close = defragSetting.find(']', open);
    if (open == std::string_view::npos || close == std::string_view::npos) {
        return false;
    }
    const auto chosen = defragSetting.substr(open + 1, close - open - 1);
    return chosen == "defer" || chosen == "never";
}

namespace {

// Read once: the setting belongs to the machine, and every large buffer asks.
bool HugePagesPayHere() {
    static const bool pay = [] {
        std::ifstream file("/sys/kernel/mm/transparent_hugepage/defrag");
        const std::string setting{std::istreambuf_iterator<char>(file), {}};
        return HugePagesWithoutWaiting(setting);
    }();
    return pay;
}

}  // namespace

void AdviseHugePages(char* data, std::size_t size) {
    constexpr std::uintptr_t kPage = 4096;
    constexpr std::size_t kWorthIt = 8 << 20;
    if (size < kWorthIt) {
        return;
    }
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
    if (HugePagesPayHere()) {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
    // A stream may be a key: kept out of core files as a second line behind the dumps that the
    // programs turn off at start (a debugger's gcore, say, ignores that).
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTDUMP);
}

void ReserveStream(std::string& s, std::size_t n) {
    if (s.capacity() >= n) {
        return;
    }
    // Grown by hand rather than by reserve(), so that the old buffer, which may hold key
    // digits, is wiped before it goes back to the allocator.
    std::string grown;
    grown.reserve(n);
    AdviseHugePages(grown.data(), grown.capacity());  // before the first touch
    grown.append(s);
    s.swap(grown);
    Wipe(grown);
}
