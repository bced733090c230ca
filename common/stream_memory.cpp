// SPDX-FileCopyrightText: 2026 Die Quorvel-Entwickler
// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/stream_memory.h"

#include <pthread.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <new>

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

namespace {

// Below this a buffer is wiped and freed at once: the thread's hand-over would cost more.
constexpr std::size_t kWipeAside = 8 << 20;

// Set once the thread below has finished for good (the program ends): what comes after is wiped
// where it is let go.
constinit std::atomic<bool> wipesEnded{false};

void WaitForWipes();

// The thread that wipes and frees large buffers, in the order they came. It takes a fixed number
// of them and allocates nothing, so that waiting for it never waits on the allocator; a buffer
// that finds no place is wiped where it is let go.
class Wiper {
  public:
    Wiper() {
        pthread_attr_t attr;
        if (pthread_attr_init(&attr) != 0) {
            return;
        }
        // A small stack: under a limit on the address space, its eight MiB would be missed.
        pthread_attr_setstacksize(&attr, 64 << 10);
        running_ = pthread_create(&thread_, &attr, &Wiper::Run, this) == 0;
        pthread_attr_destroy(&attr);
        if (running_) {
            previousHandler_ = std::set_new_handler(&WaitForWipes);
        }
    }
    Wiper(const Wiper&) = delete;
    Wiper& operator=(const Wiper&) = delete;
    ~Wiper() {
        if (running_) {
            {
                const std::lock_guard lock(mutex_);
                stop_ = true;
            }
            changed_.notify_all();
            pthread_join(thread_, nullptr);
            std::set_new_handler(previousHandler_);
        }
        wipesEnded = true;
    }

    // Whether the thread took the buffer.
    bool Take(char* data, std::size_t size, void (*free)(char*)) noexcept {
        if (!running_) {
            return false;
        }
        {
            const std::lock_guard lock(mutex_);
            if (stop_ || taken_ - done_ == slots_.size()) {
                return false;
            }
            slots_[taken_ % slots_.size()] = {data, size, free};
            ++taken_;
        }
        changed_.notify_all();
        return true;
    }

    // Whether any buffer was still waiting; returns once none is.
    bool Finish() noexcept {
        if (!running_) {
            return false;
        }
        std::unique_lock lock(mutex_);
        const bool waiting = done_ != taken_;
        changed_.wait(lock, [&] { return done_ == taken_; });
        return waiting;
    }

    std::new_handler PreviousHandler() const { return previousHandler_; }

  private:
    struct Slot {
        char* data;
        std::size_t size;
        void (*free)(char*);
    };

    static void* Run(void* self) {
        static_cast<Wiper*>(self)->Work();
        return nullptr;
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return stop_ || done_ != taken_; });
            if (done_ == taken_) {
                return;  // stopped, with nothing left
            }
            const Slot slot = slots_[done_ % slots_.size()];
            lock.unlock();
            Wipe(slot.data, slot.size);
            slot.free(slot.data);
            lock.lock();
            ++done_;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<Slot, 16> slots_{};
    std::uint64_t taken_ = 0;  // buffers handed over
    std::uint64_t done_ = 0;   // buffers wiped and freed
    bool stop_ = false;
    bool running_ = false;
    pthread_t thread_{};
    std::new_handler previousHandler_ = nullptr;
};

Wiper& TheWiper() {
    static Wiper wiper;
    return wiper;
}

// Called by operator new when memory is short: memory on its way back is waited for, and the
// allocation tried again; where none is, the handler that was there before decides.
void WaitForWipes() {
    Wiper& wiper = TheWiper();
    if (wiper.Finish()) {
        return;
    }
    if (const std::new_handler previous = wiper.PreviousHandler()) {
        previous();
        return;
    }
    throw std::bad_alloc();
}

}  // namespace

void WipeAndFree(char* data, std::size_t size, void (*free)(char*)) noexcept {
    if (size < kWipeAside || wipesEnded || !TheWiper().Take(data, size, free)) {
        Wipe(data, size);
        free(data);
    }
}

void FinishWipes() noexcept {
    if (!wipesEnded) {
        TheWiper().Finish();
    }
}
