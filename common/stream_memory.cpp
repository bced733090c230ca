#include "common/stream_memory.h"

#include <sys/mman.h>

#include <cstdint>

void AdviseHugePages(char* data, std::size_t size) {
    constexpr std::uintptr_t kPage = 4096;
    constexpr std::size_t kWorthIt = 8 << 20;
    if (size < kWorthIt) {
        return;
    }
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void ReserveStream(std::string& s, std::size_t n) {
    if (s.capacity() >= n) {
        return;
    }
    s.reserve(n);
    // The pages past the kept text are not touched yet.
    AdviseHugePages(s.data() + s.size(), s.capacity() - s.size());
}
