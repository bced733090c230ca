#include "common/stream_memory.h"

#include <sys/mman.h>

#include <cstdint>

#include "common/wipe.h"

void AdviseHugePages(char* data, std::size_t size) {
    constexpr std::uintptr_t kPage = 4096;
    constexpr std::size_t kWorthIt = 8 << 20;
    if (size < kWorthIt) {
        return;
    }
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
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
